#include "plugins/filesystem/ListingAhead.h"

#include "plugins/filesystem/FolderReader.h"

#include <QThread>

#include <algorithm>

namespace zaltor::fs {

namespace {

// Workers of one connection; the other side of a root has as many of its own.
constexpr int Workers = 3;
// Readings made or under way that the walk has not taken yet, and the records they may hold before
// no more are started: the memory ahead stays bounded whatever the tree.
constexpr int MostAhead = 16;
constexpr qsizetype MostRecords = 16384;

// Whether path is folder or lies below it, in the engine's form.
bool holds(const QString &folder, const QString &path)
{
    if (!path.startsWith(folder))
        return false;
    return path.size() == folder.size() || folder.endsWith(u'\\') || path[folder.size()] == u'\\';
}

} // namespace

struct ListingAhead::Entry
{
    Entry(const QString &folderPath, size_t levelDepth, size_t levelIndex)
        : path(folderPath)
        , depth(levelDepth)
        , index(levelIndex)
    {}

    enum class State { Waiting, Reading, Read, Gone };

    const QString path;
    const size_t depth; // of its level
    const size_t index; // in its level
    State state = State::Waiting;
    bool filesRead = false;
    bool asked = false; // the walk has come to it: its reading is no longer put back
    std::optional<FileListing> files;
    std::optional<FolderListing> folders;
    qsizetype records = 0;
};

ListingAhead::ListingAhead(const FolderReader &reader)
    : m_reader(reader)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, Workers));
}

ListingAhead::~ListingAhead()
{
    stop();
}

void ListingAhead::begin()
{
    ++m_walks;
    const std::lock_guard lock(m_mutex);
    m_requested.reset();
}

void ListingAhead::end()
{
    if (m_walks > 0 && --m_walks > 0)
        return;
    stop();
}

void ListingAhead::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_walks = 0;
        m_stop = true;
        for (const Level &level : m_levels)
            for (const std::shared_ptr<Entry> &entry : level.entries)
                forget(entry);
        m_levels.clear();
        m_entries.clear();
        m_requested.reset();
        m_handedOut.clear();
    }
    // A worker leaves its reading at the next block of entries and then finds nothing more to do.
    m_pool.waitForDone();
    const std::lock_guard lock(m_mutex);
    m_stop = false;
    m_ahead = 0;
    m_records = 0;
}

void ListingAhead::listed(const QString &folderPath, const cpFolders &subfolders)
{
    // A name the listing left out is no folder to walk into.
    static const QString none;
    addLevel(folderPath, subfolders, [](const cpFolderPtr &subfolder) -> const QString & {
        return subfolder->LeftOut ? none : subfolder->Path;
    });
}

void ListingAhead::listed(const QString &folderPath, const QStringList &subfolderPaths)
{
    addLevel(folderPath, subfolderPaths, [](const QString &path) -> const QString & { return path; });
}

template <typename Subfolders, typename PathOf>
void ListingAhead::addLevel(const QString &folderPath, const Subfolders &subfolders, PathOf &&pathOf)
{
    if (!walking() || subfolders.isEmpty())
        return;
    const std::lock_guard lock(m_mutex);
    reach(folderPath);
    Level level{folderPath, {}};
    level.entries.reserve(size_t(subfolders.count()));
    for (const auto &subfolder : subfolders) {
        const QString &path = pathOf(subfolder);
        if (path.isEmpty())
            continue;
        // A folder listed again in the same walk is read again.
        if (const std::shared_ptr<Entry> earlier = m_entries.value(path))
            forget(earlier);
        const auto entry = std::make_shared<Entry>(path, m_levels.size(), level.entries.size());
        m_entries.insert(entry->path, entry);
        level.entries.push_back(entry);
    }
    m_levels.push_back(std::move(level));
    startWorkers();
}

std::shared_ptr<ListingAhead::Entry> ListingAhead::reach(const QString &folderPath)
{
    while (!m_levels.empty() && !holds(m_levels.back().folder, folderPath)) {
        for (const std::shared_ptr<Entry> &entry : m_levels.back().entries)
            forget(entry);
        m_levels.pop_back();
    }
    return m_entries.value(folderPath);
}

