#include "plugins/filesystem/FileWriter.h"

#include "contract/Error.h"
#include "contract/cFileStream.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace zaltor::fs {

namespace {

constexpr qsizetype TemporarySuffixSize = sizeof FileWriter::TemporarySuffix - 1;
// Marks a temporary copy as ours where the file system keeps user attributes; its value is the
// copy's own name, so the mark says nothing once the copy took its target's name.
constexpr char TemporaryMark[] = "user.zaltor.temporary";
constexpr qsizetype NameLimit = 255;

// What a write stream gathers before it writes: whole pages, and as much as cp writes at a time.
constexpr qint64 WriteChunk = 128 * 1024;
constexpr size_t PageSize = 4096;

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
quint32 currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:"))
                return line.mid(6).trimmed().toUInt(nullptr, 8);
        }
    }
    return 022;
}

// The temporary copy of a file: its name and ".zlt" in the same folder. A name too long for the
// suffix keeps as much of itself as fits beside a hash of the whole name, so each file always has
// the same temporary name and two long names never share one.
QByteArray temporaryPath(const QString &path)
{
    QByteArray system = FileSystemEx::systemPath(path);
    const qsizetype nameStart = system.lastIndexOf('/') + 1;
    if (system.size() - nameStart + TemporarySuffixSize <= NameLimit)
        return system.append(FileWriter::TemporarySuffix);
    const QByteArrayView name = QByteArrayView(system).sliced(nameStart);
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha256).left(8).toHex();
    qsizetype keep = NameLimit - TemporarySuffixSize - hash.size() - 1;
    // Never cut inside a character: continuation bytes of UTF-8 are 10xxxxxx.
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    system.truncate(nameStart + keep);
    return system.append('~').append(hash).append(FileWriter::TemporarySuffix);
}

QByteArrayView nameOfPath(const QByteArray &path)
{
    return QByteArrayView(path).sliced(path.lastIndexOf('/') + 1);
}

} // namespace

FileWriter::FileWriter(Localize localize)
    : m_localize(std::move(localize))
{}

FileWriter::~FileWriter() = default;

void FileWriter::connected(quint64 device, long fileSystemType)
{
    m_device = device;
    m_keepsWhatIsSet = keepsWhatIsSet(fileSystemType);
    m_umask = currentUmask();
}

