// Deletes a folder of many files on an FTP server with the real engine and the plug-ins of the
// program folder, as a job's mirror onto the server does: a root over a local folder and the
// server's location (logged in anonymously), both listed with the folder, then a sync task over
// the root folder that deletes what only the server holds, the folder with it. It fails unless the
// task completed, every file and the folder were counted deleted, and the tree no longer holds the
// folder on the server.

#include "BenchHost.h"

#include "contract/Enumerations.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace zaltor;
using zaltor::bench::BenchHost;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: zaltor-bench-emptying --local FOLDER --server ftp://HOST:PORT/FOLDER --folder NAME\n"
                 "                             --files N [--plugins FOLDER] [--times FILE]\n"
                 "Deletes the server's folder NAME, which holds N files and which the local folder\n"
                 "lacks, with a sync that deletes the server's orphans. --times appends the seconds\n"
                 "of the sync to FILE, one line a run.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options =
        zaltor::bench::readOptions({"--local", "--server", "--folder", "--files", "--plugins", "--times"});
    if (!options)
        return usage();
    const QString local = QFileInfo(options->value(QStringLiteral("--local"))).absoluteFilePath();
    const QString server = options->value(QStringLiteral("--server"));
    const QString name = options->value(QStringLiteral("--folder"));
    const QString times = options->value(QStringLiteral("--times"));
    const long long expected = options->value(QStringLiteral("--files"), QStringLiteral("-1")).toLongLong();
    if (!server.startsWith(QStringLiteral("ftp://")) || name.isEmpty() || expected < 0)
        return usage();

    BenchHost host;
    const std::unique_ptr<cInterface> front =
        zaltor::bench::startEngine(host, zaltor::bench::pluginsFolder(*options));
    if (!front)
        return 1;
    zaltor::bench::useAnonymousLogin(*front, server);
    host.problems = 0;

    // Both sides listed, the folder with them, as a compare lists them.
    const cRootPtr root = front->GetNewRoot(local, server, true, RootDisplay);
    if (!root->Connected()) {
        std::fprintf(stderr, "The root did not connect\n");
        return 1;
    }
    root->RootFolder->GetFiles();
    root->RootFolder->GetFolders();
    const cFolderPtr folder = root->RootFolder->Folder(name);
    if (folder) {
        folder->GetFiles();
        folder->GetFolders();
    }
    if (!folder || folder->Exists != 2 || folder->CountFiles() != expected) {
        std::fprintf(stderr, "The server's folder %s does not hold %lld files alone\n", qPrintable(name), expected);
        return 1;
    }

    // What the listings told (a LIST server's time zone not learnt) is no failure of the delete.
    host.problems = 0;

    // A job's sync task over the root folder: the target's orphans go.
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(root->RootFolder);
    const cJobTaskPtr task = cJobTask::GetNewTask(*front, TaskSync, &folders, nullptr, TaskJobMode);
    task->dcTaskRootKeys.add(root->Key(), QString());
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    task->SourceSyncOptions = 0;
    task->TargetSyncOptions = SyncDeleteOrphanFiles | SyncDeleteOrphanFolders;
    cSyncInterface sync;
    sync.Interface = front.get();
    QElapsedTimer clock;
    clock.start();
    const bool synced = task->InitializeSyncSettings(nullptr) && sync.SyncSelection(task);
    const qint64 end = clock.nsecsElapsed();

    const cRootSynchronizer *by = root->TargetSynchronizer.get();
    const cFolderPtr left = root->RootFolder->Folder(name);
    bool ok = synced && host.problems == 0 && task->State == TaskCompleted && task->ErrorID == TaskErrorNone;
    if (!ok)
        std::fprintf(stderr, "The sync reported a failure\n");
    if (!by || by->DeletedCount != expected || by->DeletedFoldersCount != 1 || (left && (left->Exists & 2))) {
        std::fprintf(stderr, "The folder and its files were not all deleted\n");
        ok = false;
    }
    front->Dispose();
    if (!ok) {
        std::fprintf(stderr, "FAILED\n");
        return 1;
    }
    std::printf("emptying %lld files: %.3f s\n", expected, double(end) / 1e9);
    if (!times.isEmpty() && !zaltor::bench::appendTimes(times, {end}))
        return 1;
    return 0;
}
