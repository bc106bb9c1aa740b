#pragma once

#include "engine/storage/FileSystemEx.h"
#include "plugins/filesystem/LocationFolder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zaltor::fs {

// Reads small files whole ahead of the host's read streams, on workers of its own: the host names
// the files it will read next, in order, and a stream opened on one of them takes its reading
// instead of waiting for the disk, while the workers read the next ones. At most a bounded number
// of files and bytes are read ahead of the host. A file the host passes by (it opens a later one)
// is dropped, and so is everything at end(). A reading that failed, or found the file's size or
// times other than at opening, is never handed out: the stream then reads the file itself, and fails as
// it does. The workers open each file as the location reaches it, through no link on its way. Used
// on the connection's thread only; only plain data crosses between the threads.
class FileReadAhead
{
public:
    // A file as a worker read it: what it was at opening and all its bytes.
    struct Reading
    {
        FileSystemEx::OpenedFile opened;
        QByteArray data;
    };

    explicit FileReadAhead(const LocationFolder &place);
    ~FileReadAhead();

    FileReadAhead(const FileReadAhead &) = delete;
    FileReadAhead &operator=(const FileReadAhead &) = delete;

    // The host reads the file at systemPath after those named before; size is what it was listed
    // with (larger files are not read ahead).
    void announce(const QByteArray &systemPath, qint64 size);
    // The reading of the file, waited for while it is under way; none when there is none (also
    // after a failure), and the files named before it are dropped.
    std::optional<Reading> take(const QByteArray &systemPath);
    // The bytes of a reading the host is done with, for the next reading to use: the workers read
    // into buffers whose pages are at hand, not into new memory for every file.
    void giveBack(QByteArray &&data);
    // Drops every reading; the workers stop.
    void end();
    // Waits until the workers have made every reading they may start now.
    void settle();

    // Files no larger than this are read ahead.
    static constexpr qint64 MostSize = 4 * 1024 * 1024;

private:
    struct Entry
    {
        QByteArray path;
        qint64 size = 0;
        enum class State { Waiting, Reading, Read, Failed } state = State::Waiting;
        // Passed by or ended: its reading is thrown away.
        bool dropped = false;
        Reading reading;
    };

    // Starts workers, or wakes those waiting for room, when there are files to read and room for
    // them: now, or once enough can be read to be worth a wake. Called with the lock held.
    void startWorkers(bool now);
    // How many of the files waiting may be read now, up to a batch. Called with the lock held.
    qsizetype readable() const;
    // The next entry a worker reads; none when there is none or no room. Called with the lock held.
    std::shared_ptr<Entry> nextToRead();
    void work();
    // The file read whole; false when it can't be, or its size changed while it was read.
    bool read(const QByteArray &path, Reading &reading) const;
    // A spare buffer, or a new one; called with the lock held.
    QByteArray spare();

    const LocationFolder &m_place;
    std::mutex m_mutex;
    // The reading the host waits for was made.
    std::condition_variable m_read;
    const Entry *m_awaited = nullptr;
    // Room was made for a reading, while workers wait for it; a worker became idle or ended.
    std::condition_variable m_room;
    std::condition_variable m_changed;
    int m_idle = 0;
    // The files named and not taken yet, in order.
    std::deque<std::shared_ptr<Entry>> m_entries;
    // Workers take the files in order: those from this one on wait to be read.
    qsizetype m_firstWaiting = 0;
    QHash<QByteArray, std::shared_ptr<Entry>> m_byPath;
    // Readings under way or made and not taken, and their bytes.
    int m_ahead = 0;
    qint64 m_bytes = 0;
    int m_workers = 0;
    // Buffers of readings done with, at most as many as may be read ahead.
    std::vector<QByteArray> m_spare;
    std::atomic<bool> m_stop{false};
    QThreadPool m_pool;
};

} // namespace zaltor::fs
