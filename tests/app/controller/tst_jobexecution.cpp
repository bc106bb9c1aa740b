#include "app/controller/DialogTable.h"
#include "app/controller/MainCommands.h"
#include "app/controller/cBase.h"
#include "app/controls/LogModel.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/dialogs/frmCompare.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/HostViews.h"
#include "app/program/frmMessageBox.h"
#include "app/settings/frmJobControl.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/Mnemonics.h"
#include "tests/app/controller/LoadedProject.h"
#include "tests/app/controller/LogHook.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/JobProject.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <functional>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The rows of the log that tell how a job went, and which of its tasks it passed over, in order.
QStringList jobLines(const ControllerFixture &f)
{
    QStringList lines;
    for (const QString &row : f.rows())
        if (const QString line = message(row);
            line.contains(QStringLiteral("job execution"), Qt::CaseInsensitive) ||
            line.startsWith(QStringLiteral("ExecuteJob: ")) ||
            line.startsWith(QStringLiteral("Error while executing task")) ||
            line.contains(QStringLiteral(" is skipped: ")))
            lines.append(line);
    return lines;
}

// The loaded job project under the window with its bars and commands; the test gives the state
// timer's ticks.
struct CommandedProject : LoadedProject
{
    CommandedProject()
    {
        f.window->BuildBars();
        f.window->CompleteLoad();
        f.window->tmrMain()->stop();
        MainCommands::attach(*f.window);
    }
    MenuItemEx &jobs() const { return *f.window->Menu()->Item(QStringLiteral("jobs")); }
    void tick() const { f.window->tmrMain_Timer(); }
    // The entries the item's menu shows once opened, as the menu bar opens it; none when its entry
    // opens no menu.
    static QStringList open(const MenuItemEx &item)
    {
        QMenu *menu = item.Action()->menu();
        if (!menu)
            return {};
        menu->popup(QPoint());
        QStringList entries;
        for (const QAction *entry : menu->actions())
            entries.append(entry->text());
        menu->close();
        return entries;
    }
};

} // namespace

class TestJobExecution : public QObject
{
    Q_OBJECT

private slots:
    void jobRuns_data();
    void jobRuns();
    void windowsOfAJob();
    void busyWindowLeavesTheTaskUndone();
    void commandLineTask();
    void preloadTasks_data();
    void preloadTasks();
    void taskIconKeys_data();
    void taskIconKeys();
    void jobMenu();
    void jobMenuOfThousands();
    void hiddenRunMakesNoJobItems_data();
    void hiddenRunMakesNoJobItems();
    void hiddenRunShowsRootsForItsWindow_data();
    void hiddenRunShowsRootsForItsWindow();
    void syncTaskRunsAtItsLimit_data();
    void syncTaskRunsAtItsLimit();
    void syncTaskOverTwoRoots();
    void directionChangeTagsWhateverTheWindowsChose();
    void unconfirmedTaskPassedOver_data();
    void unconfirmedTaskPassedOver();
    void nothingLeftToDo_data();
    void nothingLeftToDo();
};

