// Synchronises a tree into an empty folder with the real engine and the file-system plug-in of the
// program folder, as a job's sync task does: a root over the tree and the folder, every folder
// listed on both sides and merged as the compare does, then a sync task over the root folder with
// the source creating files on the target, run through its own synchronisers. Prints the times of
// the listing and of the sync, and fails unless the target holds exactly the source's files (names,
// sizes, times) and the source's synchroniser counted every file it created.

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

struct Check
{
    long long files = 0;
    long long folders = 0;
    long long bytes = 0;
    long long wrong = 0; // missing on the target, or another size or time
};

// Looks up every file and folder of the source side of the tree among the target's entries.
void checkFolder(const cFolderPtr &folder, const std::string &prefix, const Entries &target, Check &check)
{
    for (const cFilePtr &file : folder->Files()) {
        if (!(file->Exists() & 1))
            continue;
        ++check.files;
        check.bytes += file->SourceSize;
        const auto found = target.find(prefix + file->Name.toStdString());
        if (found == target.end() || found->second.size != file->SourceSize ||
            DateTime::fromUnixTime(found->second.time) != file->SourceDate) {
            if (++check.wrong <= 5)
                std::fprintf(stderr, "Not copied as it is: %s\n", qPrintable(file->DisplayPath()));
        }
    }
    for (const cFolderPtr &child : folder->Folders()) {
        if (!(child->Exists & 1))
            continue;
        ++check.folders;
        const std::string path = prefix + child->Name.toStdString();
        const auto found = target.find(path);
        if (found == target.end() || found->second.size != -1) {
            if (++check.wrong <= 5)
                std::fprintf(stderr, "Folder not made: %s\n", path.c_str());
        }
        checkFolder(child, path + '/', target, check);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-sync --source FOLDER --target FOLDER [--files N]\n"
                         "                         [--plugins FOLDER] [--times FILE]\n"
                         "The target folder must exist and be empty. --files: the number of files the\n"
                         "source must hold. --times appends the seconds of the listing and of the sync\n"
                         "to FILE, one line a run.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString source, target, times;
    long long expected = -1;
    QString plugins = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() % 2 == 0)
        return usage();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &option = arguments[i];
        const QString &value = arguments[i + 1];
        if (option == u"--source")
            source = value;
        else if (option == u"--target")
            target = value;
        else if (option == u"--files")
            expected = value.toLongLong();
        else if (option == u"--plugins")
            plugins = value;
        else if (option == u"--times")
            times = value;
        else
            return usage();
    }
    if (source.isEmpty() || target.isEmpty())
        return usage();
    // Locations are absolute paths.
    source = QFileInfo(source).absoluteFilePath();
    target = QFileInfo(target).absoluteFilePath();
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
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(root->RootFolder);
    const cJobTaskPtr task = front->GetNewTask(TaskSync, &folders, nullptr, TaskJobMode);
    task->dcTaskRootKeys.add(root->Key(), QString());
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    task->SourceSyncOptions = SyncCreateFiles;
    task->TargetSyncOptions = 0;
    cSyncInterface sync;
    sync.Interface = front.get();
    const bool synced = task->InitializeSyncSettings(nullptr) && sync.SyncSelection(task);
    const qint64 syncElapsed = clock.nsecsElapsed();

    clock.restart();
    Entries copied;
    const int targetFd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool walked = targetFd >= 0 && walk(targetFd, std::string(), copied);
    Check check;
    checkFolder(root->RootFolder, std::string(), copied, check);
    const qint64 checkElapsed = clock.nsecsElapsed();

    const cRootSynchronizer *by = root->SourceSynchonizer.get();
    const cRootSynchronizer *other = root->TargetSynchronizer.get();
    std::printf("list: %.3f s; sync: %.3f s, %lld files created (%lld bytes); check: %.3f s\n",
                double(listed) / 1e9, double(syncElapsed) / 1e9, by ? (long long)by->SyncCreatedCount : -1LL,
                by ? (long long)by->SyncCreatedSize : -1LL, double(checkElapsed) / 1e9);
    std::printf("source: %lld files, %lld folders, %lld bytes; target: %zu entries\n", check.files,
                check.folders, check.bytes, copied.size());

    bool ok = synced && host.problems == 0 && task->State == TaskCompleted && task->ErrorID == TaskErrorNone;
    if (!ok)
        std::fprintf(stderr, "The sync reported a failure\n");
    if (!walked || check.wrong != 0 || (long long)copied.size() != check.files + check.folders) {
        std::fprintf(stderr, "The target does not hold exactly the source's files\n");
        ok = false;
    }
    if (expected >= 0 && check.files != expected) {
        std::fprintf(stderr, "The source holds %lld files, not %lld\n", check.files, expected);
        ok = false;
    }
    if (!by || !other || by->SyncCreatedCount != check.files || by->SyncCreatedSize != check.bytes ||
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
    if (!times.isEmpty()) {
        QFile file(times);
        const QByteArray line = QByteArray::number(double(listed) / 1e9, 'f', 3) + ' ' +
                                QByteArray::number(double(syncElapsed) / 1e9, 'f', 3) + '\n';
        if (!file.open(QIODevice::Append | QIODevice::Text) || file.write(line) < 0) {
            std::fprintf(stderr, "Can't write %s\n", qPrintable(times));
            return 1;
        }
    }
    return 0;
}
