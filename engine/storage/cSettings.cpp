/*
 * Maps the application settings to and from the IniFile store shared through INI. LoadSettings
 * loads the file into the store, then reads each field from it, bounding numbers and putting
 * defaults in place of empty paths. WriteSettings puts every field back into the same store and
 * saves it. LoadSettings must run first: it sets NotAFile, which WriteSettings will not write
 * over, and through keepUnreadable it moves aside a file it could not read. Some readers create a
 * missing key with its default, so the store holds that key even before a save. Project history
 * and user commands are kept as keys numbered from 1 under their folders, which each write clears
 * and renumbers.
 */
#include "engine/storage/cSettings.h"

#include "contract/Enumerations.h"
#include "contract/Numbers.h"
#include "engine/windows/qeltBrowseForFolder.h"
#include "platform/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QVersionNumber>

#include <algorithm>

namespace zaltor {

namespace {

// Keys are always given with their folder ("\" alone for the top level), so a folder another owner
// of the store left current never matters.
const QString HistoryProjectsFolder = QStringLiteral("History\\Projects");
const QString CustomCommandsFolder = QStringLiteral("CustomCommands");
const QString HistorySeparator = QStringLiteral("?");
const QString HistoryTimeSeparator = QStringLiteral(">>");

// The history entries the stored form can hold: it has no escape for its separators, so a path
// holding one would read back as other paths.
QStringList storable(QStringList paths)
{
    // Example: a path "/a?b" stored beside "/x" would be saved as "/x?/a?b" and read back as "/x",
    // "/a" and "b", so it is dropped here instead.
    paths.removeIf([](const QString &path) {
        return path.contains(HistorySeparator) || path.contains(HistoryTimeSeparator);
    });
    return paths;
}

// The value Compare\Options is created with when the key is missing.
constexpr qint32 CompareRecursiveAndTagFiles = 9;

// A key that holds a default is created before it is read.
void create(IniFile &ini, const QString &key, const QString &value)
{
    // An existing key keeps whatever it holds; only an absent one gets the default.
    if (!ini.Exists(key))
        ini.setItem(key, value);
}

bool readSwitch(IniFile &ini, const QString &key)
{
    // Any nonzero number counts as on, so 1, 2 and -1 all read as true.
    return ini.ItemValue(key) != 0;
}

bool readSwitch(IniFile &ini, const QString &key, bool created)
{
    // The default is stored as "1" or "0" before the read, so the result equals created only where
    // the key was absent or already held that value.
    create(ini, key, created ? QStringLiteral("1") : QStringLiteral("0"));
    return readSwitch(ini, key);
}

qint32 readNumber(IniFile &ini, const QString &key, qint32 created)
{
    create(ini, key, QString::number(created));
    return ini.ItemValue(key);
}

// Only an empty text falls back. A stored path is returned as it stands, without a check that it
// exists.
QString readPath(IniFile &ini, const QString &key, const QString &whenEmpty)
{
    const QString value = ini.Item(key);
    return value.isEmpty() ? whenEmpty : value;
}

void write(IniFile &ini, const QString &key, bool value)
{
    // Switches are written with setFlag; readSwitch reads them back as numbers.
    ini.setFlag(key, value);
}

void write(IniFile &ini, const QString &key, qint64 value)
{
    ini.setItem(key, QString::number(value));
}

void write(IniFile &ini, const QString &key, const QString &value)
{
    ini.setItem(key, value);
}

// The primary screen's size in pixels; empty when there is no screen (no GUI, or none attached).
QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

qint32 storedVersion()
{
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(ZALTOR_VERSION));
    // One byte each for minor and micro: "2.3.1" gives 2*65536 + 3*256 + 1 = 131841.
    return version.majorVersion() * 65536 + version.minorVersion() * 256 + version.microVersion();
}

} // namespace

cSettings::cSettings()
    : CustomCommands(std::make_shared<cCommands>())
    , INI(std::make_shared<IniFile>())
{
    INI->UseUnicode = true;
    // A settings file written on Linux by hand or by a script ends its lines with LF.
    INI->ReadsLineFeeds = true;
}

