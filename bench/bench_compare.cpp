// Compares two folders with the real engine and the file-system plug-in of the program folder, as
// the compare operation does: a root over both, every folder listed on both sides and merged, each
// file's state and copy direction decided, the pending events pumped for every folder, and the
// totals of both sides gathered folder by folder. Prints the time this took and checks what the compare found
// against the counts the tree generator wrote.
//
// The source may be an FTP location ("ftp://127.0.0.1:2121/"), logged in anonymously through the
// FTP plug-in; --listing-frame gives the frame of its LIST times as a file stored there earlier
// told it ("local", or the seconds ahead of UTC), which the runs after the first upload know. With
// --binary the compare goes on as the compare operation's binary step does: a
// task over the root folder, every pair of equal size and time read on both sides and compared
// byte by byte; every pair must be found identical.

#include "BenchHost.h"
#include "TreeKinds.h"

#include "contract/Enumerations.h"
#include "engine/model/CFolderState.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace zaltor;
using zaltor::bench::BenchHost;
using zaltor::bench::TreeCounts;
using zaltor::bench::countKinds;
using zaltor::bench::print;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-compare --source LOCATION --target FOLDER [--expect COUNTS]\n"
                         "                            [--plugins FOLDER] [--times FILE] [--binary]\n"
                         "                            [--listing-frame FRAME]\n"
                         "--times appends the seconds the compare took to FILE, one line a run (with\n"
                         "--binary, the seconds of the binary step after them on the same line).\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = zaltor::bench::readOptions(
        {"--source", "--target", "--expect", "--plugins", "--times", "--listing-frame"}, {"--binary"});
    if (!options)
        return usage();
    const QString source = options->value(QStringLiteral("--source"));
    const QString target = options->value(QStringLiteral("--target"));
    const QString expect = options->value(QStringLiteral("--expect"));
    const QString times = options->value(QStringLiteral("--times"));
    const QString plugins = zaltor::bench::pluginsFolder(*options);
    const bool binary = options->contains(QStringLiteral("--binary"));
    if (source.isEmpty() || target.isEmpty())
        return usage();

    BenchHost host;
    const std::unique_ptr<cInterface> front = zaltor::bench::startEngine(host, plugins);
    if (!front)
        return 1;
    const bool ftp = source.startsWith(QStringLiteral("ftp://"), Qt::CaseInsensitive);
    if (ftp) {
        if (!front->TemplatePlugins.contains(QStringLiteral("File Transfer Protocol"))) {
            std::fprintf(stderr, "No FTP plug-in in %s\n", qPrintable(plugins));
            return 1;
        }
        zaltor::bench::useAnonymousLogin(*front, source);
        const QString frame = options->value(QStringLiteral("--listing-frame"));
        if (!frame.isEmpty())
            front->Settings->INI->setItem(QStringLiteral("Plugins\\File Transfer Protocol\\%1\\ListingFrame")
                                              .arg(zaltor::bench::serverOf(source)),
                                          frame);
    }
    // Only what the compare reports counts against it.
    host.problems = 0;
    long long baseline = 0, peak = 0;
    zaltor::bench::memory(baseline, peak);

    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = zaltor::bench::threadCpu();
    const cRootPtr root = front->GetNewRoot(source, target, true, RootDisplay);
    if (!root->Connected()) {
        std::fprintf(stderr, "The root did not connect\n");
        return 1;
    }
    // The compare operation over the root folder, as a compare task runs it.
    cFolder::FolderList rootFolders(KeyCompare::Exact);
    rootFolders.add(root->RootFolder);
    const cJobTaskPtr compareTask = cJobTask::GetNewTask(*front, TaskCompare, &rootFolders, nullptr);
    compareTask->CompareOptions = CompareRecursive | CompareTagFiles;
    compareTask->ErrorHandlingMode = TaskErrorHandlingIgnore;
    cCompareInterface::of(*front).CompareSelection(compareTask);
    const qint64 elapsed = clock.nsecsElapsed();
    const qint64 cpu = zaltor::bench::threadCpu() - cpuBefore;
    const CFolderState &sourceState = *cCompareInterface::of(*front).SourceFolderState;
    const CFolderState &targetState = *cCompareInterface::of(*front).TargetFolderState;

    // The binary step, as the compare operation runs it after listing: a task over the root folder.
    qint64 binaryElapsed = 0;
    qint64 binaryCpu = 0;
    cJobTaskPtr binaryTask;
    if (binary) {
        clock.restart();
        binaryCpu = zaltor::bench::threadCpu();
        binaryTask = cJobTask::GetNewTask(*front, TaskCompare, &rootFolders, nullptr);
        binaryTask->CompareOptions = CompareRecursive;
        binaryTask->ErrorHandlingMode = TaskErrorHandlingIgnore;
        cCompareInterface::of(*front).CompareSelectionBinary(binaryTask);
        binaryElapsed = clock.nsecsElapsed();
        binaryCpu = zaltor::bench::threadCpu() - binaryCpu;
    }

    long long current = 0;
    zaltor::bench::memory(current, peak);
    TreeCounts found;
    countKinds(root->RootFolder, found);
    std::printf("compare: %.3f s (the engine's thread busy %.3f s), %lld files merged, %lld records listed\n",
                double(elapsed) / 1e9, double(cpu) / 1e9, (long long)found.merged,
                (long long)cCompareInterface::of(*front).Progress->FilesCount);
    std::printf("memory: %lld KiB resident before, %lld KiB after, %lld KiB at the peak; "
                "%.0f bytes per merged file above the start\n",
                baseline, current, peak,
                found.merged ? double(peak - baseline) * 1024.0 / double(found.merged) : 0.0);
    print("found", found);
    const cCompareInterface &compare = *front->CompareInterface;
    if (binary)
        std::printf("binary compare: %.3f s (the engine's thread busy %.3f s), %lld pairs compared, %.0f bytes on "
                    "each side, %lld different\n",
                    double(binaryElapsed) / 1e9, double(binaryCpu) / 1e9, (long long)compare.BinaryFilesCount,
                    compare.FilesSize, (long long)compare.BinaryDifferenciesCount);

    bool ok = host.problems == 0;
    // The totals the engine gathered agree with the walk.
    if (sourceState.MatchingCount != found.equal || sourceState.UndefinedFilesCount != found.sizeChanged ||
        sourceState.OrphanFilesCount != found.sourceOnly ||
        targetState.OrphanFilesCount != found.targetOnly ||
        sourceState.SyncFilesCount != found.sourceNewer + found.sourceOnly ||
        targetState.SyncFilesCount != found.targetNewer + found.targetOnly) {
        std::fprintf(stderr, "The totals of the two sides don't match the files found\n");
        ok = false;
    }
    // The generated trees hold the same bytes wherever size and time agree.
    if (binary && (binaryTask->State != TaskCompleted || compare.BinaryFilesCount != found.equal ||
                   compare.BinaryDifferenciesCount != 0)) {
        std::fprintf(stderr, "The binary compare did not find every equal pair identical\n");
        ok = false;
    }
    if (!expect.isEmpty()) {
        const std::optional<bool> matches = matchesExpected(found, expect);
        if (!matches)
            return 1;
        ok = ok && *matches;
    }
    // The tree is taken apart before the front object, as the program does.
    front->Dispose();
    if (!ok) {
        std::fprintf(stderr, "FAILED\n");
        return 1;
    }
    std::printf("counts as expected\n");
    if (!times.isEmpty() && !(binary ? zaltor::bench::appendTimes(times, {elapsed, binaryElapsed})
                                     : zaltor::bench::appendTimes(times, {elapsed})))
        return 1;
    return 0;
}
