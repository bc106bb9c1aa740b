// Synchronises a tree into an empty folder with the real engine and the file-system plug-in of the
// program folder, as a job's sync task does: a root over the tree and the folder, every folder
// listed on both sides and merged as the compare does, then a sync task over the root folder with
// the source creating files on the target, run through its own synchronisers. Prints the times of
// the listing and of the sync, and fails unless the task completed and the source's synchroniser
// counted every file it created. With --verify it only checks the target on disk against the source
// (names, sizes, times), untimed, as the peers' copies are checked.

#include "BenchHost.h"

#include "contract/Enumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zaltor;
using zaltor::bench::BenchHost;

namespace {

// As the compare operation lists a folder: the pending events, its files on both sides, the events
// again, its subfolders, and each subfolder the same way.
void listFolder(const cFolderPtr &folder)
{
    QCoreApplication::processEvents();
    folder->GetFiles();
    QCoreApplication::processEvents();
    folder->GetFolders();
    for (const cFolderPtr &child : folder->Folders())
        listFolder(child);
}

struct Entry
{
    long long size; // -1 for a folder
    long long time;
};
using Entries = std::unordered_map<std::string, Entry>;

// Everything below a folder on disk by its relative path ("d000/s000/f0000001.txt"); false when a
// folder can't be read or holds something that is neither a file nor a folder.
bool walk(int dirFd, const std::string &prefix, Entries &entries)
{
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status;
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        const std::string path = prefix + name;
        if (S_ISDIR(status.st_mode)) {
            entries.emplace(path, Entry{-1, 0});
            const int child = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ok = child >= 0 && walk(child, path + '/', entries) && ok;
        } else if (S_ISREG(status.st_mode)) {
            entries.emplace(path, Entry{(long long)status.st_size, (long long)status.st_mtime});
        } else {
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}

struct Count
{
    long long files = 0;
    long long bytes = 0;
};

// The files of the source side of the tree, as the engine listed them.
void countSource(const cFolderPtr &folder, Count &count)
{
    for (const cFilePtr &file : folder->Files()) {
        if (file->Exists() & 1) {
            ++count.files;
            count.bytes += file->SourceSize;
        }
    }
    for (const cFolderPtr &child : folder->Folders())
        if (child->Exists & 1)
            countSource(child, count);
}

// Whether the target holds exactly the source's files and folders, with their sizes and times
// (so also no temporary file), and the source the expected number of files.
bool verify(const QString &source, const QString &target, long long expected)
{
    Entries sides[2];
    const QString folders[2] = {source, target};
    for (int side = 0; side < 2; ++side) {
        const int fd = ::open(QFile::encodeName(folders[side]).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || !walk(fd, std::string(), sides[side])) {
            std::fprintf(stderr, "%s can't be read whole\n", qPrintable(folders[side]));
            return false;
        }
    }
    long long files = 0, wrong = 0;
    for (const auto &[path, entry] : sides[0]) {
        files += entry.size >= 0;
        const auto found = sides[1].find(path);
        if (found == sides[1].end() || found->second.size != entry.size ||
            (entry.size >= 0 && found->second.time != entry.time)) {
            if (++wrong <= 5)
                std::fprintf(stderr, "Not copied as it is: %s\n", path.c_str());
        }
    }
    std::printf("source: %lld files, %zu entries; target: %zu entries\n", files, sides[0].size(), sides[1].size());
    if (wrong != 0 || sides[1].size() != sides[0].size()) {
        std::fprintf(stderr, "The target does not hold exactly the source's files\n");
        return false;
    }
    if (expected >= 0 && files != expected) {
        std::fprintf(stderr, "The source holds %lld files, not %lld\n", files, expected);
        return false;
    }
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-sync --source FOLDER --target FOLDER [--files N]\n"
                         "                         [--plugins FOLDER] [--times FILE] [--verify]\n"
                         "Synchronises the source into the target folder, which must exist and be empty.\n"
                         "--files: the number of files the source must hold. --times appends the seconds\n"
                         "of the listing and of the sync to FILE, one line a run. --verify only checks that\n"
                         "the target holds exactly the source's files, names, sizes and times.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = zaltor::bench::readOptions(
        {"--source", "--target", "--files", "--plugins", "--times"}, {"--verify"});
    if (!options)
        return usage();
    QString source = options->value(QStringLiteral("--source"));
    QString target = options->value(QStringLiteral("--target"));
    const QString times = options->value(QStringLiteral("--times"));
    const QString plugins = zaltor::bench::pluginsFolder(*options);
    const long long expected = options->value(QStringLiteral("--files"), QStringLiteral("-1")).toLongLong();
    if (source.isEmpty() || target.isEmpty())
        return usage();
    // Locations are absolute paths.
    source = QFileInfo(source).absoluteFilePath();
    target = QFileInfo(target).absoluteFilePath();
    if (options->contains(QStringLiteral("--verify")))
        return verify(source, target, expected) ? 0 : 1;
    {
        Entries before;
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || !walk(fd, std::string(), before) || !before.empty()) {
            std::fprintf(stderr, "%s is not an empty folder\n", qPrintable(target));
            return 1;
        }
    }