bool FileWriter::removeAbandoned(const QByteArray &path)
{
    if (!markedTemporary(path))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Removed while the lock is held here, and only the file that was locked: a writer that
    // replaced it meanwhile keeps its own.
    struct stat locked;
    struct stat named;
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
                         ::lstat(path.constData(), &named) == 0 && locked.st_dev == named.st_dev &&
                         locked.st_ino == named.st_ino && ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

bool FileWriter::markedTemporary(const QByteArray &path)
{
    char value[NameLimit + 1];
    const ssize_t size = ::lgetxattr(path.constData(), TemporaryMark, value, sizeof value);
    return size > 0 && QByteArrayView(value, size) == nameOfPath(path);
}

void FileWriter::closeHandle(cFileStream &stream)
{
    const qint32 handle = qint32(stream.Handle);
    stream.Handle = -1;
    FileSystemEx fsx;
    if (!fsx.CloseFileStream(handle))
        Error::fail(fsx.LastError());
}

void FileWriter::open(cFileStream &stream)
{
    const QString &path = stream.File->Path;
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

int FileWriter::createTemporary(const QByteArray &temporary)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(temporary.constData(), flags, 0666);
    int error = errno;
    // A temporary copy that a killed run of ours left behind goes; anything else of that name is
    // someone else's and stays.
    if (fd < 0 && error == EEXIST && removeAbandoned(temporary)) {
        fd = ::open(temporary.constData(), flags, 0666);
        error = errno;
    }
    if (fd < 0) {
        if (error == EEXIST)
            Error::fail(
                m_localize(QStringLiteral("The file '%1' is in the way of the temporary copy and is left "
                                          "as it is; remove it if it is a leftover"),
                           {QFile::decodeName(temporary)}));
        Error::fail(FileSystemEx::errorText(error));
    }
    // The lock, held till the descriptor closes, tells a writer that lives (in any process) from a
    // killed one; taken before the mark, so that no marked copy is ever without it while its
    // writer lives. Where the file system keeps no user attributes the copy stays unmarked, and a
    // leftover of it is treated as someone else's.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QByteArrayView name = nameOfPath(temporary);
    ::fsetxattr(fd, TemporaryMark, name.data(), size_t(name.size()), 0);
    return fd;
}

size_t FileWriter::spareWrites()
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

FileWriter::WriteBehind *FileWriter::writesOf(int fd)
{
    for (WriteBehind &writes : m_writes)
        if (writes.fd == fd)
            return &writes;
    return nullptr;
}

void FileWriter::flushWrites(WriteBehind &writes)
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

void FileWriter::write(cFileStream &stream, const char *buffer)
{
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
}

cpFilePtr FileWriter::close(cFileStream &stream)
{
    WriteBehind *writes = stream.Handle == -1 ? nullptr : writesOf(qint32(stream.Handle));
    if (!writes)
        Error::fail(QStringLiteral("The file is not open for writing"));
    // Whatever becomes of the file, its buffer is free for the next stream (and unwritten blocks
    // of a cancelled or failed stream go with it).
    struct FreeWrites
    {
        WriteBehind &writes;
        ~FreeWrites()
        {
            writes.fd = -1;
            writes.used = 0;
        }
    } const freeWrites{*writes};
    return commit(stream, *writes);
}

cpFilePtr FileWriter::commit(cFileStream &stream, WriteBehind &writes)
{
    cpFile &file = *stream.File;
    const qint32 handle = qint32(stream.Handle);
    const QByteArray temporary = writes.temporary;
    struct stat own;
    if (::fstat(handle, &own) != 0)
        Error::fail(FileSystemEx::errorText(errno));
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
        const qint64 size = own.st_size + writes.used;
        flushWrites(writes);
        if (!file.DateModified.isZero() && !m_fsx.SetOpenFileDate(handle, file.DateModified))
            Error::fail(m_fsx.LastError());
        // A file written in place of another keeps that file's permissions; a new one takes the
        // source's within the umask, as cp does (0666 within the umask where they are unknown).
        // Then the attributes asked for act on them; one change, on the open file. A record
        // marked deleted is a new file: nothing may be replaced.
        const QByteArray target = FileSystemEx::systemPath(file.Path);
        const bool creating = file.Deleted;
        quint32 mode = writes.replacedMode >= 0 ? quint32(writes.replacedMode)
                                                : (file.Mode ? file.Mode & 0777 : 0666) & ~m_umask;
        if (file.Attributes > 0)
            mode = FileSystemEx::attributeMode(mode, file.Attributes);
        if (mode != (own.st_mode & 07777) && ::fchmod(handle, mode_t(mode)) != 0)
            Error::fail(FileSystemEx::errorText(errno));
        closeHandle(stream);
        if (!stillOurs())
            Error::fail(m_localize(QStringLiteral("The temporary copy '%1' was replaced by another file"),
                                   {QFile::decodeName(temporary)}));
        // One step: the old content stays in place until the new one takes its name. A file that
        // took the name of a new one since it was listed is someone else's and stays.
        if (creating) {
            if (const int error = FileSystemEx::renameExclusive(temporary.constData(), target.constData()))
                Error::fail(error == EEXIST ? m_localize(QStringLiteral("A file of that name appeared "
                                                                        "meanwhile and is left as it is"),
                                                         {})
                                            : FileSystemEx::errorText(error));
        } else if (::rename(temporary.constData(), target.constData()) != 0) {
            Error::fail(FileSystemEx::errorText(errno));
        }
        // The record from what was written and set, where the file system keeps that as it was set
        // (the temporary file's device is the location's); elsewhere the caller asks for it.
        if (!m_keepsWhatIsSet || quint64(own.st_dev) != m_device || file.DateModified.isZero())
            return nullptr;
        auto written = std::make_shared<cpFile>();
        const QString name = FileSystemEx::elementName(file.Path);
        written->Build(file.Path, name, size, DateTime::fromUnixTime(file.DateModified.toUnixTime()),
                       FileSystemEx::fileAttributes(name, S_IFREG | mode));
        return written;
    } catch (...) {
        removeTemporary();
        throw;
    }
}

} // namespace zaltor::fs
