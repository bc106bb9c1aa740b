#include "engine/operations/cProject.h"

#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "contract/Numbers.h"
#include "contract/ShownPath.h"
#include "contract/TextFill.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/ProjectWrites.h"
#include "engine/storage/cLocalization.h"
#include "platform/FtpLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

namespace zaltor {

namespace {

const QString RootsFolder = QStringLiteral("Roots");
const QString JobsFolder = QStringLiteral("Jobs");
const QString Delimiter = QStringLiteral("\\");
const QString ListDelimiter = QStringLiteral("|");
// A root key is "r" and the four-digit root number; relative paths rely on that length.
constexpr qsizetype RootKeyLength = 5;
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

QString number(qint64 value)
{
    return QString::number(value);
}

// Each reads from the store by full key or from one folder's values by name.
template <typename Store> bool readFlag(const Store &store, const QString &key)
{
    return store.ItemValue(key) != 0;
}

// How the loader reads a stored value: as a number (a switch is one, on when not 0), or as text.
enum class Form { Number, Text };

// Whether the stored text reads as its form: a number beyond 32 bits or a text that is none would
// read as 0, whatever the file meant.
bool readsAs(Form form, const QString &text)
{
    // The program's own "0", "1" or "15" at a glance, without converting.
    if (form == Form::Text || (!text.isEmpty() && text.size() < 10 &&
                               std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })))
        return true;
    bool ok = false;
    toInt32(text, &ok);
    return ok;
}

struct StoredValue
{
    const char16_t *name;
    Form form;
    // A file without it was cut short or damaged.
    bool required = false;
};

// The project's options that the loader reads, by full key.
constexpr StoredValue OptionValues[] = {
    {u"\\SpeedLimit", Form::Number},
    {u"\\SpeedLimitEnabled", Form::Number},
    {u"Ignore\\Enabled", Form::Number},
    {u"Compare\\Filter", Form::Number},
    {u"Compare\\Options", Form::Number},
    {u"Sync\\AutoApplySettings", Form::Number},
    {u"Sync\\StopOnErrors", Form::Number},
    {u"Sync\\SystemCopy", Form::Number},
    {u"Sync\\CreateEmptyFolders", Form::Number},
    {u"Copy\\FileAttributes", Form::Number},
    {u"TimeShifting\\Seconds", Form::Number},
    {u"TimeShifting\\Type", Form::Number},
    {u"Behaviour\\DisablePlaceHolders", Form::Number},
};
// A root's switches of one sync direction, which its synchroniser reads.
constexpr const char16_t *RootSyncSwitches[] = {u"SyncOverwrite", u"SyncCreate",          u"Backup",
                                                u"DeleteOrphans", u"DeleteOrphanFolders", u"UseAltDestPath"};
constexpr StoredValue JobValues[] = {
    {u"Hidden", Form::Number}, {u"Priority", Form::Number}, {u"ErrorHandlingMode", Form::Number}};
// What every task's load reads, in the order the program writes it. Without what decides whether
// the task runs and on which roots, the task would be passed over, or run on nothing, as if that
// were all.
constexpr StoredValue TaskValues[] = {
    {u"Behaviour", Form::Number},        {u"CompareFilter", Form::Number},  {u"CompareOptions", Form::Number},
    {u"CopyOptions", Form::Number},      {u"TaggingOptions", Form::Number}, {u"Type", Form::Number, true},
    {u"Validated", Form::Number, true},  {u"Enabled", Form::Number, true},  {u"IsPreTask", Form::Number, true},
    {u"Roots", Form::Text, true}};

// The stored date, or fallback when the text is not a date.
template <typename Store> DateTime readDate(const Store &store, const QString &key, DateTime fallback)
{
    bool ok = false;
    const DateTime value = DateTime::fromStoredText(store.Item(key), &ok);
    return ok ? value : fallback;
}

template <typename Store> QStringList readList(const Store &store, const QString &key)
{
    return store.Item(key).split(ListDelimiter, Qt::SkipEmptyParts);
}

void fill(Dictionary<QString> &dictionary, const QStringList &entries)
{
    dictionary.removeAll();
    for (const QString &entry : entries)
        if (!dictionary.exists(entry))
            dictionary.add(entry, QString());
}

bool isRootKey(const QString &name)
{
    if (name.size() != RootKeyLength || (name[0] != u'r' && name[0] != u'R') || name[1] == u'0')
        return false;
    for (qsizetype i = 1; i < RootKeyLength; ++i)
        if (name[i] < u'0' || name[i] > u'9')
            return false;
    return true;
}

QString mappedFolderSide(qint32 direction)
{
    return direction == 1 ? QStringLiteral("Source") : QStringLiteral("Target");
}

QString mappedFolderKeyPrefix(qint32 direction)
{
    return direction == 1 ? QStringLiteral("s:") : QStringLiteral("t:");
}

QString localized(cInterface *front, const QString &message, const QVariantList &values = {})
{
    return front ? front->Localize(message, values) : cLocalization::fill(message, values);
}

