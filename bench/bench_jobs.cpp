// A project file with many jobs: saves a project of N jobs (each a sync task and a compare task on
// one root) for the first time, loads it into a new project, and saves the loaded project again.
// Prints the time of each; fails unless the loaded project holds every job and task as written.

#include "BenchHost.h"

#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace zaltor;
using namespace zaltor::bench;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-jobs [--count N] [--plugins FOLDER] [--times FILE]\n"
                         "--times appends the seconds of the first save, the load and the second save\n"
                         "to FILE, one line a run.\n");
    return 2;
}

// Fills the project with count jobs of two tasks each, on the root.
void addJobs(cProject &project, const cRoot &root, int count)
{
    for (int id = 1; id <= count; ++id) {
        auto job = std::make_shared<cJob>();
        job->ID = id;
        job->Name = QStringLiteral("Job %1").arg(id);
        job->Project = &project;
        const cJobTaskPtr sync = job->AddNewTask();
        sync->TaskType = TaskSync;
        sync->Validated = true;
        sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
        sync->TargetSyncOptions = SyncDeleteOrphanFiles;
        sync->dcTaskRootKeys.add(root.Key(), QString());
        const cJobTaskPtr compare = job->AddNewTask();
        compare->CompareOptions = CompareRecursive;
        compare->Validated = true;
        compare->dcTaskRootKeys.add(root.Key(), QString());
        project.Jobs.add(job->Key(), job);
    }
}

// Whether the project holds the jobs addJobs made, in order.
bool holdsJobs(const cProject &project, int count)
{
    if (project.Jobs.count() != count)
        return false;
    for (int id = 1; id <= count; ++id) {
        const cJob &job = *project.Jobs.item(id);
        if (job.ID != id || job.Tasks.count() != 2 || job.Tasks.item(1)->TaskType != TaskSync ||
            job.Tasks.item(1)->SourceSyncOptions != (SyncCreateFiles | SyncOverwriteFiles) ||
            job.Tasks.item(2)->TaskType != TaskCompare || job.Tasks.item(2)->dcTaskRootKeys.count() != 1)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = readOptions({"--count", "--plugins", "--times"});
    if (!options)
        return usage();
    bool ok = false;
    const int count = options->value(QStringLiteral("--count"), QStringLiteral("1000")).toInt(&ok);
    const QString times = options->value(QStringLiteral("--times"));
    if (!ok || count < 1)
        return usage();

    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir(scratch.path()).mkdir(QStringLiteral("source")) ||
        !QDir(scratch.path()).mkdir(QStringLiteral("target"))) {
        std::fprintf(stderr, "No scratch folder\n");
        return 1;
    }
    const QString file = scratch.filePath(QStringLiteral("jobs.zlp"));
    BenchHost host;
    const std::unique_ptr<cInterface> front = startEngine(host, pluginsFolder(*options));
    if (!front)
        return 1;

    QElapsedTimer clock;
    qint64 firstSave = 0;
    {
        const cRootPtr root =
            front->GetNewRoot(scratch.filePath(QStringLiteral("source")),
                              scratch.filePath(QStringLiteral("target")), false, RootDisplay);
        cProject project;
        project.Interface = front.get();
        addJobs(project, *root, count);
        clock.start();
        const bool saved = project.WriteSettings(file);
        firstSave = clock.nsecsElapsed();
        if (!saved) {
            std::fprintf(stderr, "Can't write the project: %s\n", qPrintable(project.LastError()));
            return 1;
        }
        project.Dispose();
        front->RemoveRoot(root.get());
    }

    cProject loaded;
    clock.restart();
    const bool read = loaded.LoadSettings(front.get(), file);
    const qint64 load = clock.nsecsElapsed();
    if (!read || !holdsJobs(loaded, count)) {
        std::fprintf(stderr, "FAILED: the project did not load as written: %s\n",
                     qPrintable(loaded.LastError()));
        return 1;
    }
    // A change, so that the save writes every job again.
    loaded.Jobs.item(1)->Name = QStringLiteral("Renamed");
    clock.restart();
    const bool saved = loaded.WriteSettings();
    const qint64 secondSave = clock.nsecsElapsed();
    if (!saved) {
        std::fprintf(stderr, "Can't write the project again: %s\n", qPrintable(loaded.LastError()));
        return 1;
    }
    const qint64 size = QFileInfo(file).size();
    loaded.Dispose();
    front->Dispose();

    std::printf("%d jobs (%lld KB): first save %.3f s, load %.3f s, save %.3f s\n", count,
                static_cast<long long>(size / 1024), double(firstSave) / 1e9, double(load) / 1e9,
                double(secondSave) / 1e9);
    if (!times.isEmpty() && !appendTimes(times, {firstSave, load, secondSave}))
        return 1;
    return 0;
}