void ListingAhead::forget(const std::shared_ptr<Entry> &entry)
{
    if (entry->state == Entry::State::Gone)
        return;
    if (m_entries.value(entry->path) == entry)
        m_entries.remove(entry->path);
    // A reading under way is counted off by its worker when it ends.
    if (entry->state == Entry::State::Read) {
        --m_ahead;
        m_records -= entry->records;
        if (entry->files && entry->folders)
            --m_levels[entry->depth].held;
    }
    entry->state = Entry::State::Gone;
    entry->files.reset();
    entry->folders.reset();
}

template <typename Part>
Part ListingAhead::take(const QString &folderPath, Part Entry::*part, bool files)
{
    std::unique_lock lock(m_mutex);
    const std::shared_ptr<Entry> entry = reach(folderPath);
    if (!entry)
        return std::nullopt;
    // A walk never comes back to a folder it left: the folders before this one in its level (asked
    // already, part of whose reading may be left untaken because the host knew it, or passed over:
    // left out, or to be asked later out of listing order) no longer hold the budget. They are
    // dropped, and read on demand if asked.
    Level &level = m_levels[entry->depth];
    const bool passedOver = level.passed < entry->index;
    for (; level.passed < entry->index; ++level.passed)
        forget(level.entries[level.passed]);
    if (entry->state == Entry::State::Waiting) {
        // No worker has started on it: the caller reads it now, as without a walk.
        forget(entry);
        if (passedOver)
            startWorkers();
        return std::nullopt;
    }
    if (passedOver)
        startWorkers();
    entry->asked = true;
    m_read.wait(lock, [&] { return entry->state != Entry::State::Reading || (files && entry->filesRead); });
    if (entry->state == Entry::State::Read && entry->files && entry->folders)
        --m_levels[entry->depth].held;
    Part taken = std::move(entry.get()->*part);
    (entry.get()->*part).reset();
    if (entry->state == Entry::State::Read && !entry->files && !entry->folders) {
        forget(entry);
        startWorkers();
    }
    return taken;
}

std::optional<FileListing> ListingAhead::takeFiles(const QString &folderPath)
{
    if (std::optional<FileListing> requested = takeRequested(folderPath, true))
        return requested;
    if (!walking())
        return std::nullopt;
    return take(folderPath, &Entry::files, true);
}

std::optional<FolderListing> ListingAhead::takeFolders(const QString &folderPath)
{
    takeRequested(folderPath, false);
    if (!walking())
        return std::nullopt;
    return take(folderPath, &Entry::folders, false);
}

void ListingAhead::request(const QString &folderPath, std::function<void()> ready)
{
    auto requested = std::make_shared<Requested>();
    requested->path = folderPath;
    {
        const std::lock_guard lock(m_mutex);
        m_requested = requested;
    }
    m_pool.start([this, requested, ready = std::move(ready)] {
        freeReleased();
        FileListing files = m_reader.listFiles(requested->path, &m_stop);
        {
            const std::lock_guard lock(m_mutex);
            if (m_requested == requested)
                requested->files = std::move(files);
            requested->made = true;
            m_read.notify_all();
        }
        ready();
    });
}

void ListingAhead::forgetRequest(const QString &folderPath)
{
    const std::lock_guard lock(m_mutex);
    if (m_requested && m_requested->path == folderPath)
        m_requested.reset();
}

std::optional<FileListing> ListingAhead::takeRequested(const QString &folderPath, bool files)
{
    std::unique_lock lock(m_mutex);
    const std::shared_ptr<Requested> requested = m_requested;
    if (!requested)
        return std::nullopt;
    if (requested->path != folderPath) {
        m_requested.reset();
        return std::nullopt;
    }
    // The folder's subfolders are listed on demand beside it.
    if (!files)
        return std::nullopt;
    m_read.wait(lock, [&] { return requested->made; });
    m_requested.reset();
    return std::move(requested->files);
}

void ListingAhead::handedOut(std::shared_ptr<const void> records, std::thread::id madeOn)
{
    if (!records)
        return;
    const std::lock_guard lock(m_mutex);
    m_handedOut.push_back({std::move(records), madeOn});
}