// Whether the file's text ends with a line break: its last character is a line feed, in UTF-16
// (with its byte-order mark, as the program writes it) or in a one-byte form (a hand-written file).
bool endsWithLineBreak(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(2);
    const bool littleEndian = head == QByteArrayView("\xFF\xFE", 2);
    const bool bigEndian = head == QByteArrayView("\xFE\xFF", 2);
    const qint64 tail = littleEndian || bigEndian ? 2 : 1;
    if (tail == 2 && size % 2 != 0)
        return false; // cut inside a character
    if (size < head.size() + tail || !file.seek(size - tail))
        return false;
    const QByteArray last = file.read(tail);
    if (littleEndian)
        return last == QByteArrayView("\n\0", 2);
    if (bigEndian)
        return last == QByteArrayView("\0\n", 2);
    return last == "\n";
}

} // namespace

// What a load has made so far, to finish it or take it back.
struct cProject::Loading
{
    cInterface *front = nullptr;
    IniFile ini;
    qint32 nextRootID = 0;
    // Root folder names of the file, in file order, and the roots made for them.
    QStringList oldKeys;
    QList<cRootPtr> roots;
    Dictionary<QString> rootMapping{KeyCompare::Text};
    Collection<cJobPtr> jobs;
    std::optional<QList<ProjectWrites::Fingerprint>> writtenJobs;
    QSet<QString> unattachedMappedFolders;
};

cProject::cProject()
    : INI(std::make_shared<IniFile>())
{
    INI->UseUnicode = true;
}

cProject::~cProject() = default;

void cProject::Dispose()
{
    for (const cJobPtr &job : Jobs)
        job->Dispose();
    Jobs.clear();
}

QString cProject::DisplayName() const
{
    if (INI->File.isEmpty())
        return text(QStringLiteral(">new project<"));
    return QFileInfo(INI->File).completeBaseName();
}

QString cProject::text(const QString &message, const QVariantList &values) const
{
    return localized(Interface, message, values);
}

// ---- Loading -----------------------------------------------------------------------------------

bool cProject::LoadSettings(cInterface *front, const QString &filePath)
{
    emit OnBeforeLoad(filePath);
    if (!front)
        throw Error(91, QStringLiteral("Object variable or With block variable not set"));
    // Everything is read into a store of its own first: a file that can't be loaded leaves this
    // project and the engine as they were.
    Loading loading;
    loading.front = front;
    loading.ini.UseUnicode = true;
    cInterface *const previous = Interface;
    Interface = front; // for the texts and the tasks
    auto fail = [&](const QString &reason) {
        Interface = previous;
        m_lastError = reason;
        return false;
    };
    // The window goes on answering while a project of many jobs is read, looked at for damage and
    // its jobs made; nothing it does reaches this store, and the engine is not changed before the
    // file is read through. A close stops the load there.
    m_stopLoading = false;
    const auto meanwhile = [this, front] {
        front->PumpEvents();
        return !m_stopLoading;
    };
    if (!loading.ini.Load(filePath, meanwhile))
        return fail(loading.ini.LastError());
    // A file cut short may have lost its version line too: that it is cut short is the news.
    const Damage damage = structuralDamage(loading.ini, meanwhile);
    if (m_stopLoading)
        return fail(text(QStringLiteral("The load was stopped.")));
    if (const QString reason = damageText(loading.ini.File, damage, front); !reason.isEmpty())
        return fail(reason);
    const qint32 version = loading.ini.ItemValue(QStringLiteral("CompatibleVersion"));
    if (version != MainCompatibleVersion)
        return fail(
            text(QStringLiteral("The selected project file is not compatible with the current version.")));

    if (!createRoots(loading)) {
        const QString reason = m_lastError;
        rollBack(loading);
        return fail(reason);
    }
    try {
        restoreMappedFolders(loading);
        renumberRootFolders(loading);
        // The root lists of the tasks are rewritten in the store as the jobs are read. Each job's
        // fingerprint is taken as it was read: a later check compares the jobs with them instead
        // of reading the store, which for many jobs no check at the window's close reads in time.
        ProjectWrites read(loading.ini, ProjectWrites::Record);
        bool oldForm = false;
        for (const QString &name : loading.ini.SubFolders(JobsFolder)) {
            if (!meanwhile()) {
                rollBack(loading);
                return fail(text(QStringLiteral("The load was stopped.")));
            }
            qint32 id = 0;
            cJob::idFromText(name, id);
            const cJobPtr job = LoadJob(loading.ini, id, loading.rootMapping, oldForm);
            loading.jobs.add(job->Key(), job);
            WriteJob(*job, read);
        }
        // Jobs read from an earlier form are compared with the store, which a save changes.
        if (!oldForm)
            loading.writtenJobs = read.fingerprints();
    } catch (const std::exception &failure) {
        rollBack(loading);
        return fail(text(QStringLiteral("The project could not be loaded: %1"), {Error::describe(failure)}));
    }

    // Nothing below fails: the project takes the file's state.
    FileCompatibleVersion = version;
    readOptions(loading);
    for (const cJobPtr &job : Jobs)
        job->Dispose();
    Jobs = std::move(loading.jobs);
    *INI = std::move(loading.ini);
    m_unattachedMappedFolders = std::move(loading.unattachedMappedFolders);
    m_writtenJobs = std::move(loading.writtenJobs);
    if (front->Project.get() == this) {
        front->Ignore->setEnabled(IgnoreEnabled);
        front->Ignore->UpdateIgnored(); // the lists were refilled
    }

    emit OnBeforeConnectRoots();
    // The window goes on answering while the roots connect, one by one; once the load is stopped,
    // the rest show without connecting, as roots whose locations could not be opened.
    for (const cRootPtr &root : std::as_const(loading.roots)) {
        front->PumpEvents();
        if (!m_stopLoading)
            root->Connect();
        root->setRootType(RootDisplay);
    }
    Loaded = true;
    INI->Changed = false;
    return true;
}

