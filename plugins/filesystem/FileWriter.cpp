#include "plugins/filesystem/FileWriter.h"

#include "contract/Error.h"
#include "contract/cFileStream.h"

#include <QFile>
#include <QThread>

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

// Marks a temporary copy as ours where the file system keeps user attributes; its value is the
// copy's own name, so the mark says nothing once the copy took its target's name.
constexpr char TemporaryMark[] = "user.zaltor.temporary";
constexpr qsizetype NameLimit = 255;

// What a write stream gathers before it writes: whole pages, and as much as cp writes at a time.
constexpr qint64 WriteChunk = 128 * 1024;
constexpr size_t PageSize = 4096;

// Workers that finish writes, while the host's thread reads the next files.
constexpr int Workers = 3;
// Writes finished later that may wait or be under way at once: their chunks bound the memory.
constexpr int MostLater = 64;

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

// The name of the element at path, a C string.
const char *nameOf(const QByteArray &path)
{
    return path.constData() + path.lastIndexOf('/') + 1;
}

// Whether the element of that name in the open folder is the file that status describes.
bool sameFile(int folder, const char *name, const struct stat &status)
{
    struct stat now;
    return folder >= 0 && ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == status.st_dev &&
           now.st_ino == status.st_ino;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the element of that name in the open folder is still the one that before describes, as
// it was: an edit in place moves its times, an append its size, a file saved anew brings another.
bool unchanged(int folder, const char *name, const struct stat &before)
{
    struct stat now;
    return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == before.st_dev &&
           now.st_ino == before.st_ino && now.st_size == before.st_size &&
           sameTime(now.st_mtim, before.st_mtim) && sameTime(now.st_ctim, before.st_ctim);
}

} // namespace

FileWriter::FileWriter(Localize localize, const LocationFolder &place, const ListedDevices &devices)
    : m_localize(std::move(localize))
    , m_place(place)
    , m_devices(devices)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, Workers));
}

FileWriter::~FileWriter()
{
    settle();
    m_pool.waitForDone();
}

void FileWriter::connected(long fileSystemType)
{
    // The workers read these; none may be writing meanwhile.
    settle();
    m_keepsWhatIsSet = keepsWhatIsSet(fileSystemType);
    m_umask = currentUmask();
}