void TestJobExecution::jobRuns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint32>("mode");
    QTest::addColumn<bool>("hidden");
    // Removes the source's a.txt once the compare is done, before the sync reads it.
    QTest::addColumn<bool>("removeAfterCompare");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("completed");
    // What the target holds afterwards.
    QTest::addColumn<QString>("target");
    // The command after the sync ran.
    QTest::addColumn<bool>("ran");

    const QString nightly = QStringLiteral("Starting job execution: 'Nightly'");
    // Its pre-load task runs only when a project load starts the job.
    const QString preload = QStringLiteral("Task 'Task 5 (Command line)' is skipped: it runs only before the roots "
                                           "connect, when the job starts with its project.");
    const QString finished = QStringLiteral("Job execution finished.");
    const QString canceled = QStringLiteral("Job execution canceled.");
    const QString untouched = QStringLiteral("c.txt=old c");
    const QString synchronised = QStringLiteral("a.txt=alpha c.txt=new c docs/ docs/b.txt=beta");
    // The source's a.txt went before the sync came to it.
    const QString withoutA = QStringLiteral("c.txt=new c docs/ docs/b.txt=beta");
    const qint32 abort = TaskErrorHandlingAbort;
    const qint32 ignore = TaskErrorHandlingIgnore;
    const qint32 prompt = TaskErrorHandlingPrompt;
    QTest::newRow("good job") << "j1" << abort << false << false << QStringList{nightly, preload, finished}
                              << true << true << synchronised << true;
    QTest::newRow("good job, hidden") << "j1" << prompt << true << false
                                      << QStringList{nightly, preload, finished} << true << true << synchronised
                                      << true;
    QTest::newRow("unknown key") << "j9" << abort << false << false
                                 << QStringList{"ExecuteJob: The specified job can't be found: j9"} << false
                                 << false << untouched << false;
    QTest::newRow("copy task") << "j2" << abort << false << false
                               << QStringList{"Starting job execution: 'Copy'",
                                              "Error while executing task 'Task 1 (Copy)': Unknown task type",
                                              canceled}
                               << false << false << untouched << false;
    QTest::newRow("all disabled") << "j3" << abort << false << false
                                  << QStringList{"Starting job execution: 'Idle'", finished} << true << true
                                  << untouched << false;
    // A source file gone since the listing is left out, logged and counted, whatever the error mode:
    // nobody is asked, and the job goes on.
    const QStringList leftOneOut{nightly, preload,
                                 finished + " Items left out or failed: 1; the lines above name them."};
    QTest::newRow("removed, abort") << "j1" << abort << false << true << leftOneOut << true << true << withoutA
                                    << true;
    QTest::newRow("removed, ignore") << "j1" << ignore << false << true << leftOneOut << true << true << withoutA
                                     << true;
    QTest::newRow("removed, prompt") << "j1" << prompt << false << true << leftOneOut << true << true << withoutA
                                     << true;
    QTest::newRow("removed, prompt, hidden")
        << "j1" << prompt << true << true << leftOneOut << true << true << withoutA << true;
    // Its command removes a.txt and fails: the job stops before the sync.
    QTest::newRow("a command that fails") << "j5" << abort << false << false
                                          << QStringList{"Starting job execution: 'Broken'", canceled} << false
                                          << false << untouched << false;
}

void TestJobExecution::jobRuns()
{
    QFETCH(QString, key);
    QFETCH(qint32, mode);
    QFETCH(bool, hidden);
    QFETCH(bool, removeAfterCompare);
    QFETCH(QStringList, lines);
    QFETCH(bool, result);
    QFETCH(bool, completed);
    QFETCH(QString, target);
    QFETCH(bool, ran);

    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    modMain::gSettings->StartupHidden = hidden;
    const LogHook remove(f, QStringLiteral("Compare completed."), [&run, removeAfterCompare] {
        if (removeAfterCompare)
            QVERIFY(run.project.source.remove(QStringLiteral("a.txt")));
    });
    // A question of the prompt mode would be answered Cancel where the box has it; none comes.
    DialogDriver driver([](QWidget *dialog, int) {
        auto *box = qobject_cast<frmMessageBox *>(dialog);
        QVERIFY(box);
        const qsizetype cancel = box->Captions().indexOf(QStringLiteral("Cancel"));
        box->buttons().at(cancel >= 0 ? cancel : 0)->click();
    });
    const cJobPtr before = run.job(key);
    const DateTime started = DateTime::currentDateTime();

    cJobPtr job;
    QCOMPARE(f.base->ExecuteJob(key, job, mode), result);

    QCOMPARE(jobLines(f), lines);
    QCOMPARE(job, before);
    if (job) {
        QVERIFY(job->LastStarted >= started);
        if (completed)
            QVERIFY(job->LastCompleted >= started);
        else
            QCOMPARE(job->LastCompleted, JobProject::oldCompletion());
    }
    QCOMPARE(TreeFixture::contents(run.project.target.path()), target);
    QCOMPARE(run.project.marked(QStringLiteral("ran")), ran);
    QVERIFY(!run.project.marked(QStringLiteral("disabled")));
    QVERIFY(!run.project.marked(QStringLiteral("preloaded")));
    QCOMPARE(driver.count(), 0);
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

void TestJobExecution::windowsOfAJob()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    bool compareGone = false;
    bool syncShown = false;
    const LogHook syncStarts(f, QStringLiteral("Starting sync for"), [&] {
        compareGone = f.base->CompareForm.isNull();
        syncShown = f.base->SyncProcessForm && f.base->SyncProcessForm->isVisible();
    });
    cJobPtr job;
    QVERIFY(f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort));
    QVERIFY(compareGone);
    QVERIFY(syncShown);
    // The sync window closed itself at its end; the next check unloads it.
    QVERIFY(f.base->SyncProcessForm);
    QVERIFY(!f.base->SyncProcessForm->isVisible());
    QVERIFY(f.base->SyncProcessForm->Task->Closed);
    const QPointer<ProcessForm> syncWindow = f.base->SyncProcessForm;
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
    QVERIFY(f.base->SyncProcessForm.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(syncWindow.isNull());
    QCOMPARE(f.engine->ProcessLockCount(), 0);
    // Every task of the job ran in job mode, and none keeps its start.
    for (const cJobTaskPtr &task : job->Tasks) {
        QCOMPARE(task->Behaviour() & TaskStart, 0);
        if (task->Enabled && !task->IsPreLoadTask)
            QCOMPARE(task->Behaviour() & TaskJobMode, qint32(TaskJobMode));
    }
}

