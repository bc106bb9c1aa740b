// A project file with many jobs: saves a project of N jobs (each a sync task and a compare task on
// one root) for the first time, loads it into a new project, and saves the loaded project again;
// then the program starts with the file on its command line, as a user opens it, and is timed
// until its window holds the project (the window opens it once it has painted), and then until
// Task control, opened as its menu command opens it, has painted. Prints the time of each; fails
// unless the loaded project holds every job and task as written, Task control a row for each job
// and the Jobs menu, opened once after the timing, a row for each job.
//
// With --write it only writes the project to FILE, with the source and target folders beside it,
// for a hidden run of the program to open (bench/run-jobs.sh). With --roots R the jobs go to R roots
// in turn, job 1 to the first; with --renumbered the roots are saved as r1001 on, as when a root
// before them was removed, so that a new engine's load gives them new keys. With --load FILE it
// only loads the project FILE into a new engine and appends the load's seconds to --times.
//
// With --start-dialog FILE the program starts with FILE its most recent project and nothing to
// open, as after a session that ended with it: its start dialog comes. Appends the seconds from
// the start to the dialog's first paint, to its description of the project (the job list filled),
// and the longest wait of the events from its showing to the description. With --close FILE the
// program starts with FILE on its command line and, once the project is loaded, its window is
// closed as its close box closes it: appends the seconds from the close to the window's end (the
// program's unload done).

#include "BenchProgram.h"

#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/dialogs/frmStart.h"
#include "app/settings/frmJobControl.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "platform/UserFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace zaltor;
using namespace zaltor::bench;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-jobs [--count N] [--plugins FOLDER] [--times FILE]\n"
                         "       zaltor-bench-jobs --write FILE [--count N] [--roots R] [--renumbered]\n"
                         "       zaltor-bench-jobs --load FILE [--plugins FOLDER] [--times FILE]\n"
                         "       zaltor-bench-jobs --start-dialog FILE [--times FILE]\n"
                         "       zaltor-bench-jobs --close FILE [--times FILE]\n"
                         "--times appends the seconds of the first save, the load, the second save, the\n"
                         "program's start with the project and Task control's opening to FILE, one line a run.\n");
    return 2;
}

// Fills the project with count jobs of two tasks each, on the roots in turn.
void addJobs(cProject &project, const QList<cRootPtr> &roots, int count)
{
    for (int id = 1; id <= count; ++id) {
        const cRoot &root = *roots[(id - 1) % roots.size()];
        auto job = std::make_shared<cJob>();
        job->ID = id;
        job->Name = QStringLiteral("Job %1").arg(id);
        job->Project = &project;
        const cJobTaskPtr compare = job->AddNewTask();
        compare->CompareOptions = CompareRecursive;
        compare->Validated = true;
        compare->dcTaskRootKeys.add(root.Key(), QString());
        const cJobTaskPtr sync = job->AddNewTask();
        sync->TaskType = TaskSync;
        sync->Validated = true;
        sync->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
        sync->TargetSyncOptions = SyncDeleteOrphanFiles;
        sync->dcTaskRootKeys.add(root.Key(), QString());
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
        if (job.ID != id || job.Tasks.count() != 2 || job.Tasks.item(1)->TaskType != TaskCompare ||
            job.Tasks.item(1)->dcTaskRootKeys.count() != 1 || job.Tasks.item(2)->TaskType != TaskSync ||
            job.Tasks.item(2)->SourceSyncOptions != (SyncCreateFiles | SyncOverwriteFiles))
            return false;
    }
    return true;
}

// The rows of the open Task control; -1 without one.
int editorRows()
{
    const auto *editor = modMain::gBase ? qobject_cast<frmJobControl *>(modMain::gBase->JobControlForm.data()) : nullptr;
    return editor ? editor->Model()->Tree()->rowCount() : -1;
}

// Whether the program's load of a project is through: the project it reads into is loaded, and
// the load let the process lock go.
bool loadEnded(const cBase &base)
{
    return base.CurrentProject && base.CurrentProject->Loaded && base.Interface &&
           !base.Interface->ProcessLocked();
}

// The jobs the program's Jobs menu offers, opened as the menu bar opens it and closed again (it
// makes its items as it opens, only those in view where they are more than the screen holds); -1
// without the menu.
qsizetype jobEntries()
{
    const frmMain *window = modMain::gMainForm;
    const MenuItemEx *jobs = window && window->Menu() ? window->Menu()->Item(QStringLiteral("jobs")) : nullptr;
    auto *menu = jobs ? qobject_cast<QMenu *>(jobs->hPopupMenu.data()) : nullptr;
    if (!menu)
        return -1;
    menu->popup(QPoint());
    const qsizetype entries = jobs->Rows() ? jobs->Rows()->count() : menu->actions().size();
    menu->close();
    return entries;
}