QString cProject::damageText(const QString &file, const Damage &damage, cInterface *front)
{
    if (damage.text.isEmpty())
        return QString();
    if (damage.lineFeedEnds)
        return localized(front, damage.text, {file});
    return localized(front, QStringLiteral("The project file '%1' is damaged or incomplete: %2"),
                     {file, localized(front, damage.text, damage.values)});
}

cProject::Damage cProject::structuralDamage(const IniFile &ini, const std::function<bool()> &goOn)
{
    const auto text = [](const QString &message, const QVariantList &values = {}) {
        return Damage{message, values};
    };
    // Read as one line, its first value would swallow the file: how its lines end is the news.
    if (ini.LineFeedEnds())
    {
        Damage damage = text(QStringLiteral("The project file '%1' has LF line ends; a project file has CR LF line "
                                            "ends, as Zaltor writes it."));
        damage.lineFeedEnds = true;
        return damage;
    }
    // The program writes a project whole, every line ended; a file that stops inside a line was
    // cut short (a full disk, a copy that stopped), and its last value may be cut with it: a
    // location cut inside its path names one of its parent folders.
    if (!ini.File.isEmpty() && !endsWithLineBreak(ini.File))
        return text(QStringLiteral("it ends inside a line, so it was cut short."));
    // The values below a folder header that doesn't read as one would go to the folder above it: a
    // task's to the task before it, and the task would never run.
    if (const IniFile::Line header = ini.DamagedHeader(); header.number > 0)
        return text(QStringLiteral("its line %1, '%2', is no folder header, so the values below it would go to "
                                   "the folder above it."),
                    {header.number, printable(header.text)});
    // The program writes every key and section once; of two, neither can be trusted.
    if (!ini.Repeated().isEmpty())
        return text(QStringLiteral("it gives '%1' twice."), {ini.Repeated()});
    // A value that reads as no number would be taken as 0: a sync's options as none but what the
    // other side deletes, a switch as off.
    const auto notRead = [&](const QString &key, const QString &value) {
        return text(QStringLiteral("its value '%1' is '%2', which is not a number."),
                    {key, value.size() > 40 ? value.first(40) + QChar(0x2026) : value});
    };
    for (const StoredValue &option : OptionValues) {
        const QString key = QString::fromUtf16(option.name);
        if (ini.Exists(key) && !readsAs(option.form, ini.Item(key)))
            return notRead(key.startsWith(Delimiter) ? key.sliced(1) : key, ini.Item(key));
    }
    for (const QString &key : ini.SubFolders(RootsFolder)) {
        if (!isRootKey(key))
            return text(QStringLiteral("its root folder '%1' is not a root key (r1000 to r9999)."), {key});
        const QString folder = RootsFolder + Delimiter + key + Delimiter;
        // A root's locations and dates are written together, the dates last: without all four the
        // file was cut inside the root, maybe inside a location, which then names a parent folder.
        for (const char *value : {"SourcePath", "TargetPath", "LastCompleteSync", "LastPartialSync"})
            if (!ini.Exists(folder + QLatin1String(value)))
                return text(QStringLiteral("root '%1' has no value '%2'."), {key, QLatin1String(value)});
        // An empty location would stand for the home folder.
        if (ini.Item(folder + QStringLiteral("SourcePath")).isEmpty() ||
            ini.Item(folder + QStringLiteral("TargetPath")).isEmpty())
            return text(QStringLiteral("root '%1' has no source or target location."), {key});
        const QString disabled = folder + QStringLiteral("SyncDisabled");
        if (ini.Exists(disabled) && !readsAs(Form::Number, ini.Item(disabled)))
            return notRead(disabled, ini.Item(disabled));
        for (const QString &side : {QStringLiteral("SourceSync"), QStringLiteral("TargetSync")}) {
            const IniFile::Values values = ini.FolderValues(folder + side);
            for (const char16_t *name : RootSyncSwitches)
                if (const QString *value = values.Value(name); value && !readsAs(Form::Number, *value))
                    return notRead(folder + side + Delimiter + QString::fromUtf16(name), *value);
        }
    }
    // Folder names are unique, and so are the numbers written in their one form.
    for (const QString &jobName : ini.SubFolders(JobsFolder)) {
        if (goOn && !goOn())
            return {};
        qint32 jobID = 0;
        if (!cJob::idFromText(jobName, jobID))
            return text(QStringLiteral("its job folder '%1' is not a job number."), {jobName});
        const QString jobFolder = JobsFolder + Delimiter + jobName + Delimiter;
        const IniFile::Values jobValues = ini.FolderValues(jobFolder.chopped(1));
        for (const StoredValue &each : JobValues)
            if (const QString *value = jobValues.Value(each.name); value && !readsAs(each.form, *value))
                return notRead(jobFolder + QString::fromUtf16(each.name), *value);
        const QString tasksFolder = jobFolder + QStringLiteral("Tasks");
        QSet<qint32> taskIDs;
        for (const QString &taskName : ini.SubFolders(tasksFolder)) {
            const QString taskFolder = tasksFolder + Delimiter + taskName;
            const IniFile::Values values = ini.FolderValues(taskFolder);
            qint32 taskID = 0;
            if (!cJob::idFromText(values.Item(u"ID"), taskID))
                return text(QStringLiteral("task '%1' of job %2 has no task number."), {taskName, jobID});
            if (taskIDs.contains(taskID))
                return text(QStringLiteral("job %1 holds task %2 twice."), {jobID, taskID});
            taskIDs.insert(taskID);
            for (const StoredValue &each : TaskValues) {
                const QString *value = values.Value(each.name);
                if (!value && each.required)
                    return text(QStringLiteral("task '%1' of job %2 has no value '%3'."),
                                {taskName, jobID, QString::fromUtf16(each.name)});
                if (value && !readsAs(each.form, *value))
                    return notRead(taskFolder + Delimiter + QString::fromUtf16(each.name), *value);
            }
            // A root the file doesn't hold would be dropped, and the task run on the others or on
            // none, as if that were all it named.
            for (const QString &root : readList(values, QStringLiteral("Roots")))
                if (!ini.Exists(RootsFolder + Delimiter + root + QStringLiteral("\\SourcePath")))
                    return text(QStringLiteral("task '%1' of job %2 names root '%3', which the file doesn't hold."),
                                {taskName, jobID, root});
            const qint32 type = values.ItemValue(u"Type");
            // A command's switch is read from the task's target folder where it stands there.
            if (type == TaskCommandLine) {
                const QString targetSync = taskFolder + QStringLiteral("\\TargetSync");
                const IniFile::Values target = ini.FolderValues(targetSync);
                const bool there = target.Exists(u"Asynchronous");
                const QString *value = (there ? target : values).Value(u"Asynchronous");
                if (value && !readsAs(Form::Number, *value))
                    return notRead((there ? targetSync : taskFolder) + QStringLiteral("\\Asynchronous"), *value);
            }
            if (type != TaskSync)
                continue;
            if (const QString *limit = values.Value(u"SpeedLimit"); limit && !readsAs(Form::Number, *limit))
                return notRead(taskFolder + QStringLiteral("\\SpeedLimit"), *limit);
            // The program writes a sync task's options of both sides: without them it would run
            // with none.
            for (const QString &side : {QStringLiteral("SourceSync"), QStringLiteral("TargetSync")}) {
                const QString *options = ini.FolderValues(taskFolder + Delimiter + side).Value(u"Options");
                if (!options)
                    return text(QStringLiteral("task '%1' of job %2 has no value '%3'."),
                                {taskName, jobID, side + QStringLiteral("\\Options")});
                if (!readsAs(Form::Number, *options))
                    return notRead(taskFolder + Delimiter + side + QStringLiteral("\\Options"), *options);
            }
        }
    }
    return {};
}