void cSettings::keepUnreadable(const QString &filePath)
{
    IniFile &ini = *INI;
    // Unreadable describes only the latest load, so it is cleared before anything is checked.
    Unreadable.reset();
    // An empty File after Load means the store did not take the file. That counts only where a
    // regular file is there, so a missing settings file keeps nothing. A file the store did take
    // counts only when the store reports none of it readable.
    const bool failed = ini.File.isEmpty();
    if (failed ? !QFileInfo(filePath).isFile() : !ini.Unreadable())
        return;
    // reason holds the store's error only where the load failed. keptAs stays empty until the
    // rename below succeeds.
    Unreadable = UnreadableFile{filePath, failed ? ini.LastError() : QString(), QString()};
    // What the store took from it is junk: the settings start from their defaults.
    ini.RemoveAll();
    // An empty File makes LoadSettings return false.
    ini.File.clear();
    ini.Changed = false;
    QString kept = filePath + QStringLiteral(".unreadable");
    // Tries name.unreadable, then name.unreadable-2, -3 and so on. A dangling link, which exists()
    // reports as absent, also counts as taken, so no name held by a link is used.
    for (qint32 n = 2; QFileInfo(kept).exists() || QFileInfo(kept).isSymLink(); ++n)
        kept = filePath + QStringLiteral(".unreadable-") + QString::number(n);
    // A failed rename leaves the file in place and keptAs empty; the settings still start from
    // their defaults.
    if (QFile::rename(filePath, kept))
        Unreadable->keptAs = kept;
}

QString cSettings::BuiltInBackupPath()
{
    // Windows' "C:\Backup".
    return QDir::homePath() + QStringLiteral("/Backup");
}

