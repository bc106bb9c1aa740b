#include "plugins/filesystem/Connection.h"

#include "contract/Error.h"
#include "contract/PluginFactory.h"
#include "contract/cFileStream.h"
#include "contract/iUI.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// A static link does not register a library's resources by itself.
static int registerPictures()
{
    Q_INIT_RESOURCE(ZaltorFS);
    return 0;
}

namespace zaltor::fs {

namespace {

constexpr char TemporarySuffix[] = ".zlt";
constexpr qsizetype TemporarySuffixSize = sizeof TemporarySuffix - 1;
// Marks a temporary copy as ours where the file system keeps user attributes; its value is the
// copy's own name, so the mark says nothing once the copy took its target's name.
constexpr char TemporaryMark[] = "user.zaltor.temporary";
constexpr qsizetype NameLimit = 255;

// What a write stream gathers before it writes: whole pages, and as much as cp writes at a time.
constexpr qint64 WriteChunk = 128 * 1024;
constexpr size_t PageSize = 4096;

QString picturesFolder()
{
    static const int registered = registerPictures();
    Q_UNUSED(registered)
    return QStringLiteral(":/zaltor/fs/pictures/");
}

QString errorText(int error)
{
    return qt_error_string(error);
}

// The last element of a path, "/" for the root.
QString nameOf(const QString &path)
{
    QString local = FileSystemEx::localPath(path);
    while (local.size() > 1 && local.endsWith(u'/'))
        local.chop(1);
    if (local == u"/")
        return local;
    return local.mid(local.lastIndexOf(u'/') + 1);
}

// A listed element's path: the prefix (its folder's path and the separator), then its name,
// made at its exact size in one step.
QString childPath(const QString &prefix, const QString &name)
{
    QString path(prefix.size() + name.size(), Qt::Uninitialized);
    std::copy(name.cbegin(), name.cend(), std::copy(prefix.cbegin(), prefix.cend(), path.data()));
    return path;
}

bool isDotName(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Calls visit(name, type) for each entry of an open folder but "." and "..", read in large blocks
// straight from the system: no buffer is allocated per folder.
template <typename Visit> void forEachEntry(int folder, Visit &&visit)
{
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t size = ::getdents64(folder, buffer, sizeof buffer);
        if (size < 0)
            Error::fail(errorText(errno));
        if (size == 0)
            return;
        for (ssize_t offset = 0; offset < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            if (!isDotName(entry->d_name))
                visit(entry->d_name, entry->d_type);
        }
    }
}

// The type of the file system that holds path; 0 when it can't be told.
long fileSystemType(const char *path)
{
    struct statfs system;
    return ::statfs(path, &system) == 0 ? long(system.f_type) : 0;
}

// File systems on which a folder has two links, and one more for each subfolder.
bool linksCountFolders(long type)
{
    switch (type) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// File systems that keep a file's permission bits and whole-second times exactly as they are set
// (FAT rounds times, network file systems may map modes), so a written file's record can be made
// from what was set instead of asking again.
bool keepsWhatIsSet(long type)
{
    switch (type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// The process's file mode mask, read without changing it (umask() can only be read by setting it,
// which would race with files made meanwhile).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 022;
}

// Renames without replacing what holds the new name; 0 or the error (EEXIST when a name is taken).
int renameExclusive(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without exclusive renames: looked at first, then renamed.
    struct stat status;
    if (::lstat(to, &status) == 0)
        return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}

// The temporary copy of a file: its name and ".zlt" in the same folder. A name too long for the
// suffix keeps as much of itself as fits beside a hash of the whole name, so each file always has
// the same temporary name and two long names never share one.
QByteArray temporaryPath(const QString &path)
{
    QByteArray system = FileSystemEx::systemPath(path);
    const qsizetype nameStart = system.lastIndexOf('/') + 1;
    if (system.size() - nameStart + TemporarySuffixSize <= NameLimit)
        return system.append(TemporarySuffix);
    const QByteArrayView name = QByteArrayView(system).sliced(nameStart);
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha256).left(8).toHex();
    qsizetype keep = NameLimit - TemporarySuffixSize - hash.size() - 1;
    // Never cut inside a character: continuation bytes of UTF-8 are 10xxxxxx.
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    system.truncate(nameStart + keep);
    return system.append('~').append(hash).append(TemporarySuffix);
}

QByteArrayView nameOfPath(const QByteArray &path)
{
    return QByteArrayView(path).sliced(path.lastIndexOf('/') + 1);
}

// Whether the file at path is a temporary copy that one of our writes made and never finished.
bool markedTemporary(const QByteArray &path)
{
    char value[NameLimit + 1];
    const ssize_t size = ::lgetxattr(path.constData(), TemporaryMark, value, sizeof value);
    return size > 0 && QByteArrayView(value, size) == nameOfPath(path);
}

// Whether the file at path is a temporary copy of ours that no write holds any more (a killed
// run's): marked, and not locked by the stream that writes it.
bool abandonedTemporary(const QByteArray &path)
{
    if (!markedTemporary(path))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool unused = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unused;
}

// The name as a log line can show it: bytes that are no printable ASCII as "\xHH".
QString printableName(const char *name)
{
    QString shown;
    for (const char *c = name; *c; ++c) {
        const uchar byte = uchar(*c);
        if (byte < 0x20 || byte >= 0x7F)
            shown += QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
        else
            shown += QLatin1Char(char(byte));
    }
    return shown;
}

// Reads size bytes into buffer and asks for one byte more: a file that grew since its size was taken
// hands that byte out, so the read itself tells whether the file ends where it should. A regular
// file reads short only at its end, so a read that brought all the bytes expected and no more
// needs no further call. The count read (size + 1 for a file that grew), or -1 with errno.
qint64 readToEnd(int fd, char *buffer, qint64 size)
{
    char extra;
    qint64 done = 0;
    while (done <= size) {
        struct iovec parts[2] = {{buffer + done, size_t(size - done)}, {&extra, 1}};
        const bool rest = done < size;
        const ssize_t n = ::readv(fd, rest ? parts : parts + 1, rest ? 2 : 1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
        if (done == size)
            break;
    }
    return done;
}

// Whether the element exists, links not followed.
bool present(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace

Connection::Connection()
    : ConnectionBase(QStringLiteral("FS"), picturesFolder(), QStringLiteral("File System Plug-in"),
                     PluginVisual | PluginRead | PluginWrite | PluginDelete | PluginBinDelete)
{
    m_properties.Name = QStringLiteral("File System");
    m_properties.LocationIcon = picture(QStringLiteral("folder"));
    m_properties.Compatible = QStringLiteral("FSO");
    // 64 KiB and one byte: the block size of copies with this plug-in.
    m_properties.BufferSize = 65537;
}

QString Connection::LocationName() const
{
    return nameOf(m_location);
}

void Connection::Init(cPluginInterface *pluginInterface, const QString &id, const QString &initialLocation)
{
    m_pluginInterface = pluginInterface;
    m_initialLocation = initialLocation;
    addRootCommand(1, QStringLiteral("Select parent folder"), QStringLiteral("folderup"));
    addRootCommand(2, QStringLiteral("Open folder"), QStringLiteral("folderbrowse"));
    m_location = pluginInterface && pluginInterface->Core
                     ? pluginInterface->PreProcessInitialLocation(initialLocation)
                     : initialLocation;
    while (m_location.size() > 1 && (m_location.endsWith(u'/') || m_location.endsWith(u'\\')))
        m_location.chop(1);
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
    return ui->MessageBox(question, MessageBoxYes | MessageBoxNo | MessageBoxQuestion,
                          localize(QStringLiteral("Create root folder")), QString(), nullptr, QIcon(),
                          QString()) == 0;
}

bool Connection::Connect(qint32 create)
{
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
        struct stat status;
        bool exists = ::stat(path.constData(), &status) == 0;
        if (!exists && errno != ENOENT && errno != ENOTDIR)
            Error::fail(errorText(errno));
        if (!exists || !S_ISDIR(status.st_mode)) {
            if (create == BoolFalse || (create != BoolTrue && !askCreate())) {
                m_connected = false;
                return false;
            }
            const cpFolderPtr folder = CreateFolder(m_location);
            if (!folder || folder->Deleted)
                Error::fail(QString()); // already reported
            if (::stat(path.constData(), &status) != 0)
                Error::fail(errorText(errno));
        }
        m_device = status.st_dev;
        m_deviceKnown = true;
        m_umask = currentUmask();
        const long type = fileSystemType(path.constData());
        m_linksCountFolders = linksCountFolders(type);
        m_keepsWhatIsSet = keepsWhatIsSet(type);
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
    m_connected = false;
}

void Connection::checkLocation()
{
    if (!m_deviceKnown)
        return;
    struct stat status;
    if (::stat(FileSystemEx::systemPath(m_location).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        Error::fail(localize(QStringLiteral("The location folder %1 is missing"), {m_location}));
    if (status.st_dev != m_device)
        Error::fail(otherDevice());
}

QString Connection::otherDevice() const
{
    return localize(
        QStringLiteral("The location folder %1 lies on another device than when it was connected; "
                       "is its disk unmounted?"),
        {m_location});
}

Connection::FolderHandle Connection::openFolder(const QString &folderPath)
{
    const bool isLocation = folderPath == m_location;
    const QByteArray path = FileSystemEx::systemPath(folderPath);
    // Links are not followed into folders below the location.
    FolderHandle dir(
        ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isLocation ? 0 : O_NOFOLLOW)));
    if (!dir) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            Error::fail(errorText(error));
        struct stat status;
        if (error == ENOTDIR && ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
            Error::fail(localize(QStringLiteral("It is a symbolic link, which is not followed")));
        // A missing folder is an empty one only while the location itself is in place.
        checkLocation();
        if (isLocation)
            Error::fail(errorText(error));
        return dir;
    }
    if (isLocation && m_deviceKnown) {
        struct stat status;
        const bool examined = ::fstat(dir.fd, &status) == 0;
        const int error = errno;
        if (!examined || status.st_dev != m_device)
            Error::fail(examined ? otherDevice() : errorText(error));
    }
    return dir;
}

bool Connection::statEntry(int folder, const char *name, const QString &folderPath, struct stat &status)
{
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    // An element that can't be examined must not look absent.
    Error::fail(errorText(errno) + QStringLiteral(" (") + FileSystemEx::localPath(folderPath) + u'/' +
                printableName(name) + u')');
}

void Connection::leaveOut(const QString &reason, const QString &folderPath, const char *name, qint32 logType)
{
    QString folder = FileSystemEx::localPath(folderPath);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    logLine(localize(reason, {folder + printableName(name)}), logType);
}

bool Connection::acceptName(const char *name, const QString &folderPath, QString &decoded)
{
    const QByteArrayView bytes(name, qsizetype(std::strlen(name)));
    // Most names are ASCII, which decodes to itself in UTF-8, the file-name encoding here: no
    // decoder, and nothing that could fail the way back.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        decoded = QString::fromLatin1(bytes);
    } else {
        decoded = QString::fromLocal8Bit(bytes);
        if (QFile::encodeName(decoded) != name) {
            leaveOut(QStringLiteral("Left out, the name is not valid in the file-name encoding: %1"),
                     folderPath, name, LogErrors);
            return false;
        }
    }
    if (!FileSystemEx::IsValidFileName(decoded)) {
        leaveOut(QStringLiteral("Left out, the name is not valid: %1"), folderPath, name, LogErrors);
        return false;
    }
    return true;
}

cpFilesPtr Connection::GetFiles(const QString &folderPath)
{
    requireConnection();
    try {
        requireInside(folderPath);
        auto files = std::make_shared<cpFiles>(KeyCompare::Exact);
        const FolderHandle dir = openFolder(folderPath);
        if (!dir)
            return files;
        const int fd = dir.fd;
        const QString prefix = folderPath + u'\\';
        QByteArray folderSystemPath; // made for the first temporary copy met
        // The records are gathered into one block that all of them share, so a listing costs one
        // allocation for its records instead of one each, and the collection is made at its size.
        std::vector<cpFile> found;
        forEachEntry(fd, [&](const char *raw, unsigned char type) {
            if (type == DT_DIR)
                return;
            struct stat status;
            bool examined = false;
            if (type == DT_UNKNOWN) {
                if (!statEntry(fd, raw, folderPath, status) || S_ISDIR(status.st_mode))
                    return;
                examined = true;
            }
            QString name;
            if (!acceptName(raw, folderPath, name))
                return;
            if (!examined && !statEntry(fd, raw, folderPath, status))
                return;
            if (S_ISLNK(status.st_mode)) {
                struct stat target;
                if (::fstatat(fd, raw, &target, 0) != 0) {
                    leaveOut(QStringLiteral("Left out, a link that leads nowhere: %1"), folderPath, raw,
                             LogEvents);
                    return;
                }
                if (S_ISDIR(target.st_mode)) {
                    leaveOut(QStringLiteral("Left out, a link to a folder, which is not followed: %1"),
                             folderPath, raw, LogEvents);
                    return;
                }
                if (!S_ISREG(target.st_mode)) {
                    leaveOut(QStringLiteral("Left out, neither a regular file nor a folder: %1"), folderPath,
                             raw, LogEvents);
                    return;
                }
                status = target;
            } else if (S_ISDIR(status.st_mode)) {
                return;
            } else if (!S_ISREG(status.st_mode)) {
                leaveOut(QStringLiteral("Left out, neither a regular file nor a folder: %1"), folderPath, raw,
                         LogEvents);
                return;
            } else if (QByteArrayView(raw).endsWith(TemporarySuffix)) {
                if (folderSystemPath.isEmpty())
                    folderSystemPath = FileSystemEx::systemPath(folderPath) + '/';
                if (markedTemporary(folderSystemPath + raw)) {
                    leaveOut(QStringLiteral("Left out, the temporary copy of an unfinished write: %1"),
                             folderPath, raw, LogEvents);
                    return;
                }
            }
            cpFile &file = found.emplace_back();
            file.Path = childPath(prefix, name);
            file.Size = status.st_size;
            file.DateModified = DateTime::fromUnixTime(status.st_mtim.tv_sec);
            file.Attributes = FileSystemEx::fileAttributes(name, status.st_mode);
            file.Name = std::move(name);
        });
        const auto block = std::make_shared<std::vector<cpFile>>(std::move(found));
        files->reserve(qsizetype(block->size()));
        for (cpFile &file : *block)
            files->add(file.Name, cpFilePtr(block, &file));
        return files;
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("Error getting files for: %1: %2"),
                             {folderPath, Error::describe(failure)}));
        return nullptr;
    }
}

cpFoldersPtr Connection::GetFolders(const QString &folderPath)
{
    requireConnection();
    try {
        requireInside(folderPath);
        auto folders = std::make_shared<cpFolders>(KeyCompare::Exact);
        const FolderHandle dir = openFolder(folderPath);
        if (!dir)
            return folders;
        const int fd = dir.fd;
        // Where a folder's links count its subfolders, two links mean it has none: most folders of
        // a tree need not be read for their subfolders at all.
        if (m_linksCountFolders) {
            struct stat status;
            if (::fstat(fd, &status) == 0 && status.st_dev == m_device && S_ISDIR(status.st_mode) &&
                status.st_nlink == 2)
                return folders;
        }
        const QString prefix = folderPath + u'\\';
        std::vector<cpFolder> found; // one block for all records, as for files
        forEachEntry(fd, [&](const char *raw, unsigned char type) {
            if (type != DT_DIR && type != DT_UNKNOWN)
                return;
            struct stat status;
            bool examined = false;
            if (type == DT_UNKNOWN) {
                if (!statEntry(fd, raw, folderPath, status) || !S_ISDIR(status.st_mode))
                    return;
                examined = true;
            }
            QString name;
            if (!acceptName(raw, folderPath, name))
                return;
            if (!examined && (!statEntry(fd, raw, folderPath, status) || !S_ISDIR(status.st_mode)))
                return;
            cpFolder &folder = found.emplace_back();
            folder.Path = childPath(prefix, name);
            folder.DateModified = DateTime::fromUnixTime(status.st_mtim.tv_sec);
            folder.Attributes = FileSystemEx::fileAttributes(name, status.st_mode);
            folder.Name = std::move(name);
        });
        const auto block = std::make_shared<std::vector<cpFolder>>(std::move(found));
        folders->reserve(qsizetype(block->size()));
        for (cpFolder &folder : *block)
            folders->add(folder.Name, cpFolderPtr(block, &folder));
        return folders;
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("Error getting sub-folders for: %1: %2"),
                             {folderPath, Error::describe(failure)}));
        return nullptr;
    }
}

