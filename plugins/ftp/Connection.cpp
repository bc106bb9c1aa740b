#include "plugins/ftp/Connection.h"

#include "contract/EnginePath.h"

#include "contract/Error.h"
#include "contract/Numbers.h"
#include "contract/PluginFactory.h"
#include "contract/ShownPath.h"
#include "contract/TextFill.h"
#include "contract/cFileStream.h"
#include "contract/iUI.h"
#include "engine/model/cInterface.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"
#include "platform/FtpLocation.h"
#include "plugins/ftp/frmOptions.h"
#include "plugins/ftp/UploadJournal.h"
#include "plugins/ftp/frmProperties.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <utility>

// A static link does not register a library's resources by itself.
static int registerPictures()
{
    Q_INIT_RESOURCE(ZaltorFTP);
    return 0;
}

namespace zaltor::ftp {

namespace {

const QString DefaultAsciiExtensions = QStringLiteral("pl,c,cpp,h,txt,cgi");
constexpr qint32 FtpSettings = PluginVisual | PluginRead | PluginWrite | PluginDelete; // 141

QString picturesFolder()
{
    static const int registered = registerPictures();
    Q_UNUSED(registered)
    return QStringLiteral(":/zaltor/ftp/pictures/");
}

QString parentOf(const QString &path)
{
    return EnginePath::parent(path, FtpLocation::Scheme);
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

Connection::Connection()
    : ConnectionBase(QStringLiteral("FTP"), picturesFolder(),
                     QStringLiteral("File Transfer Protocol Plug-in"), FtpSettings)
{
    m_properties.Name = QStringLiteral("File Transfer Protocol");
    m_properties.LocationIcon = picture(QStringLiteral("location"));
    m_properties.Compatible = QStringLiteral("FTP");
    m_properties.BufferSize = 1024;
    m_properties.HasOptions = true;
    m_properties.HasDirectoryCache = true;
    for (const QString &extension : DefaultAsciiExtensions.split(u','))
        AsciiExtensions.setItem(extension, QString());
    m_ftp.OnEntryRefused = [this](const QString &path, cqFTP::EntryRefusal reason, qsizetype count) {
        logRefused(path, reason, count);
    };
    m_ftp.OnListingFrame = [this](cqFTP::FrameNews news) { listingFrameNews(news); };
    m_ftp.OnStampRefused = [this](const QString &remote, bool ahead) { refusedStamp(remote, ahead); };
    m_ftp.OnLinkRemoved = [this](const QString &path, bool emptiedBefore) {
        logLine(localize(emptiedBefore ? QStringLiteral("Removed %1, a link the server showed as a folder, after "
                                                        "elements in it were deleted: they were deleted where it "
                                                        "leads")
                                       : QStringLiteral("Removed %1, a link the server showed as a folder; what it "
                                                        "leads to stays as it is"),
                         {printable(ShownPath::of(path))}),
                emptiedBefore ? LogAlerts : LogEvents);
    };
}

Connection::~Connection()
{
    Disconnect();
}

QString Connection::LocationName() const
{
    return FtpLocation::locationName(m_location);
}

void Connection::Init(cPluginInterface *pluginInterface, const QString &id, const QString &initialLocation)
{
    m_pluginInterface = pluginInterface;
    Interface = pluginInterface ? dynamic_cast<cInterface *>(pluginInterface->Core) : nullptr;
    addRootCommand(1, QStringLiteral("Connection properties"), QStringLiteral("settings"));
    // A user name and password in the location would reach the log, the history and the project
    // file; the connection refuses them, and keeps no trace of them.
    QString initial = initialLocation;
    initial.replace(u'\\', u'/');
    m_credentialsRefused = FtpLocation::holdsCredentials(initial);
    m_initialLocation = FtpLocation::withoutCredentials(initial);
    m_location = pluginInterface && pluginInterface->Core
                     ? pluginInterface->PreProcessInitialLocation(m_initialLocation)
                     : m_initialLocation;
    if (FtpLocation::holdsCredentials(m_location)) {
        m_credentialsRefused = true;
        m_location = FtpLocation::withoutCredentials(m_location);
    }
    while (m_location.endsWith(u'/'))
        m_location.chop(1);
    LoadSettings(m_location);
    m_properties.ID = id;
}

bool Connection::canAsk() const
{
    if (Interface && Interface->Settings && Interface->Settings->StartupHidden)
        return false;
    return m_pluginInterface && m_pluginInterface->UI &&
           qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

QString Connection::connectFailure(const QString &reason) const
{
    return localize(QStringLiteral("Connection to %1 failed: %2"), {m_location, reason});
}

QString Connection::showProperties(QWidget *owner)
{
    if (!canAsk())
        return QString();
    frmProperties dialog(m_pluginInterface, owner);
    dialog.Initialze(this);
    dialog.exec();
    return dialog.Canceled ? QString() : dialog.Location;
}

bool Connection::Connect(qint32 create)
{
    if (m_location.size() < 7)
        return false;
    // Only a user asked for it may change the values; unattended runs and callers that decided
    // already get the failure.
    const bool interactive = create == BoolNotSet && canAsk();
    m_timesNotKeptTold = false;
    m_frameUnknownTold = false;
    m_framePendingTold = false;
    m_futureStampTold = false;
    m_pastStampTold = false;
    m_frameLearntTold = false;
    try {
        if (m_credentialsRefused)
            Error::fail(localize(
                QStringLiteral("The location named a user or a password; enter them in the connection "
                               "properties instead")));
        if (UserName.isEmpty() && !Anonymous) {
            // The dialog's values go into the fields; the location stays.
            if (interactive)
                runCommand(1, QVariant());
            if (UserName.isEmpty() && !Anonymous)
                Error::fail(
                    localize(QStringLiteral("No user name is set; set one in the connection properties or "
                                            "choose anonymous login")));
        }
        // Without a name the proxy text would be empty, which means no proxy.
        if (UseProxy && ProxyName.trimmed().isEmpty())
            Error::fail(localize(QStringLiteral(
                "Connecting through a proxy is set, but no proxy is named; name one in the connection "
                "properties")));
        for (;;) {
            QString proxy;
            if (UseProxy) {
                proxy = ProxyName;
                if (isNumeric(ProxyPort))
                    proxy += u':' + ProxyPort;
            }
            if (m_ftp.Connect(m_location, UserName, Password, Port, proxy, ClearCacheOnConnect))
                break;
            const QString reason = m_ftp.LastError();
            if (!interactive)
                Error::fail(reason);
            m_pluginInterface->UI->MessageBox(connectFailure(reason), MessageBoxCritical, m_properties.Name,
                                              QString(), nullptr, QIcon(), QString());
            QString chosen = runCommand(1, QVariant()).toString();
            if (chosen.isEmpty())
                Error::fail(reason);
            while (chosen.endsWith(u'/'))
                chosen.chop(1);
            m_location = chosen;
        }
        m_ftp.Cache = Interface ? Interface->GetPoolCache(*this, cacheName(), m_ftp.BaseLocation()) : nullptr;
        if (IniFile *ini = settingsStore())
            m_ftp.SetListingFrame(ini->Item(listingFrameKey()));
        removeLeftovers();
        return true;
    } catch (const std::exception &failure) {
        ReportError(connectFailure(Error::describe(failure)));
        return false;
    }
}

// One cache per server and account: hosts compare without regard to case, and two accounts of
// one server may see different folders under the same paths. Caches are pooled by name without
// regard to case, so capitals of a user name are escaped too: "Bob" and "bob" stay apart.
QString Connection::cacheName() const
{
    const QString host = m_ftp.Server().toLower();
    const QString user = m_ftp.UserName();
    return user.isEmpty()
               ? host
               : QString::fromLatin1(QUrl::toPercentEncoding(user, {}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")) + u'@' +
                     host;
}

QString Connection::serverPath(const QString &path) const
{
    QString remote = path.mid(m_ftp.BaseLocation().size());
    remote.replace(u'\\', u'/');
    return remote;
}

QString Connection::locationFolder() const
{
    const QString folder = serverPath(m_location);
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

void Connection::removeLeftovers()
{
    UploadJournal journal;
    for (const QString &path : journal.leftovers(cacheName(), locationFolder()))
        removeLeftover(journal, path);
}

// A temporary copy (or a previous copy left aside) the journal proves ours, which a run that is gone
// left: it goes, and so does its record. False while it stays; a record of a name the server does
// not list as that copy goes too.
bool Connection::removeLeftover(UploadJournal &journal, const QString &path)
{
    const QString shown = m_ftp.BaseLocation() + path;
    cpFilePtr copy;
    try {
        copy = listedAsCopy(shown);
    } catch (const Error &) {
        // Tried again on the next connection when the server could not be asked.
        return false;
    }
    if (!copy) {
        journal.forget(cacheName(), path);
        return false;
    }
    // Through its record, so that the listing just read forgets it too.
    const bool aside = path.endsWith(UploadJournal::AsideSuffix);
    if (m_ftp.DeleteFile(copy.get())) {
        journal.forget(cacheName(), path);
        logLine(localize(aside ? QStringLiteral("Removed '%1', the previous copy of a file an upload replaced")
                               : QStringLiteral("Removed '%1', the temporary copy of an upload that was cut off"),
                         {ShownPath::of(shown)}),
                LogEvents);
        return true;
    }
    if (m_ftp.LastErrorCode() == FtpSession::ErrorExtended)
        logLine(localize(aside ? QStringLiteral("The previous copy '%1' of a file an upload replaced could not be "
                                                "removed: %2")
                               : QStringLiteral("The temporary copy '%1' of an upload that was cut off could not be "
                                                "removed: %2"),
                         {ShownPath::of(shown), m_ftp.LastError()}),
                LogErrors);
    return false;
}

// The file's record where the server lists it as a plain file of its folder, reached from the
// location through folders it lists as folders; none otherwise: a link on the way may lead
// anywhere on the server, to a file of that name that is someone else's. Listings read now;
// throws where the server could not be asked.
cpFilePtr Connection::listedAsCopy(const QString &file)
{
    cpFilePtr copy;
    const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
    QString element = file;
    for (QString folder = parentOf(file);; element = folder, folder = parentOf(folder)) {
        const QString name = FtpLocation::fileName(element);
        cpFilesPtr files;
        cpFoldersPtr folders;
        if (!m_ftp.ListDirectory(folder, files, folders)) {
            if (m_ftp.LastErrorCode() != FtpSession::ErrorExtended)
                Error::fail(m_ftp.LastError());
            return nullptr;
        }
        if (element == file) {
            const cpFilePtr *found = files->find(name);
            if (!found || (*found)->Deleted || (*found)->LeftOut || ((*found)->Attributes & cqFTP::LinkAttribute))
                return nullptr;
            copy = *found;
        } else if (const cpFolderPtr *found = folders->find(name); !found || (*found)->LeftOut) {
            return nullptr;
        }
        if (folder.size() <= m_location.size())
            return copy;
    }
}

void Connection::journalBegin(const QString &path)
{
    m_transfer.journalled = serverPath(path);
    QString error;
    if (!UploadJournal().begin(cacheName(), m_transfer.journalled, error))
        logLine(localize(QStringLiteral("The upload of '%1' could not be recorded (%2): should it be cut off, "
                                        "its temporary copy stays on the server"),
                         {ShownPath::of(UploadJournal::temporaryPath(path)), error}),
                LogErrors);
}

void Connection::journalEnd(bool removed)
{
    if (m_transfer.journalled.isEmpty())
        return;
    UploadJournal().end(cacheName(), m_transfer.journalled, removed);
    m_transfer.journalled.clear();
}

void Connection::Disconnect()
{
    m_ftp.Disconnect();
    m_transferFtp.Disconnect();
}

QString Connection::refusal(const QString &path, cqFTP::EntryRefusal reason, qsizetype count) const
{
    QString text;
    switch (reason) {
    case cqFTP::InvalidName:
        text = QStringLiteral("Left out, the name is not valid: %1");
        break;
    case cqFTP::TooLongName:
        text = QStringLiteral("Left out, the name is too long (more than 255 bytes): %1");
        break;
    case cqFTP::UnreadableName:
        text = QStringLiteral("Left out, the name is not valid UTF-8: %1");
        break;
    case cqFTP::DuplicateName:
        if (count > 1)
            return localize(QStringLiteral("Left out, %2 more entries of the same name: %1"),
                            {printable(ShownPath::of(path)), count});
        text = QStringLiteral("Left out, a second entry of the same name: %1");
        break;
    case cqFTP::UnresolvedEntry:
        text = QStringLiteral("Left out, neither a file nor a folder: %1");
        break;
    case cqFTP::FutureTime:
        text = QStringLiteral("Left out, its time lies more than a day ahead of this machine's clock: %1");
        break;
    case cqFTP::FolderShownAgain:
        text = QStringLiteral("Left out, the server shows a folder above it again under this name: %1");
        break;
    case cqFTP::PathTooLong:
        return localize(QStringLiteral("Left out, its path on the server is longer than %2 levels or %3 bytes: %1"),
                        {printable(ShownPath::of(path)), cqFTP::MaxPathDepth, cqFTP::MaxPathBytes});
    case cqFTP::ListedAsAbove:
        text = QStringLiteral("Left out, the server lists this folder as a folder above it, entry for entry: %1");
        break;
    }
    return localize(text, {printable(ShownPath::of(path))});
}

void Connection::logRefused(const QString &path, cqFTP::EntryRefusal reason, qsizetype count)
{
    logLine(refusal(path, reason, count), LogErrors);
}

void Connection::listFolder(const QString &folderPath, cpFilesPtr &files, cpFoldersPtr &folders)
{
    requireInside(folderPath);
    if (m_ftp.ListDirectory(folderPath, files, folders))
        return;
    // A folder the server shows twice is left out, not failed.
    if (m_ftp.LastErrorCode() == cqFTP::ErrorFolderLeftOut)
        throw Error(Error::LeftOut, refusal(folderPath, cqFTP::ListedAsAbove));
    Error::fail(m_ftp.LastError());
}

cpFilesPtr Connection::GetFiles(const QString &folderPath)
{
    return guarded(Operation::GetFiles, {folderPath}, [&] {
        cpFilesPtr files;
        cpFoldersPtr folders;
        listFolder(folderPath, files, folders);
        return files;
    });
}

cpFoldersPtr Connection::GetFolders(const QString &folderPath)
{
    return guarded(Operation::GetFolders, {folderPath}, [&] {
        cpFilesPtr files;
        cpFoldersPtr folders;
        listFolder(folderPath, files, folders);
        return folders;
    });
}

bool Connection::folderMissing(const QString &folderPath)
{
    // The location was there when connecting; one that went since is a failure, not an empty side.
    if (folderPath.size() <= m_location.size())
        return false;
    if (const cpFolderPtr folder = m_ftp.GetFolder(folderPath))
        return folder->Deleted;
    return m_ftp.LastErrorCode() == FtpSession::ErrorExtended && folderMissing(parentOf(folderPath));
}

cpFilePtr Connection::fileRecord(const QString &filePath)
{
    if (cpFilePtr file = m_ftp.GetFile(filePath))
        return file;
    // A folder that can't be listed may well hold the file: only a missing folder holds nothing.
    const QString reason = m_ftp.LastError();
    if (m_ftp.LastErrorCode() != FtpSession::ErrorExtended || !folderMissing(parentOf(filePath)))
        Error::fail(reason);
    auto missing = std::make_shared<cpFile>();
    missing->Build(filePath, FtpLocation::fileName(filePath), 0, DateTime(), 0, true);
    return missing;
}

cpFolderPtr Connection::folderRecord(const QString &folderPath)
{
    if (cpFolderPtr folder = m_ftp.GetFolder(folderPath))
        return folder;
    const QString reason = m_ftp.LastError();
    if (m_ftp.LastErrorCode() != FtpSession::ErrorExtended || !folderMissing(parentOf(folderPath)))
        Error::fail(reason);
    auto missing = std::make_shared<cpFolder>();
    missing->Build(folderPath, FtpLocation::fileName(folderPath), DateTime(), 0, true);
    return missing;
}

cpFilePtr Connection::listedFile(const QString &filePath)
{
    const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
    return fileRecord(filePath);
}

cpFilePtr Connection::GetFile(const QString &filePath)
{
    return guarded(Operation::GetFile, {filePath}, [&] {
        requireInside(filePath);
        return fileRecord(filePath);
    });
}

cpFilePtr Connection::GetFileNow(const QString &filePath)
{
    return guarded(Operation::GetFile, {filePath}, [&] {
        requireInside(filePath);
        cpFilePtr now = listedFile(filePath);
        m_properties.TimesReframed = m_ftp.Reframed();
        return now;
    });
}

bool Connection::GetFilesNow(const QString &folderPath, cpFilesPtr &files)
{
    files = guarded(Operation::GetFiles, {folderPath}, [&] {
        const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
        cpFilesPtr listed;
        cpFoldersPtr folders;
        listFolder(folderPath, listed, folders);
        m_properties.TimesReframed = m_ftp.Reframed();
        return listed;
    });
    return true;
}

void Connection::ExactTimes(const QList<cpFile *> &files)
{
    if (files.isEmpty() || m_ftp.ExactTimes(files))
        return;
    logLine(localize(QStringLiteral("The exact times of files in %1 that the server lists to the minute could not "
                                    "be asked: %2. Each is held equal to a time of the other side within its "
                                    "minute"),
                     {ShownPath::of(parentOf(files.first()->Path)), m_ftp.LastError()}),
            LogErrors);
}

cpFolderPtr Connection::GetFolder(const QString &folderPath)
{
    return guarded(Operation::GetFolder, {folderPath}, [&] {
        requireInside(folderPath);
        return folderRecord(folderPath);
    });
}

// A delete the listing client refused so as not to go through a link is left out; any other
// failure fails.
void Connection::failDelete(const QString &path) const
{
    if (m_ftp.LastErrorCode() != cqFTP::ErrorLinkLeftOut)
        Error::fail(m_ftp.LastError());
    const QString link = printable(ShownPath::of(m_ftp.LinkRefusedPath()));
    const QString shown = printable(ShownPath::of(path));
    QString text;
    switch (m_ftp.LinkRefused()) {
    case cqFTP::LinkRefusal::BehindLink:
        text = localize(QStringLiteral("Left out, it lies behind %2, which the server shows as a folder but is a "
                                       "link; nothing is deleted through a link: %1"),
                        {shown, link});
        break;
    case cqFTP::LinkRefusal::BehindUntold:
        text = localize(QStringLiteral("Left out, it lies in %2, which the server does not tell from a link; "
                                       "nothing is deleted through a link: %1"),
                        {shown, link});
        break;
    case cqFTP::LinkRefusal::IsLink:
        text = localize(QStringLiteral("Left out, the server shows it as a folder but it is a link, which the "
                                       "server won't remove; nothing is deleted through it: %1"),
                        {link});
        break;
    case cqFTP::LinkRefusal::IsUntold:
        text = localize(QStringLiteral("Left out, the server does not tell whether it is a folder or a link, so "
                                       "it is not emptied: %1"),
                        {link});
        break;
    case cqFTP::LinkRefusal::HoldsLeftOut:
        text = localize(QStringLiteral("Left out, it still holds what was left out: %1"), {link});
        break;
    case cqFTP::LinkRefusal::StillListed:
        text = localize(QStringLiteral("Left out, the server took the removal of it by its own name, as of a link, "
                                       "but still lists it; nothing in it is deleted: %1"),
                        {link});
        break;
    }
    throw Error(Error::LeftOut, text);
}

bool Connection::DeleteFile(cpFile &file, qint32)
{
    return guarded(Operation::DeleteFile, {file.Path}, [&] {
        requireInside(file.Path);
        if (!m_ftp.RequireFolders(file.Path) || !m_ftp.DeleteFile(&file))
            failDelete(file.Path);
        file.Deleted = true;
        return true;
    });
}

bool Connection::DeleteFolder(cpFolder &folder, qint32 options)
{
    return guarded(Operation::DeleteFolder, {folder.Path}, [&] {
        requireInside(folder.Path);
        // Only an emptied folder goes: what is left in it stays, and so does the folder.
        const bool deleted =
            m_ftp.RequireFolders(folder.Path) &&
            ((options & DeleteOnlyEmpty) ? m_ftp.RemoveDirectory(folder) : m_ftp.DeleteDirectory(folder));
        if (!deleted)
            failDelete(folder.Path);
        folder.Deleted = true;
        return true;
    });
}

bool Connection::RemoveIfLink(cpFolder &folder)
{
    return guarded(Operation::DeleteFolder, {folder.Path}, [&] {
        requireInside(folder.Path);
        if (!m_ftp.RequireFolders(folder.Path) || !m_ftp.RemoveIfLink(folder))
            failDelete(folder.Path);
        return true;
    });
}

// Servers replace what holds the new name on a rename; a user's rename must not.
void Connection::refuseExisting(const QString &folderPath, const QString &name)
{
    if (!FileSystemEx::IsValidFileName(name))
        Error::fail(localize(QStringLiteral("The name '%1' is not valid"), {printable(name)}));
    const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
    cpFilesPtr files;
    cpFoldersPtr folders;
    if (!m_ftp.ListDirectory(folderPath, files, folders))
        Error::fail(m_ftp.LastError());
    if (files->contains(name) || folders->contains(name))
        Error::fail(localize(QStringLiteral("An element named '%1' exists already"), {name}));
}

// After a rename that failed: the failure stands unless the server may have renamed all the same,
// its reply lost with the connection, and the new name, free just before, holds an element of the
// kind now. The listing cache then learns the names anew.
void Connection::requireRenamed(const QString &from, const QString &to, bool folder)
{
    const QString refused = m_ftp.LastError();
    if (m_ftp.LastRenameFailure() != cqFTP::RenameFailure::MaybeRenamed)
        Error::fail(refused);
    bool arrived = false;
    try {
        const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
        arrived = folder ? !folderRecord(to)->Deleted : !fileRecord(to)->Deleted;
    } catch (const Error &) {
        // Not known to be done: the failure stands.
    }
    if (!arrived)
        Error::fail(refused);
    ClearFolderCache(parentOf(from), false);
    if (folder)
        ClearFolderCache(from, true);
}

cpFilePtr Connection::RenameFile(cpFile &file, const QString &newName)
{
    return guarded(Operation::RenameFile, {file.Path, newName}, [&] {
        requireInside(file.Path);
        const QString parent = parentOf(file.Path);
        refuseExisting(parent, newName);
        const cpFilePtr renamed = file.Clone();
        renamed->Path = EnginePath::join(parent, newName);
        if (!m_ftp.RenameFile(&file, newName))
            requireRenamed(file.Path, renamed->Path, false);
        renamed->Name = newName;
        renamed->Deleted = false;
        file.Deleted = true;
        return renamed;
    });
}

cpFolderPtr Connection::RenameFolder(cpFolder &folder, const QString &newName)
{
    return guarded(Operation::RenameFolder, {folder.Path, newName}, [&] {
        requireInside(folder.Path);
        const QString parent = parentOf(folder.Path);
        refuseExisting(parent, newName);
        const cpFolderPtr renamed = folder.Clone();
        renamed->Path = EnginePath::join(parent, newName);
        if (!m_ftp.RenameFolder(&folder, newName))
            requireRenamed(folder.Path, renamed->Path, true);
        renamed->Name = newName;
        renamed->Deleted = false;
        folder.Deleted = true;
        return renamed;
    });
}

cpFolderPtr Connection::CreateFolder(const QString &folderPath)
{
    return guarded(Operation::CreateFolder, {folderPath}, [&] {
        auto folder = std::make_shared<cpFolder>();
        folder->Build(folderPath, FtpLocation::fileName(folderPath), DateTime::currentDateTime(), 0, true);
        requireInside(folderPath);
        if (!FileSystemEx::IsValidFileName(folder->Name))
            Error::fail(localize(QStringLiteral("The name '%1' is not valid"), {printable(folder->Name)}));
        if (!m_ftp.CreateFolder(*folder))
            Error::fail(m_ftp.LastError());
        return folder;
    });
}

void Connection::ClearFolderCache(const QString &folderPath, bool recursive)
{
    if (!m_ftp.Cache)
        return;
    try {
        m_ftp.Cache->ClearFolder(folderPath, recursive);
    } catch (const Error &) {
        // A cache that can't follow answers for nothing any more.
        m_ftp.Cache.reset();
    }
}

qint32 Connection::transferMode(const QString &path) const
{
    return EnableAscii && AsciiExtensions.exists(FtpLocation::extension(path)) ? cqFTP::TransferAscii
                                                                               : cqFTP::TransferBinary;
}

void Connection::connectTransfer()
{
    if (m_transferFtp.Connected())
        return;
    if (!m_transferFtp.Connect(m_location, m_ftp.UserName(), m_ftp.Password(), m_ftp.Port(), m_ftp.Proxy()))
        Error::fail(m_transferFtp.LastError());
}

// The size now, not at listing: a file that grew since is copied whole. True where SIZE told it,
// which can then tell it again once the file is read.
bool Connection::refreshSize(cpFile &file, qint32 mode)
{
    qint64 size = 0;
    if (mode == cqFTP::TransferBinary && sizeOf(file.Path, size)) {
        file.Size = size;
        return true;
    }
    // ASCII sizes, and servers without SIZE or with answers that are no size: what the folder
    // lists now.
    const cpFilePtr listed = listedFile(file.Path);
    if (listed->Deleted)
        Error::fail(localize(QStringLiteral("The file does not exist")));
    file.Size = listed->Size;
    return false;
}

bool Connection::OpenFile(cFileStream &stream)
{
    stream.Handle = 0;
    m_transfer = Transfer();
    const QString path = stream.File ? stream.File->Path : QString();
    try {
        if (!stream.File)
            Error::fail(localize(QStringLiteral("No file is given")));
        requireInside(path);
        const qint32 mode = transferMode(path);
        connectTransfer();
        qintptr handle = 0;
        if (stream.Mode == FileStreamRead) {
            // ASCII sizes are the listing's, which a change within its minute may not show.
            m_transfer.openedSize = refreshSize(*stream.File, mode) ? stream.File->Size : -1;
            m_transfer.openedStamp = fileStamp(path);
            // A time listed to the minute takes its stamp's seconds, which the copy then carries.
            m_ftp.TakeStamp(*stream.File, m_transfer.openedStamp);
            handle = m_transferFtp.OpenFileStream(path, cqFTP::GenericRead, mode);
        } else {
            QString target = path;
            if (UseTempCopy) {
                target = UploadJournal::temporaryPath(path);
                // Whatever holds the temporary name already is not ours to overwrite or delete,
                // unless the journal proves it a leftover of ours.
                UploadJournal journal;
                if (!fileRecord(target)->Deleted &&
                    !(journal.leftovers(cacheName(), locationFolder()).contains(serverPath(target)) &&
                      removeLeftover(journal, serverPath(target))))
                    Error::fail(localize(
                        QStringLiteral("The file '%1' is in the way of the temporary copy and is left "
                                       "as it is; remove it if it is a leftover"),
                        {target}));
                // What the copy will replace, as the server tells of it now; nothing for a new file,
                // which the server is asked again just before the copy takes the name.
                if (!stream.File->Deleted)
                    m_transfer.replaced = lookAt(path);
                // Recorded before the server holds any of it.
                journalBegin(path);
            } else {
                // The listing may be the cache's: a file put there since is not overwritten.
                if (stream.File->Deleted)
                    requireAsFound(path, Look());
                removeLink(path);
            }
            handle = m_transferFtp.OpenFileStream(target, cqFTP::GenericWrite, mode);
            m_transfer.temporary = UseTempCopy;
            stream.InPlace = !UseTempCopy;
        }
        if (!handle) {
            journalEnd(false);
            Error::fail(m_transferFtp.LastError());
        }
        stream.Handle = handle;
        return true;
    } catch (const std::exception &failure) {
        reportFailure(Operation::OpenFile, {path}, failure);
        return false;
    }
}

bool Connection::WriteFile(cFileStream &stream, const char *buffer)
{
    return guarded(Operation::WriteFile, {stream.File->Path}, [&] {
        const qint32 size = stream.BufferSize();
        qint32 written = 0;
        if (!m_transferFtp.WriteFileStream(stream.Handle, buffer, size, written))
            Error::fail(m_transferFtp.LastError());
        if (written != size)
            Error::fail(localize(QStringLiteral("Number of bytes not matching.")));
        return true;
    });
}

// After the size the copy began with, the data must end.
void Connection::checkEnd(cFileStream &stream)
{
    char extra = 0;
    qint32 count = 0;
    if (!m_transferFtp.ReadFileStream(stream.Handle, &extra, 1, count))
        Error::fail(m_transferFtp.LastError());
    m_transfer.endChecked = true;
    stream.SourceChanged = count > 0;
    if (count > 0)
        Error::fail(
            localize(QStringLiteral("The file grew while it was read: it holds more than the %1 bytes it had "
                                    "when the copy began"),
                     {stream.File->Size}));
}

bool Connection::ReadFile(cFileStream &stream, char *buffer)
{
    return guarded(Operation::ReadFile, {stream.File->Path}, [&] {
        const qint32 size = stream.BufferSize();
        qint32 read = 0;
        if (!m_transferFtp.ReadFileStream(stream.Handle, buffer, size, read))
            Error::fail(m_transferFtp.LastError());
        // The data ended early: the file shrank after the copy began.
        if (read != size) {
            stream.SourceChanged = true;
            Error::fail(localize(QStringLiteral("Number of bytes not matching.")));
        }
        if (stream.Position + size >= stream.File->Size)
            checkEnd(stream);
        return true;
    });
}

bool Connection::SeekFile(cFileStream &stream, qint64 position)
{
    ReportError(QStringLiteral("SeekFile: ") +
                localize(QStringLiteral("Error seeking file '%1' at %2: %3"),
                         {stream.File ? ShownPath::of(stream.File->Path) : QString(), position,
                          localize(QStringLiteral("Feature not supported"))}));
    return false;
}

void Connection::closeRead(cFileStream &stream)
{
    if (!m_transfer.endChecked && stream.Position >= stream.File->Size)
        checkEnd(stream);
    const qintptr handle = stream.Handle;
    stream.Handle = 0;
    if (!m_transferFtp.CloseFileStream(handle))
        Error::fail(m_transferFtp.LastError());
    // A file stored again while it was read may have sent part of the old content and part of
    // the new: its size or time tells, once the whole of it was read. Where the server gave no
    // size when the read began, the data's end at the size listed tells alone.
    if (!m_transfer.endChecked)
        return;
    qint64 size = m_transfer.openedSize;
    if (size >= 0 && !sizeOf(stream.File->Path, size))
        size = -1;
    const DateTime stamp = m_transfer.openedStamp.isZero() ? DateTime() : fileStamp(stream.File->Path);
    if (size != m_transfer.openedSize || stamp != m_transfer.openedStamp) {
        stream.SourceChanged = true;
        Error::fail(localize(QStringLiteral("The file was changed while it was read")));
    }
}

DateTime Connection::fileStamp(const QString &path)
{
    DateTime stamp;
    if (!m_transferFtp.GetFileStamp(path, stamp)) {
        if (m_transferFtp.LastErrorCode() != FtpSession::ErrorExtended)
            Error::fail(m_transferFtp.LastError());
        return DateTime();
    }
    m_stampsGiven = true;
    return stamp;
}

void Connection::discardTemporary(const QString &temporary)
{
    const bool removed = m_ftp.DeleteFile(nullptr, temporary);
    journalEnd(removed);
    if (!removed)
        logLine(localize(QStringLiteral("The temporary copy '%1' could not be removed: %2"),
                         {ShownPath::of(temporary), m_ftp.LastError()}),
                LogErrors);
}

// A write never goes through a link: what it points to may lie anywhere, also outside the
// location. Written directly, the file takes the place of the link, which goes first; a temporary
// copy replaces it by its rename. The folder's listing tells links from files. A name it lacks may
// still hold a link it leaves out (to a folder, or to nothing), so that name is cleared as well,
// where a refusal only means that nothing was there.
void Connection::removeLink(const QString &path)
{
    cqFTP::Listed listed = cqFTP::Listed::Missing;
    if (!m_ftp.ListedAs(path, listed))
        Error::fail(m_ftp.LastError());
    if (listed == cqFTP::Listed::File)
        return;
    if (!m_ftp.DeleteFile(nullptr, path) &&
        (listed == cqFTP::Listed::Link || m_ftp.LastErrorCode() != FtpSession::ErrorExtended))
        Error::fail(m_ftp.LastError());
}

// A direct write has given up the old content when it began; what it left would look newer than
// its source.
void Connection::removeIncomplete(const QString &target)
{
    if (m_ftp.DeleteFile(nullptr, target))
        logLine(
            localize(QStringLiteral("The transfer to '%1' did not complete; the incomplete file was removed"),
                     {ShownPath::of(target)}),
            LogErrors);
    else
        logLine(
            localize(QStringLiteral("The transfer to '%1' did not complete; the incomplete file is left on "
                                    "the server: %2"),
                     {ShownPath::of(target), m_ftp.LastError()}),
            LogErrors);
}

bool Connection::sizeOf(const QString &path, qint64 &size)
{
    bool untold = false;
    if (m_transferFtp.GetFileSize(path, size, &untold)) {
        if (m_sizeRefusals == SizeRefusals::Unknown)
            m_sizeRefusals = SizeRefusals::NoFile;
        return true;
    }
    if (m_transferFtp.LastErrorCode() != FtpSession::ErrorExtended)
        Error::fail(m_transferFtp.LastError());
    if (untold)
        m_sizeRefusals = SizeRefusals::NoSize;
    return false;
}

qint64 Connection::checkCopy(const QString &path, qint64 told)
{
    m_transfer.listed.reset();
    cpFilePtr listed;
    {
        const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
        listed = m_ftp.GetFile(path);
    }
    // A look the server refuses gives no size, as a server without sizes gives none.
    if (!listed && m_ftp.LastErrorCode() != FtpSession::ErrorExtended)
        Error::fail(m_ftp.LastError());
    if (listed && !listed->Deleted && !listed->LeftOut)
        m_transfer.listed = listed;
    const qint64 sent = m_transfer.copySize;
    if (sent < 0)
        return -1;
    // Where nothing lists the copy, a server that gives sizes tells it.
    if (told < 0 && !m_transfer.listed && m_sizeRefusals == SizeRefusals::NoFile)
        sizeOf(path, told);
    if (told >= 0 && told != sent)
        return told;
    if (m_transfer.listed && m_transfer.listed->Size != sent)
        return m_transfer.listed->Size;
    return -1;
}

Connection::Look Connection::lookAt(const QString &path)
{
    Look look;
    if (sizeOf(path, look.size)) {
        look.stamp = fileStamp(path);
        return look;
    }
    if (m_sizeRefusals == SizeRefusals::NoFile)
        return Look();
    // Where SIZE tells nothing, MDTM tells that no file is there once it gave this connection a
    // stamp (a server that refuses it for files it holds gives none), and the file's entry gives
    // its size.
    look.stamp = fileStamp(path);
    if (look.stamp.isZero() && m_stampsGiven)
        return Look();
    const QScopedValueRollback<bool> fresh(m_ftp.NoCache, true);
    const cpFilePtr listed = m_ftp.GetFile(path);
    if (!listed) {
        if (m_ftp.LastErrorCode() != FtpSession::ErrorExtended)
            Error::fail(m_ftp.LastError());
        throw Error(Error::LeftOut,
                    localize(QStringLiteral("Left out, the server gave no look at the file just before its new copy "
                                            "was to take its place (%2): %1"),
                             {ShownPath::of(path), m_ftp.LastError()}));
    }
    if (listed->Deleted)
        return Look();
    m_sizeRefusals = SizeRefusals::NoSize;
    look.size = listed->Size;
    if (look.stamp.isZero())
        look.stamp = listed->DateModified;
    return look;
}

void Connection::requireAsFound(const QString &target, const Look &found)
{
    if (lookAt(target) == found)
        return;
    throw Error(Error::LeftOut,
                found.size < 0
                    ? localize(QStringLiteral("Left out, a file of that name appeared meanwhile and is left as it is: %1"),
                               {ShownPath::of(target)})
                    : localize(QStringLiteral("Left out, the file was changed while its new copy was written; the "
                                              "copy was dropped and the file left as it is: %1"),
                               {ShownPath::of(target)}));
}

bool Connection::isCopy(const Look &now) const
{
    return now.size >= 0 && now != m_transfer.replaced && (m_transfer.copySize < 0 || now.size == m_transfer.copySize);
}

bool Connection::isReplaced(const Look &now) const
{
    return now == m_transfer.replaced;
}

bool Connection::renameServerFile(const QString &from, const QString &name,
                                  bool (Connection::*arrived)(const Look &) const, QString &reason)
{
    if (m_ftp.RenameFile(nullptr, name, from))
        return true;
    reason = m_ftp.LastError();
    if (m_ftp.LastRenameFailure() != cqFTP::RenameFailure::MaybeRenamed)
        return false;
    const QString to = EnginePath::join(parentOf(from), name);
    try {
        if ((this->*arrived)(lookAt(to)))
            return true;
    } catch (const Error &failure) {
        reason = failure.description();
    }
    reason = localize(QStringLiteral("The reply to renaming '%1' to '%2' was lost with the connection, and '%2' "
                                     "is not known to hold what '%1' held: %3"),
                      {ShownPath::of(from), ShownPath::of(to), reason});
    return false;
}

// The confirmed temporary copy takes the target's name. Servers replace an existing file on a
// rename, so the old content stays in place until the new one has its name.
void Connection::replaceTarget(const QString &target, const QString &temporary)
{
    // An edit made while the copy was written wins over it, and so does a file that took a new
    // one's name.
    try {
        requireAsFound(target, m_transfer.replaced);
    } catch (...) {
        discardTemporary(temporary);
        throw;
    }
    QString refused;
    if (renameServerFile(temporary, FtpLocation::fileName(target), &Connection::isCopy, refused)) {
        journalEnd(true);
        return;
    }
    // Only a refused new name says that the server won't rename onto the file there; a refused old
    // name says nothing of it.
    if (m_ftp.LastRenameFailure() == cqFTP::RenameFailure::NewNameRefused) {
        cpFilePtr existing;
        try {
            existing = listedFile(target);
        } catch (const Error &) {
            // Not known to be in the way: the refusal stands.
        }
        if (existing && !existing->Deleted) {
            replaceAside(target, temporary);
            return;
        }
    }
    discardTemporary(temporary);
    Error::fail(refused);
}

// For servers that refuse to rename onto an existing file: the old file moves aside, the new copy
// takes its name, and only then does the old one go; it comes back when the new one can't.
void Connection::replaceAside(const QString &target, const QString &temporary)
{
    const QString name = FtpLocation::fileName(target);
    const QString aside = UploadJournal::asidePath(target);
    const cpFilePtr inTheWay = m_ftp.GetFile(aside);
    if (!inTheWay || !inTheWay->Deleted) {
        const QString reason =
            inTheWay
                ? localize(QStringLiteral("The file '%1' is in the way of the previous copy and is left as "
                                          "it is; remove it if it is a leftover"),
                           {aside})
                : m_ftp.LastError();
        discardTemporary(temporary);
        Error::fail(reason);
    }
    QString reason;
    if (!renameServerFile(target, FtpLocation::fileName(aside), &Connection::isReplaced, reason)) {
        discardTemporary(temporary);
        Error::fail(reason);
    }
    if (!renameServerFile(temporary, name, &Connection::isCopy, reason)) {
        QString restoreRefused;
        if (renameServerFile(aside, name, &Connection::isReplaced, restoreRefused)) {
            discardTemporary(temporary);
            Error::fail(reason);
        }
        // Kept for the user, who is told where.
        journalEnd(true);
        Error::fail(localize(
            QStringLiteral("The new copy could not take the name '%1': %2. The previous file is kept as "
                           "'%3' and the new copy as '%4'"),
            {ShownPath::of(target), reason, ShownPath::of(aside), ShownPath::of(temporary)}));
    }
    journalEnd(true);
    if (m_ftp.DeleteFile(nullptr, aside))
        return;
    // What the new copy replaced is a leftover now, which a later connection removes.
    const QString refused = m_ftp.LastError();
    QString error;
    if (UploadJournal().leaveAside(cacheName(), serverPath(target), error))
        logLine(localize(QStringLiteral("The previous copy of '%1' could not be removed and is left as '%2' until "
                                        "a later connection removes it: %3"),
                         {ShownPath::of(target), ShownPath::of(aside), refused}),
                LogErrors);
    else
        logLine(localize(QStringLiteral("The previous copy of '%1' could not be removed and is left as '%2': %3 "
                                        "(nor could that be recorded: %4)"),
                         {ShownPath::of(target), ShownPath::of(aside), refused, error}),
                LogErrors);
}

QString Connection::listingFrameKey() const
{
    return settingsFolder() + u'\\' + FtpLocation::serverPart(m_location) + QStringLiteral("\\ListingFrame");
}

QList<Connection *> Connection::serverPeers() const
{
    QList<Connection *> peers;
    if (!Interface)
        return peers;
    for (const iPCPtr &plugin : Interface->Plugins) {
        auto *peer = dynamic_cast<Connection *>(plugin.get());
        if (peer && peer != this && peer->m_ftp.Server().compare(m_ftp.Server(), Qt::CaseInsensitive) == 0)
            peers.append(peer);
    }
    return peers;
}

bool Connection::toldOfServer(bool Connection::*told)
{
    bool said = std::exchange(this->*told, true);
    for (const Connection *peer : serverPeers())
        said = said || peer->*told;
    return said;
}

// What the first file stored tells of the server's listed times holds for the next connections
// too: the next run compares right from its first listing.
void Connection::learnListingFrame(const QString &stored)
{
    const QString before = m_ftp.ListingFrame();
    if (!m_ftp.CheckClock(stored)) {
        if (!toldOfServer(&Connection::m_frameUnknownTold))
            logLine(localize(QStringLiteral("The time zone of the listings of %1 could not be learnt from the file "
                                            "just stored: listed times are taken as this machine's local time; "
                                            "should they be off, the project's time shifting corrects them"),
                             {m_location}),
                    LogAlerts);
        return;
    }
    keepListingFrame(before);
}

// The frame holds for every folder of the server, through every connection to it, and for what
// their listing caches hold; for later runs only where a file stored there measured it against
// this machine's clock. Stamps tell it for this run alone: a server's clock may be moved since.
void Connection::keepListingFrame(const QString &before)
{
    const QString frame = m_ftp.ListingFrame();
    if (frame.isEmpty())
        return;
    IniFile *ini = m_ftp.ListingFrameMeasured() ? settingsStore() : nullptr;
    if (ini && ini->Item(listingFrameKey()) != frame)
        ini->setItem(listingFrameKey(), frame);
    for (Connection *peer : serverPeers())
        peer->m_ftp.FollowListingFrame(frame);
    // A frame that moves every listed time is told once, with the file that told it.
    if (frame == before || frame == u"local" || toldOfServer(&Connection::m_frameLearntTold))
        return;
    const qint64 offset = frame.toLongLong();
    const QString zone = QStringLiteral("UTC%1%2:%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    logLine(localize(m_ftp.ListingFrameMeasured()
                         ? QStringLiteral("The listings of %1 give the time of %2, as the file just stored there "
                                          "showed ('%3'): their times are read so from now on")
                         : QStringLiteral("The listings of %1 are taken to give the time of %2 for this run, as the "
                                          "time stamps (MDTM) of '%3' and the next file showed: their times are "
                                          "read so"),
                     {m_location, zone, ShownPath::of(m_ftp.BaseLocation() + m_ftp.ListingFrameTeller())}),
            LogAlerts);
}

void Connection::listingFrameNews(cqFTP::FrameNews news)
{
    if (news == cqFTP::FrameLearnt) {
        keepListingFrame(QString());
        return;
    }
    if (news == cqFTP::FramePending) {
        if (!toldOfServer(&Connection::m_framePendingTold))
            logLine(localize(QStringLiteral("The time zone of the listings of %1 can't be told yet: the time stamp "
                                            "(MDTM) of '%2' lies a zone's offset off its listed time, which the next "
                                            "file listed with its time of day may confirm. Until then, times are "
                                            "read as that time stamp tells"),
                             {m_location, ShownPath::of(m_ftp.BaseLocation() + m_ftp.ListingFrameTeller())}),
                    LogAlerts);
        return;
    }
    if (toldOfServer(&Connection::m_frameUnknownTold))
        return;
    QString text;
    switch (news) {
    case cqFTP::FrameWithoutStamps:
        text = QStringLiteral("The time zone of the listings of %1 can't be told: the server gives no time stamps "
                              "(MDTM). Listed times are taken as this machine's local time until a file is stored "
                              "there; should they be off, the project's time shifting corrects them");
        break;
    case cqFTP::FrameUntold:
        text = QStringLiteral("The time zone of the listings of %1 can't be told: the time stamps (MDTM) the server "
                              "gives beside them don't tell it. Listed times are taken as this machine's local time "
                              "until a file is stored there; should they be off, the project's time shifting "
                              "corrects them");
        break;
    default:
        text = QStringLiteral("The time zone of the listings of %1 can't be told yet: the listing shows no file "
                              "with its time of day. Listed times are taken as this machine's local time until a "
                              "later listing or a file stored there tells it; should they be off, the project's "
                              "time shifting corrects them");
        break;
    }
    logLine(localize(text, {m_location}), LogAlerts);
}

// Once per server and way: each listing asks again, and a server may answer so for many files.
void Connection::refusedStamp(const QString &remote, bool ahead)
{
    if (toldOfServer(ahead ? &Connection::m_futureStampTold : &Connection::m_pastStampTold))
        return;
    logLine(localize(ahead ? QStringLiteral("The server of %1 gives time stamps (MDTM) further ahead of the times it "
                                            "lists or of this machine's clock than any time zone lies, as for '%2': "
                                            "such a time is not taken, the listed one is")
                           : QStringLiteral("The server of %1 gives time stamps (MDTM) further before the times it "
                                            "lists than any time zone lies, as for '%2': such a time is not taken, "
                                            "the listed one is"),
                     {m_location, ShownPath::of(m_ftp.BaseLocation() + remote)}),
            LogAlerts);
}

// The source's time, so a file just copied does not look newer than its source.
void Connection::setTargetTime(const cpFile &file)
{
    if (file.DateModified.isZero())
        return;
    m_transfer.timeSet = m_ftp.SetFileTime(file.Path, file.DateModified);
    if (m_transfer.timeSet)
        return;
    if (m_ftp.KeepsTimes()) {
        logLine(localize(QStringLiteral("The modification time of '%1' could not be set: %2"),
                         {ShownPath::of(file.Path), m_ftp.LastError()}),
                LogErrors);
    } else if (!m_timesNotKeptTold) {
        m_timesNotKeptTold = true;
        logLine(localize(QStringLiteral("The server of %1 can't set file times: files written there show "
                                        "the time of the upload, and the listing cache keeps their "
                                        "source's time"),
                         {m_location}),
                LogAlerts);
    }
}

void Connection::closeWrite(cFileStream &stream)
{
    const QString target = stream.File->Path;
    const QString temporary = UploadJournal::temporaryPath(target);
    const qintptr handle = stream.Handle;
    stream.Handle = 0;
    if (stream.Status & FileStreamCanceled) {
        m_transferFtp.CloseFileStream(handle); // discarded either way
        if (m_transfer.temporary)
            discardTemporary(temporary);
        else
            removeIncomplete(target);
        return;
    }
    // The server confirms the data only after the data connection closed.
    if (!m_transferFtp.CloseFileStream(handle)) {
        const QString reason = m_transferFtp.LastError();
        if (m_transfer.temporary)
            discardTemporary(temporary);
        else
            removeIncomplete(target);
        Error::fail(reason);
    }
    // An ASCII transfer changes the line ends, and with them the size.
    const qint64 sent = transferMode(target) == cqFTP::TransferBinary ? stream.Position : -1;
    m_transfer.copySize = sent;
    if (m_transfer.temporary) {
        // Once, SIZE is asked of a file that is surely there, so that its refusals of the new
        // files' names can tell that they are free.
        qint64 told = -1;
        if (m_sizeRefusals == SizeRefusals::Unknown && !sizeOf(temporary, told))
            m_sizeRefusals = SizeRefusals::NoSize;
        // Where SIZE tells nothing, so is MDTM once.
        if (m_sizeRefusals == SizeRefusals::NoSize && !m_stampsGiven && !m_stampsAsked) {
            m_stampsAsked = true;
            fileStamp(temporary);
        }
        const qint64 held = checkCopy(temporary, told);
        m_ftp.Forget(temporary);
        // A copy that does not hold what was sent never replaces the file.
        if (held >= 0) {
            discardTemporary(temporary);
            throw Error(Error::LeftOut,
                        localize(QStringLiteral("Left out, the server holds %2 bytes of the new copy where %3 were "
                                                "sent; the copy was removed and the file left as it is: %1"),
                                 {ShownPath::of(target), held, sent}));
        }
        replaceTarget(target, temporary);
    } else if (const qint64 held = checkCopy(target, -1); held >= 0) {
        // What is left would look newer than its source, as an incomplete file does.
        const bool removed = m_ftp.DeleteFile(nullptr, target);
        throw Error(Error::LeftOut,
                    localize(removed ? QStringLiteral("Left out, the file was written short: the server holds %2 of "
                                                      "the %3 bytes sent; the incomplete file was removed: %1")
                                     : QStringLiteral("Left out, the file was written short: the server holds %2 of "
                                                      "the %3 bytes sent; the incomplete file is left on the server "
                                                      "(%4): %1"),
                             {ShownPath::of(target), held, sent, m_ftp.LastError()}));
    }
    const QString frame = m_ftp.ListingFrame();
    learnListingFrame(target);
    // Listed in another frame than the one learnt now: the record is listed again once done.
    if (m_ftp.ListingFrame() != frame)
        m_transfer.listed.reset();
    setTargetTime(*stream.File);
}

// The stream's record becomes what the server now lists, which the next compare sees as well: the
// copy as it was listed once written, where it was, with the time set since.
void Connection::keepListedRecord(cFileStream &stream, bool written)
{
    const DateTime source = stream.File->DateModified;
    try {
        if (written && m_transfer.listed) {
            const cpFilePtr record = m_transfer.listed->Clone();
            record->Path = stream.File->Path;
            record->Name = FtpLocation::fileName(record->Path);
            if (m_transfer.timeSet) {
                record->DateModified = source;
                record->TimeToMinute = false;
            }
            m_ftp.Learn(*record);
            stream.File = record;
        } else {
            stream.File = listedFile(stream.File->Path);
        }
        if (written && !stream.File->Deleted)
            m_ftp.Written(*stream.File);
        // A time the server did not take is kept here, so the copy does not look newer than its
        // source and get copied back.
        if (written && !m_transfer.timeSet && !source.isZero() && !stream.File->Deleted) {
            m_ftp.KeepTime(*stream.File, source);
            stream.File->DateModified = source;
            stream.File->TimeToMinute = false;
        }
        return;
    } catch (const Error &) {
        // Described below from what the transfer knows.
    }
    const cpFilePtr record = stream.File->Clone();
    if (written) {
        record->Deleted = false;
        record->Size = stream.Position;
        if (!m_transfer.timeSet)
            record->DateModified = DateTime::currentDateTime();
    }
    stream.File = record;
    ClearFolderCache(parentOf(record->Path), false);
}

bool Connection::CloseFile(cFileStream &stream)
{
    const bool writing = stream.Mode != FileStreamRead;
    try {
        if (writing)
            closeWrite(stream);
        else
            closeRead(stream);
    } catch (const std::exception &failure) {
        if (stream.Handle) {
            m_transferFtp.CloseFileStream(stream.Handle);
            stream.Handle = 0;
        }
        reportFailure(Operation::CloseFile, {stream.File->Path}, failure);
        if (writing) {
            // Whatever of the temporary copy is left is a leftover now.
            journalEnd(false);
            keepListedRecord(stream, false);
        }
        return false;
    }
    if (writing)
        keepListedRecord(stream, !(stream.Status & FileStreamCanceled));
    return true;
}

IniFile *Connection::settingsStore()
{
    if (!Interface && m_pluginInterface)
        Interface = dynamic_cast<cInterface *>(m_pluginInterface->Core);
    return Interface && Interface->Settings ? Interface->Settings->INI.get() : nullptr;
}

QString Connection::settingsFolder() const
{
    return m_properties.IniFolderGeneral.isEmpty() ? QStringLiteral("Plugins\\") + m_properties.Name
                                                   : m_properties.IniFolderGeneral;
}

void Connection::LoadSettings(const QString &location)
{
    IniFile *ini = settingsStore();
    if (!ini)
        return;
    const QString general = settingsFolder();
    const QString key = ini->Item(general + QStringLiteral("\\EncodingKey"));
    EncodingKey = key.isEmpty() ? cEncoding::DefaultKey : key;
    if (!location.isEmpty()) {
        ini->Folder = general + u'\\' + FtpLocation::serverPart(location);
        Anonymous = ini->ItemValue(QStringLiteral("Anonymous")) != 0;
        UserName = ini->Item(QStringLiteral("UserName"));
        cEncoding encoder;
        encoder.Binary = false;
        Password = encoder.Decode(ini->Item(QStringLiteral("Password")), EncodingKey);
        Port = ini->Item(QStringLiteral("Port"));
        UseProxy = ini->ItemValue(QStringLiteral("UseProxy")) != 0;
        ProxyName = ini->Item(QStringLiteral("ProxyName"));
        ProxyPort = ini->Item(QStringLiteral("ProxyPort"));
        ClearCacheOnConnect = ini->ItemValue(QStringLiteral("ClearCacheOnConnect")) != 0;
        EnableAscii = ini->ItemValue(QStringLiteral("AsciiEnabled")) != 0;
        SkipServUNavigationFolders = ini->ItemValue(QStringLiteral("SkipServUNavigationFolders")) != 0;
        ini->Folder.clear();
    }
    const QString stored = ini->Item(general + QStringLiteral("\\AsciiExtensions"));
    AsciiExtensions = Dictionary<QString>(KeyCompare::Text);
    const QStringList entries = stored.isEmpty() ? DefaultAsciiExtensions.split(u',') : stored.split(u'|');
    for (const QString &entry : entries) {
        if (!entry.trimmed().isEmpty())
            AsciiExtensions.setItem(entry, QString());
    }
    const QString tempCopy = general + QStringLiteral("\\UseTempCopy");
    if (!ini->Exists(tempCopy))
        ini->setItem(tempCopy, QStringLiteral("1"));
    UseTempCopy = ini->ItemValue(tempCopy) != 0;
}

void Connection::SaveSettings(const QString &location)
{
    IniFile *ini = settingsStore();
    if (!ini)
        return;
    const QString general = settingsFolder();
    if (!location.isEmpty()) {
        ini->Folder = general + u'\\' + FtpLocation::serverPart(location);
        ini->setItem(QStringLiteral("Anonymous"), flag(Anonymous));
        ini->setItem(QStringLiteral("UserName"), UserName);
        cEncoding encoder;
        encoder.Binary = false;
        // Every encoding differs; an unchanged password keeps its stored text.
        const QString stored = ini->Item(QStringLiteral("Password"));
        if (stored.isEmpty() || encoder.Decode(stored, EncodingKey) != Password)
            ini->setItem(QStringLiteral("Password"), encoder.Encode(Password, EncodingKey));
        ini->setItem(QStringLiteral("Port"), Port);
        ini->setItem(QStringLiteral("UseProxy"), flag(UseProxy));
        ini->setItem(QStringLiteral("ProxyName"), ProxyName);
        ini->setItem(QStringLiteral("ProxyPort"), ProxyPort);
        ini->setItem(QStringLiteral("ClearCacheOnConnect"), flag(ClearCacheOnConnect));
        ini->setItem(QStringLiteral("SkipServUNavigationFolders"), flag(SkipServUNavigationFolders));
        ini->setItem(QStringLiteral("AsciiEnabled"), flag(EnableAscii));
    }
    ini->Folder.clear();
    ini->setItem(general + QStringLiteral("\\AsciiExtensions"), AsciiExtensions.keys().join(u'|'));
    ini->setItem(general + QStringLiteral("\\UseTempCopy"), flag(UseTempCopy));
}

QVariant Connection::showOptions(QWidget *owner)
{
    LoadSettings(QString());
    if (!canAsk())
        return QVariant();
    frmOptions dialog(m_pluginInterface, owner);
    dialog.Initialze(this);
    dialog.exec();
    if (dialog.Canceled)
        return QVariant();
    SaveSettings(QString());
    return QStringLiteral("OK");
}

QVariant Connection::onOptionsChange()
{
    LoadSettings(QString());
    return QVariant();
}

QVariant Connection::initNew(QWidget *owner)
{
    const QString location = showProperties(owner);
    if (location.isEmpty())
        return QString();
    SaveSettings(location);
    return location;
}

QVariant Connection::runCommand(qint32 id, const QVariant &options)
{
    if (id != 1)
        return QVariant();
    const QString location = showProperties(ownerWindow(options));
    if (location.isEmpty())
        return QVariant();
    // The values belong to the server of this connection's location.
    SaveSettings(m_location);
    return location;
}

} // namespace zaltor::ftp

ZALTOR_PLUGIN_FACTORY(zaltor::ftp::Connection)