void TestJobExecution::busyWindowLeavesTheTaskUndone()
{
    // A compare runs in a window of its own: the job's compare can't open its window, so the job
    // stops instead of counting the compare as done.
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    auto *busy = new frmCompare(f.window);
    busy->Task = std::make_shared<cJobTask>();
    busy->Task->State = TaskStarted;
    f.base->CompareForm = busy;

    cJobPtr job;
    QVERIFY(!f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort));
    QCOMPARE(jobLines(f),
             (QStringList{QStringLiteral("Starting job execution: 'Nightly'"),
                          QStringLiteral("Error while executing task 'Task 1 (Compare)': Another "
                                         "process is running."),
                          QStringLiteral("Job execution canceled.")}));
    QCOMPARE(job->LastCompleted, JobProject::oldCompletion());
    QVERIFY(!run.project.equal());
    QCOMPARE(f.base->CompareForm.data(), busy);
    // The controller holds its one count while the window runs, and gives it back at its end.
    QCOMPARE(f.engine->ProcessLockCount(), 1);
    busy->Task->State = TaskCompleted;
    busy->Task->Closed = true;
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

void TestJobExecution::commandLineTask()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    const cJobTaskPtr touch = run.job(QStringLiteral("j1"))->Tasks.item(4);
    QCOMPARE(touch->TaskType, qint32(TaskCommandLine));
    QVERIFY(run.f.base->ExecuteTask(touch));
    QVERIFY(run.project.marked(QStringLiteral("ran")));
    QCOMPARE(touch->Behaviour() & (TaskStart | TaskJobMode), qint32(TaskJobMode));
    // A command that can't run fails the task in the abort mode.
    touch->Settings = JobProject::quoted(run.project.mark(QStringLiteral("no such command")));
    run.job(QStringLiteral("j1"))->ErrorHandlingMode = TaskErrorHandlingAbort;
    QVERIFY(!run.f.base->ExecuteTask(touch));
    QCOMPARE(touch->State, qint32(TaskCanceled));
}

void TestJobExecution::preloadTasks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<bool>("canceled");

    QTest::newRow("none asked") << "" << QStringList() << false;
    QTest::newRow("unknown job") << "j9" << QStringList() << false;
    QTest::newRow("not validated still runs") << "j1" << QStringList{"preloaded"} << false;
    QTest::newRow("failing one stops") << "j4" << QStringList() << true;
}