bool Connection::lookUp(const QString &path, struct stat &status)
{
    if (::lstat(FileSystemEx::systemPath(path).constData(), &status) == 0)
        return true;
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR)
        Error::fail(errorText(error));
    // Nothing is reported missing from a location that has gone.
    checkLocation();
    return false;
}

cpFilePtr Connection::fileRecord(const QString &filePath)
{
    auto file = std::make_shared<cpFile>();
    const QString name = nameOf(filePath);
    struct stat status;
    bool exists = lookUp(filePath, status);
    if (exists && S_ISLNK(status.st_mode)) {
        // A link to a file stands for that file; one that leads nowhere for no file.
        exists = ::stat(FileSystemEx::systemPath(filePath).constData(), &status) == 0;
        if (!exists && errno != ENOENT && errno != ELOOP)
            Error::fail(errorText(errno));
    }
    if (!exists || S_ISDIR(status.st_mode)) {
        file->Build(filePath, name, 0, DateTime(), 0, true);
        return file;
    }
    if (!S_ISREG(status.st_mode))
        Error::fail(localize(QStringLiteral("It is not a regular file")));
    file->Build(filePath, name, status.st_size, DateTime::fromUnixTime(status.st_mtim.tv_sec),
                FileSystemEx::fileAttributes(name, status.st_mode));
    file->Identity = {quint64(status.st_dev), quint64(status.st_ino)};
    file->Mode = status.st_mode & 07777;
    return file;
}