bool cProject::createRoots(Loading &loading)
{
    cInterface &front = *loading.front;
    loading.nextRootID = front.NextRootID;
    loading.oldKeys = loading.ini.SubFolders(RootsFolder);
    for (const QString &oldKey : std::as_const(loading.oldKeys)) {
        const QString folder = RootsFolder + Delimiter + oldKey + Delimiter;
        const cRootPtr root =
            front.GetNewRoot(loading.ini.Item(folder + QStringLiteral("SourcePath")),
                             loading.ini.Item(folder + QStringLiteral("TargetPath")), false, RootVirtual);
        // A root the engine refused is not registered; it has logged why.
        if (!root->ID || front.Roots.value(root->Key()) != root) {
            m_lastError = text(QStringLiteral("Root '%1' of the project could not be created."), {oldKey});
            return false;
        }
        loading.roots.append(root);
        loading.rootMapping.add(oldKey, root->Key());
        root->LastCompleteSync =
            readDate(loading.ini, folder + QStringLiteral("LastCompleteSync"), root->LastCompleteSync);
        root->LastPartialSync =
            readDate(loading.ini, folder + QStringLiteral("LastPartialSync"), root->LastPartialSync);
    }
    return true;
}

void cProject::restoreMappedFolders(Loading &loading) const
{
    cInterface &front = *loading.front;
    for (qsizetype i = 0; i < loading.roots.size(); ++i) {
        const cRootPtr &root = loading.roots[i];
        for (const qint32 direction : {1, 2}) {
            const QString folder = RootsFolder + Delimiter + loading.oldKeys[i] +
                                   QStringLiteral("\\VirtualFolders\\") + mappedFolderSide(direction);
            for (const QString &name : loading.ini.Keys(folder)) {
                const QString path = root->Key() + Delimiter + QString(name).replace(u'?', u'\\');
                const QString location = loading.ini.Item(folder + Delimiter + name);
                bool attached = false;
                try {
                    const iPCPtr plugin = front.GetNewPlugin(
                        QString(), location,
                        QStringLiteral("v") + number(root->ID) + u'-' + number(root->NextVirtualPluginID),
                        text(direction == 1 ? QStringLiteral("Source mapped folder")
                                            : QStringLiteral("Target mapped folder")));
                    root->AddVirtualFolder(nullptr, EnginePath::parent(path), EnginePath::lastName(path),
                                           plugin, direction);
                    attached = root->VirtualFolders &&
                               root->VirtualFolders->contains(mappedFolderKeyPrefix(direction) + path);
                } catch (const std::exception &failure) {
                    front.LogMessage(text(QStringLiteral("Mapped folder '%1' could not be attached: %2"),
                                          {ShownPath::inRoot(path), Error::describe(failure)}),
                                     LogErrors);
                }
                // Kept in the file until the user detaches it: its location may be back next time.
                if (!attached)
                    loading.unattachedMappedFolders.insert(mappedFolderKeyPrefix(direction) + path);
            }
        }
    }
}