void TestJobExecution::preloadTasks()
{
    QFETCH(QString, key);
    QFETCH(QStringList, marks);
    QFETCH(bool, canceled);

    ControllerFixture f;
    JobProject project;
    QVERIFY(project.write(*f.engine));
    modMain::gSettings->StartupErrorHandlingMode = TaskErrorHandlingAbort;
    f.base->PreloadJobKey = key;
    f.base->PreloadCanceled = false;
    // Before the roots connect, the pre-load tasks have run.
    QStringList marksBeforeConnecting;
    bool connectedBefore = true;
    QObject::connect(modMain::gProject.get(), &cProject::OnBeforeConnectRoots, [&] {
        for (const QString &mark : {QStringLiteral("preloaded"), QStringLiteral("mounted")})
            if (project.marked(mark))
                marksBeforeConnecting.append(mark);
        connectedBefore = false;
        for (const cRootPtr &root : f.engine->Roots)
            connectedBefore = connectedBefore || root->Connected();
    });
    QVERIFY(modMain::gProject->LoadSettings(f.engine.get(), project.file));
    QCOMPARE(marksBeforeConnecting, marks);
    QVERIFY(!connectedBefore);
    QCOMPARE(f.base->PreloadCanceled, canceled);
    for (const cRootPtr &root : f.engine->Roots)
        QVERIFY(root->Connected());
    QVERIFY(!project.marked(QStringLiteral("ran")));
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

void TestJobExecution::taskIconKeys_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("key");
    QTest::newRow("none") << qint32(TaskNone) << "task";
    QTest::newRow("compare") << qint32(TaskCompare) << "compare";
    QTest::newRow("change sync") << qint32(TaskChangeSync) << "folderboth_capt";
    QTest::newRow("tagging") << qint32(TaskTagging) << "foldertagging";
    QTest::newRow("sync") << qint32(TaskSync) << "sync";
    QTest::newRow("command line") << qint32(TaskCommandLine) << "cmd";
    QTest::newRow("copy") << qint32(TaskCopy) << "task";
}

void TestJobExecution::taskIconKeys()
{
    QFETCH(qint32, type);
    QFETCH(QString, key);
    QCOMPARE(cBase::GetTaskIconKey(type), key);
}

void TestJobExecution::jobMenu()
{
    CommandedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    MenuItemEx &jobs = run.jobs();
    QVERIFY(f.base->ProjectLoad(false, run.project.file, QString()));
    run.tick();
    // The load makes no item; the entry opens all the same.
    QVERIFY(jobs.Items.isEmpty());
    QVERIFY(jobs.Enabled());
    // Opened, one item per job, each with its keyboard letter, given once for all of them.
    QCOMPARE(CommandedProject::open(jobs), (QStringList{"&Nightly", "&Copy", "&Idle", "&Mount", "&Broken"}));
    QCOMPARE(jobs.Items.keys(),
             (QStringList{"executejob1", "executejob2", "executejob3", "executejob4", "executejob5"}));
    QCOMPARE(jobs.Items.item(1)->Tag.toString(), QStringLiteral("j1"));
    // Made once: the next opening shows the same items.
    const std::weak_ptr<MenuItemEx> first = jobs.Items.item(1);
    QCOMPARE(CommandedProject::open(jobs).count(), 5);
    QCOMPARE(jobs.Items.item(1), first.lock());

    // Task control's OK: a job renamed, one removed, one added without tasks. The items go, and
    // the next opening makes them as the jobs are now.
    auto *editor = qobject_cast<frmJobControl *>(
        DialogTable::make(QStringLiteral("frmJobControl"), f.window, DialogRequest()));
    f.base->JobControlForm = editor;
    editor->Model()->Jobs.value(QStringLiteral("j1"))->Name = QStringLiteral("Renamed");
    editor->Model()->Remove(editor->Model()->node(QStringLiteral("j3")));
    editor->Model()->NewJob();
    editor->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    delete editor;
    QVERIFY(jobs.Items.isEmpty());
    QVERIFY(first.expired());
    QVERIFY(jobs.Enabled());
    QCOMPARE(CommandedProject::open(jobs), (QStringList{"&Renamed", "&Copy", "&Mount", "&Broken"}));
    QCOMPARE(jobs.Items.item(3)->Tag.toString(), QStringLiteral("j4"));

    // A job without tasks has no item; the menu is disabled while the lock is held.
    run.job(QStringLiteral("j2"))->Tasks.clear();
    f.engine->LockProcess();
    f.base->ProjectUpdateJobMenu();
    QVERIFY(!jobs.Enabled());
    run.tick();
    QVERIFY(!jobs.Enabled());
    QVERIFY(CommandedProject::open(jobs).isEmpty());
    f.engine->UnlockProcess();
    run.tick();
    QCOMPARE(CommandedProject::open(jobs), (QStringList{"&Renamed", "&Mount", "&Broken"}));

    // No job with tasks: a disabled menu that doesn't open.
    modMain::gProject->Jobs.clear();
    f.base->ProjectUpdateJobMenu();
    run.tick();
    QVERIFY(jobs.Items.isEmpty());
    QVERIFY(!jobs.Enabled());
    QVERIFY(CommandedProject::open(jobs).isEmpty());
}