cpFilePtr Connection::GetFile(const QString &filePath)
{
    try {
        requireInside(filePath);
        return fileRecord(filePath);
    } catch (const std::exception &failure) {
        ReportError(
            localize(QStringLiteral("Error getting file: %1: %2"), {filePath, Error::describe(failure)}));
        return nullptr;
    }
}

cpFolderPtr Connection::folderRecord(const QString &folderPath)
{
    auto folder = std::make_shared<cpFolder>();
    const QString name = nameOf(folderPath);
    struct stat status;
    bool exists;
    if (folderPath == m_location) {
        // The location itself may be reached through a link the user chose.
        exists = ::stat(FileSystemEx::systemPath(folderPath).constData(), &status) == 0;
        if (!exists && errno != ENOENT && errno != ENOTDIR)
            Error::fail(errorText(errno));
    } else {
        exists = lookUp(folderPath, status);
        if (exists && S_ISLNK(status.st_mode))
            Error::fail(localize(QStringLiteral("It is a symbolic link, which is not followed")));
    }
    if (!exists || !S_ISDIR(status.st_mode)) {
        folder->Build(folderPath, name, DateTime(), 0, true);
        return folder;
    }
    folder->Build(folderPath, name, DateTime::fromUnixTime(status.st_mtim.tv_sec),
                  FileSystemEx::fileAttributes(name, status.st_mode));
    folder->Identity = {quint64(status.st_dev), quint64(status.st_ino)};
    return folder;
}