// Loads the project file into a new engine, as a hidden run does before its job; appends the
// load's seconds to times.
int loadOnly(const QString &file, const QString &plugins, const QString &times)
{
    BenchHost host;
    const std::unique_ptr<cInterface> front = startEngine(host, plugins);
    if (!front)
        return 1;
    cProject project;
    QElapsedTimer clock;
    clock.start();
    const bool read = project.LoadSettings(front.get(), file);
    const qint64 load = clock.nsecsElapsed();
    if (!read) {
        std::fprintf(stderr, "FAILED: the project did not load: %s\n", qPrintable(project.LastError()));
        return 1;
    }
    std::printf("%lld jobs, %lld roots: load %.3f s\n", static_cast<long long>(project.Jobs.count()),
                static_cast<long long>(front->Roots.count()), double(load) / 1e9);
    finish(times.isEmpty() || appendTimes(times, {load}) ? 0 : 1);
}

// The start dialog the program shows when it has nothing to open: it asks the project file first
// in its recent list for its description. Times it until it painted and until the description
// filled its job list, and the longest wait of the events from its showing to the description.
int startDialog(const QString &file, const QString &times)
{
    // As a session that used the project last left the settings.
    QFile settings(UserFolder::settingsFile());
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        settings.write(QStringLiteral("[History\\Projects]\r\n1=%1>>0\r\n").arg(file).toUtf8()) <= 0) {
        std::fprintf(stderr, "Can't write the settings file %s\n", qPrintable(settings.fileName()));
        return 1;
    }
    settings.close();
    prepareApplication();
    QElapsedTimer clock;
    clock.start();
    const auto dialog = []() -> frmStart * {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *start = qobject_cast<frmStart *>(window); start && start->isVisible())
                return start;
        return nullptr;
    };
    FirstPaint paint(clock, dialog);
    TurnWatch watch;
    // From the dialog's showing: the program's own start before it is timed by the start benches.
    paint.onShown = [&] { watch.start(clock); };
    watch.onTurn = [&](qint64 now) {
        const frmStart *start = dialog();
        if (!start || paint.painted <= 0 || start->cboJobs()->count() < 2)
            return;
        watch.stop();
        std::printf("the start dialog with %s first: painted %.3f s, the project described %.3f s, the longest "
                    "wait of the events %.0f ms\n",
                    qPrintable(QFileInfo(file).fileName()), double(paint.painted) / 1e9, double(now) / 1e9,
                    milliseconds(watch.longest));
        finish(times.isEmpty() || appendTimes(times, {paint.painted, now, watch.longest}) ? 0 : 1);
    };
    if (!startProgram({})) {
        std::fprintf(stderr, "The program did not start in its window\n");
        return 1;
    }
    QTimer::singleShot(600000, [] {
        std::fprintf(stderr, "FAILED: no start dialog describing the project after ten minutes\n");
        finish(1);
    });
    return QCoreApplication::exec();
}