// Nobody opens the Jobs menu of a hidden run, however its jobs came (loaded, the job editor's
// OK): it gets no item and stays disabled, until the window comes up from the tray (as it does for
// a question); then it opens, and makes its items as it does.
// The Jobs menu of a project of 64,000 jobs opens in one column within the screen (about 25 rows
// at 800x600), holding items only for the jobs in view; the keys scroll it to the last job, which
// Enter runs.
void TestJobExecution::jobMenuOfThousands()
{
    CommandedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    QVERIFY(f.base->ProjectLoad(false, run.project.file, QString()));
    cProject &project = *f.base->CurrentProject;
    // The project's five jobs and as many more as make 64,000, one task each.
    for (qint32 id = 6; id <= 64000; ++id) {
        auto job = std::make_shared<cJob>();
        job->ID = id;
        job->Name = QStringLiteral("Job %1").arg(id);
        job->Project = &project;
        job->AddNewTask()->Enabled = false;
        project.Jobs.add(job->Key(), job);
    }
    f.base->ProjectUpdateJobMenu();
    run.tick();
    MenuItemEx &jobs = run.jobs();
    f.window->resize(800, 600);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    QMenuBar *bar = f.window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(jobs.Action()).center());
    QMenu *popup = jobs.Action()->menu();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());

    const MenuRows *rows = jobs.Rows();
    QVERIFY(rows);
    QCOMPARE(rows->count(), 64000);
    QCOMPARE(qint32(jobs.Items.count()), rows->shown());
    // Within the screen, taking most of it.
    const QRect screen = popup->screen()->availableGeometry();
    QVERIFY(screen.contains(popup->geometry()));
    const int rowHeight = popup->actionGeometry(jobs.Items.item(1)->Action()).height();
    QVERIFY2(rows->shown() >= screen.height() / rowHeight - 5, qPrintable(QString::number(rows->shown())));
    const int column = popup->actionGeometry(popup->actions().constFirst()).x();
    for (QAction *entry : popup->actions())
        QCOMPARE(popup->actionGeometry(entry).x(), column);

    const int width = popup->width();
    QTest::keyClick(popup, Qt::Key_End);
    const MenuItemEx *last = f.window->Menu()->itemOf(popup->activeAction());
    QVERIFY(last);
    QCOMPARE(last->Tag.toString(), QStringLiteral("j64000"));
    QCOMPARE(Mnemonics::plain(last->Action()->text()), QStringLiteral("Job 64000"));
    QVERIFY(popup->rect().contains(popup->actionGeometry(last->Action())));
    QCOMPARE(qint32(jobs.Items.count()), rows->shown());
    // Scrolled, it keeps its width where its rows are narrower.
    QVERIFY(popup->width() >= width);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_COMPARE(jobLines(f), (QStringList{QStringLiteral("Starting job execution: 'Job 64000'"),
                                           QStringLiteral("Job execution finished.")}));
    QVERIFY(!popup->isVisible());
}

void TestJobExecution::hiddenRunMakesNoJobItems_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("loaded") << "load";
    QTest::newRow("the job editor's OK") << "editor";
}

void TestJobExecution::hiddenRunMakesNoJobItems()
{
    QFETCH(QString, road);
    CommandedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    MenuItemEx &jobs = run.jobs();
    modMain::gSettings->StartupHidden = true;
    if (road == u"load") {
        QVERIFY(f.base->ProjectLoad(false, run.project.file, QString()));
    } else {
        auto *editor = qobject_cast<frmJobControl *>(
            DialogTable::make(QStringLiteral("frmJobControl"), f.window, DialogRequest()));
        f.base->JobControlForm = editor;
        editor->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        delete editor;
    }
    run.tick();
    QVERIFY(jobs.Items.isEmpty());
    QVERIFY(!jobs.Enabled());

    f.window->SystemTray_OnClick(1);
    QVERIFY(!modMain::gSettings->StartupHidden);
    run.tick();
    QVERIFY(jobs.Items.isEmpty());
    QVERIFY(jobs.Enabled());
    QCOMPARE(CommandedProject::open(jobs).count(), 5);
    QCOMPARE(jobs.Items.count(), 5);
}

// A hidden run that loads its project to start a job whose first task compares the root reading
// it anew shows no root at the load: that would list the root's folder, which the compare reads
// again at once. The window shows it once it comes up from the tray (as it does for a question).
void TestJobExecution::hiddenRunShowsRootsForItsWindow_data()
{
    QTest::addColumn<qint32>("compareOptions");
    QTest::newRow("compare reading anew") << qint32(CompareRecursive | CompareRecompare | CompareTagFiles);
    QTest::newRow("compare updating") << qint32(CompareRecursive | CompareUpdate | CompareTagFiles);
}