cpFolderPtr Connection::GetFolder(const QString &folderPath)
{
    try {
        requireInside(folderPath);
        return folderRecord(folderPath);
    } catch (const std::exception &failure) {
        ReportError(
            localize(QStringLiteral("Error getting folder: %1: %2"), {folderPath, Error::describe(failure)}));
        return nullptr;
    }
}

cpFolderPtr Connection::CreateFolder(const QString &folderPath)
{
    auto folder = std::make_shared<cpFolder>();
    folder->Path = folderPath;
    folder->Name = nameOf(folderPath);
    try {
        requireInside(folderPath);
        if (!FileSystemEx::IsValidPathName(folderPath) ||
            (folder->Name != u"/" && !FileSystemEx::IsValidFileName(folder->Name)))
            Error::fail(localize(QStringLiteral("The name '%1' is not valid"), {folder->Name}));
        const QByteArray path = FileSystemEx::systemPath(folderPath);
        struct stat status;
        if (::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
            Error::fail(localize(QStringLiteral("It is a symbolic link, which is not followed")));
        folder->Deleted = !m_fsx.CreateFolder(folderPath);
        if (folder->Deleted)
            Error::fail(m_fsx.LastError());
        if (::stat(path.constData(), &status) == 0)
            folder->DateModified = DateTime::fromUnixTime(status.st_mtim.tv_sec);
        return folder;
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("Error creating folder: '%1'  %2"),
                             {folderPath, Error::describe(failure)}));
        return nullptr;
    }
}