bool cSettings::LoadSettings(cInterface *frontObject, const QString &filePath)
{
    // Interface is kept even when the load fails.
    Interface = frontObject;
    IniFile &ini = *INI;
    NotAFile.clear();
    // QFileInfo follows links, so a link to a FIFO, a device or a folder is caught too. A missing
    // path is not caught and goes to Load.
    if (const QFileInfo info(filePath); info.exists() && !info.isFile()) {
        NotAFile = filePath;
        ini.RemoveAll();
        ini.File.clear();
        ini.Changed = false;
    } else {
        ini.Load(filePath);
        // Must follow Load: it inspects what Load left in the store and may empty it.
        keepUnreadable(filePath);
    }

    // Windows' "C:\" defaults are the home folder here.
    const QString home = QDir::homePath();

    DefaultPlugin = readPath(ini, QStringLiteral("\\DefaultPlugin"), QStringLiteral("File System"));

    ViewButtonStyle = ini.ItemValue(QStringLiteral("View\\ButtonStyle"));
    // Any other stored style, 0 included, becomes 2.
    if (ViewButtonStyle != 1 && ViewButtonStyle != 2)
        ViewButtonStyle = 2;
    ViewMainLogBar = readSwitch(ini, QStringLiteral("View\\Main\\Logbar"), true);
    ViewMainStatusBar = readSwitch(ini, QStringLiteral("View\\Main\\StatusBar"), true);
    ViewMainTreeCheckBoxes = readSwitch(ini, QStringLiteral("View\\Main\\TreeCheckBoxes"), true);
    ViewMainTreeNodeFollowsList = readSwitch(ini, QStringLiteral("View\\Main\\TreeNodeFollowsList"), true);
    ViewGridLines = readSwitch(ini, QStringLiteral("View\\Main\\ListView\\GridLines"), true);
    ViewMainMaximized = readSwitch(ini, QStringLiteral("View\\Main\\Maximized"));
    const QSize screen = screenSize();
    // The size is at least 1000 by 750, then cut to the primary screen when one is known. A stored
    // 0 gives 1000, and a stored 2500 on a 1920-wide screen gives 1920. An 800-wide screen cuts
    // even the minimum to 800.
    ViewMainWidth = std::max(ini.ItemValue(QStringLiteral("View\\Main\\Width")), 1000);
    if (screen.isValid() && ViewMainWidth > screen.width())
        ViewMainWidth = screen.width();
    ViewMainHeight = std::max(ini.ItemValue(QStringLiteral("View\\Main\\Height")), 750);
    if (screen.isValid() && ViewMainHeight > screen.height())
        ViewMainHeight = screen.height();
    ViewFilterFolders = readSwitch(ini, QStringLiteral("View\\FilterFolders"));
    // SortItems is only given its default here; no field holds it.
    create(ini, QStringLiteral("View\\SortItems"), QStringLiteral("1"));
    ViewSizeFormat = ini.ItemValue(QStringLiteral("View\\SizeFormat"));
    ViewExistFilter = ini.ItemValue(QStringLiteral("View\\ExistFilter"));
    ViewCopyFilter = ini.ItemValue(QStringLiteral("View\\CopyFilter"));
    ViewSaveFilter = readSwitch(ini, QStringLiteral("View\\SaveFilter"));

    BehaviourFullRowSelect = readSwitch(ini, QStringLiteral("Behaviour\\FullRowSelect"));
    BehaviourSingleClick = readSwitch(ini, QStringLiteral("Behaviour\\SingleClick"));
    BehaviourProcessBeep = readSwitch(ini, QStringLiteral("Behaviour\\ProcessBeep"));
    BehaviourSilentMessages = readSwitch(ini, QStringLiteral("Behaviour\\SilentMessages"));

    CompareFilter = ini.ItemValue(QStringLiteral("Compare\\Filter"));
    CompareOptions = readNumber(ini, QStringLiteral("Compare\\Options"), CompareRecursiveAndTagFiles);
    CompareAutoClose = readSwitch(ini, QStringLiteral("Compare\\AutoClose"));
    CopyAutoClose = readSwitch(ini, QStringLiteral("Copy\\AutoClose"));
    DeleteToBin = readSwitch(ini, QStringLiteral("Delete\\ToBin"));

    HistoryLocations.removeAll();
    for (const QString &location : ini.Item(QStringLiteral("History\\Locations")).split(HistorySeparator))
        if (!location.isEmpty() && !HistoryLocations.exists(location))
            HistoryLocations.add(location, QString());
    HistoryMaxLocations = ini.ItemValue(QStringLiteral("History\\MaxLocations"));
    // Below 5, 0 included, means 20; larger values are kept with no upper bound.
    if (HistoryMaxLocations < 5)
        HistoryMaxLocations = 20;

    HistoryProjects.removeAll();
    const QString numbered = HistoryProjectsFolder + QStringLiteral("\\");
    // The numbered layout is used only when entry 1 exists; otherwise the single value named by
    // the folder itself is split.
    if (ini.Exists(numbered + QStringLiteral("1"))) {
        // Stops at the first empty entry, so entries after a gap are not read.
        for (qint64 n = 1;; ++n) {
            const QString entry = ini.Item(numbered + QString::number(n));
            if (entry.isEmpty())
                break;
            // The first ">>" splits path from time, and storable keeps ">>" out of paths. An entry
            // with no separator is skipped without ending the loop.
            const qsizetype at = entry.indexOf(HistoryTimeSeparator);
            if (at < 0)
                continue;
            bool isTime = false;
            const DateTime used =
                DateTime::fromStoredText(entry.sliced(at + HistoryTimeSeparator.size()), &isTime);
            // A time text that does not parse gives the zero DateTime, which WriteSettings stores
            // as "0".
            HistoryProjects.setItem(entry.left(at), isTime ? used : DateTime());
        }
    } else {
        // The older layout: paths only.
        for (const QString &path : ini.Item(HistoryProjectsFolder).split(HistorySeparator))
            if (!path.isEmpty())
                HistoryProjects.setItem(path, DateTime());
    }
    HistoryMaxProjects = ini.ItemValue(QStringLiteral("History\\MaxProjects"));
    // Below 5 means 10.
    if (HistoryMaxProjects < 5)
        HistoryMaxProjects = 10;
    HistoryLastSourcePath = readPath(ini, QStringLiteral("History\\LastSourcePath"), home);
    HistoryLastTargetPath = readPath(ini, QStringLiteral("History\\LastTargetPath"), home);
    HistoryLastVirtualFolderPath = readPath(ini, QStringLiteral("History\\LastVirtualFolderPath"), home);

    IgnoreHide = readSwitch(ini, QStringLiteral("Ignore\\Hide"));
    IgnoreWidth = std::max(ini.ItemValue(QStringLiteral("Ignore\\Width")), 500);
    IgnoreHeight = std::max(ini.ItemValue(QStringLiteral("Ignore\\Height")), 400);

    // Events, errors and alerts are forced on whatever was stored, and the file log always
    // includes errors.
    LogType = ini.ItemValue(QStringLiteral("Log\\Type")) | LogEvents | LogErrors | LogAlerts;
    LogHeight = std::max(ini.ItemValue(QStringLiteral("Log\\Height")), 64);
    LogExpandOnError = readSwitch(ini, QStringLiteral("Log\\ExpandOnError"), true);
    LogFilePath = ini.Item(QStringLiteral("Log\\File\\Path"));
    // Anything but an existing regular file is replaced by the default under the user folder. So a
    // log path that was named but not yet created falls back too.
    if (LogFilePath.isEmpty() || !QFileInfo(LogFilePath).isFile())
        LogFilePath = UserFolder::path() + QStringLiteral("/logs/Zaltor.log");
    LogEnabled = readSwitch(ini, QStringLiteral("Log\\File\\Enabled"), true);
    LogFileType = ini.ItemValue(QStringLiteral("Log\\File\\Type")) | LogErrors;
    LogFileAppendDate = readSwitch(ini, QStringLiteral("Log\\File\\AppendDate"), true);
    LogAnimated = readSwitch(ini, QStringLiteral("Log\\Animated"));
    // Without the key, LogDeleteLastCheck keeps the value it had before this load.
    if (ini.Exists(QStringLiteral("Log\\Delete\\LastCheck")))
        LogDeleteLastCheck = DateTime::fromDayNumber(ini.ItemValue(QStringLiteral("Log\\Delete\\LastCheck")));
    LogDeleteDaysInterval = readNumber(ini, QStringLiteral("Log\\Delete\\DaysInterval"), 30);
    LogDeleteCheckDaysInterval = readNumber(ini, QStringLiteral("Log\\Delete\\CheckDaysInterval"), 7);
    LogDeleteEnabled = readSwitch(ini, QStringLiteral("Log\\Delete\\Enabled"));

    LastProject = ini.Item(QStringLiteral("\\LastProject"));

    ProjectsUseDefaultFolder = readSwitch(ini, QStringLiteral("Projects\\UseDefaultFolder"), true);
    ProjectsDefaultFolder = readPath(ini, QStringLiteral("Projects\\DefaultFolder"),
                                     QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                         QStringLiteral("/Zaltor"));
    ProjectsStartLastUsed = readSwitch(ini, QStringLiteral("Projects\\StartLastUsed"));
    ProjectsLastUsed = ini.Item(QStringLiteral("Projects\\LastUsed"));
    ProjectsSaveNoConfirmation = readSwitch(ini, QStringLiteral("Projects\\SaveNoConfirmation"), true);
    ProjectsAskSaveNew = readSwitch(ini, QStringLiteral("Projects\\AskSaveNew"), true);

    // The controller's built-in commands are already in the list and stay in front.
    const QString commandPrefix = CustomCommandsFolder + QStringLiteral("\\");
    // Reads CustomCommands\1, \2 and so on until a number is missing. A text that does not build
    // is skipped but counted, so IDs follow the stored numbers and can have gaps.
    for (qint64 n = 1; ini.Exists(commandPrefix + QString::number(n)); ++n) {
        auto command = std::make_shared<cCommand>();
        if (!command->BuildFromString(ini.Item(commandPrefix + QString::number(n))))
            continue;
        command->CommandType |= CommandTypeCustom;
        command->ID = qint32(n);
        CustomCommands->AddCommand(command);
    }

    TemporaryFolder = readPath(ini, QStringLiteral("\\TemporaryFolder"), UserFolder::temporaryFolder());
    // Defaults of earlier versions, written back as if chosen: the folder shared by all users,
    // which anyone may have made first, and the one in the session's runtime folder, a small one
    // in memory.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A stored path equal to either former default is replaced by the current one. An unset or
    // relative runtime variable leaves only the first test.
    if (TemporaryFolder == QDir::tempPath() + QStringLiteral("/Zaltor") ||
        (QDir::isAbsolutePath(runtime) && TemporaryFolder == QDir::cleanPath(runtime) + QStringLiteral("/Zaltor")))
        TemporaryFolder = UserFolder::temporaryFolder();
    DefaultBackupPath = readPath(ini, QStringLiteral("\\DefaultBackupPath"), BuiltInBackupPath());
    DefaultCopyToPath =
        readPath(ini, QStringLiteral("\\DefaultCopyToPath"),
                 qeltBrowseForFolder::SpecialFolderPath(qeltBrowseForFolder::SpecialFolderDesktop));
    ClearTemporaryFolder = readSwitch(ini, QStringLiteral("\\ClearTemporaryFolder"), true);
    LanguageName = ini.Item(QStringLiteral("\\LanguageName"));

    // A refused, failed or unreadable load leaves File empty and returns false; Loaded then stays
    // as it was.
    if (ini.File.isEmpty())
        return false;
    Loaded = true;
    return true;
}