void ListingAhead::freeReleased()
{
    std::vector<HandedOut> released;
    const std::thread::id self = std::this_thread::get_id();
    {
        const std::lock_guard lock(m_mutex);
        // Nothing takes a listing back once the host let it go: one only this holds stays so.
        const auto kept =
            std::partition(m_handedOut.begin(), m_handedOut.end(), [self](const HandedOut &listing) {
                return listing.madeOn != self || listing.records.use_count() > 1;
            });
        released.assign(std::make_move_iterator(kept), std::make_move_iterator(m_handedOut.end()));
        m_handedOut.erase(kept, m_handedOut.end());
    }
}

void ListingAhead::settle()
{
    m_pool.waitForDone();
}

std::shared_ptr<ListingAhead::Entry> ListingAhead::nextToRead()
{
    if (m_stop)
        return nullptr;
    for (size_t depth = m_levels.size(); depth-- > 0;) {
        Level &level = m_levels[depth];
        while (level.next < level.entries.size() && level.entries[level.next]->state != Entry::State::Waiting)
            ++level.next;
        if (level.next == level.entries.size())
            continue;
        // The budget goes to the folders the walk reaches first: readings made for folders further
        // along (an upper level's, read while nothing nearer waited) make room.
        while (m_ahead >= MostAhead || m_records >= MostRecords)
            if (!putBackFurthest(depth, level.next))
                return nullptr;
        level.end = std::max(level.end, level.next + 1);
        return level.entries[level.next];
    }
    return nullptr;
}

bool ListingAhead::putBackFurthest(size_t depth, size_t index)
{
    for (size_t upper = 0; upper <= depth; ++upper) {
        Level &level = m_levels[upper];
        const size_t nearest = upper == depth ? index + 1 : 0;
        for (size_t at = level.end; level.held > 0 && at-- > nearest;) {
            const Entry &entry = *level.entries[at];
            if (entry.state == Entry::State::Read && entry.files && entry.folders && !entry.asked) {
                putBack(level, at);
                return true;
            }
        }
    }
    return false;
}

void ListingAhead::putBack(Level &level, size_t index)
{
    Entry &entry = *level.entries[index];
    --level.held;
    --m_ahead;
    m_records -= entry.records;
    entry.records = 0;
    entry.files.reset();
    entry.folders.reset();
    entry.filesRead = false;
    entry.state = Entry::State::Waiting;
    level.next = std::min(level.next, index);
}

void ListingAhead::startWorkers()
{
    while (m_workers < m_pool.maxThreadCount() && nextToRead()) {
        ++m_workers;
        m_pool.start([this] { work(); });
    }
}

void ListingAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const std::shared_ptr<Entry> entry = nextToRead();
        if (!entry) {
            --m_workers;
            return;
        }
        entry->state = Entry::State::Reading;
        ++m_ahead;
        lock.unlock();
        freeReleased();
        FileListing files = m_reader.listFiles(entry->path, &m_stop);
        // What the files' listing left out, the subfolders' leaves out too.
        const bool filesListed = !files.failure;
        const QStringList filesLeftOut = FolderReader::leftOutNames(files);
        lock.lock();
        if (entry->state != Entry::State::Reading) {
            --m_ahead; // dropped while it was read
            continue;
        }
        entry->records = files.records ? files.records->count() : 0;
        entry->files = std::move(files);
        entry->filesRead = true;
        m_read.notify_all();
        lock.unlock();
        FolderListing folders = m_reader.listFolders(entry->path, &m_stop, filesListed ? &filesLeftOut : nullptr);
        lock.lock();
        if (entry->state != Entry::State::Reading) {
            --m_ahead;
            continue;
        }
        entry->records += folders.records ? folders.records->count() : 0;
        entry->folders = std::move(folders);
        entry->state = Entry::State::Read;
        m_records += entry->records;
        if (entry->files) // not taken while its subfolders were read
            ++m_levels[entry->depth].held;
        m_read.notify_all();
    }
}

} // namespace zaltor::fs