void TestJobExecution::hiddenRunShowsRootsForItsWindow()
{
    QFETCH(qint32, compareOptions);
    CommandedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    f.base->InitializeTreeView(*f.window);
    f.base->InitializeListView(*f.window);
    run.job(QStringLiteral("j1"))->Tasks.item(1)->CompareOptions = compareOptions;
    QVERIFY(modMain::gProject->WriteSettings(run.project.file));
    modMain::gSettings->StartupHidden = true;
    QVERIFY(f.base->ProjectLoad(false, run.project.file, QStringLiteral("j1")));
    QVERIFY(run.project.marked(QStringLiteral("ran")));
    QVERIFY(run.project.equal());
    const cRootPtr root = f.engine->Roots.item(1);
    const auto shown = [&] { return f.host().Tree->treeExpanded(root->RootFolder->Path()).has_value(); };
    QVERIFY(!shown());

    f.window->SystemTray_OnClick(1);
    QVERIFY(shown());
}

void TestJobExecution::syncTaskRunsAtItsLimit_data()
{
    // The sync task's own limit as the project file holds it (-1: none), and the limit its run
    // holds, in bytes per millisecond, under the project's 3 KB/s.
    QTest::addColumn<int>("own");
    QTest::addColumn<qint64>("bytesPerMillisecond");
    QTest::newRow("none: the project's") << -1 << qint64(3);
    QTest::newRow("its own") << 20 << qint64(20);
    QTest::newRow("its own: no limit") << 0 << qint64(0);
}

// A job's sync task runs at the limit stored with it in the project file.
void TestJobExecution::syncTaskRunsAtItsLimit()
{
    QFETCH(int, own);
    QFETCH(qint64, bytesPerMillisecond);
    ControllerFixture f;
    JobProject project;
    if (own >= 0)
        project.syncSpeedLimit = own;
    QVERIFY(project.write(*f.engine));
    QVERIFY(modMain::gProject->LoadSettings(f.engine.get(), project.file));
    modMain::gProject->SpeedLimit = 3;
    modMain::gProject->SpeedLimitEnabled = true;
    cJobPtr job;
    QVERIFY(f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort));
    QVERIFY(project.equal());
    QVERIFY(f.engine->SyncInterface);
    QCOMPARE(f.engine->SyncInterface->Status->SpeedLimit, bytesPerMillisecond);
}

// A job's sync task over two roots syncs both with the task's settings.
void TestJobExecution::syncTaskOverTwoRoots()
{
    ControllerFixture f;
    JobProject project;
    project.bothRoots = true;
    QVERIFY(project.write(*f.engine));
    QVERIFY(modMain::gProject->LoadSettings(f.engine.get(), project.file));
    cJobPtr job;
    QVERIFY(f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort));
    QVERIFY(project.equal());
    QCOMPARE(TreeFixture::contents(project.photosTarget.path()), QStringLiteral("p.jpg=photo"));
}

// A job's direction change tags what it turns, though the user's settings leave the window's
// listings untagged: the sync after it takes the target's copy back to the source.
void TestJobExecution::directionChangeTagsWhateverTheWindowsChose()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    f.engine->TagFiles = false;
    const cRootPtr root = f.engine->Roots.item(1);
    QCOMPARE(root->SourcePlugin->Location(), run.project.source.path());
    const cJobPtr job = JobProject::addJob(*modMain::gProject, 6, QStringLiteral("Back"));
    // Listed without tagging, then the files that differ turned towards the source.
    JobProject::addTask(job, TaskCompare, {root})->CompareOptions = CompareRecursive;
    JobProject::addTask(job, TaskChangeSync, {root})->TaggingOptions = TagTargetToSource | TagFilesDifferent;
    JobProject::addTask(job, TaskSync, {root})->TargetSyncOptions = SyncOverwriteFiles;
    cJobPtr ran;
    QVERIFY(f.base->ExecuteJob(job->Key(), ran, TaskErrorHandlingAbort));
    QCOMPARE(run.project.source.readFile(QStringLiteral("c.txt")), QByteArray("old c"));
    QVERIFY(!f.engine->TagFiles);
}