void cProject::renumberRootFolders(Loading &loading) const
{
    IniFile &ini = loading.ini;
    // Through free temporary names first, so a new key that equals another root's old key never
    // mixes the two roots' values. Every root's folder moves, also one whose key stays: the roots
    // then stand in the file in the order of their keys, the order in which a load numbers them, so
    // that a saved file loads back under the keys it was saved with.
    QStringList moved;
    qint32 n = 0;
    for (const QString &oldKey : std::as_const(loading.oldKeys)) {
        const QString newKey = loading.rootMapping.item(oldKey);
        QString temporary;
        for (;; ++n) {
            temporary = QStringLiteral("Renumbering") + number(n);
            if (ini.Keys(temporary).isEmpty() && ini.SubFolders(temporary).isEmpty())
                break;
        }
        ini.RenameFolder(RootsFolder + Delimiter + oldKey, temporary);
        moved.append(temporary);
        moved.append(newKey);
    }
    for (qsizetype i = 0; i < moved.size(); i += 2)
        ini.RenameFolder(moved[i], RootsFolder + Delimiter + moved[i + 1]);

    // Relative ignore paths begin with their root's key, or with "\" for a place below every root.
    Dictionary<QString> relativePaths(KeyCompare::Exact);
    for (const QString &entry : readList(ini, QStringLiteral("Ignore\\RelativePaths"))) {
        QString path = entry;
        if (!entry.startsWith(u'\\')) {
            if (entry.size() <= RootKeyLength)
                continue;
            const QString newKey = loading.rootMapping.item(entry.left(RootKeyLength));
            if (newKey.isEmpty())
                continue;
            path = newKey + entry.mid(RootKeyLength);
        }
        if (!relativePaths.exists(path))
            relativePaths.add(path, QString());
    }
    ini.setItem(QStringLiteral("Ignore\\RelativePaths"), relativePaths.keys().join(ListDelimiter));
}

void cProject::readOptions(Loading &loading)
{
    IniFile &ini = loading.ini;
    BehaviourDisablePlaceHolders =
        qAbs(qint64(ini.ItemValue(QStringLiteral("Behaviour\\DisablePlaceHolders")))) == 1;
    IgnoreEnabled = readFlag(ini, QStringLiteral("Ignore\\Enabled"));
    fill(IgnoreAbsolutePaths, readList(ini, QStringLiteral("Ignore\\AbsolutePaths")));
    fill(IgnoreRelativePaths, readList(ini, QStringLiteral("Ignore\\RelativePaths")));
    fill(IgnoreNames, readList(ini, QStringLiteral("Ignore\\Names")));
    fill(IgnorePatterns, readList(ini, QStringLiteral("Ignore\\Patterns")));
    CompareFilter = ini.ItemValue(QStringLiteral("Compare\\Filter"));
    CompareOptions = ini.ItemValue(QStringLiteral("Compare\\Options"));
    if (CompareOptions == 0)
        CompareOptions = CompareRecursive | CompareTagFiles;
    SyncAutoApplySettings = readFlag(ini, QStringLiteral("Sync\\AutoApplySettings"));
    if (!ini.Exists(QStringLiteral("Sync\\StopOnErrors")))
        ini.setItem(QStringLiteral("Sync\\StopOnErrors"), QStringLiteral("1"));
    SyncStopOnErrors = readFlag(ini, QStringLiteral("Sync\\StopOnErrors"));
    SyncSystemCopy = readFlag(ini, QStringLiteral("Sync\\SystemCopy"));
    SyncCreateEmptyFolders = readFlag(ini, QStringLiteral("Sync\\CreateEmptyFolders"));
    CopyFileAttributes = readFlag(ini, QStringLiteral("Copy\\FileAttributes"));
    TimeShiftingSeconds = ini.ItemValue(QStringLiteral("TimeShifting\\Seconds"));
    TimeShiftingType = ini.ItemValue(QStringLiteral("TimeShifting\\Type"));
    SpeedLimit = ini.ItemValue(QStringLiteral("SpeedLimit"));
    SpeedLimitEnabled = readFlag(ini, QStringLiteral("SpeedLimitEnabled"));
}

