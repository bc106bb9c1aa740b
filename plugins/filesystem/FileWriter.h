#pragma once

#include "contract/cpFile.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/Descriptor.h"
#include "plugins/filesystem/ListedDevices.h"
#include "plugins/filesystem/Listing.h"
#include "plugins/filesystem/LocationFolder.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zaltor {
class cFileStream;
}

namespace zaltor::fs {

// Writes the file-system location's files: each stream writes a temporary copy beside its file,
// which takes the file's name only once it is complete, so the old content stays whole until then.
// The copy is made and renamed in the file's folder as the location reaches it, without following
// a link on the way (see LocationFolder). Failures throw Error with the cause; a file that a link
// on its way leaves out fails with Error::LeftOut.
//
// A stream the host lets finish later (cFileStream::MayFinishLater) whose file fits in one chunk
// gathers its content and, when it is closed, goes to a worker of the writer's own, which makes the
// temporary copy, writes, dates and puts it in place while the host goes on; the host takes the
// outcome with finished(). A write that fails there stops the workers from starting others until
// the host says with proceed() whether the waiting ones go on.
class FileWriter
{
public:
    // A text for the user in the user's language, with its values filled in.
    using Localize = std::function<QString(const QString &text, const QVariantList &values)>;

    // The end of a temporary copy's name.
    static constexpr char TemporarySuffix[] = ".zlt";

    // A write the workers finished.
    struct Finished
    {
        // The stream's record, as the host gave it.
        cpFilePtr file;
        // The written file's record; none where the file system must be asked for it.
        cpFilePtr written;
        // Why it failed; marked left out where a link on its way kept the write from its place.
        std::optional<ListingText> failure;
        // Dropped before a worker started it: nothing of it was written.
        bool canceled = false;
    };

    // The devices are the location's folders' as they were listed; only open() reads them.
    FileWriter(Localize localize, const LocationFolder &place, const ListedDevices &devices);
    ~FileWriter();

    // The location's file-system type at connecting; the workers have stopped first.
    void connected(long fileSystemType);

    // Opens the stream's file for writing: its temporary copy is made, or for a write finished
    // later only its buffer taken (waiting while the workers have as many as they may hold).
    void open(cFileStream &stream);
    void write(cFileStream &stream, const char *buffer);
    // Gives the complete copy the file's name, or discards it when the stream was cancelled; the
    // written file's record, or none where the file system must be asked for it (also after a
    // cancelled stream). A write finished later goes to the workers instead: the stream gets
    // FinishesLater, and its outcome comes from finished().
    cpFilePtr close(cFileStream &stream);

    // The writes the workers finished since the last call; with wait, once one has ended, unless
    // none is waiting or under way.
    std::vector<Finished> finished(bool wait);
    // After a failure: the waiting writes go on, or are dropped (handed back cancelled).
    void proceed(bool go);
    // Waits until every write handed to the workers has ended; after a failure the waiting ones
    // are dropped. Their outcomes stay to be taken.
    void settle();

    // Whether the file of that name in the open folder is a temporary copy that one of our writes
    // made and never finished.
    static bool markedTemporary(int folder, const char *name);
    // Removes that file when it is such a copy that no write holds any more (a killed run's):
    // marked, and not locked by a stream that writes it. True when it was removed.
    static bool removeAbandoned(int folder, const char *name);
    // Closes the stream's descriptor (read or write), taken from the stream first so that nothing
    // closes it again.
    static void closeHandle(cFileStream &stream);

private:
    // Blocks written through a stream gather in a page-aligned chunk and go to the file in whole
    // chunks: the blocks' odd size would make every write start inside a page, which costs the
    // kernel far more than the copy into the chunk.
    struct Chunk
    {
        void operator()(char *data) const { std::free(data); }
    };
    // A write under way.
    struct Copy
    {
        const cFileStream *stream = nullptr;
        // The temporary copy, once made.
        int fd = -1;
        char *chunk = nullptr;
        // Gathered in the chunk and not written yet, and written to the temporary copy.
        qint64 used = 0;
        qint64 written = 0;
        QByteArray temporary;
        // The folder the temporary copy was made in, once made, and the device it lay on when it
        // was listed.
        Descriptor folder;
        quint64 device = 0;
        // The permission bits of the file it replaces; -1 for a new file.
        qint32 replacedMode = -1;
        // What stood in the file's place when the write began, looked at without following a link;
        // none where nothing did (or nothing may). The copy takes that place only while the same
        // element stands there, unchanged; where nothing stood, only while nothing does.
        std::optional<struct stat> replaced;
        // Made, written and put in place by a worker once the stream is closed.
        bool later = false;
    };
    // What a complete copy becomes, from the stream's record at closing.
    struct Target
    {
        QString path;
        DateTime date;
        // The source's permission bits (0 unknown), and the attributes asked for.
        quint32 mode = 0;
        qint32 attributes = 0;
    };
    struct Job
    {
        Copy copy;
        Target target;
        cpFilePtr file;
    };

    Copy &copyOf(const cFileStream &stream);
    // A chunk no copy uses, made when there is none.
    char *takeChunk(bool later);
    void giveBack(char *chunk, bool later);
    // Closes and removes the copy's temporary file, if it is still ours, and gives its chunk back.
    void discard(Copy &copy);
    // Makes the temporary copy of the file at path; any thread.
    void createTemporary(Copy &copy, const QString &path) const;
    // Opens the folder of the element at inFolder, which lies in the folder of the file at path,
    // where that folder still lies on device; any thread. The element's name, the end of inFolder.
    QByteArrayView openFolder(const QByteArray &inFolder, const QString &path, quint64 device,
                              Descriptor &folder) const;
    // Writes out what the chunk holds; any thread.
    static void writeGathered(Copy &copy);
    // Writes what is left, dates the copy, gives it its permission bits, closes it and puts it in
    // place; the written file's record, or none where the file system must be asked. On failure
    // the temporary copy is removed, if it is still ours. Any thread; texts for the user come as
    // ListingFailure.
    cpFilePtr putInPlace(Copy &copy, const Target &target) const;
    // Runs work on the connection's thread, where texts for the user take the user's language.
    template <typename Work> auto localized(Work &&work) -> decltype(work());
    void startWorkers();
    void work();
    // Hands the waiting jobs back cancelled. Called with the lock held.
    void dropWaiting();

    const Localize m_localize;
    const LocationFolder &m_place;
    const ListedDevices &m_devices;
    // The location's file system keeps permission bits and times as they are set.
    bool m_keepsWhatIsSet = false;
    // The process's file mode mask at connecting, which new copies take as cp does.
    quint32 m_umask = 022;
    // Copies of open streams; only the connection's thread touches them.
    std::vector<std::unique_ptr<Copy>> m_open;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<char, Chunk>> m_chunks;
    std::vector<char *> m_spareChunks;
    // Chunks that writes finished later hold, waiting or under way.
    int m_laterChunks = 0;
    std::deque<Job> m_waiting;
    int m_running = 0;
    int m_workers = 0;
    // A write failed and the host has not said yet whether the waiting ones go on.
    bool m_halted = false;
    std::vector<Finished> m_finished;
    QThreadPool m_pool;
};

} // namespace zaltor::fs
