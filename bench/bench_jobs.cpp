// A project file with many jobs: saves a project of N jobs (each a sync task and a compare task on
// one root) for the first time, loads it into a new project, and saves the loaded project again;
// then the program starts with the file on its command line, as a user opens it, and is timed
// until its window holds the project and its Jobs menu (the window opens it once it has painted).
// Prints the time of each; fails unless the loaded project holds every job and task as written,
// and the Jobs menu an item for each job.

#include "BenchProgram.h"

#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace zaltor;
using namespace zaltor::bench;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-jobs [--count N] [--plugins FOLDER] [--times FILE]\n"
                         "--times appends the seconds of the first save, the load, the second save and\n"
                         "the program's start with the project to FILE, one line a run.\n");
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

// The items of the program's Jobs menu; -1 without the menu.
qsizetype jobItems()
{
    const frmMain *window = modMain::gMainForm;
    const MenuItemEx *jobs = window && window->Menu() ? window->Menu()->Item(QStringLiteral("jobs")) : nullptr;
    return jobs ? jobs->Items.count() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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

    prepareApplication();
    clock.restart();
    if (!startProgram({file})) {
        std::fprintf(stderr, "The program did not start in its window\n");
        return 1;
    }
    // The window opens the project once it has painted: on the turn of the event loop after that,
    // the Jobs menu holds an item for each job, or the load failed.
    qint64 open = -1;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const cBase *base = modMain::gBase;
        if (!base || (jobItems() != count && base->LastRun.failure.isEmpty()))
            return;
        open = clock.nsecsElapsed();
        QCoreApplication::exit(0);
    });
    turns.start(0);
    // A run that never gets there fails instead of waiting for ever.
    QTimer::singleShot(600000, [] { QCoreApplication::exit(1); });
    const bool opened = app.exec() == 0 && modMain::gBase && modMain::gBase->CurrentProject &&
                        holdsJobs(*modMain::gBase->CurrentProject, count) && jobItems() == count;
    if (!opened)
        std::fprintf(stderr, "FAILED: the program did not open the project with a menu item for each job\n");
    else
        std::printf("%d jobs (%lld KB): first save %.3f s, load %.3f s, save %.3f s, the program's start with "
                    "it %.3f s\n",
                    count, static_cast<long long>(size / 1024), double(firstSave) / 1e9, double(load) / 1e9,
                    double(secondSave) / 1e9, double(open) / 1e9);
    const bool told = opened && (times.isEmpty() || appendTimes(times, {firstSave, load, secondSave, open}));
    // The program's teardown is no part of what is measured: the process ends at once, without the
    // scratch folder.
    scratch.remove();
    finish(told ? 0 : 1);
}
