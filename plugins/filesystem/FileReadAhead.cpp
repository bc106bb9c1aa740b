#include "plugins/filesystem/FileReadAhead.h"

#include "engine/storage/FileSystemEx.h"

#include <QThread>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zaltor::fs {

namespace {

// Workers of one connection; the other side of a compare has as many of its own.
constexpr int Workers = 3;
// Files read or being read that the host has not taken yet, and their bytes: the memory ahead
// stays bounded whatever the files.
constexpr int MostAhead = 64;
constexpr qint64 MostBytes = 32 * 1024 * 1024;
// Idle workers are woken once this many files can be read, or when fewer than this many readings
// are left for the host: a wake for every file cost more than the file's reading.
constexpr int Batch = 16;

} // namespace

FileReadAhead::FileReadAhead(const LocationFolder &place)
    : m_place(place)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, Workers));
}

FileReadAhead::~FileReadAhead()
{
    end();
}

void FileReadAhead::announce(const QByteArray &systemPath, qint64 size)
{
    if (size < 0 || size > MostSize)
        return;
    const std::lock_guard lock(m_mutex);
    if (m_byPath.contains(systemPath))
        return;
    auto entry = std::make_shared<Entry>();
    entry->path = systemPath;
    entry->size = size;
    m_entries.push_back(entry);
    m_byPath.insert(systemPath, entry);
    startWorkers(false);
}

std::optional<FileReadAhead::Reading> FileReadAhead::take(const QByteArray &systemPath)
{
    std::unique_lock lock(m_mutex);
    const std::shared_ptr<Entry> entry = m_byPath.value(systemPath);
    if (!entry)
        return std::nullopt;
    // The host never comes back to a file it passed by.
    while (!m_entries.empty()) {
        const std::shared_ptr<Entry> first = m_entries.front();
        m_entries.pop_front();
        m_byPath.remove(first->path);
        m_firstWaiting = std::max<qsizetype>(m_firstWaiting - 1, 0);
        if (first == entry)
            break;
        if (first->state == Entry::State::Read || first->state == Entry::State::Failed) {
            --m_ahead;
            m_bytes -= first->size;
            if (m_spare.size() < size_t(MostAhead))
                m_spare.push_back(std::move(first->reading.data));
        }
        first->dropped = true;
    }
    // Not started: the workers are behind, and the stream reads it now.
    if (entry->state == Entry::State::Waiting) {
        entry->dropped = true;
        startWorkers(true);
        return std::nullopt;
    }
    m_awaited = entry.get();
    m_read.wait(lock, [&] { return entry->state != Entry::State::Reading; });
    m_awaited = nullptr;
    --m_ahead;
    m_bytes -= entry->size;
    startWorkers(false);
    if (entry->state != Entry::State::Read)
        return std::nullopt;
    return std::move(entry->reading);
}

void FileReadAhead::end()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        for (const std::shared_ptr<Entry> &entry : m_entries)
            entry->dropped = true;
        m_entries.clear();
        m_byPath.clear();
        m_firstWaiting = 0;
        m_room.notify_all();
    }
    // A worker leaves its file at the next block and finds nothing more to do.
    m_pool.waitForDone();
    const std::lock_guard lock(m_mutex);
    m_stop = false;
    m_ahead = 0;
    m_bytes = 0;
}

void FileReadAhead::giveBack(QByteArray &&data)
{
    const std::lock_guard lock(m_mutex);
    if (m_spare.size() < size_t(MostAhead))
        m_spare.push_back(std::move(data));
}

QByteArray FileReadAhead::spare()
{
    if (m_spare.empty())
        return QByteArray();
    QByteArray data = std::move(m_spare.back());
    m_spare.pop_back();
    return data;
}

void FileReadAhead::settle()
{
    std::unique_lock lock(m_mutex);
    startWorkers(true);
    m_changed.wait(lock, [this] { return m_idle == m_workers && readable() == 0; });
}

qsizetype FileReadAhead::readable() const
{
    if (m_stop)
        return 0;
    qsizetype count = 0;
    qint64 bytes = m_bytes;
    for (qsizetype at = m_firstWaiting; at < qsizetype(m_entries.size()) && count < Batch; ++at) {
        // The first file waiting is read even when it alone is larger than the room.
        const qint64 size = m_entries[size_t(at)]->size;
        if (m_ahead + count > 0 && (m_ahead + count >= MostAhead || bytes + size > MostBytes))
            break;
        bytes += size;
        ++count;
    }
    return count;
}

std::shared_ptr<FileReadAhead::Entry> FileReadAhead::nextToRead()
{
    if (readable() == 0)
        return nullptr;
    return m_entries[size_t(m_firstWaiting++)];
}

void FileReadAhead::startWorkers(bool now)
{
    const qsizetype count = readable();
    if (count == 0 || (!now && count < Batch && m_ahead >= Batch))
        return;
    if (m_idle > 0) {
        m_room.notify_all();
        return;
    }
    if (m_workers < m_pool.maxThreadCount()) {
        ++m_workers;
        m_pool.start([this] { work(); });
    }
}

void FileReadAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const std::shared_ptr<Entry> entry = nextToRead();
        if (!entry) {
            // Files that wait for room get it as the host takes readings: a worker waits for it
            // instead of ending and being started again for every file.
            if (m_stop || m_firstWaiting == qsizetype(m_entries.size())) {
                --m_workers;
                m_changed.notify_all();
                return;
            }
            ++m_idle;
            m_changed.notify_all();
            m_room.wait(lock);
            --m_idle;
            continue;
        }
        entry->state = Entry::State::Reading;
        ++m_ahead;
        m_bytes += entry->size;
        Reading reading;
        reading.data = spare();
        lock.unlock();
        const bool made = read(entry->path, reading);
        lock.lock();
        if (entry->dropped) {
            --m_ahead;
            m_bytes -= entry->size;
            if (m_spare.size() < size_t(MostAhead))
                m_spare.push_back(std::move(reading.data));
            continue;
        }
        entry->state = made ? Entry::State::Read : Entry::State::Failed;
        entry->reading = std::move(reading);
        if (m_awaited == entry.get())
            m_read.notify_all();
    }
}

bool FileReadAhead::read(const QByteArray &path, Reading &reading) const
{
    // As a read stream opens it: not blocking, and only a regular file is read.
    Descriptor file;
    if (m_place.openFile(path, O_RDONLY | O_NONBLOCK, file) != 0)
        return false;
    const int fd = file.get();
    struct stat status;
    bool made = !m_stop && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= MostSize;
    if (made) {
        reading.opened = FileSystemEx::openedFile(status);
        // A buffer keeps its room when it is made smaller.
        reading.data.resize(status.st_size);
        // One byte more is asked for: a file that grew meanwhile tells it, and one that shrank reads
        // short; one written while it was read changed its times. Each is read again by its
        // stream, which reports it.
        made = FileSystemEx::readBlock(fd, reading.data.data(), status.st_size, true) == status.st_size &&
               reading.opened.unchanged(fd);
    }
    return made;
}

} // namespace zaltor::fs