void cProject::rollBack(Loading &loading)
{
    for (const cRootPtr &root : std::as_const(loading.roots))
        loading.front->RemoveRoot(root.get());
    // The numbers were never shown; the next roots may take them.
    loading.front->NextRootID = loading.nextRootID;
}

cJobPtr cProject::LoadJob(IniFile &ini, qint32 jobID, const Dictionary<QString> &rootMapping, bool &oldForm)
{
    const QString folder = JobsFolder + Delimiter + number(jobID);
    const IniFile::Values values = ini.FolderValues(folder);
    auto job = std::make_shared<cJob>();
    job->ID = jobID;
    job->Name = values.Item(u"Name");
    job->LastCompleted = readDate(values, QStringLiteral("LastCompleted"), job->LastCompleted);
    job->LastStarted = readDate(values, QStringLiteral("LastStarted"), job->LastStarted);
    job->Priority = values.ItemValue(u"Priority");
    job->Hidden = readFlag(values, QStringLiteral("Hidden"));
    job->CommandLineErrorHandlingMode = values.ItemValue(u"ErrorHandlingMode");
    job->Project = this;

    const QString tasksFolder = folder + QStringLiteral("\\Tasks");
    for (const QString &taskName : ini.SubFolders(tasksFolder)) {
        const QString taskFolder = tasksFolder + Delimiter + taskName;
        const IniFile::Values read = ini.FolderValues(taskFolder);
        auto task = std::make_shared<cJobTask>();
        task->AddBehaviour(read.ItemValue(u"Behaviour"));
        if (!cJob::idFromText(read.Item(u"ID"), task->ID))
            throw Error(13,
                        text(QStringLiteral("Task '%1' of job %2 has no task number."), {taskName, jobID}));
        task->Name = read.Item(u"Name");
        task->CompareFilter = read.ItemValue(u"CompareFilter");
        task->CompareOptions = read.ItemValue(u"CompareOptions");
        task->CopyOptions = read.ItemValue(u"CopyOptions");
        task->TaggingOptions = read.ItemValue(u"TaggingOptions");
        task->ContextDate1 = readDate(read, QStringLiteral("ContextDate1"), task->ContextDate1);
        task->TaskType = read.ItemValue(u"Type");
        task->Validated = readFlag(read, QStringLiteral("Validated"));
        task->Enabled = readFlag(read, QStringLiteral("Enabled"));
        task->IsPreLoadTask = readFlag(read, QStringLiteral("IsPreTask"));
        if (task->TaskType == TaskCommandLine) {
            const IniFile::Values targetSync = ini.FolderValues(taskFolder + QStringLiteral("\\TargetSync"));
            const bool inTargetSync = targetSync.Exists(u"Asynchronous");
            oldForm = oldForm || inTargetSync;
            const IniFile::Values &from = inTargetSync ? targetSync : read;
            task->Settings = from.Item(u"Settings").replace(CR, CRLF);
            task->Asynchronous = readFlag(from, QStringLiteral("Asynchronous"));
        }
        const QString roots = read.Item(u"Roots");
        for (const QString &oldKey : roots.split(ListDelimiter, Qt::SkipEmptyParts)) {
            const QString newKey = rootMapping.item(oldKey);
            if (!newKey.isEmpty() && !task->dcTaskRootKeys.exists(newKey))
                task->dcTaskRootKeys.add(newKey, QString());
        }
        if (const QString renamed = task->dcTaskRootKeys.keys().join(ListDelimiter); renamed != roots)
            ini.setItem(taskFolder + QStringLiteral("\\Roots"), renamed);
        if (task->TaskType == TaskSync) {
            const IniFile::Values source = ini.FolderValues(taskFolder + QStringLiteral("\\SourceSync"));
            const IniFile::Values target = ini.FolderValues(taskFolder + QStringLiteral("\\TargetSync"));
            task->SourceSyncOptions = source.ItemValue(u"Options");
            task->SourceAltDestDestination = source.Item(u"AltDestination");
            task->SourceBackupDestination = source.Item(u"BackupDestination");
            task->TargetSyncOptions = target.ItemValue(u"Options");
            task->TargetAltDestDestination = target.Item(u"AltDestination");
            task->TargetBackupDestination = target.Item(u"BackupDestination");
            // Without the key the task runs at the project's limit, as it did before it had one.
            if (read.Exists(u"SpeedLimit")) {
                task->SpeedLimit = read.ItemValue(u"SpeedLimit");
                task->SpeedLimitSet = true;
            }
        }
        task->Interface = Interface;
        task->Job = job.get();
        if (job->Tasks.contains(task->Key()))
            throw Error(457, text(QStringLiteral("Job %1 holds task %2 twice."), {jobID, task->ID}));
        job->Tasks.add(task->Key(), task);
    }
    return job;
}