bool cSettings::WriteSettings(const QString &filePath)
{
    IniFile &ini = *INI;
    // The target is filePath, or the store's own file where none is given. If it matches NotAFile,
    // nothing is written to the store.
    if (!NotAFile.isEmpty() && (filePath.isEmpty() ? ini.File : filePath) == NotAFile)
        return false;
    write(ini, QStringLiteral("\\LastProject"), LastProject);
    // Written in the packed form storedVersion builds.
    write(ini, QStringLiteral("\\Version"), qint64(storedVersion()));
    write(ini, QStringLiteral("View\\ButtonStyle"), qint64(ViewButtonStyle));
    write(ini, QStringLiteral("View\\Main\\Logbar"), ViewMainLogBar);
    write(ini, QStringLiteral("View\\Main\\StatusBar"), ViewMainStatusBar);
    write(ini, QStringLiteral("View\\Main\\TreeCheckBoxes"), ViewMainTreeCheckBoxes);
    write(ini, QStringLiteral("View\\Main\\TreeNodeFollowsList"), ViewMainTreeNodeFollowsList);
    write(ini, QStringLiteral("View\\Main\\ListView\\GridLines"), ViewGridLines);
    if (WritesWindowGeometry) {
        write(ini, QStringLiteral("View\\Main\\Maximized"), ViewMainMaximized);
        write(ini, QStringLiteral("View\\Main\\Width"), qint64(ViewMainWidth));
        write(ini, QStringLiteral("View\\Main\\Height"), qint64(ViewMainHeight));
    }
    write(ini, QStringLiteral("View\\FilterFolders"), ViewFilterFolders);
    write(ini, QStringLiteral("View\\SizeFormat"), qint64(ViewSizeFormat));
    write(ini, QStringLiteral("View\\ExistFilter"), qint64(ViewExistFilter));
    write(ini, QStringLiteral("View\\CopyFilter"), qint64(ViewCopyFilter));
    write(ini, QStringLiteral("View\\SaveFilter"), ViewSaveFilter);
    write(ini, QStringLiteral("Behaviour\\FullRowSelect"), BehaviourFullRowSelect);
    write(ini, QStringLiteral("Behaviour\\SingleClick"), BehaviourSingleClick);
    write(ini, QStringLiteral("Behaviour\\ProcessBeep"), BehaviourProcessBeep);
    write(ini, QStringLiteral("Behaviour\\SilentMessages"), BehaviourSilentMessages);
    write(ini, QStringLiteral("Compare\\Filter"), qint64(CompareFilter));
    write(ini, QStringLiteral("Compare\\Options"), qint64(CompareOptions));
    write(ini, QStringLiteral("Compare\\AutoClose"), CompareAutoClose);
    write(ini, QStringLiteral("Copy\\AutoClose"), CopyAutoClose);
    write(ini, QStringLiteral("Delete\\ToBin"), DeleteToBin);
    write(ini, QStringLiteral("History\\Locations"),
          storable(HistoryLocations.keys()).join(HistorySeparator));
    write(ini, QStringLiteral("History\\MaxLocations"), qint64(HistoryMaxLocations));
    write(ini, QStringLiteral("History\\MaxProjects"), qint64(HistoryMaxProjects));
    write(ini, QStringLiteral("History\\LastSourcePath"), HistoryLastSourcePath);
    write(ini, QStringLiteral("History\\LastTargetPath"), HistoryLastTargetPath);
    write(ini, QStringLiteral("History\\LastVirtualFolderPath"), HistoryLastVirtualFolderPath);

    // The numbered entries are rewritten in full; the older single value beside the folder stays.
    ini.RemoveFolder(HistoryProjectsFolder);
    // Clearing the folder first drops numbers beyond the new count: five stored entries rewritten
    // as three leave no stale 4 and 5.
    const QStringList projects = storable(HistoryProjects.keys());
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const DateTime used = HistoryProjects.item(projects[i]);
        // Numbers follow the dictionary's key order, and a zero time is written as "0".
        write(ini, HistoryProjectsFolder + QStringLiteral("\\") + QString::number(i + 1),
              projects[i] + HistoryTimeSeparator +
                  (used.isZero() ? QStringLiteral("0") : used.toStoredText()));
    }

    write(ini, QStringLiteral("Ignore\\Hide"), IgnoreHide);
    write(ini, QStringLiteral("Ignore\\Width"), qint64(IgnoreWidth));
    write(ini, QStringLiteral("Ignore\\Height"), qint64(IgnoreHeight));
    write(ini, QStringLiteral("Log\\Type"), qint64(LogType));
    if (WritesWindowGeometry)
        write(ini, QStringLiteral("Log\\Height"), qint64(LogHeight));
    write(ini, QStringLiteral("Log\\ExpandOnError"), LogExpandOnError);
    write(ini, QStringLiteral("Log\\File\\Path"), LogFilePath);
    write(ini, QStringLiteral("Log\\File\\Enabled"), LogEnabled);
    write(ini, QStringLiteral("Log\\File\\Type"), qint64(LogFileType));
    write(ini, QStringLiteral("Log\\File\\AppendDate"), LogFileAppendDate);
    write(ini, QStringLiteral("Log\\Animated"), LogAnimated);
    write(ini, QStringLiteral("Log\\Delete\\LastCheck"),
          qint64(roundHalfEven(double(LogDeleteLastCheck.seconds()) / DateTime::SecondsPerDay)));
    write(ini, QStringLiteral("Log\\Delete\\DaysInterval"), qint64(LogDeleteDaysInterval));
    write(ini, QStringLiteral("Log\\Delete\\CheckDaysInterval"), qint64(LogDeleteCheckDaysInterval));
    write(ini, QStringLiteral("Log\\Delete\\Enabled"), LogDeleteEnabled);
    write(ini, QStringLiteral("Projects\\UseDefaultFolder"), ProjectsUseDefaultFolder);
    write(ini, QStringLiteral("Projects\\DefaultFolder"), ProjectsDefaultFolder);
    write(ini, QStringLiteral("Projects\\StartLastUsed"), ProjectsStartLastUsed);
    write(ini, QStringLiteral("Projects\\LastUsed"), ProjectsLastUsed);
    write(ini, QStringLiteral("Projects\\SaveNoConfirmation"), ProjectsSaveNoConfirmation);
    write(ini, QStringLiteral("Projects\\AskSaveNew"), ProjectsAskSaveNew);

    // Only the user's commands are stored, numbered from 1 without gaps.
    ini.RemoveFolder(CustomCommandsFolder);
    // Built-in commands are skipped, and only written commands are counted. So a command loaded as
    // ID 3 after a gap may be stored as 2.
    qint64 number = 0;
    for (const cCommandPtr &command : *CustomCommands)
        if (command->CommandType & CommandTypeCustom)
            write(ini, CustomCommandsFolder + QStringLiteral("\\") + QString::number(++number),
                  command->GetBuildString());

    write(ini, QStringLiteral("\\TemporaryFolder"), TemporaryFolder);
    write(ini, QStringLiteral("\\ClearTemporaryFolder"), ClearTemporaryFolder);
    write(ini, QStringLiteral("\\DefaultBackupPath"), DefaultBackupPath);
    write(ini, QStringLiteral("\\DefaultCopyToPath"), DefaultCopyToPath);
    write(ini, QStringLiteral("\\LanguageName"), LanguageName);

    // A given path becomes the store's file, so later saves with no path go there too.
    if (!filePath.isEmpty())
        ini.File = filePath;
    if (!ini.Save())
        return false;
    // The settings name the user's locations and servers: readable by the user alone.
    QFile::setPermissions(ini.File, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void cSettings::RemoveProjectFromHistory(const QString &filePath)
{
    // A path not in the history is left alone, and nothing is reported either way.
    if (HistoryProjects.exists(filePath))
        HistoryProjects.remove(filePath);
}

} // namespace zaltor