bool Connection::DeleteFile(cpFile &file, qint32 options)
{
    const QByteArray path = FileSystemEx::systemPath(file.Path);
    bool done = true;
    try {
        requireInside(file.Path);
        struct stat status;
        if (::lstat(path.constData(), &status) != 0)
            Error::fail(errorText(errno));
        if (S_ISDIR(status.st_mode))
            Error::fail(localize(QStringLiteral("It is a folder")));
        // A link goes, never what it leads to.
        if (m_fsx.ShellDelete(file.Path, (options & DeleteToBin) != 0) != ShellCompleted)
            Error::fail(m_fsx.LastError());
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("An error occurred while deleting file: %1: %2"),
                             {file.Path, Error::describe(failure)}));
        done = false;
    }
    file.Deleted = !present(path);
    return done;
}

bool Connection::DeleteFolder(cpFolder &folder, qint32 options)
{
    const QByteArray path = FileSystemEx::systemPath(folder.Path);
    bool done = true;
    try {
        requireInside(folder.Path);
        struct stat status;
        if (::lstat(path.constData(), &status) != 0)
            Error::fail(errorText(errno));
        if (options & DeleteOnlyEmpty) {
            // Whatever is left in the folder stays, and so does the folder.
            if (::rmdir(path.constData()) != 0)
                Error::fail(errorText(errno));
        } else {
            if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))
                Error::fail(localize(QStringLiteral("It is not a folder")));
            // A link goes, never what it leads to; links inside are not followed either.
            if (m_fsx.ShellDelete(folder.Path, (options & DeleteToBin) != 0) != ShellCompleted)
                Error::fail(m_fsx.LastError());
        }
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("An error occurred while deleting folder: %1: %2"),
                             {folder.Path, Error::describe(failure)}));
        done = false;
    }
    folder.Deleted = !present(path);
    return done;
}

QString Connection::rename(const QString &path, const QString &newName, bool folder)
{
    requireInside(path);
    if (!FileSystemEx::IsValidFileName(newName))
        Error::fail(localize(QStringLiteral("The name '%1' is not valid"), {newName}));
    const QByteArray from = FileSystemEx::systemPath(path);
    struct stat status;
    if (::lstat(from.constData(), &status) != 0)
        Error::fail(errorText(errno));
    if (folder && !S_ISDIR(status.st_mode))
        Error::fail(localize(QStringLiteral("It is not a folder")));
    if (!folder && S_ISDIR(status.st_mode))
        Error::fail(localize(QStringLiteral("It is a folder")));
    const QString newPath =
        path.left(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1) + newName;
    const QByteArray to = FileSystemEx::systemPath(newPath);
    // Renaming onto an existing name must not replace what is there.
    if (const int error = renameExclusive(from.constData(), to.constData()))
        Error::fail(errorText(error));
    return newPath;
}