// ---- Saving ------------------------------------------------------------------------------------


bool cProject::WriteSettings(const QString &filePath)
{
    emit OnBeforeSave(filePath.isEmpty() ? INI->File : filePath);
    writeState();
    const QString previousFile = INI->File;
    if (!filePath.isEmpty())
        INI->File = filePath;
    INI->setItem(QStringLiteral("CompatibleVersion"), number(MainCompatibleVersion));
    const bool saved = INI->Save();
    if (!saved) {
        m_lastError = INI->LastError();
        // The project's file stays the one it was last loaded from or saved to.
        INI->File = previousFile;
    }
    Loaded = true;
    return saved;
}

void cProject::WriteProject(ProjectWrites &ini) const
{
    QStringList absolutePaths;
    for (const QString &path : IgnoreAbsolutePaths.keys())
        absolutePaths.append(FtpLocation::withoutCredentials(path));
    ini.folder(QStringLiteral("Ignore"));
    ini.flag(u"Enabled", IgnoreEnabled);
    ini.set(u"AbsolutePaths", absolutePaths.join(ListDelimiter));
    ini.set(u"RelativePaths", IgnoreRelativePaths.keys().join(ListDelimiter));
    ini.set(u"Names", IgnoreNames.keys().join(ListDelimiter));
    ini.set(u"Patterns", IgnorePatterns.keys().join(ListDelimiter));

    ini.folder(QStringLiteral("Compare"));
    ini.set(u"Filter", CompareFilter);
    ini.set(u"Options", CompareOptions);
    ini.folder(QStringLiteral("Sync"));
    ini.flag(u"AutoApplySettings", SyncAutoApplySettings);
    ini.flag(u"StopOnErrors", SyncStopOnErrors);
    ini.flag(u"SystemCopy", SyncSystemCopy);
    ini.flag(u"CreateEmptyFolders", SyncCreateEmptyFolders);
    ini.folder(QStringLiteral("Copy"));
    ini.flag(u"FileAttributes", CopyFileAttributes);
    ini.folder(QStringLiteral("TimeShifting"));
    ini.set(u"Seconds", TimeShiftingSeconds);
    ini.set(u"Type", TimeShiftingType);
    ini.folder(QString());
    ini.set(u"SpeedLimit", SpeedLimit);
    ini.flag(u"SpeedLimitEnabled", SpeedLimitEnabled);
    ini.folder(QStringLiteral("Behaviour"));
    ini.flag(u"DisablePlaceHolders", BehaviourDisablePlaceHolders);

    // Without an engine nothing is known of the roots: their folders stay as they are.
    if (Interface)
        for (const QString &key : ini.store().SubFolders(RootsFolder))
            if (!Interface->Roots.contains(key))
                ini.removeFolder(RootsFolder + Delimiter + key);

    QStringList jobIDs;
    for (const cJobPtr &job : Jobs)
        jobIDs.append(number(job->ID));
    if (ini.store().SubFolders(JobsFolder) != jobIDs)
        ini.removeFolder(JobsFolder);
    // Where the store holds the jobs as they were last written (or read in that form), a check
    // compares each job's fingerprint with theirs instead of reading the store.
    const bool byFingerprints = ini.checks() && m_writtenJobs && m_writtenJobs->size() == Jobs.count();
    ProjectWrites recorded(*INI, ProjectWrites::Record);
    qsizetype position = 0;
    for (const cJobPtr &job : Jobs) {
        if (ini.changed())
            return;
        if (!byFingerprints) {
            WriteJob(*job, ini);
            continue;
        }
        WriteJob(*job, recorded);
        if (recorded.fingerprints().constLast() != m_writtenJobs->at(position++))
            ini.setChanged();
    }

    if (!Interface)
        return;
    for (const cRootPtr &root : Interface->Roots) {
        if (root->RootType() != RootDisplay)
            continue;
        const QString folder = RootsFolder + Delimiter + root->Key();
        ini.folder(folder);
        if (root->SourcePlugin)
            ini.set(u"SourcePath", root->SourcePlugin->InitialLocation());
        if (root->TargetPlugin)
            ini.set(u"TargetPath", root->TargetPlugin->InitialLocation());
        ini.set(u"LastCompleteSync", root->LastCompleteSync);
        ini.set(u"LastPartialSync", root->LastPartialSync);
        for (const qint32 direction : {1, 2}) {
            const QString mapped = folder + QStringLiteral("\\VirtualFolders\\") + mappedFolderSide(direction);
            ini.folder(mapped);
            for (const QString &name : ini.store().Keys(mapped)) {
                const QString key = mappedFolderKeyPrefix(direction) + root->Key() + Delimiter +
                                    QString(name).replace(u'?', u'\\');
                const bool present = root->VirtualFolders && root->VirtualFolders->contains(key);
                if (!present && !m_unattachedMappedFolders.contains(key))
                    ini.remove(name);
            }
        }
        if (!root->VirtualFolders)
            continue;
        for (const cVirtualFolderPtr &virtualFolder : *root->VirtualFolders) {
            if (!virtualFolder->Plugin)
                continue;
            ini.folder(folder + QStringLiteral("\\VirtualFolders\\") + mappedFolderSide(virtualFolder->Direction));
            ini.set(virtualFolder->Path.mid(RootKeyLength + 1).replace(u'\\', u'?'),
                    virtualFolder->Plugin->InitialLocation());
        }
    }
}