    BenchHost host;
    const std::unique_ptr<cInterface> front = zaltor::bench::startEngine(host, plugins);
    if (!front)
        return 1;
    host.problems = 0;

    QElapsedTimer clock;
    clock.start();
    const cRootPtr root = front->GetNewRoot(source, target, true, RootDisplay);
    if (!root->Connected()) {
        std::fprintf(stderr, "The root did not connect\n");
        return 1;
    }
    listFolder(root->RootFolder);
    const qint64 listed = clock.nsecsElapsed();

    // A job's sync task over the root folder: the source creates what the target lacks.
    clock.restart();
    const qint64 cpuBefore = zaltor::bench::threadCpu();
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(root->RootFolder);
    const cJobTaskPtr task = cJobTask::GetNewTask(*front, TaskSync, &folders, nullptr, TaskJobMode);
    task->dcTaskRootKeys.add(root->Key(), QString());
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    task->SourceSyncOptions = SyncCreateFiles;
    task->TargetSyncOptions = 0;
    cSyncInterface sync;
    sync.Interface = front.get();
    const bool synced = task->InitializeSyncSettings(nullptr) && sync.SyncSelection(task);
    const qint64 syncElapsed = clock.nsecsElapsed();
    const qint64 cpu = zaltor::bench::threadCpu() - cpuBefore;

    Count count;
    countSource(root->RootFolder, count);
    const cRootSynchronizer *by = root->SourceSynchonizer.get();
    const cRootSynchronizer *other = root->TargetSynchronizer.get();
    std::printf("list: %.3f s; sync: %.3f s (the engine's thread busy %.3f s), %lld files created (%lld bytes)\n",
                double(listed) / 1e9, double(syncElapsed) / 1e9, double(cpu) / 1e9,
                by ? (long long)by->SyncCreatedCount : -1LL, by ? (long long)by->SyncCreatedSize : -1LL);

    bool ok = synced && host.problems == 0 && task->State == TaskCompleted && task->ErrorID == TaskErrorNone;
    if (!ok)
        std::fprintf(stderr, "The sync reported a failure\n");
    if (expected >= 0 && count.files != expected) {
        std::fprintf(stderr, "The source holds %lld files, not %lld\n", count.files, expected);
        ok = false;
    }
    if (!by || !other || by->SyncCreatedCount != count.files || by->SyncCreatedSize != count.bytes ||
        by->SyncOverwrittenCount != 0 || by->DeletedCount != 0 || other->SyncCreatedCount != 0 ||
        other->SyncOverwrittenCount != 0 || other->DeletedCount != 0) {
        std::fprintf(stderr, "The synchronisers did not count every file created, and only those\n");
        ok = false;
    }
    // The tree is taken apart before the front object, as the program does.
    front->Dispose();
    if (!ok) {
        std::fprintf(stderr, "FAILED\n");
        return 1;
    }
    if (!times.isEmpty() && !zaltor::bench::appendTimes(times, {listed, syncElapsed}))
        return 1;
    return 0;
}
