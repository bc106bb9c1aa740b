#pragma once

#include "plugins/filesystem/Listing.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zaltor::fs {

class FolderReader;

// Lists folders ahead of a walk on worker threads of its own. While a walk lasts, the subfolders of
// each folder handed to the engine are read (files, then subfolders) by a few workers, nearest the
// walk first, a bounded number ahead; the engine's next listing of one of them is taken from that
// reading, made after the walk began. Only plain records cross between the threads; nothing made
// ahead outlives the walk, and every worker has stopped when it ends. Used on the connection's
// thread only; a folder without a reading ahead is read on demand by the caller.
class ListingAhead
{
public:
    explicit ListingAhead(const FolderReader &reader);
    ~ListingAhead();

    ListingAhead(const ListingAhead &) = delete;
    ListingAhead &operator=(const ListingAhead &) = delete;

    // A walk begins: from now on the subfolders of a listed folder may be read ahead.
    void begin();
    // The walk has ended (or the connection goes): the workers stop and every reading ahead is
    // dropped.
    void end();
    bool walking() const { return m_walks > 0; }
    // Ends every walk at once: the connection is made again or goes.
    void stop();

    // The engine was given the subfolders of folderPath, or walks into those it knew before the walk
    // began: they are read ahead.
    void listed(const QString &folderPath, const cpFolders &subfolders);
    void listed(const QString &folderPath, const QStringList &subfolderPaths);
    // The reading ahead of the folder's files (subfolders), taken from this object; none when the
    // folder was not read ahead, when the walk has left it behind, or before a worker started on it.
    std::optional<FileListing> takeFiles(const QString &folderPath);
    std::optional<FolderListing> takeFolders(const QString &folderPath);
    // Reads the folder's files on a worker now, outside any walk, for the next listing of the
    // connection; ready is called on the worker once the reading is made or given up. A listing of
    // another folder, another request or a walk's begin drops the reading.
    void request(const QString &folderPath, std::function<void()> ready);
    // Drops the requested reading of that folder, made or under way.
    void forgetRequest(const QString &folderPath);
    // A listing read ahead was handed to the host: once the host lets go of it, the worker thread
    // that made its records (madeOn) frees them, so that the host's thread spends no time on them.
    void handedOut(std::shared_ptr<const void> records, std::thread::id madeOn);
    // Waits until the workers have made every reading they may start now.
    void settle();

private:
    struct Entry;
    // A reading of one folder's files that the host asked for outside a walk.
    struct Requested
    {
        QString path;
        std::optional<FileListing> files;
        bool made = false;
    };
    // The requested reading of that folder, waited for when under way; none when there is none,
    // and a reading of another folder is dropped.
    std::optional<FileListing> takeRequested(const QString &folderPath, bool files);
    // The subfolders of one listed folder, in the order they were listed; the levels lie along
    // the walk's current path, the deepest last.
    struct Level
    {
        QString folder;
        std::vector<std::shared_ptr<Entry>> entries;
        size_t next = 0; // entries before it have no reading waiting to start
        size_t end = 0;  // entries from it on have never been started
        int held = 0;    // readings made and wholly untaken
        size_t passed = 0; // entries before it were left behind by the walk
    };

    // Adds the level of folderPath's subfolders, each path given by pathOf(subfolder).
    template <typename Subfolders, typename PathOf>
    void addLevel(const QString &folderPath, const Subfolders &subfolders, PathOf &&pathOf);
    // The entry of folderPath, after leaving every level whose folder does not hold it: a walk
    // that went past a folder never comes back into it. Called with the lock held.
    std::shared_ptr<Entry> reach(const QString &folderPath);
    // The part of the folder's reading; files may be taken before its subfolders are read.
    template <typename Part> Part take(const QString &folderPath, Part Entry::*part, bool files);
    // Takes the entry out of the walk, its reading dropped. Called with the lock held.
    void forget(const std::shared_ptr<Entry> &entry);
    // Starts workers while there are readings to make and fewer than the most. Called with the lock
    // held.
    void startWorkers();
    // The entry a worker reads next: the first one waiting in the deepest level; none when there
    // is none, or when enough is read ahead and no reading lies further along the walk to make
    // room. Called with the lock held.
    std::shared_ptr<Entry> nextToRead();
    // Puts back the untaken reading that lies furthest along the walk, behind the waiting entry at
    // index of level, to be read again when the walk comes nearer; false when there is none.
    // Called with the lock held.
    bool putBackFurthest(size_t level, size_t index);
    void putBack(Level &level, size_t index);
    void work();

    const FolderReader &m_reader;
    int m_walks = 0;
    std::mutex m_mutex;
    std::condition_variable m_read;
    std::vector<Level> m_levels;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    // Readings under way or made and not yet taken, and the records they hold.
    int m_ahead = 0;
    qsizetype m_records = 0;
    int m_workers = 0;
    std::shared_ptr<Requested> m_requested;
    // A listing handed to the host, freed by the thread that made it once only this holds it.
    struct HandedOut
    {
        std::shared_ptr<const void> records;
        std::thread::id madeOn;
    };
    std::vector<HandedOut> m_handedOut;
    // Frees the handed-out listings this worker made and the host let go of; called by a worker
    // without the lock. A thread that frees what another made takes that thread's allocator lock
    // for every record, and the two wait for each other.
    void freeReleased();
    std::atomic<bool> m_stop{false};
    QThreadPool m_pool;
};

} // namespace zaltor::fs