bool FileWriter::removeAbandoned(int folder, const char *name)
{
    if (!markedTemporary(folder, name))
        return false;
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Removed while the lock is held here, and only the file that was locked: a writer that
    // replaced it meanwhile keeps its own.
    struct stat locked;
    struct stat named;
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
                         ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino &&
                         ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

bool FileWriter::markedTemporary(int folder, const char *name)
{
    // Read through the file itself, which is opened only where it is no link.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char value[NameLimit + 1];
    const ssize_t size = ::fgetxattr(fd, TemporaryMark, value, sizeof value);
    ::close(fd);
    return size > 0 && QByteArrayView(value, size) == QByteArrayView(name);
}

void FileWriter::closeHandle(cFileStream &stream)
{
    const qint32 handle = qint32(stream.Handle);
    stream.Handle = -1;
    FileSystemEx fsx;
    if (!fsx.CloseFileStream(handle))
        Error::fail(fsx.LastError());
}

template <typename Work> auto FileWriter::localized(Work &&work) -> decltype(work())
{
    return inWords(m_localize, std::forward<Work>(work));
}

QByteArrayView FileWriter::openFolder(const QByteArray &inFolder, const QString &path, quint64 device,
                                      Descriptor &folder) const
{
    QByteArrayView name;
    if (const int error = m_place.enterParent(inFolder, device, folder, name))
        m_place.fail(error, FileSystemEx::systemPath(path));
    return name;
}

void FileWriter::open(cFileStream &stream)
{
    const QString &path = stream.File->Path;
    auto copy = std::make_unique<Copy>();
    copy->stream = &stream;
    // A small file is gathered whole and finished by a worker; the host knows its size from the
    // source it reads.
    copy->later = stream.MayFinishLater && stream.File->Size >= 0 && stream.File->Size <= WriteChunk;
    const QByteArray file = FileSystemEx::systemPath(path);
    copy->temporary = FileSystemEx::suffixedPath(file, TemporarySuffix);
    copy->device = m_devices.of(QByteArrayView(file).first(std::max<qsizetype>(file.lastIndexOf('/'), 0)));
    // The chunk is at hand before the file exists, so nothing fails once it is made.
    copy->chunk = takeChunk(copy->later);
    struct stat target;
    bool replacing = false;
    try {
        localized([&] {
            if (!copy->later)
                createTemporary(*copy, path);
            // A new file replaces nothing.
            if (stream.File->Deleted)
                return;
            // What stands in the file's place now, which the copy will replace. The file it is (or
            // that a link there leads to) gives the identity the host compares with the source's,
            // and the permission bits it keeps.
            Descriptor looked;
            if (!copy->folder)
                openFolder(file, path, copy->device, looked);
            const int folder = copy->folder ? copy->folder.get() : looked.get();
            struct stat own;
            if (::fstatat(folder, nameOf(file), &own, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    Error::fail(FileSystemEx::errorText(errno));
                return;
            }
            copy->replaced = own;
            target = own;
            replacing = (!S_ISLNK(own.st_mode) || ::fstatat(folder, nameOf(file), &target, 0) == 0) &&
                        S_ISREG(target.st_mode);
        });
    } catch (...) {
        discard(*copy);
        throw;
    }
    stream.Handle = copy->fd;
    if (replacing) {
        copy->replacedMode = qint32(target.st_mode & 07777);
        stream.File->Identity = {quint64(target.st_dev), quint64(target.st_ino)};
    }
    m_open.push_back(std::move(copy));
}

void FileWriter::discard(Copy &copy)
{
    if (copy.fd >= 0) {
        struct stat own;
        const bool examined = ::fstat(copy.fd, &own) == 0;
        ::close(std::exchange(copy.fd, -1));
        if (examined && sameFile(copy.folder.get(), nameOf(copy.temporary), own))
            ::unlinkat(copy.folder.get(), nameOf(copy.temporary), 0);
    }
    giveBack(copy.chunk, copy.later);
}

void FileWriter::createTemporary(Copy &copy, const QString &path) const
{
    openFolder(copy.temporary, path, copy.device, copy.folder);
    const int folder = copy.folder.get();
    const char *temporary = nameOf(copy.temporary);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK;
    int fd = ::openat(folder, temporary, flags, 0666);
    int error = errno;
    // A temporary copy that a killed run of ours left behind goes; anything else of that name is
    // someone else's and stays.
    if (fd < 0 && error == EEXIST && removeAbandoned(folder, temporary)) {
        fd = ::openat(folder, temporary, flags, 0666);
        error = errno;
    }
    if (fd < 0) {
        if (error == EEXIST)
            throw ListingFailure({QStringLiteral("The file '%1' is in the way of the temporary copy and is left "
                                                 "as it is; remove it if it is a leftover"),
                                  {QFile::decodeName(copy.temporary)}});
        Error::fail(FileSystemEx::errorText(error));
    }
    // The lock, held till the descriptor closes, tells a writer that lives (in any process) from a
    // killed one; taken before the mark, so that no marked copy is ever without it while its
    // writer lives. Where the file system keeps no user attributes the copy stays unmarked, and a
    // leftover of it is treated as someone else's.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fsetxattr(fd, TemporaryMark, temporary, std::strlen(temporary), 0);
    copy.fd = fd;
}

char *FileWriter::takeChunk(bool later)
{
    std::unique_lock lock(m_mutex);
    if (later) {
        // The workers hold at most so many. After a failure they start none until the host has
        // taken it, which it does before it closes another stream; one more is made meanwhile.
        m_changed.wait(lock, [this] { return m_laterChunks < MostLater || m_halted; });
        ++m_laterChunks;
    }
    if (!m_spareChunks.empty()) {
        char *chunk = m_spareChunks.back();
        m_spareChunks.pop_back();
        return chunk;
    }
    char *made = static_cast<char *>(std::aligned_alloc(PageSize, size_t(WriteChunk)));
    if (!made) {
        if (later)
            --m_laterChunks;
        throw std::bad_alloc();
    }
    m_chunks.emplace_back(made);
    return made;
}

void FileWriter::giveBack(char *chunk, bool later)
{
    const std::lock_guard lock(m_mutex);
    m_spareChunks.push_back(chunk);
    if (later)
        --m_laterChunks;
    m_changed.notify_all();
}

FileWriter::Copy &FileWriter::copyOf(const cFileStream &stream)
{
    for (const std::unique_ptr<Copy> &copy : m_open)
        if (copy->stream == &stream)
            return *copy;
    Error::fail(QStringLiteral("The file is not open for writing"));
}

void FileWriter::writeGathered(Copy &copy)
{
    const qint64 size = std::exchange(copy.used, 0);
    if (size == 0)
        return;
    FileSystemEx fsx;
    qint32 written = 0;
    if (!fsx.WriteFileStream(copy.fd, QByteArray::fromRawData(copy.chunk, size), qint32(size), written))
        Error::fail(fsx.LastError());
    if (written != size)
        Error::fail(QStringLiteral("Written bytes not matching"));
    copy.written += size;
}

void FileWriter::write(cFileStream &stream, const char *buffer)
{
    Copy &copy = copyOf(stream);
    const qint64 size = stream.BufferSize();
    if (copy.later && copy.used + size > WriteChunk) {
        // The file grew past what its source said: it is written here after all.
        localized([&] { createTemporary(copy, stream.File->Path); });
        stream.Handle = copy.fd;
        copy.later = false;
        const std::lock_guard lock(m_mutex);
        --m_laterChunks;
        m_changed.notify_all();
    }
    // A chunk that fills is written at once, so a failure surfaces on the block that filled it.
    for (qint64 done = 0; done < size;) {
        const qint64 part = std::min(WriteChunk - copy.used, size - done);
        std::memcpy(copy.chunk + copy.used, buffer + done, size_t(part));
        copy.used += part;
        done += part;
        if (copy.used == WriteChunk && !copy.later)
            writeGathered(copy);
    }
}

cpFilePtr FileWriter::close(cFileStream &stream)
{
    const auto found = std::find_if(m_open.begin(), m_open.end(),
                                    [&stream](const std::unique_ptr<Copy> &copy) { return copy->stream == &stream; });
    if (found == m_open.end())
        Error::fail(QStringLiteral("The file is not open for writing"));
    std::unique_ptr<Copy> copy = std::move(*found);
    m_open.erase(found);
    // The copy holds its descriptor from here on, whatever becomes of the file.
    stream.Handle = -1;
    if (stream.Status & FileStreamCanceled) {
        // Discarded, with the blocks not written yet; only the file this stream made goes.
        discard(*copy);
        return nullptr;
    }
    const cpFile &file = *stream.File;
    Target target{file.Path, file.DateModified, file.Mode, file.Attributes};
    if (copy->later) {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(Job{std::move(*copy), std::move(target), stream.File});
        stream.FinishesLater = true;
        startWorkers();
        return nullptr;
    }
    struct GiveBack
    {
        FileWriter &writer;
        char *chunk;
        ~GiveBack() { writer.giveBack(chunk, false); }
    } const giveBack{*this, copy->chunk};
    return localized([&] { return putInPlace(*copy, target); });
}

cpFilePtr FileWriter::putInPlace(Copy &copy, const Target &target) const
{
    const QByteArray &temporary = copy.temporary;
    const char *temporaryName = nameOf(temporary);
    struct stat own;
    bool examined = false;
    try {
        if (::fstat(copy.fd, &own) != 0)
            Error::fail(FileSystemEx::errorText(errno));
        examined = true;
        // What is still gathered goes out first: a later write would move the date set below.
        const qint64 size = own.st_size + copy.used;
        writeGathered(copy);
        FileSystemEx fsx;
        if (!target.date.isZero() && !fsx.SetOpenFileDate(copy.fd, target.date))
            Error::fail(fsx.LastError());
        // A file written in place of another keeps that file's permissions; a new one takes the
        // source's within the umask, as cp does (0666 within the umask where they are unknown).
        // Then the attributes asked for act on them; one change, on the open file.
        quint32 mode = copy.replacedMode >= 0 ? quint32(copy.replacedMode)
                                              : (target.mode ? target.mode & 0777 : 0666) & ~m_umask;
        if (target.attributes > 0)
            mode = FileSystemEx::attributeMode(mode, target.attributes);
        if (mode != (own.st_mode & 07777) && ::fchmod(copy.fd, mode_t(mode)) != 0)
            Error::fail(FileSystemEx::errorText(errno));
        if (!fsx.CloseFileStream(std::exchange(copy.fd, -1)))
            Error::fail(fsx.LastError());
        // The file's folder as the location reaches it now: a long write's folder may have been
        // replaced by a link meanwhile. A write finished in one go on a worker has just opened it.
        Descriptor now;
        if (!copy.later)
            openFolder(temporary, target.path, copy.device, now);
        const int folder = copy.later ? copy.folder.get() : now.get();
        const QByteArray file = FileSystemEx::systemPath(target.path);
        // Only the file this stream created is ours to change, move or delete; one put in its
        // place meanwhile is someone else's.
        if (!sameFile(folder, temporaryName, own))
            throw ListingFailure({QStringLiteral("The temporary copy '%1' was replaced by another file"),
                                  {QFile::decodeName(temporary)}});
        // One step: the old content stays in place until the new one takes its name. A file that
        // took the name of a new one since it was listed is someone else's and stays, and so is
        // one changed while its new copy was written: the user's edit wins over the copy.
        if (!copy.replaced) {
            if (const int error = FileSystemEx::renameExclusive(folder, temporaryName, folder, nameOf(file))) {
                if (error == EEXIST)
                    throw ListingFailure({QStringLiteral("Left out, a file of that name appeared meanwhile and is "
                                                         "left as it is: %1"),
                                          {QFile::decodeName(file)},
                                          true,
                                          true});
                Error::fail(FileSystemEx::errorText(error));
            }
        } else if (!unchanged(folder, nameOf(file), *copy.replaced)) {
            throw ListingFailure({QStringLiteral("Left out, the file was changed while its new copy was written; "
                                                 "the copy was dropped and the file left as it is: %1"),
                                  {QFile::decodeName(file)},
                                  true,
                                  true});
        } else if (::renameat(folder, temporaryName, folder, nameOf(file)) != 0) {
            Error::fail(FileSystemEx::errorText(errno));
        }
        // The record from what was written and set, where the file system keeps that as it was set
        // (the temporary file's device is the location's); elsewhere the caller asks for it.
        if (!m_keepsWhatIsSet || quint64(own.st_dev) != m_place.device() || target.date.isZero())
            return nullptr;
        auto written = std::make_shared<cpFile>();
        const QString name = FileSystemEx::elementName(target.path);
        written->Build(target.path, name, size, DateTime::fromUnixTime(target.date.toUnixTime()),
                       FileSystemEx::fileAttributes(name, S_IFREG | mode));
        return written;
    } catch (...) {
        if (copy.fd >= 0)
            ::close(std::exchange(copy.fd, -1));
        if (examined && sameFile(copy.folder.get(), temporaryName, own))
            ::unlinkat(copy.folder.get(), temporaryName, 0);
        throw;
    }
}

void FileWriter::startWorkers()
{
    while (!m_halted && m_workers < m_pool.maxThreadCount() && m_workers < m_running + int(m_waiting.size())) {
        ++m_workers;
        m_pool.start([this] { work(); });
    }
}

void FileWriter::work()
{
    std::unique_lock lock(m_mutex);
    while (!m_halted && !m_waiting.empty()) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_running;
        lock.unlock();
        Finished outcome;
        outcome.file = std::move(job.file);
        try {
            createTemporary(job.copy, job.target.path);
            outcome.written = putInPlace(job.copy, job.target);
        } catch (const ListingFailure &failure) {
            outcome.failure = failure.text;
        } catch (const std::exception &failure) {
            outcome.failure = ListingText{Error::describe(failure), {}, false};
        }
        lock.lock();
        m_spareChunks.push_back(job.copy.chunk);
        --m_laterChunks;
        --m_running;
        // Nothing more is written until the host has taken the failure and said how to go on; a
        // write left out fails nothing.
        if (outcome.failure && !outcome.failure->leftOut)
            m_halted = true;
        m_finished.push_back(std::move(outcome));
        m_changed.notify_all();
    }
    --m_workers;
    m_changed.notify_all();
}

std::vector<FileWriter::Finished> FileWriter::finished(bool wait)
{
    std::unique_lock lock(m_mutex);
    if (wait)
        m_changed.wait(lock, [this] {
            return !m_finished.empty() || (m_running == 0 && (m_waiting.empty() || m_halted));
        });
    return std::exchange(m_finished, {});
}

void FileWriter::dropWaiting()
{
    for (Job &job : m_waiting) {
        m_spareChunks.push_back(job.copy.chunk);
        --m_laterChunks;
        Finished dropped;
        dropped.file = std::move(job.file);
        dropped.canceled = true;
        m_finished.push_back(std::move(dropped));
    }
    m_waiting.clear();
    m_changed.notify_all();
}

void FileWriter::proceed(bool go)
{
    const std::lock_guard lock(m_mutex);
    if (!go)
        dropWaiting();
    m_halted = false;
    startWorkers();
    m_changed.notify_all();
}

void FileWriter::settle()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_halted)
            dropWaiting();
        if (m_waiting.empty() && m_running == 0)
            break;
        m_changed.wait(lock);
    }
    // Nothing waits any more: the next writes start again.
    m_halted = false;
}

} // namespace zaltor::fs