cpFilePtr Connection::RenameFile(cpFile &file, const QString &newName)
{
    try {
        const cpFilePtr renamed = fileRecord(rename(file.Path, newName, false));
        file.Deleted = !present(FileSystemEx::systemPath(file.Path));
        return renamed;
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("Error renaming file: %1 to: %2: %3"),
                             {file.Path, newName, Error::describe(failure)}));
        return nullptr;
    }
}

cpFolderPtr Connection::RenameFolder(cpFolder &folder, const QString &newName)
{
    try {
        const cpFolderPtr renamed = folderRecord(rename(folder.Path, newName, true));
        folder.Deleted = !present(FileSystemEx::systemPath(folder.Path));
        return renamed;
    } catch (const std::exception &failure) {
        ReportError(localize(QStringLiteral("Error renaming folder: %1 to: %2: %3"),
                             {folder.Path, newName, Error::describe(failure)}));
        return nullptr;
    }
}

bool Connection::OpenFile(cFileStream &stream)
{
    requireConnection();
    stream.Handle = -1;
    const QString path = stream.File ? stream.File->Path : QString();
    try {
        if (!stream.File)
            Error::fail(localize(QStringLiteral("No file is given")));
        requireInside(path);
        if (stream.Mode == FileStreamRead) {
            // The size now, as opening checked it, not at listing: a file that grew since is
            // copied whole. Its permission bits and identity come with it, also where the record
            // came from a cached listing.
            FileSystemEx::OpenedFile opened;
            const qint32 handle =
                m_fsx.OpenFileStream(path, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ, opened);
            if (handle == -1)
                Error::fail(m_fsx.LastError());
            stream.Handle = handle;
            stream.File->Size = opened.size;
            stream.File->Mode = opened.mode;
            stream.File->Identity = opened.identity;
        } else {
            // The buffer is at hand before the file exists, so nothing fails once it is made.
            WriteBehind &writes = m_writes[spareWrites()];
            writes.temporary = temporaryPath(path);
            const int handle = createTemporary(writes.temporary);
            stream.Handle = handle;
            writes.fd = handle;
            writes.used = 0;
            // The file this write will replace: the host compares its identity with the source's,
            // and a replaced file keeps its permission bits.
            writes.replacedMode = -1;
            struct stat target;
            if (!stream.File->Deleted && ::stat(FileSystemEx::systemPath(path).constData(), &target) == 0 &&
                S_ISREG(target.st_mode)) {
                writes.replacedMode = qint32(target.st_mode & 07777);
                stream.File->Identity = {quint64(target.st_dev), quint64(target.st_ino)};
            }
        }
        return true;
    } catch (const std::exception &failure) {
        if (stream.Handle != -1)
            closeHandle(stream);
        ReportError(QStringLiteral("OpenFile: ") + localize(QStringLiteral("Error opening file '%1': %2"),
                                                            {path, Error::describe(failure)}));
        return false;
    }
}

int Connection::createTemporary(const QByteArray &temporary)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(temporary.constData(), flags, 0666);
    int error = errno;
    // A temporary copy that a killed run of ours left behind goes; anything else of that name is
    // someone else's and stays.
    if (fd < 0 && error == EEXIST && abandonedTemporary(temporary) && ::unlink(temporary.constData()) == 0) {
        fd = ::open(temporary.constData(), flags, 0666);
        error = errno;
    }
    if (fd < 0) {
        if (error == EEXIST)
            Error::fail(localize(QStringLiteral("The file '%1' is in the way of the temporary copy and is left "
                                                "as it is; remove it if it is a leftover"),
                                 {QFile::decodeName(temporary)}));
        Error::fail(errorText(error));
    }
    // Where the file system keeps no user attributes the copy stays unmarked, and a leftover of it
    // is treated as someone else's. The lock, held till the descriptor closes, tells a writer that
    // lives (in any process) from a killed one.
    const QByteArrayView name = nameOfPath(temporary);
    ::fsetxattr(fd, TemporaryMark, name.data(), size_t(name.size()), 0);
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

size_t Connection::spareWrites()
{
    for (size_t i = 0; i < m_writes.size(); ++i)
        if (m_writes[i].fd == -1)
            return i;
    WriteBehind &added = m_writes.emplace_back();
    added.data.reset(static_cast<char *>(std::aligned_alloc(PageSize, size_t(WriteChunk))));
    if (!added.data) {
        m_writes.pop_back();
        throw std::bad_alloc();
    }
    return m_writes.size() - 1;
}

Connection::WriteBehind *Connection::writesOf(int fd)
{
    for (WriteBehind &writes : m_writes)
        if (writes.fd == fd)
            return &writes;
    return nullptr;
}

void Connection::flushWrites(WriteBehind &writes)
{
    const qint64 size = std::exchange(writes.used, 0);
    if (size == 0)
        return;
    qint32 written = 0;
    if (!m_fsx.WriteFileStream(writes.fd, QByteArray::fromRawData(writes.data.get(), size), qint32(size),
                               written))
        Error::fail(m_fsx.LastError());
    if (written != size)
        Error::fail(QStringLiteral("Written bytes not matching"));
}