// The program opens the project as its command line names it; once it is loaded, the window is
// closed as its close box closes it. Times the close until the window is gone.
int closeProgram(const QString &file, const QString &times)
{
    prepareApplication();
    if (!startProgram({file})) {
        std::fprintf(stderr, "The program did not start in its window\n");
        return 1;
    }
    QElapsedTimer clock;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        cBase *base = modMain::gBase;
        if (clock.isValid()) {
            // An unchanged project is closed without a question.
            if (QApplication::activeModalWidget()) {
                std::fprintf(stderr, "FAILED: the close asked something\n");
                finish(1);
            }
            return;
        }
        if (!base || !loadEnded(*base))
            return;
        QObject::connect(modMain::gMainForm, &QObject::destroyed, [&] {
            const qint64 closed = clock.nsecsElapsed();
            std::printf("the close of %s: %.3f s\n", qPrintable(QFileInfo(file).fileName()), double(closed) / 1e9);
            finish(times.isEmpty() || appendTimes(times, {closed}) ? 0 : 1);
        });
        clock.start();
        modMain::gMainForm->close();
    });
    turns.start(0);
    QTimer::singleShot(600000, [] {
        std::fprintf(stderr, "FAILED: the program did not end after ten minutes\n");
        finish(1);
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto options = readOptions(
        {"--count", "--plugins", "--times", "--write", "--roots", "--load", "--start-dialog", "--close"},
        {"--renumbered"});
    if (!options)
        return usage();
    bool ok = false;
    const int count = options->value(QStringLiteral("--count"), QStringLiteral("1000")).toInt(&ok);
    bool rootsOk = false;
    const int rootCount = options->value(QStringLiteral("--roots"), QStringLiteral("1")).toInt(&rootsOk);
    const QString times = options->value(QStringLiteral("--times"));
    if (!ok || count < 1 || !rootsOk || rootCount < 1)
        return usage();
    if (options->contains(QStringLiteral("--load")))
        return loadOnly(options->value(QStringLiteral("--load")), pluginsFolder(*options), times);
    if (options->contains(QStringLiteral("--start-dialog")))
        return startDialog(QFileInfo(options->value(QStringLiteral("--start-dialog"))).absoluteFilePath(), times);
    if (options->contains(QStringLiteral("--close")))
        return closeProgram(QFileInfo(options->value(QStringLiteral("--close"))).absoluteFilePath(), times);

    const QString written = options->value(QStringLiteral("--write"));
    QTemporaryDir scratch;
    const QString folder = written.isEmpty() ? scratch.path() : QFileInfo(written).absolutePath();
    // The first root's folders are "source" and "target", the others' numbered after them.
    const auto side = [&folder](const char *name, int root) {
        return folder + u'/' + QLatin1String(name) + (root == 0 ? QString() : QString::number(root + 1));
    };
    for (int root = 0; root < rootCount; ++root)
        if (!scratch.isValid() || !QDir(folder).mkpath(side("source", root)) || !QDir(folder).mkpath(side("target", root))) {
            std::fprintf(stderr, "No scratch folder\n");
            return 1;
        }
    const QString file = written.isEmpty() ? scratch.filePath(QStringLiteral("jobs.zlp")) : written;
    BenchHost host;
    const std::unique_ptr<cInterface> front = startEngine(host, pluginsFolder(*options));
    if (!front)
        return 1;

    QElapsedTimer clock;
    qint64 firstSave = 0;
    {
        // A root made and removed first takes r1000: the others are saved from r1001 on.
        const cRootPtr removed = options->contains(QStringLiteral("--renumbered"))
                                     ? front->GetNewRoot(side("source", 0), side("target", 0), false, RootDisplay)
                                     : nullptr;
        QList<cRootPtr> roots;
        for (int root = 0; root < rootCount; ++root)
            roots.append(front->GetNewRoot(side("source", root), side("target", root), false, RootDisplay));
        if (removed)
            front->RemoveRoot(removed.get());
        cProject project;
        project.Interface = front.get();
        addJobs(project, roots, count);
        clock.start();
        const bool saved = project.WriteSettings(file);
        firstSave = clock.nsecsElapsed();
        if (!saved) {
            std::fprintf(stderr, "Can't write the project: %s\n", qPrintable(project.LastError()));
            return 1;
        }
        project.Dispose();
        for (const cRootPtr &root : std::as_const(roots))
            front->RemoveRoot(root.get());
    }
    if (!written.isEmpty()) {
        front->Dispose();
        finish(0);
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
    // the load is through, or it failed. Then Task control opens, as its menu command opens it,
    // until it has painted.
    qint64 open = -1;
    qint64 editor = -1;
    FirstPaint editorPaint(clock, [] { return modMain::gBase ? modMain::gBase->JobControlForm.data() : nullptr; });
    editorPaint.onPainted = [&] {
        editor = clock.nsecsElapsed() - editor;
        QCoreApplication::exit(editorRows() == count ? 0 : 1);
    };
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        cBase *base = modMain::gBase;
        if (!base || (!loadEnded(*base) && base->LastRun.failure.isEmpty()))
            return;
        turns.stop();
        open = clock.nsecsElapsed();
        if (!base->LastRun.failure.isEmpty())
            return QCoreApplication::exit(1);
        editor = clock.nsecsElapsed();
        base->ShowJobControl();
    });
    turns.start(0);
    // A run that never gets there fails instead of waiting for ever.
    QTimer::singleShot(600000, [] { QCoreApplication::exit(1); });
    const bool opened = app.exec() == 0 && modMain::gBase && modMain::gBase->CurrentProject &&
                        holdsJobs(*modMain::gBase->CurrentProject, count) && jobEntries() == count;
    if (!opened)
        std::fprintf(stderr, "FAILED: the program did not open the project with a Jobs menu row for each job and "
                             "Task control with a row for each\n");
    else
        std::printf("%d jobs (%lld KB): first save %.3f s, load %.3f s, save %.3f s, the program's start with "
                    "it %.3f s, Task control %.3f s\n",
                    count, static_cast<long long>(size / 1024), double(firstSave) / 1e9, double(load) / 1e9,
                    double(secondSave) / 1e9, double(open) / 1e9, double(editor) / 1e9);
    const bool told =
        opened && (times.isEmpty() || appendTimes(times, {firstSave, load, secondSave, open, editor}));
    // The program's teardown is no part of what is measured: the process ends at once, without the
    // scratch folder.
    scratch.remove();
    finish(told ? 0 : 1);
}
