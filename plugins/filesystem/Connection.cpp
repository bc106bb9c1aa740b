#include "plugins/filesystem/Connection.h"

#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "contract/PluginFactory.h"
#include "contract/cFileStream.h"
#include "contract/iUI.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

// A static link does not register a library's resources by itself.
static int registerPictures()
{
    Q_INIT_RESOURCE(ZaltorFS);
    return 0;
}

namespace zaltor::fs {

namespace {

QString picturesFolder()
{
    static const int registered = registerPictures();
    Q_UNUSED(registered)
    return QStringLiteral(":/zaltor/fs/pictures/");
}

// The file as opening found it, not as listed: a file that grew since is copied whole, and its
// copy carries the time of the content it holds, also where the file was rewritten since at the
// same size. Its permission bits and identity come with it, also where the record came from a
// cached listing.
void takeOpened(cpFile &file, const FileSystemEx::OpenedFile &opened)
{
    file.Size = opened.size;
    file.DateModified = opened.modifiedDate();
    file.Mode = opened.mode;
    file.Identity = opened.identity;
}

// The type of the file system that holds path; 0 when it can't be told.
long fileSystemType(const char *path)
{
    struct statfs system;
    return ::statfs(path, &system) == 0 ? long(system.f_type) : 0;
}

} // namespace

Connection::Connection()
    : ConnectionBase(QStringLiteral("FS"), picturesFolder(), QStringLiteral("File System Plug-in"),
                     PluginVisual | PluginRead | PluginWrite | PluginDelete | PluginBinDelete)
    , m_reader([this](const QString &text, const QVariantList &values) { return localize(text, values); },
               [this](const QString &message, qint32 logType) { logLine(message, logType); })
    , m_writer([this](const QString &text, const QVariantList &values) { return localize(text, values); },
               m_reader.place(), m_reader.devices())
    , m_ahead(m_reader)
    , m_filesAhead(m_reader.place())
{
    m_properties.Name = QStringLiteral("File System");
    m_properties.LocationIcon = picture(QStringLiteral("folder"));
    m_properties.Compatible = QStringLiteral("FSO");
    // 64 KiB and one byte: the block size of copies with this plug-in.
    m_properties.BufferSize = 65537;
}

Connection::~Connection()
{
    // The workers read through the reader; they stop before anything of the connection goes.
    m_ahead.stop();
    m_filesAhead.end();
}

QString Connection::LocationName() const
{
    return FileSystemEx::elementName(m_location);
}

void Connection::Init(cPluginInterface *pluginInterface, const QString &id, const QString &initialLocation)
{
    m_pluginInterface = pluginInterface;
    m_initialLocation = initialLocation;
    addRootCommand(1, QStringLiteral("Select parent folder"), QStringLiteral("folderup"));
    addRootCommand(2, QStringLiteral("Open folder"), QStringLiteral("folderbrowse"));
    m_ahead.stop();
    m_location = pluginInterface && pluginInterface->Core
                     ? pluginInterface->PreProcessInitialLocation(initialLocation)
                     : initialLocation;
    while (m_location.size() > 1 && (m_location.endsWith(u'/') || m_location.endsWith(u'\\')))
        m_location.chop(1);
    m_reader.setLocation(m_location);
    m_properties.ID = id;
}

void Connection::requireConnection() const
{
    if (!m_connected)
        throw Error(Error::EngineError, QStringLiteral("Plugin usage without connection"));
}

bool Connection::askCreate()
{
    iUI *ui = m_pluginInterface ? m_pluginInterface->UI : nullptr;
    if (!ui)
        return false;
    const QString question =
        localize(QStringLiteral("The folder doesn't exist%b%b'%1'%b%bDo you want to create "
                                "it?%b%bThe folder is used as: %2"),
                 {m_location, m_properties.Description});
    return ui->MessageBox(question, MessageBoxYes | MessageBoxNo | MessageBoxQuestion, createTitle(), QString(),
                          nullptr, QIcon(), QString()) == 0;
}

QString Connection::createTitle() const
{
    // Named for what the folder is used for, as the host described the connection.
    static const std::pair<const char *, const char *> titles[] = {
        {"Root source", QT_TR_NOOP("Create root folder")},
        {"Root target", QT_TR_NOOP("Create root folder")},
        {"Backup", QT_TR_NOOP("Create backup folder")},
        {"Mapped folder", QT_TR_NOOP("Create mapped folder")},
        {"Source mapped folder", QT_TR_NOOP("Create mapped folder")},
        {"Target mapped folder", QT_TR_NOOP("Create mapped folder")},
        {"Temporary folder", QT_TR_NOOP("Create temporary folder")},
    };
    for (const auto &[use, title] : titles)
        if (m_properties.Description == localize(QString::fromLatin1(use)))
            return localize(QString::fromLatin1(title));
    return localize(QStringLiteral("Create folder"));
}

void Connection::stopWorkers()
{
    m_ahead.stop();
    m_filesAhead.end();
    m_writer.settle();
}

void Connection::takePlace(const QByteArray &path, quint64 device, bool listing, FileSystemTable disks)
{
    const long type = fileSystemType(path.constData());
    m_reader.connected(device, type, listing, std::move(disks));
    m_writer.connected(type);
}

void Connection::takePlaceAnew(bool listing)
{
    const QByteArray path = FileSystemEx::systemPath(m_location);
    // Read, and the disk looked at, before the device is: a disk mounted on access is the one taken.
    FileSystemTable disks = FileSystemTable::of(path);
    struct stat status;
    // A disk gone from under the location is never taken for the place: the bare mount point would
    // be listed, and a sync would delete what the disk holds on the other side.
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        !m_reader.place().takesAnew(quint64(status.st_dev)))
        return;
    stopWorkers();
    takePlace(path, quint64(status.st_dev), listing, std::move(disks));
}