bool Connection::WriteFile(cFileStream &stream, const char *buffer)
{
    try {
        WriteBehind *writes = stream.Handle == -1 ? nullptr : writesOf(qint32(stream.Handle));
        if (!writes)
            Error::fail(QStringLiteral("The file is not open for writing"));
        // A chunk that fills is written at once, so a failure surfaces on the block that filled it.
        const qint64 size = stream.BufferSize();
        for (qint64 done = 0; done < size;) {
            const qint64 part = std::min(WriteChunk - writes->used, size - done);
            std::memcpy(writes->data.get() + writes->used, buffer + done, size_t(part));
            writes->used += part;
            done += part;
            if (writes->used == WriteChunk)
                flushWrites(*writes);
        }
        return true;
    } catch (const std::exception &failure) {
        ReportError(QStringLiteral("WriteFile: ") + localize(QStringLiteral("Error writing to file '%1': %2"),
                                                             {stream.File->Path, Error::describe(failure)}));
        return false;
    }
}

void Connection::failChangedSize(const cFileStream &stream, qint64 readSoFar)
{
    struct stat status;
    const qint64 now = ::fstat(qint32(stream.Handle), &status) == 0 ? qint64(status.st_size) : readSoFar;
    Error::fail(localize(QStringLiteral("The file changed its size from %1 to %2 bytes while it was read"),
                         {stream.File->Size, std::max(now, readSoFar)}));
}

bool Connection::ReadFile(cFileStream &stream, char *buffer)
{
    try {
        const qint32 size = stream.BufferSize();
        const qint32 handle = qint32(stream.Handle);
        qint64 read = 0;
        // A file that grew while it was read would be copied short: its last block is read so
        // that the read tells.
        if (stream.Position + size >= stream.File->Size) {
            read = readToEnd(handle, buffer, size);
            if (read < 0)
                Error::fail(errorText(errno));
            if (read > size)
                failChangedSize(stream, stream.Position + read);
        } else {
            qint32 count = 0;
            if (!m_fsx.ReadFileStream(handle, buffer, size, count))
                Error::fail(m_fsx.LastError());
            read = count;
        }
        if (read != size)
            Error::fail(QStringLiteral("Number of read bytes not matching"));
        return true;
    } catch (const std::exception &failure) {
        ReportError(QStringLiteral("ReadFile: ") +
                    localize(QStringLiteral("Error reading from file '%1': %2"),
                             {stream.File->Path, Error::describe(failure)}));
        return false;
    }
}

bool Connection::SeekFile(cFileStream &, qint64)
{
    return false;
}

void Connection::closeHandle(cFileStream &stream)
{
    const qint32 handle = qint32(stream.Handle);
    stream.Handle = -1;
    if (!m_fsx.CloseFileStream(handle))
        Error::fail(m_fsx.LastError());
}

void Connection::closeRead(cFileStream &stream)
{
    // A read of the last block checked the size already; only an empty file was never read, and
    // asking it for a byte tells whether it grew.
    if (stream.File->Size == 0) {
        const qint64 read = readToEnd(qint32(stream.Handle), nullptr, 0);
        if (read < 0)
            Error::fail(errorText(errno));
        if (read > 0)
            failChangedSize(stream, read);
    }
    closeHandle(stream);
}

