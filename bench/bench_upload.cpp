// Uploads the files of a local folder into one folder of an FTP server with the real engine and the
// plug-ins of the program folder, as a job's sync task does: a root over the local folder and the
// empty remote one (logged in anonymously), both listed, then a sync task over the root folder
// with the source creating every file on the target. It notes when the copy of each file begins
// and prints the time per upload of the first and of the last files of the run (--group of each).
// It fails unless the task completed, the source's synchroniser counted every file, and the tree
// holds for every file the target record the plug-in handed back: the source's size and time, as
// the server lists them after the upload.

#include "BenchHost.h"

#include "contract/Enumerations.h"
#include "contract/cFileStream.h"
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
#include <QFileInfo>

#include <cstdio>
#include <vector>

using namespace zaltor;
using zaltor::bench::BenchHost;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: zaltor-bench-upload --source FOLDER --target ftp://HOST:PORT/FOLDER\n"
                 "                           [--files N] [--group G] [--plugins FOLDER] [--times FILE]\n"
                 "Uploads the files of the source folder into the remote folder, which must be\n"
                 "empty. --files: the number of files the source must hold. --group: how many\n"
                 "uploads at the start and at the end the time per upload is taken over (1000).\n"
                 "--times appends the seconds of the sync and the milliseconds per upload of the\n"
                 "first and the last group to FILE, one line a run.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options =
        zaltor::bench::readOptions({"--source", "--target", "--files", "--group", "--plugins", "--times"});
    if (!options)
        return usage();
    const QString source = QFileInfo(options->value(QStringLiteral("--source"))).absoluteFilePath();
    const QString target = options->value(QStringLiteral("--target"));
    const QString times = options->value(QStringLiteral("--times"));
    const QString plugins = zaltor::bench::pluginsFolder(*options);
    const long long expected = options->value(QStringLiteral("--files"), QStringLiteral("-1")).toLongLong();
    const qsizetype group = options->value(QStringLiteral("--group"), QStringLiteral("1000")).toLongLong();
    if (!target.startsWith(QStringLiteral("ftp://")) || group < 1)
        return usage();

    BenchHost host;
    const std::unique_ptr<cInterface> front = zaltor::bench::startEngine(host, plugins);
    if (!front)
        return 1;
    zaltor::bench::useAnonymousLogin(*front, target);
    host.problems = 0;

    QElapsedTimer clock;
    clock.start();
    const cRootPtr root = front->GetNewRoot(source, target, true, RootDisplay);
    if (!root->Connected()) {
        std::fprintf(stderr, "The root did not connect\n");
        return 1;
    }
    root->RootFolder->GetFiles();
    if (root->RootFolder->CountFiles() < 2 * group) {
        std::fprintf(stderr, "The source holds fewer than two groups of files\n");
        return 1;
    }

    // Where each file's copy begins: the first progress of a new file (one for every block).
    std::vector<qint64> starts;
    starts.reserve(size_t(root->RootFolder->CountFiles()));
    QString current;
    cSyncInterface sync;
    sync.Interface = front.get();
    sync.UpdateInterval = -1;
    QObject::connect(&sync, &cSyncInterface::OnCopyFile, [&](cFileStream *read, cFileStream *) {
        if (read->File->Path == current)
            return;
        current = read->File->Path;
        starts.push_back(clock.nsecsElapsed());
    });

    // A job's sync task over the root folder: the source creates what the target lacks.
    cFolder::FolderList folders(KeyCompare::Exact);
    folders.add(root->RootFolder);
    const cJobTaskPtr task = cJobTask::GetNewTask(*front, TaskSync, &folders, nullptr, TaskJobMode);
    task->dcTaskRootKeys.add(root->Key(), QString());
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    task->SourceSyncOptions = SyncCreateFiles;
    task->TargetSyncOptions = 0;
    clock.restart();
    const bool synced = task->InitializeSyncSettings(nullptr) && sync.SyncSelection(task);
    const qint64 end = clock.nsecsElapsed();

    // The tree holds what the plug-in handed back for every file.
    long long files = 0, fresh = 0;
    for (const cFilePtr &file : root->RootFolder->Files()) {
        ++files;
        fresh += file->Exists() == 3 && file->TargetSize == file->SourceSize &&
                 file->TargetDate.secondsTo(file->SourceDate) == 0;
    }
    const cRootSynchronizer *by = root->SourceSynchonizer.get();
    bool ok = synced && host.problems == 0 && task->State == TaskCompleted && task->ErrorID == TaskErrorNone;
    if (!ok)
        std::fprintf(stderr, "The sync reported a failure\n");
    if ((expected >= 0 && files != expected) || !by || by->SyncCreatedCount != files) {
        std::fprintf(stderr, "Not every file of the source was created\n");
        ok = false;
    }
    if (fresh != files) {
        std::fprintf(stderr, "%lld of %lld files lack the record of their copy in the tree\n", files - fresh,
                     files);
        ok = false;
    }
    if (qsizetype(starts.size()) != files) {
        std::fprintf(stderr, "%zu copies began, not %lld\n", starts.size(), files);
        ok = false;
    }
    front->Dispose();
    if (!ok) {
        std::fprintf(stderr, "FAILED\n");
        return 1;
    }
    const qint64 first = starts[size_t(group)] - starts[0];
    const qint64 last = end - starts[starts.size() - size_t(group)];
    std::printf("upload of %lld files: %.3f s; per upload %.2f ms (first %lld), %.2f ms (last %lld)\n", files,
                double(end) / 1e9, double(first) / 1e6 / double(group), (long long)group,
                double(last) / 1e6 / double(group), (long long)group);
    // The times per upload in milliseconds: appendTimes writes nanoseconds as seconds.
    if (!times.isEmpty() &&
        !zaltor::bench::appendTimes(times, {end, first * 1000 / group, last * 1000 / group}))
        return 1;
    return 0;
}
