#include "plugins/filesystem/FolderReader.h"

#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "engine/storage/FileSystemEx.h"
#include "plugins/filesystem/FileWriter.h"
#include "plugins/filesystem/MountTable.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zaltor::fs {

namespace {

bool isDotName(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Calls visit(name, type) for each entry of an open folder but "." and "..", read in large blocks
// straight from the system: no buffer is allocated per folder. Fails between blocks once stop is set.
template <typename Visit> void forEachEntry(int folder, const std::atomic<bool> *stop, Visit &&visit)
{
    alignas(dirent64) char buffer[32768];
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            Error::fail(QStringLiteral("Stopped"));
        const ssize_t size = ::getdents64(folder, buffer, sizeof buffer);
        if (size < 0)
            Error::fail(FileSystemEx::errorText(errno));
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

// The entry's own status (links not followed); false when it vanished meanwhile.
bool statEntry(int folder, const char *name, const QString &folderPath, struct stat &status)
{
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    // An element that can't be examined must not look absent.
    Error::fail(FileSystemEx::errorText(errno) + QStringLiteral(" (") + FileSystemEx::localPath(folderPath) +
                u'/' + printableName(name) + u')');
}

// What an entry of a folder is, as the listings take it, looked at without following a link: a
// file, a link in a file's place (status then the file's it leads to), a folder, or a name left
// out with the reason; gone where it vanished meanwhile.
struct Examined
{
    enum Kind { Gone, File, LinkedFile, Folder, LeftOut } kind;
    const char *reason = nullptr;
    bool leadsNowhere = false;
};

Examined examine(int folder, const char *name, const QString &folderPath, struct stat &status)
{
    if (!statEntry(folder, name, folderPath, status))
        return {Examined::Gone};
    if (S_ISDIR(status.st_mode))
        return {Examined::Folder};
    if (S_ISREG(status.st_mode))
        return {Examined::File};
    if (!S_ISLNK(status.st_mode))
        return {Examined::LeftOut, QT_TR_NOOP("Left out, neither a regular file nor a folder: %1")};
    struct stat target;
    if (::fstatat(folder, name, &target, 0) != 0)
        return {Examined::LeftOut, QT_TR_NOOP("Left out, a link that leads nowhere: %1"), true};
    if (S_ISDIR(target.st_mode))
        return {Examined::LeftOut, QT_TR_NOOP("Left out, a link to a folder, which is not followed: %1")};
    if (!S_ISREG(target.st_mode))
        return {Examined::LeftOut, QT_TR_NOOP("Left out, neither a regular file nor a folder: %1")};
    status = target;
    return {Examined::LinkedFile};
}

// The records of a listing in one block that all of them share, so a listing costs one allocation
// for its records instead of one each, and the collection made at its size.
template <typename Record> auto sharedRecords(std::vector<Record> &&found)
{
    auto records = std::make_shared<Collection<std::shared_ptr<Record>>>(KeyCompare::Exact);
    const auto block = std::make_shared<std::vector<Record>>(std::move(found));
    records->reserve(qsizetype(block->size()));
    for (Record &record : *block)
        records->add(record.Name, std::shared_ptr<Record>(block, &record));
    return records;
}

} // namespace

FolderReader::FolderReader(Localize localize, Log log)
    : m_localize(std::move(localize))
    , m_log(std::move(log))
{}

void FolderReader::setLocation(const QString &location)
{
    m_location = location;
    m_place.setLocation(location);
}

void FolderReader::connected(quint64 device, long fileSystemType, bool listing, FileSystemTable disks)
{
    m_place.connected(device, listing, std::move(disks));
    m_linksCountFolders = linksCountFolders(fileSystemType);
    // The disks mounted below the location lie where they lie now, until a listing tells.
    const QByteArray location = FileSystemEx::systemPath(m_location);
    m_devices.reset(location, device);
    char resolved[PATH_MAX];
    if (!::realpath(location.constData(), resolved))
        return;
    const qsizetype real = qsizetype(std::strlen(resolved));
    for (const QByteArray &point : MountTable::current()->pointsBelow(resolved)) {
        struct stat status;
        if (::stat(point.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            m_devices.listed(location + point.mid(real), quint64(status.st_dev));
    }
}

void FolderReader::checkLocation() const
{
    if (m_place.where() != LocationFolder::Where::InPlace)
        throw ListingFailure(m_place.gone());
}

bool FolderReader::locationInPlace() const
{
    try {
        checkLocation();
        return true;
    } catch (const ListingFailure &) {
        return false;
    }
}

QString FolderReader::made(const ListingText &text) const
{
    return text.translate ? m_localize(text.text, text.values) : text.text;
}

Descriptor FolderReader::openFolder(const QString &folderPath, struct stat &status) const
{
    status = {};
    // The bare folder a disk not mounted leaves is never listed for the location.
    if (m_place.diskUnmounted())
        throw ListingFailure(m_place.gone());
    const bool isLocation = folderPath == m_location;
    const QByteArray path = FileSystemEx::systemPath(folderPath);
    // Links are not followed below the location, neither into the folder nor on its way.
    Descriptor dir;
    if (const int error = m_place.openFolder(path, O_RDONLY, dir)) {
        if (error == ELOOP && m_place.firstLink(path) == path)
            throw ListingFailure({QStringLiteral("It is a symbolic link, which is not followed"), {}});
        if (error != ENOENT && error != ENOTDIR)
            m_place.fail(error, path);
        // A missing folder is an empty one only while the location itself is in place.
        checkLocation();
        if (isLocation)
            Error::fail(FileSystemEx::errorText(error));
        return dir;
    }
    if (::fstat(dir.get(), &status) != 0)
        Error::fail(FileSystemEx::errorText(errno));
    if (isLocation && !m_place.onItsDevice(quint64(status.st_dev)))
        throw ListingFailure(m_place.gone());
    return dir;
}

void FolderReader::leaveOut(const QString &reason, const QString &folderPath, const char *name,
                            qint32 logType, Lines &lines) const
{
    QString folder = FileSystemEx::localPath(folderPath);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    lines.emplace_back(ListingText{reason, {folder + printableName(name)}}, logType);
}

bool FolderReader::acceptName(const char *name, const QString &folderPath, QString &decoded,
                              Lines &lines) const
{
    const QByteArrayView bytes(name, qsizetype(std::strlen(name)));
    // Most names are printable ASCII, which decodes to itself in UTF-8, the file-name encoding
    // here: no decoder, nothing that could fail the way back, and no character a name can't hold
    // ("." and ".." never come here).
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F && c != '\\'; })) {
        decoded = QString::fromLatin1(bytes);
        return true;
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        decoded = QString::fromLatin1(bytes);
    } else {
        decoded = QString::fromLocal8Bit(bytes);
        if (QFile::encodeName(decoded) != name) {
            leaveOut(QStringLiteral("Left out, the name is not valid in the file-name encoding: %1"),
                     folderPath, name, LogErrors, lines);
            return false;
        }
    }
    if (!FileSystemEx::IsValidFileName(decoded)) {
        leaveOut(QStringLiteral("Left out, the name is not valid: %1"), folderPath, name, LogErrors, lines);
        return false;
    }
    return true;
}

template <typename Records>
Records FolderReader::deliverListing(const QString &folderPath, Listing<Records> &&listing)
{
    for (const auto &[text, logType] : listing.lines)
        m_log(made(text), logType);
    if (listing.failure)
        fail(*listing.failure, made(*listing.failure));
    if (listing.device) {
        const QByteArray path = FileSystemEx::systemPath(folderPath);
        if (m_placesHeld && listing.device != m_devices.of(path)) {
            const ListingText elsewhere = LocationFolder::elsewhere(path, path);
            fail(elsewhere, made(elsewhere));
        }
        m_devices.listed(path, listing.device);
    }
    return std::move(listing.records);
}

cpFilesPtr FolderReader::deliver(const QString &folderPath, FileListing &&listing)
{
    return deliverListing(folderPath, std::move(listing));
}

cpFoldersPtr FolderReader::deliver(const QString &folderPath, FolderListing &&listing)
{
    return deliverListing(folderPath, std::move(listing));
}

namespace {

// Reads with read(listing), keeping what it logs and its failure in the listing.
template <typename Records, typename Read> Listing<Records> keep(Read &&read)
{
    Listing<Records> listing;
    listing.madeOn = std::this_thread::get_id();
    try {
        listing.records = read(listing);
    } catch (const ListingFailure &failure) {
        listing.failure = failure.text;
    } catch (const std::exception &failure) {
        listing.failure = ListingText{Error::describe(failure), {}, false};
    }
    return listing;
}

} // namespace

FileListing FolderReader::listFiles(const QString &folderPath, const std::atomic<bool> *stop) const
{
    return keep<cpFilesPtr>(
        [&](FileListing &listing) { return readFiles(folderPath, stop, listing.lines, listing.device); });
}

FolderListing FolderReader::listFolders(const QString &folderPath, const std::atomic<bool> *stop,
                                        const QStringList *filesLeftOut) const
{
    return keep<cpFoldersPtr>(
        [&](FolderListing &listing) {
            return readFolders(folderPath, stop, filesLeftOut, listing.lines, listing.device);
        });
}

QStringList FolderReader::leftOutNames(const FileListing &listing)
{
    QStringList names;
    if (listing.records)
        for (const cpFilePtr &file : *listing.records)
            if (file->LeftOut)
                names.append(file->Name);
    return names;
}

cpFilesPtr FolderReader::files(const QString &folderPath)
{
    return deliver(folderPath, listFiles(folderPath));
}

cpFoldersPtr FolderReader::folders(const QString &folderPath)
{
    return deliver(folderPath, listFolders(folderPath));
}

cpFilesPtr FolderReader::readFiles(const QString &folderPath, const std::atomic<bool> *stop, Lines &lines,
                                   quint64 &device) const
{
    struct stat folder;
    const Descriptor dir = openFolder(folderPath, folder);
    device = quint64(folder.st_dev);
    if (!dir)
        return std::make_shared<cpFiles>(KeyCompare::Exact);
    const int fd = dir.get();
    std::vector<cpFile> found;
    // Room for a folder of a hundred files or so without moving the records as it fills.
    found.reserve(128);
    forEachEntry(fd, stop, [&](const char *raw, unsigned char type) {
        if (type == DT_DIR)
            return;
        struct stat status;
        const Examined entry = examine(fd, raw, folderPath, status);
        if (entry.kind == Examined::Gone || entry.kind == Examined::Folder)
            return;
        QString name;
        if (!acceptName(raw, folderPath, name, lines))
            return;
        if (entry.kind == Examined::LeftOut) {
            leaveOut(QString::fromLatin1(entry.reason), folderPath, raw, LogEvents, lines);
            // The host keeps the other side's element of the name.
            cpFile &file = found.emplace_back();
            file.Path = EnginePath::join(folderPath, name);
            file.Name = std::move(name);
            file.LeftOut = true;
            file.LeadsNowhere = entry.leadsNowhere;
            return;
        }
        if (entry.kind == Examined::File && QByteArrayView(raw).endsWith(FileWriter::TemporarySuffix)) {
            // A killed run's copy goes, else no write may ever come to take it away (its file
            // may be gone from the source); a live write's copy stays out of the listing.
            if (FileWriter::removeAbandoned(fd, raw)) {
                leaveOut(QStringLiteral("Removed the temporary copy of a write that never finished: %1"),
                         folderPath, raw, LogEvents, lines);
                return;
            }
            if (FileWriter::markedTemporary(fd, raw)) {
                leaveOut(QStringLiteral("Left out, the temporary copy of an unfinished write: %1"),
                         folderPath, raw, LogEvents, lines);
                return;
            }
        }
        cpFile &file = found.emplace_back();
        file.Path = EnginePath::join(folderPath, name);
        file.Size = status.st_size;
        file.DateModified = DateTime::fromUnixTime(status.st_mtim.tv_sec);
        file.Attributes = FileSystemEx::fileAttributes(name, status.st_mode) |
                          (entry.kind == Examined::LinkedFile ? FileSystemEx::AttributeReparsePoint : 0);
        file.Name = std::move(name);
    });
    return sharedRecords(std::move(found));
}

cpFoldersPtr FolderReader::readFolders(const QString &folderPath, const std::atomic<bool> *stop,
                                       const QStringList *filesLeftOut, Lines &lines, quint64 &device) const
{
    struct stat own;
    const Descriptor dir = openFolder(folderPath, own);
    device = quint64(own.st_dev);
    if (!dir)
        return std::make_shared<cpFolders>(KeyCompare::Exact);
    const int fd = dir.get();
    const FileSystemTable &disks = m_place.disks();
    std::vector<cpFolder> found;
    const auto leftOut = [&](QString &&name, bool counted = false) {
        cpFolder &folder = found.emplace_back();
        folder.Path = EnginePath::join(folderPath, name);
        folder.Name = std::move(name);
        folder.LeftOut = true;
        folder.LeftOutCounted = counted;
    };
    // Where a folder's links count its subfolders, two links mean it has none: most folders of a
    // tree need not be read for their subfolders at all, where the listing of their files just
    // named what they leave out.
    if (m_linksCountFolders && filesLeftOut && m_place.onItsDevice(device) && own.st_nlink == 2) {
        for (QString name : *filesLeftOut)
            leftOut(std::move(name));
        return sharedRecords(std::move(found));
    }
    forEachEntry(fd, stop, [&](const char *raw, unsigned char type) {
        if (type == DT_REG)
            return;
        struct stat status;
        const Examined entry = examine(fd, raw, folderPath, status);
        if (entry.kind != Examined::Folder && entry.kind != Examined::LeftOut)
            return;
        // The listing of the files tells what it leaves out.
        Lines untold;
        QString name;
        if (!acceptName(raw, folderPath, name, entry.kind == Examined::Folder ? lines : untold))
            return;
        if (entry.kind == Examined::LeftOut) {
            leftOut(std::move(name));
            return;
        }
        // Nor the bare folder of a disk not mounted inside the location; the other side's element
        // of the name is kept. Its line counts it.
        if (disks.namesInside() && disks.unmountedInside(FileSystemEx::systemPath(folderPath) + '/' + raw)) {
            lines.emplace_back(ListingText{QStringLiteral(QT_TR_NOOP("Left out, %2 names it as a mount point, but "
                                                                     "nothing is mounted there; is its disk plugged "
                                                                     "in and mounted?: %1")),
                                           {FileSystemEx::localPath(EnginePath::join(folderPath, name)),
                                            QFile::decodeName(FileSystemTable::path())}},
                               LogErrors);
            leftOut(std::move(name), true);
            return;
        }
        cpFolder &folder = found.emplace_back();
        folder.Path = EnginePath::join(folderPath, name);
        folder.DateModified = DateTime::fromUnixTime(status.st_mtim.tv_sec);
        folder.Attributes = FileSystemEx::fileAttributes(name, status.st_mode);
        folder.Name = std::move(name);
    });
    // In name order, whatever order the file system keeps: both sides of a root are then walked and
    // read ahead in the same order.
    std::sort(found.begin(), found.end(), [](const cpFolder &a, const cpFolder &b) { return a.Name < b.Name; });
    return sharedRecords(std::move(found));
}

bool FolderReader::lookUp(const QString &path, struct stat &status, bool followLink)
{
    const QByteArray systemPath = FileSystemEx::systemPath(path);
    Descriptor parent;
    QByteArrayView name;
    int error = m_place.openParent(systemPath, parent, name);
    if (error == ELOOP)
        m_place.fail(error, systemPath);
    if (!error && ::fstatat(parent.get(), name.data(), &status, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (!error)
        error = errno;
    // A link that leads nowhere, or round in a circle, leads to nothing.
    if (followLink && (error == ENOENT || error == ELOOP))
        return false;
    if (error != ENOENT && error != ENOTDIR)
        Error::fail(FileSystemEx::errorText(error));
    // Nothing is reported missing from a location that has gone.
    checkLocation();
    return false;
}

cpFilePtr FolderReader::fileRecord(const QString &filePath)
{
    auto file = std::make_shared<cpFile>();
    const QString name = FileSystemEx::elementName(filePath);
    struct stat status;
    bool exists = lookUp(filePath, status, false);
    // A link to a file stands for that file; one that leads nowhere for no file.
    const bool linked = exists && S_ISLNK(status.st_mode);
    if (linked)
        exists = lookUp(filePath, status, true);
    if (!exists || S_ISDIR(status.st_mode)) {
        file->Build(filePath, name, 0, DateTime(), 0, true);
        return file;
    }
    if (!S_ISREG(status.st_mode))
        Error::fail(m_localize(QStringLiteral("It is not a regular file"), {}));
    file->Build(filePath, name, status.st_size, DateTime::fromUnixTime(status.st_mtim.tv_sec),
                FileSystemEx::fileAttributes(name, status.st_mode) |
                    (linked ? FileSystemEx::AttributeReparsePoint : 0));
    file->Identity = {quint64(status.st_dev), quint64(status.st_ino)};
    file->Mode = status.st_mode & 07777;
    return file;
}

cpFolderPtr FolderReader::folderRecord(const QString &folderPath)
{
    auto folder = std::make_shared<cpFolder>();
    const QString name = FileSystemEx::elementName(folderPath);
    struct stat status;
    bool exists;
    if (folderPath == m_location) {
        // The location itself may be reached through a link the user chose.
        exists = ::stat(FileSystemEx::systemPath(folderPath).constData(), &status) == 0;
        if (!exists && errno != ENOENT && errno != ENOTDIR)
            Error::fail(FileSystemEx::errorText(errno));
    } else {
        exists = lookUp(folderPath, status, false);
        if (exists && S_ISLNK(status.st_mode))
            Error::fail(m_localize(QStringLiteral("It is a symbolic link, which is not followed"), {}));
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

QList<ElementIdentity> FolderReader::identities(const QString &folderPath)
{
    // A folder not made yet lies where its nearest existing parent lies.
    QByteArray path = FileSystemEx::systemPath(folderPath);
    Descriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (!folder) {
        const int error = errno;
        const qsizetype cut = path.lastIndexOf('/');
        if ((error != ENOENT && error != ENOTDIR) || cut < 0 || path == "/")
            Error::fail(FileSystemEx::errorText(error));
        path.truncate(std::max<qsizetype>(cut, 1));
        folder.reset(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    QList<ElementIdentity> chain;
    std::shared_ptr<const MountTable> mounts;
    holders(std::move(folder), chain, mounts);
    return chain;
}

QList<QList<ElementIdentity>> FolderReader::mountIdentities(const QString &folderPath)
{
    QList<QList<ElementIdentity>> chains;
    char resolved[PATH_MAX];
    // A folder not made yet holds no mount.
    if (!::realpath(FileSystemEx::systemPath(folderPath).constData(), resolved))
        return chains;
    std::shared_ptr<const MountTable> mounts = MountTable::current();
    for (const QByteArray &point : mounts->pointsBelow(resolved)) {
        // Looked at without being opened for reading; a mount of a file shows no folder.
        Descriptor shown(::open(point.constData(), O_PATH | O_CLOEXEC));
        struct stat status;
        if (!shown || ::fstat(shown.get(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        QList<ElementIdentity> chain;
        try {
            holders(std::move(shown), chain, mounts);
        } catch (const Error &) {
            continue;
        }
        chains.append(chain);
    }
    return chains;
}

void FolderReader::holders(Descriptor folder, QList<ElementIdentity> &chain,
                           std::shared_ptr<const MountTable> &mounts)
{
    const auto identity = [](const struct statx &status) {
        return ElementIdentity{quint64(makedev(status.stx_dev_major, status.stx_dev_minor)), quint64(status.stx_ino)};
    };
    const auto status = [](int descriptor, struct statx &status) {
        if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &status) != 0)
            Error::fail(FileSystemEx::errorText(errno));
    };
    // Up through "..", as the file system links the folders, to the root, whose ".." is itself.
    for (;;) {
        struct statx own;
        status(folder.get(), own);
        if (chain.contains(identity(own)))
            return; // the root, or a folder whose holders are known already
        chain.append(identity(own));
        Descriptor parent(::openat(folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!parent)
            Error::fail(FileSystemEx::errorText(errno));
        // A bind mount of a folder inside its file system: the folders above it there hold it too,
        // where another mount shows them.
        if ((own.stx_attributes_mask & own.stx_attributes & STATX_ATTR_MOUNT_ROOT) && (own.stx_mask & STATX_MNT_ID)) {
            struct statx above;
            status(parent.get(), above);
            if (!(identity(above) == identity(own))) {
                if (!mounts)
                    mounts = MountTable::current();
                for (const QByteArray &elsewhere : mounts->elsewhere(own.stx_mnt_id)) {
                    Descriptor same(::open(elsewhere.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                    struct statx shown;
                    if (!same || ::statx(same.get(), "", AT_EMPTY_PATH, STATX_INO, &shown) != 0 ||
                        !(identity(shown) == identity(own)))
                        continue;
                    if (Descriptor up(::openat(same.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); up)
                        holders(std::move(up), chain, mounts);
                }
            }
        }
        folder = std::move(parent);
    }
}

} // namespace zaltor::fs