bool Connection::Connect(qint32 create)
{
    // The reader's settings, and the location's folder every worker reaches through, change
    // below: no worker may read or write meanwhile.
    stopWorkers();
    try {
        // Only an absolute path names one folder; anything else would be taken relative to
        // wherever the program happens to run.
        if (m_location.isEmpty())
            Error::fail(localize(QStringLiteral("No folder is given")));
        if (!m_location.startsWith(u'/'))
            Error::fail(localize(QStringLiteral("'%1' is not an absolute folder path"), {m_location}));
        if (!FileSystemEx::IsValidPathName(m_location))
            Error::fail(localize(QStringLiteral("'%1' holds characters that a folder path can't hold"),
                                 {m_location}));
        const QByteArray path = FileSystemEx::systemPath(m_location);
        FileSystemTable disks = FileSystemTable::of(path);
        struct stat status;
        bool exists = ::stat(path.constData(), &status) == 0;
        if (!exists && errno != ENOENT && errno != ENOTDIR)
            Error::fail(FileSystemEx::errorText(errno));
        if (!exists || !S_ISDIR(status.st_mode)) {
            // Below the bare folder of a disk not mounted it would be made on the disk beneath; the
            // location tells why it is missing (LocationGone).
            if (create == BoolFalse || !disks.unmounted().isEmpty() || (create != BoolTrue && !askCreate())) {
                m_connected = false;
                return false;
            }
            // The one road that makes the location's own folder, with its parents, as its path
            // names it.
            const bool made = guarded(Operation::CreateFolder, {m_location}, [&] {
                if (::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
                    Error::fail(localize(QStringLiteral("It is a symbolic link, which is not followed")));
                if (!m_fsx.CreateFolder(m_location))
                    Error::fail(m_fsx.LastError());
                return true;
            });
            if (!made)
                Error::fail(QString()); // already reported
            if (::stat(path.constData(), &status) != 0)
                Error::fail(FileSystemEx::errorText(errno));
        }
        takePlace(path, quint64(status.st_dev), false, std::move(disks));
        m_connected = true;
    } catch (const std::exception &failure) {
        const QString reason = Error::describe(failure);
        if (!reason.isEmpty())
            ReportError(QStringLiteral("Connect: ") + reason);
        ReportError(localize(QStringLiteral("Connect: Error while connecting to %1"), {m_location}));
        m_connected = false;
    }
    return m_connected;
}

void Connection::Disconnect()
{
    stopWorkers();
    m_connected = false;
}

void Connection::ListingAnew()
{
    if (m_connected)
        takePlaceAnew(true);
}

void Connection::HoldPlaces(bool hold)
{
    m_reader.holdPlaces(hold);
}

void Connection::BeginWalk()
{
    m_ahead.begin();
}

void Connection::EndWalk()
{
    m_ahead.end();
}

void Connection::WalkKnown(const QString &folderPath, const QStringList &subfolderPaths)
{
    m_ahead.listed(folderPath, subfolderPaths);
}

bool Connection::ReadFilesAhead(const QString &folderPath, std::function<void()> ready)
{
    if (!m_connected)
        return false;
    try {
        requireInside(folderPath);
    } catch (const std::exception &) {
        return false; // read on demand, which reports it
    }
    m_ahead.request(folderPath, std::move(ready));
    return true;
}

void Connection::ForgetFilesAhead(const QString &folderPath)
{
    m_ahead.forgetRequest(folderPath);
}

cpFilesPtr Connection::GetFiles(const QString &folderPath)
{
    requireConnection();
    return guarded(Operation::GetFiles, {folderPath}, [&] {
        requireInside(folderPath);
        std::optional<FileListing> ahead = m_ahead.takeFiles(folderPath);
        // Where the location went since, the folder is read now and fails as it does then.
        if (ahead && !m_reader.locationInPlace())
            ahead.reset();
        if (!ahead)
            return m_reader.files(folderPath);
        const std::thread::id madeOn = ahead->madeOn;
        cpFilesPtr files = m_reader.deliver(folderPath, std::move(*ahead));
        m_ahead.handedOut(files, madeOn);
        return files;
    });
}

cpFoldersPtr Connection::GetFolders(const QString &folderPath)
{
    requireConnection();
    return guarded(Operation::GetFolders, {folderPath}, [&] {
        requireInside(folderPath);
        std::optional<FolderListing> ahead = m_ahead.takeFolders(folderPath);
        if (ahead && !m_reader.locationInPlace())
            ahead.reset();
        const std::thread::id madeOn = ahead ? ahead->madeOn : std::thread::id();
        cpFoldersPtr folders =
            ahead ? m_reader.deliver(folderPath, std::move(*ahead)) : m_reader.folders(folderPath);
        if (ahead)
            m_ahead.handedOut(folders, madeOn);
        m_ahead.listed(folderPath, *folders);
        return folders;
    });
}

cpFilePtr Connection::GetFile(const QString &filePath)
{
    return guarded(Operation::GetFile, {filePath}, [&] {
        requireInside(filePath);
        return m_reader.fileRecord(filePath);
    });
}

cpFolderPtr Connection::GetFolder(const QString &folderPath)
{
    return guarded(Operation::GetFolder, {folderPath}, [&] {
        requireInside(folderPath);
        return m_reader.folderRecord(folderPath);
    });
}

int Connection::enterParent(const QByteArray &path, Descriptor &parent, QByteArrayView &name) const
{
    const QByteArrayView folder = QByteArrayView(path).first(std::max<qsizetype>(path.lastIndexOf('/'), 0));
    return m_reader.place().enterParent(path, m_reader.devices().of(folder), parent, name);
}

Descriptor Connection::enterParent(const QByteArray &path, QByteArrayView &name)
{
    Descriptor parent;
    if (const int error = enterParent(path, parent, name))
        m_reader.place().fail(error, path);
    return parent;
}

bool Connection::present(const QString &path)
{
    const QByteArray systemPath = FileSystemEx::systemPath(path);
    Descriptor parent;
    QByteArrayView name;
    struct stat status;
    const int error = m_reader.place().openParent(systemPath, parent, name);
    // What a link on its way keeps out of reach was left where it is.
    if (error)
        return error != ENOENT && error != ENOTDIR;
    return ::fstatat(parent.get(), name.data(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
           (errno != ENOENT && errno != ENOTDIR);
}

void Connection::makeFolder(const QByteArray &path, struct stat &status)
{
    // The location's own folder is made only when connecting, after the question.
    if (!m_reader.place().isBelow(path))
        m_reader.place().fail(ENODEV, path);
    QByteArrayView name;
    Descriptor parent;
    int error = enterParent(path, parent, name);
    // The folders missing on the way are made first, each through the one that holds it.
    if (error == ENOENT) {
        makeFolder(path.left(path.lastIndexOf('/')), status);
        error = enterParent(path, parent, name);
    }
    if (error)
        m_reader.place().fail(error, path);
    if (::mkdirat(parent.get(), name.data(), 0777) != 0 && errno != EEXIST)
        Error::fail(FileSystemEx::errorText(errno));
    if (::fstatat(parent.get(), name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        Error::fail(FileSystemEx::errorText(errno));
    // A link where the folder should be stands on the way to what goes into it.
    if (S_ISLNK(status.st_mode))
        m_reader.place().fail(ELOOP, path);
    if (!S_ISDIR(status.st_mode))
        Error::fail(FileSystemEx::errorText(EEXIST));
}

cpFolderPtr Connection::CreateFolder(const QString &folderPath)
{
    return guarded(Operation::CreateFolder, {folderPath}, [&] {
        auto folder = std::make_shared<cpFolder>();
        folder->Path = folderPath;
        folder->Name = FileSystemEx::elementName(folderPath);
        requireInside(folderPath);
        if (!FileSystemEx::IsValidPathName(folderPath) ||
            (folder->Name != u"/" && !FileSystemEx::IsValidFileName(folder->Name)))
            Error::fail(localize(QStringLiteral("The name '%1' is not valid"), {folder->Name}));
        const QByteArray path = FileSystemEx::systemPath(folderPath);
        struct stat status;
        if (folderPath == m_location) {
            // Made only when connecting: here it is either in its place or gone.
            if (m_reader.place().where() != LocationFolder::Where::InPlace || ::stat(path.constData(), &status) != 0)
                m_reader.place().fail(ENODEV, path);
        } else {
            makeFolder(path, status);
        }
        folder->DateModified = DateTime::fromUnixTime(status.st_mtim.tv_sec);
        return folder;
    });
}

void Connection::trash(const QByteArray &path, const QString &enginePath)
{
    // Trashing goes by the path: its folders are checked just before, and an element reached
    // through a link that took a folder's place meanwhile would only be moved to the trash.
    QByteArrayView name;
    enterParent(path, name);
    if (m_fsx.ShellDelete(enginePath, true) != ShellCompleted)
        Error::fail(m_fsx.LastError());
}

void Connection::removeFile(const QString &filePath, qint32 options)
{
    requireInside(filePath);
    const QByteArray path = FileSystemEx::systemPath(filePath);
    QByteArrayView name;
    const Descriptor parent = enterParent(path, name);
    struct stat status;
    if (::fstatat(parent.get(), name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        Error::fail(FileSystemEx::errorText(errno));
    if (S_ISDIR(status.st_mode))
        Error::fail(localize(QStringLiteral("It is a folder")));
    // A link goes, never what it leads to.
    if (options & DeleteToBin)
        trash(path, filePath);
    else if (::unlinkat(parent.get(), name.data(), 0) != 0)
        Error::fail(FileSystemEx::errorText(errno));
}

void Connection::removeFolder(const QString &folderPath, qint32 options)
{
    requireInside(folderPath);
    const QByteArray path = FileSystemEx::systemPath(folderPath);
    QByteArrayView name;
    const Descriptor parent = enterParent(path, name);
    struct stat status;
    if (::fstatat(parent.get(), name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        Error::fail(FileSystemEx::errorText(errno));
    if (options & DeleteOnlyEmpty) {
        // Whatever is left in the folder stays, and so does the folder.
        if (::unlinkat(parent.get(), name.data(), AT_REMOVEDIR) != 0)
            Error::fail(FileSystemEx::errorText(errno));
        return;
    }
    if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))
        Error::fail(localize(QStringLiteral("It is not a folder")));
    // A link goes, never what it leads to; links inside are not followed either.
    if (options & DeleteToBin)
        trash(path, folderPath);
    else if (const int error = FileSystemEx::removeTreeAt(parent.get(), name.data()))
        Error::fail(FileSystemEx::errorText(error));
}

bool Connection::DeleteFile(cpFile &file, qint32 options)
{
    const bool done = guarded(Operation::DeleteFile, {file.Path}, [&] {
        removeFile(file.Path, options);
        return true;
    });
    file.Deleted = !present(file.Path);
    return done;
}

bool Connection::DeleteFolder(cpFolder &folder, qint32 options)
{
    const bool done = guarded(Operation::DeleteFolder, {folder.Path}, [&] {
        removeFolder(folder.Path, options);
        return true;
    });
    folder.Deleted = !present(folder.Path);
    return done;
}

bool Connection::iPC_Delete(cpFiles &files, cpFolders &folders, qint32 options)
{
    const bool done = guarded(Operation::DeleteItems, {}, [&] {
        if (options & DeleteToBin) {
            // All in one go, folders first, once each has been found in its place.
            QStringList paths;
            for (const cpFolderPtr &folder : folders) {
                requireInside(folder->Path);
                paths.append(folder->Path);
            }
            for (const cpFilePtr &file : files) {
                requireInside(file->Path);
                paths.append(file->Path);
            }
            for (const QString &path : std::as_const(paths)) {
                QByteArrayView name;
                enterParent(FileSystemEx::systemPath(path), name);
            }
            if (!paths.isEmpty() && m_fsx.ShellDelete(paths.join(QChar(0)), true) != ShellCompleted)
                Error::fail(m_fsx.LastError());
            return true;
        }
        // Not forced: a read-only element ends the call, and so does any failure.
        const auto requireWritable = [](const QString &path) {
            struct stat status;
            // Read-only is the owner's missing write bit; a link has none of its own.
            if (::lstat(FileSystemEx::systemPath(path).constData(), &status) == 0 &&
                !S_ISLNK(status.st_mode) && !(status.st_mode & S_IWUSR))
                Error::fail(FileSystemEx::errorText(EACCES));
        };
        for (const cpFolderPtr &folder : folders) {
            requireWritable(folder->Path);
            removeFolder(folder->Path, options);
        }
        for (const cpFilePtr &file : files) {
            requireWritable(file->Path);
            removeFile(file->Path, options);
        }
        return true;
    });
    // Each record tells what is left on disk, also after a failure part of the way.
    for (const cpFolderPtr &folder : folders)
        folder->Deleted = !present(folder->Path);
    for (const cpFilePtr &file : files)
        file->Deleted = !present(file->Path);
    return done;
}

QString Connection::rename(const QString &path, const QString &newName, bool folder)
{
    requireInside(path);
    if (!FileSystemEx::IsValidFileName(newName))
        Error::fail(localize(QStringLiteral("The name '%1' is not valid"), {newName}));
    const QByteArray systemPath = FileSystemEx::systemPath(path);
    QByteArrayView name;
    const Descriptor parent = enterParent(systemPath, name);
    struct stat status;
    if (::fstatat(parent.get(), name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        Error::fail(FileSystemEx::errorText(errno));
    if (folder && !S_ISDIR(status.st_mode))
        Error::fail(localize(QStringLiteral("It is not a folder")));
    if (!folder && S_ISDIR(status.st_mode))
        Error::fail(localize(QStringLiteral("It is a folder")));
    // Renaming onto an existing name must not replace what is there.
    if (const int error = FileSystemEx::renameExclusive(parent.get(), name.data(), parent.get(),
                                                        QFile::encodeName(newName).constData()))
        Error::fail(FileSystemEx::errorText(error));
    return EnginePath::join(EnginePath::parent(path), newName);
}

cpFilePtr Connection::RenameFile(cpFile &file, const QString &newName)
{
    return guarded(Operation::RenameFile, {file.Path, newName}, [&] {
        const cpFilePtr renamed = m_reader.fileRecord(rename(file.Path, newName, false));
        file.Deleted = !present(file.Path);
        return renamed;
    });
}

cpFolderPtr Connection::RenameFolder(cpFolder &folder, const QString &newName)
{
    return guarded(Operation::RenameFolder, {folder.Path, newName}, [&] {
        const cpFolderPtr renamed = m_reader.folderRecord(rename(folder.Path, newName, true));
        folder.Deleted = !present(folder.Path);
        return renamed;
    });
}

bool Connection::OpenFile(cFileStream &stream)
{
    requireConnection();
    stream.Handle = -1;
    // A stream opened again, or one made where a stream that was never closed lay, starts afresh.
    std::erase_if(m_readings, [&stream](const auto &reading) { return reading.first == &stream; });
    std::erase_if(m_opened, [&stream](const auto &opened) { return opened.first == &stream; });
    const QString path = stream.File ? stream.File->Path : QString();
    try {
        if (!stream.File)
            Error::fail(localize(QStringLiteral("No file is given")));
        requireInside(path);
        if (stream.Mode == FileStreamRead)
            located([&] { openRead(stream); });
        else
            m_writer.open(stream);
        return true;
    } catch (const std::exception &failure) {
        if (stream.Handle != -1)
            FileWriter::closeHandle(stream);
        reportFailure(Operation::OpenFile, {path}, failure);
        return false;
    }
}

void Connection::openRead(cFileStream &stream)
{
    const QByteArray systemPath = FileSystemEx::systemPath(stream.File->Path);
    // A file read ahead is handed out from memory, as it was when it was read.
    if (std::optional<FileReadAhead::Reading> reading = m_filesAhead.take(systemPath)) {
        takeOpened(*stream.File, reading->opened);
        m_readings.emplace_back(&stream, std::move(*reading));
        return;
    }
    // Through no link on its way, nor in its place: only the link the listing took for the file
    // is gone through; one that took a file's place since leads anywhere.
    const LocationFolder &place = m_reader.place();
    const int flags = O_RDONLY | O_NONBLOCK;
    Descriptor file;
    int error = place.openFile(systemPath, flags, file);
    if (error == ELOOP && (stream.File->Attributes & FileSystemEx::AttributeReparsePoint) &&
        place.firstLink(systemPath) == systemPath)
        error = place.openLinked(systemPath, flags, file);
    if (error == ELOOP)
        place.fail(error, systemPath);
    // A file that is not there is missing only while its location is in place.
    if ((error == ENOENT || error == ENOTDIR) && place.where() != LocationFolder::Where::InPlace)
        place.fail(ENODEV, systemPath);
    FileSystemEx::OpenedFile opened;
    const qint32 handle = m_fsx.AdoptFileStream(file.release(), error, stream.File->Path, opened);
    if (handle == -1)
        Error::fail(m_fsx.LastError());
    stream.Handle = handle;
    takeOpened(*stream.File, opened);
    m_opened.emplace_back(&stream, opened);
}

bool Connection::WriteFile(cFileStream &stream, const char *buffer)
{
    return guarded(Operation::WriteFile, {stream.File->Path}, [&] {
        m_writer.write(stream, buffer);
        return true;
    });
}

void Connection::failChanged(cFileStream &stream)
{
    stream.SourceChanged = true;
    Error::fail(localize(QStringLiteral("The file was changed while it was read")));
}

void Connection::failChangedSize(cFileStream &stream, qint64 readSoFar)
{
    stream.SourceChanged = true;
    struct stat status;
    const qint64 now = ::fstat(qint32(stream.Handle), &status) == 0 ? qint64(status.st_size) : readSoFar;
    Error::fail(localize(QStringLiteral("The file changed its size from %1 to %2 bytes while it was read"),
                         {stream.File->Size, std::max(now, readSoFar)}));
}

FileReadAhead::Reading *Connection::readingOf(const cFileStream &stream)
{
    if (stream.Handle != -1)
        return nullptr;
    for (auto &[owner, reading] : m_readings)
        if (owner == &stream)
            return &reading;
    return nullptr;
}

bool Connection::ReadFile(cFileStream &stream, char *buffer)
{
    return guarded(Operation::ReadFile, {stream.File->Path}, [&] {
        const qint32 size = stream.BufferSize();
        if (const FileReadAhead::Reading *reading = readingOf(stream)) {
            if (stream.Position < 0 || stream.Position + size > reading->data.size())
                Error::fail(QStringLiteral("Number of read bytes not matching"));
            std::memcpy(buffer, reading->data.constData() + stream.Position, size_t(size));
            return true;
        }
        const qint32 handle = qint32(stream.Handle);
        qint64 read = 0;
        // A file that grew while it was read would be copied short: its last block is read so
        // that the read tells.
        if (stream.Position + size >= stream.File->Size) {
            read = FileSystemEx::readBlock(handle, buffer, size, true);
            if (read < 0)
                Error::fail(FileSystemEx::errorText(errno));
            if (read > size)
                failChangedSize(stream, stream.Position + read);
        } else {
            qint32 count = 0;
            if (!m_fsx.ReadFileStream(handle, buffer, size, count))
                Error::fail(m_fsx.LastError());
            read = count;
        }
        // The file shrank after the copy began.
        if (read != size) {
            stream.SourceChanged = true;
            Error::fail(QStringLiteral("Number of read bytes not matching"));
        }
        return true;
    });
}

bool Connection::SeekFile(cFileStream &, qint64)
{
    return false;
}

void Connection::closeRead(cFileStream &stream)
{
    // A file read ahead was checked whole when it was read.
    if (readingOf(stream)) {
        const auto taken = std::find_if(m_readings.begin(), m_readings.end(),
                                        [&stream](const auto &reading) { return reading.first == &stream; });
        m_filesAhead.giveBack(std::move(taken->second.data));
        m_readings.erase(taken);
        return;
    }
    std::optional<FileSystemEx::OpenedFile> opened;
    const auto entry = std::find_if(m_opened.begin(), m_opened.end(),
                                    [&stream](const auto &kept) { return kept.first == &stream; });
    if (entry != m_opened.end()) {
        opened = entry->second;
        m_opened.erase(entry);
    }
    // A read of the last block checked the size already; only an empty file was never read, and
    // asking it for a byte tells whether it grew.
    if (stream.File->Size == 0) {
        const qint64 read = FileSystemEx::readBlock(qint32(stream.Handle), nullptr, 0, true);
        if (read < 0)
            Error::fail(FileSystemEx::errorText(errno));
        if (read > 0)
            failChangedSize(stream, read);
    }
    // A write in place, or a copy over the file, while it was read keeps the size but not the
    // times: what was read may hold part of the old content and part of the new. A read that
    // failed or stopped early has said so already.
    if (opened && !stream.SourceChanged && stream.Position >= stream.File->Size &&
        !opened->unchanged(qint32(stream.Handle)))
        failChanged(stream);
    FileWriter::closeHandle(stream);
}

bool Connection::CloseFile(cFileStream &stream)
{
    const bool writing = stream.Mode == FileStreamWrite;
    cpFilePtr written;
    try {
        if (writing)
            written = m_writer.close(stream);
        else
            closeRead(stream);
    } catch (const std::exception &failure) {
        if (stream.Handle != -1) {
            m_fsx.CloseFileStream(qint32(stream.Handle));
            stream.Handle = -1;
        }
        reportFailure(Operation::CloseFile, {stream.File->Path}, failure);
        // The record tells what is there now. One left out is looked at without a word: a link on
        // its way keeps it out of reach, and that was said.
        if (writing && !m_properties.LastErrorLeftOut) {
            if (const cpFilePtr fresh = GetFile(stream.File->Path))
                stream.File = fresh;
        } else if (writing) {
            try {
                stream.File = located([&] { return m_reader.fileRecord(stream.File->Path); });
            } catch (const std::exception &) {
            }
        }
        return false;
    }
    if (writing && !stream.FinishesLater) {
        if (!written)
            written = GetFile(stream.File->Path);
        if (written)
            stream.File = std::move(written);
    }
    return true;
}

void Connection::ReadFileAhead(const QString &filePath, qint64 size)
{
    if (!m_connected)
        return;
    try {
        requireInside(filePath);
    } catch (const std::exception &) {
        return; // its stream reports it
    }
    m_filesAhead.announce(FileSystemEx::systemPath(filePath), size);
}

void Connection::EndFileReadAhead()
{
    m_filesAhead.end();
}

QList<FinishedWrite> Connection::FinishedWrites(bool wait)
{
    QList<FinishedWrite> writes;
    for (FileWriter::Finished &finished : m_writer.finished(wait)) {
        FinishedWrite write{finished.file, std::move(finished.written), QString(), finished.canceled};
        if (const std::optional<ListingText> &failure = finished.failure) {
            try {
                fail(*failure, failure->translate ? localize(failure->text, failure->values) : failure->text);
            } catch (const Error &error) {
                reportFailure(Operation::CloseFile, {finished.file->Path}, error);
            }
            write.Failure = m_properties.LastErrorMessage;
            write.LeftOut = failure->leftOut;
            write.LocationGone = failure->gone;
        } else if (!write.Dropped && !write.Written) {
            write.Written = GetFile(finished.file->Path);
            if (!write.Written)
                write.Failure = m_properties.LastErrorMessage;
        }
        writes.append(std::move(write));
    }
    return writes;
}

void Connection::ContinueWrites(bool proceed)
{
    m_writer.proceed(proceed);
}

void Connection::ClearFolderCache(const QString &, bool)
{
    // No listing cache: every listing reads the disk.
}

QList<ElementIdentity> Connection::FolderIdentities(const QString &folderPath)
{
    return guarded(Operation::GetFolder, {folderPath}, [&] {
        requireInside(folderPath);
        return m_reader.identities(folderPath);
    });
}

QString Connection::LocationGone()
{
    // Nothing was listed from the bare folder of a disk that was not mounted: once the disk is, the
    // location lies on it, as at connecting.
    if (m_connected && m_reader.place().diskUnmounted())
        takePlaceAnew(false);
    // Before connecting only a missing folder tells, and why it is missing where a disk is not
    // mounted; once connected, one on another device too.
    const LocationFolder &place = m_reader.place();
    const QByteArray path = FileSystemEx::systemPath(m_location);
    struct stat status;
    const bool inPlace = m_connected ? place.where() == LocationFolder::Where::InPlace
                                     : m_location.isEmpty() ||
                                           (::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode));
    if (inPlace)
        return QString();
    ListingText gone = place.gone();
    if (!m_connected) {
        const FileSystemTable disks = FileSystemTable::of(path);
        if (const QByteArray point = disks.unmounted(); !point.isEmpty())
            gone = LocationFolder::unmounted(path, point, disks);
    }
    return localize(gone.text, gone.values);
}

QList<QList<ElementIdentity>> Connection::MountIdentities(const QString &folderPath)
{
    return guarded(Operation::GetFolder, {folderPath}, [&] {
        requireInside(folderPath);
        return m_reader.mountIdentities(folderPath);
    });
}

QVariant Connection::initNew(QWidget *owner)
{
    iUI *ui = m_pluginInterface ? m_pluginInterface->UI : nullptr;
    if (!ui)
        return QString();
    return ui->BrowseForFolder(localize(QStringLiteral("Select source folder...")), QString(), 0, false,
                               false, owner);
}

QVariant Connection::runCommand(qint32 id, const QVariant &options)
{
    iUI *ui = m_pluginInterface ? m_pluginInterface->UI : nullptr;
    switch (id) {
    case 1: {
        const QString location = FileSystemEx::localPath(m_location);
        const qsizetype cut = location.lastIndexOf(u'/');
        if (location == u"/" || cut < 0)
            return QVariant();
        const QString parent = cut == 0 ? QStringLiteral("/") : location.left(cut);
        struct stat status;
        if (::stat(QFile::encodeName(parent).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return QVariant();
        return parent;
    }
    case 2: {
        if (!ui)
            return QVariant();
        const QString chosen = ui->BrowseForFolder(localize(QStringLiteral("Select source folder...")),
                                                   m_location, 0, false, false, ownerWindow(options));
        return chosen.isEmpty() ? QVariant() : QVariant(chosen);
    }
    default:
        return QVariant();
    }
}

} // namespace zaltor::fs

ZALTOR_PLUGIN_FACTORY(zaltor::fs::Connection)