void TestJobExecution::unconfirmedTaskPassedOver_data()
{
    QTest::addColumn<qint32>("mode");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("abort") << qint32(TaskErrorHandlingAbort) << false;
    QTest::newRow("ignore") << qint32(TaskErrorHandlingIgnore) << false;
    QTest::newRow("prompt") << qint32(TaskErrorHandlingPrompt) << false;
    QTest::newRow("prompt, hidden") << qint32(TaskErrorHandlingPrompt) << true;
}

// A sync whose settings were never confirmed is passed over with a line, whatever the error mode:
// nobody is asked, the command after it runs, and the job counts it among what it left undone.
void TestJobExecution::unconfirmedTaskPassedOver()
{
    QFETCH(qint32, mode);
    QFETCH(bool, hidden);
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    modMain::gSettings->StartupHidden = hidden;
    const cJobPtr nightly = run.job(QStringLiteral("j1"));
    const cJobTaskPtr sync = nightly->Tasks.item(3);
    QCOMPARE(sync->TaskType, qint32(TaskSync));
    sync->Validated = false;
    DialogDriver driver([](QWidget *dialog, int) { dialog->close(); });
    const DateTime started = DateTime::currentDateTime();

    cJobPtr job;
    QVERIFY(f.base->ExecuteJob(QStringLiteral("j1"), job, mode));
    QCOMPARE(jobLines(f),
             (QStringList{QStringLiteral("Starting job execution: 'Nightly'"),
                          QStringLiteral("Task 'Task 3 (Sync)' is skipped: its settings were never confirmed."),
                          QStringLiteral("Task 'Task 5 (Command line)' is skipped: it runs only before the roots "
                                         "connect, when the job starts with its project."),
                          QStringLiteral("Job execution finished. Items left out or failed: 1; the lines above "
                                         "name them.")}));
    QCOMPARE(driver.count(), 0);
    QVERIFY(job->LastCompleted >= started);
    QCOMPARE(TreeFixture::contents(run.project.target.path()), QStringLiteral("c.txt=old c"));
    QVERIFY(run.project.marked(QStringLiteral("ran")));
    QVERIFY(f.base->LastRun.completed);
    QCOMPARE(f.base->LastRun.leftOut, 1);
}

void TestJobExecution::nothingLeftToDo_data()
{
    // Whether the job's compare and sync take both roots.
    QTest::addColumn<bool>("bothRoots");
    QTest::newRow("one root") << false;
    QTest::newRow("two roots") << true;
}

// A job run again with nothing left to synchronise completes as a run that synchronised does: its
// roots' sync times are taken, and the log says so in a sentence whatever the roots are.
void TestJobExecution::nothingLeftToDo()
{
    QFETCH(bool, bothRoots);
    ControllerFixture f;
    JobProject project;
    project.bothRoots = bothRoots;
    QVERIFY(project.write(*f.engine));
    QVERIFY(modMain::gProject->LoadSettings(f.engine.get(), project.file));
    cJobPtr job;
    QVERIFY(f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort));
    QVERIFY(project.equal());
    const cJobTaskPtr sync = job->Tasks.item(3);
    QList<cRootPtr> roots;
    for (const QString &key : sync->dcTaskRootKeys.keys()) {
        roots.append(f.engine->Roots.value(key));
        roots.constLast()->LastCompleteSync = DateTime();
    }
    QCOMPARE(roots.size(), bothRoots ? 2 : 1);
    const DateTime started = DateTime::currentDateTime();

    QVERIFY(f.base->ExecuteJob(QStringLiteral("j1"), job, TaskErrorHandlingAbort));
    QStringList told;
    for (const QString &row : f.rows())
        if (message(row).startsWith(QStringLiteral("Task 'Task 3 (Sync)': Nothing")))
            told.append(message(row));
    const QString selection = bothRoots ? QStringLiteral("From various locations") : roots.first()->RootFolder->DisplayPath();
    QCOMPARE(told, QStringList{QStringLiteral("Task 'Task 3 (Sync)': Nothing to synchronize (%1).").arg(selection)});
    for (const cRootPtr &root : std::as_const(roots))
        QVERIFY(root->LastCompleteSync >= started);
}

ZALTOR_TEST_MAIN(TestJobExecution)
#include "tst_jobexecution.moc"