void cProject::WriteJob(const cJob &job, ProjectWrites &ini) const
{
    const QString folder = JobsFolder + Delimiter + number(job.ID);
    ini.jobStarts();
    ini.folder(folder);
    ini.set(u"ID", job.ID);
    ini.set(u"Name", job.Name);
    ini.set(u"LastCompleted", job.LastCompleted);
    ini.set(u"LastStarted", job.LastStarted);
    ini.flag(u"Hidden", job.Hidden);
    ini.set(u"Priority", job.Priority);
    ini.set(u"ErrorHandlingMode", job.CommandLineErrorHandlingMode);

    // The tasks are written under their positions; folders of other names would be read back as
    // tasks of their own.
    const QString tasksFolder = folder + QStringLiteral("\\Tasks");
    if (ini.readsStore()) {
        const QStringList stored = ini.store().SubFolders(tasksFolder);
        bool positioned = stored.size() == job.Tasks.count();
        for (qsizetype i = 0; positioned && i < stored.size(); ++i)
            positioned = stored[i] == number(i + 1);
        if (!positioned)
            ini.removeFolder(tasksFolder);
    }

    for (qsizetype i = 1; i <= job.Tasks.count(); ++i) {
        const cJobTask &task = *job.Tasks.item(i);
        const QString taskFolder = tasksFolder + Delimiter + number(i);
        ini.folder(taskFolder);
        ini.set(u"Behaviour", task.Behaviour());
        ini.set(u"ID", task.ID);
        ini.set(u"Name", task.Name);
        ini.set(u"CompareFilter", task.CompareFilter);
        ini.set(u"CompareOptions", task.CompareOptions);
        ini.set(u"CopyOptions", task.CopyOptions);
        ini.set(u"TaggingOptions", task.TaggingOptions);
        ini.set(u"ContextDate1", task.ContextDate1);
        ini.set(u"Type", task.TaskType);
        ini.flag(u"Validated", task.Validated);
        ini.flag(u"Enabled", task.Enabled);
        ini.flag(u"IsPreTask", task.IsPreLoadTask);
        ini.set(u"Settings", QString(task.Settings).replace(CRLF, CR));
        ini.flag(u"Asynchronous", task.Asynchronous);
        QStringList roots;
        for (const QString &key : task.dcTaskRootKeys.keys())
            if (!Interface || Interface->Roots.contains(key))
                roots.append(key);
        ini.set(u"Roots", roots.join(ListDelimiter));
        if (task.TaskType == TaskSync && task.hasOwnSpeedLimit())
            ini.set(u"SpeedLimit", task.SpeedLimit);
        else
            ini.remove(u"SpeedLimit");

        if (task.TaskType == TaskSync) {
            ini.folder(taskFolder + QStringLiteral("\\SourceSync"));
            ini.set(u"Options", task.SourceSyncOptions);
            ini.set(u"AltDestination", FtpLocation::withoutCredentials(task.SourceAltDestDestination));
            ini.set(u"BackupDestination", FtpLocation::withoutCredentials(task.SourceBackupDestination));
            ini.folder(taskFolder + QStringLiteral("\\TargetSync"));
            ini.set(u"Options", task.TargetSyncOptions);
            ini.set(u"AltDestination", FtpLocation::withoutCredentials(task.TargetAltDestDestination));
            ini.set(u"BackupDestination", FtpLocation::withoutCredentials(task.TargetBackupDestination));
        } else {
            ini.removeValues(u"SourceSync");
            ini.removeValues(u"TargetSync");
        }
    }
    ini.jobWritten();
}

bool cProject::IsChanged() const
{
    if (INI->Changed)
        return true;
    ProjectWrites check(*INI, ProjectWrites::Check);
    WriteProject(check);
    return check.changed();
}

void cProject::setIsChanged(bool changed)
{
    if (!changed)
        writeState();
    INI->Changed = changed;
}

void cProject::writeState()
{
    ProjectWrites into(*INI, ProjectWrites::Write | ProjectWrites::Record);
    WriteProject(into);
    m_writtenJobs = into.fingerprints();
}

} // namespace zaltor