cpFilePtr Connection::closeWrite(cFileStream &stream)
{
    cpFile &file = *stream.File;
    const qint32 handle = qint32(stream.Handle);
    WriteBehind *writes = writesOf(handle);
    if (!writes)
        Error::fail(QStringLiteral("The file is not open for writing"));
    const QByteArray temporary = writes->temporary;
    struct stat own;
    if (::fstat(handle, &own) != 0)
        Error::fail(errorText(errno));
    // Only the file this stream created is ours to change, move or delete; one put in its place
    // meanwhile is someone else's.
    const auto stillOurs = [&temporary, &own] {
        struct stat now;
        return ::lstat(temporary.constData(), &now) == 0 && now.st_dev == own.st_dev &&
               now.st_ino == own.st_ino;
    };
    const auto removeTemporary = [&] {
        if (stillOurs())
            ::unlink(temporary.constData());
    };
    if (stream.Status & FileStreamCanceled) {
        try {
            closeHandle(stream);
        } catch (...) {
            // Discarded anyway.
        }
        removeTemporary();
        return nullptr;
    }
    try {
        // What is still gathered goes out first: a later write would move the date set below.
        const qint64 size = own.st_size + writes->used;
        flushWrites(*writes);
        if (!file.DateModified.isZero() && !m_fsx.SetOpenFileDate(handle, file.DateModified))
            Error::fail(m_fsx.LastError());
        // A file written in place of another keeps that file's permissions; a new one takes the
        // source's within the umask, as cp does (0666 within the umask where they are unknown).
        // Then the attributes asked for act on them; one change, on the open file. A record
        // marked deleted is a new file: nothing may be replaced.
        const QByteArray target = FileSystemEx::systemPath(file.Path);
        const bool creating = file.Deleted;
        quint32 mode = writes->replacedMode >= 0 ? quint32(writes->replacedMode)
                                                 : (file.Mode ? file.Mode & 0777 : 0666) & ~m_umask;
        if (file.Attributes > 0)
            mode = FileSystemEx::attributeMode(mode, file.Attributes);
        if (mode != (own.st_mode & 07777) && ::fchmod(handle, mode_t(mode)) != 0)
            Error::fail(errorText(errno));
        closeHandle(stream);
        if (!stillOurs())
            Error::fail(localize(QStringLiteral("The temporary copy '%1' was replaced by another file"),
                                 {QFile::decodeName(temporary)}));
        // One step: the old content stays in place until the new one takes its name. A file that
        // took the name of a new one since it was listed is someone else's and stays.
        if (creating) {
            if (const int error = renameExclusive(temporary.constData(), target.constData()))
                Error::fail(error == EEXIST ? localize(QStringLiteral("A file of that name appeared "
                                                                      "meanwhile and is left as it is"))
                                            : errorText(error));
        } else if (::rename(temporary.constData(), target.constData()) != 0) {
            Error::fail(errorText(errno));
        }
        // The record from what was written and set, where the file system keeps that as it was set
        // (the temporary file's device is the location's); elsewhere the caller asks for it.
        if (!m_keepsWhatIsSet || own.st_dev != m_device || file.DateModified.isZero())
            return nullptr;
        auto written = std::make_shared<cpFile>();
        const QString name = nameOf(file.Path);
        written->Build(file.Path, name, size, DateTime::fromUnixTime(file.DateModified.toUnixTime()),
                       FileSystemEx::fileAttributes(name, S_IFREG | mode));
        return written;
    } catch (...) {
        removeTemporary();
        throw;
    }
}

bool Connection::CloseFile(cFileStream &stream)
{
    const bool writing = stream.Mode == FileStreamWrite;
    // Whatever becomes of the file, its buffer is free for the next stream (and unwritten blocks
    // of a cancelled or failed stream go with it).
    struct FreeWrites
    {
        WriteBehind *writes;
        ~FreeWrites()
        {
            if (writes) {
                writes->fd = -1;
                writes->used = 0;
            }
        }
    } const freeWrites{writing && stream.Handle != -1 ? writesOf(qint32(stream.Handle)) : nullptr};
    cpFilePtr written;
    try {
        if (writing)
            written = closeWrite(stream);
        else
            closeRead(stream);
    } catch (const std::exception &failure) {
        if (stream.Handle != -1) {
            m_fsx.CloseFileStream(qint32(stream.Handle));
            stream.Handle = -1;
        }
        ReportError(QStringLiteral("CloseFile: ") + localize(QStringLiteral("Error closing file '%1': %2"),
                                                             {stream.File->Path, Error::describe(failure)}));
        if (writing)
            if (const cpFilePtr fresh = GetFile(stream.File->Path))
                stream.File = fresh;
        return false;
    }
    if (writing) {
        if (!written)
            written = GetFile(stream.File->Path);
        if (written)
            stream.File = std::move(written);
    }
    return true;
}

void Connection::ClearFolderCache(const QString &, bool)
{
    // No listing cache: every listing reads the disk.
}

QList<ElementIdentity> Connection::FolderIdentities(const QString &folderPath)
{
    try {
        requireInside(folderPath);
        // A folder not made yet lies where its nearest existing parent lies.
        QByteArray path = FileSystemEx::systemPath(folderPath);
        FolderHandle folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (!folder) {
            const int error = errno;
            const qsizetype cut = path.lastIndexOf('/');
            if ((error != ENOENT && error != ENOTDIR) || cut < 0 || path == "/")
                Error::fail(errorText(error));
            path.truncate(std::max<qsizetype>(cut, 1));
            folder = FolderHandle(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        // Up through "..", as the file system links the folders, to the root, whose ".." is itself.
        QList<ElementIdentity> chain;
        for (;;) {
            struct stat status;
            if (::fstat(folder.fd, &status) != 0)
                Error::fail(errorText(errno));
            const ElementIdentity identity{quint64(status.st_dev), quint64(status.st_ino)};
            if (!chain.isEmpty() && chain.back() == identity)
                return chain;
            chain.append(identity);
            folder = FolderHandle(::openat(folder.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!folder)
                Error::fail(errorText(errno));
        }
    } catch (const std::exception &failure) {
        ReportError(
            localize(QStringLiteral("Error getting folder: %1: %2"), {folderPath, Error::describe(failure)}));
        return {};
    }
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
