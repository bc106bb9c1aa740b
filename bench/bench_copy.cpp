// Copies one file with the real engine and the file-system plug-in of the program folder, as the
// copy and sync operations transfer a file: a root over the file's folder and the target folder,
// the root folder listed, and the file copied from the source side into the target side through a
// read stream and a write stream. The plug-in writes the copy under a temporary name and renames
// it into place. Prints the time and fails unless the copy has the source's size and time.

#include "BenchHost.h"

#include "contract/Enumerations.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace zaltor;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-copy --source FILE --target FOLDER [--plugins FOLDER]\n"
                         "                         [--times FILE]\n"
                         "FOLDER must not hold the file yet. --times appends the seconds the copy took\n"
                         "to FILE, one line a run.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = zaltor::bench::readOptions({"--source", "--target", "--plugins", "--times"});
    if (!options)
        return usage();
    const QString source = options->value(QStringLiteral("--source"));
    const QString target = options->value(QStringLiteral("--target"));
    const QString times = options->value(QStringLiteral("--times"));
    const QString plugins = zaltor::bench::pluginsFolder(*options);
    if (source.isEmpty() || target.isEmpty())
        return usage();
    const QFileInfo original(source);
    const QString copyPath = target + u'/' + original.fileName();
    if (!original.isFile() || QFileInfo::exists(copyPath))
        return usage();

    zaltor::bench::BenchHost host;
    const std::unique_ptr<cInterface> front = zaltor::bench::startEngine(host, plugins);
    if (!front)
        return 1;
    host.problems = 0;

    QElapsedTimer clock;
    clock.start();
    const cRootPtr root = front->GetNewRoot(original.absolutePath(), target, true, RootDisplay);
    if (!root->Connected()) {
        std::fprintf(stderr, "The root did not connect\n");
        return 1;
    }
    root->RootFolder->GetFiles();
    const cFilePtr file = root->RootFolder->File(original.fileName());
    if (!file) {
        std::fprintf(stderr, "The engine did not list %s\n", qPrintable(source));
        return 1;
    }
    cFolder::FolderList folders(KeyCompare::Exact);
    cFolder::FileList files(KeyCompare::Exact);
    files.add(file);
    const cJobTaskPtr task = cJobTask::GetNewTask(*front, TaskCopy, &folders, &files);
    task->CopyOptions = CopyDefault;
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    cSyncInterface sync;
    sync.Interface = front.get();
    const bool copied = sync.CopySelection(task, 1, root->RootFolder, 2, nullptr);
    const qint64 elapsed = clock.nsecsElapsed();

    const QFileInfo copy(copyPath);
    std::printf("copy: %.3f s, %lld bytes\n", double(elapsed) / 1e9, (long long)copy.size());
    const bool ok = copied && host.problems == 0 && copy.isFile() && copy.size() == original.size() &&
                    copy.lastModified() == original.lastModified() &&
                    !QFileInfo::exists(copyPath + QStringLiteral(".zlt"));
    front->Dispose();
    if (!ok) {
        std::fprintf(stderr, "FAILED\n");
        return 1;
    }
    if (!times.isEmpty() && !zaltor::bench::appendTimes(times, {elapsed}))
        return 1;
    return 0;
}
