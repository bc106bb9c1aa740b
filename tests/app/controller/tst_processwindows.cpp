/*
 * Tests how the controller watches its process windows (compare, binary compare, sync progress,
 * simple copy) and the job editor. It checks the code `CheckProcessForms` returns, the one process
 * lock count it holds in the engine, and how the main window mirrors a busy window in its title,
 * progress bar and status panel. It also checks when finished windows are unloaded. Helpers build
 * a sync window in a chosen task state, run a compare followed by accepted sync settings, and test
 * whether the mirror is cleared. Other tests load a project through `LoadedProject`, answer
 * dialogs with `DialogDriver`, and check the files synchronized, the messages shown and where
 * windows open.
 */
#include "app/controller/MainTitle.h"
#include "app/controller/WindowPlacement.h"
#include "app/controller/cBase.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/SyncStatusModel.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/frmMessageBox.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/app/controller/LoadedProject.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/JobProject.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A sync window whose task is in the state a test gives; without a state, a window without task.
frmSyncProcess *syncWindow(ControllerFixture &f, std::optional<qint32> state, bool closed = false)
{
    // The progress is set to 45 % of `ProgressSteps`, which is where the title's "Zaltor 45 %"
    // comes from. Storing the window in `SyncProcessForm` is what lets `CheckProcessForms` find
    // it.
    auto *window = new frmSyncProcess(f.window);
    window->setWindowTitle(QStringLiteral("Sync progress"));
    window->pgbMain()->setValue(frmSyncProcess::ProgressSteps * 45 / 100);
    // Without a state the window gets no `Task`. The "no task" row expects this to count as no
    // busy window (-1).
    if (state) {
        window->Task = std::make_shared<cJobTask>();
        window->Task->State = *state;
        window->Task->Closed = closed;
    }
    f.base->SyncProcessForm = window;
    return window;
}

// The window's compare, which tags what the sync copies, run; then the sync settings, accepted with
// source to target ticked: every new and changed file. The sync window opens for task. How many
// dialogs were answered; -1 when the compare window did not open.
int compareThenSync(ControllerFixture &f, cJobTaskPtr &task)
{
    // `CompareTagFiles` makes the compare tag the files the following sync works on.
    modMain::gSettings->CompareOptions = CompareRecursive | CompareTagFiles;
    cJobTaskPtr compare;
    if (!f.base->ShowCompare(nullptr, compare))
        return -1;
    // Runs the compare directly, without pressing the window's button.
    f.base->CompareForm->StartProcess();
    // Built before `ShowSyncSettings`, the call during which the settings dialog opens. Each
    // dialog it handles gets the tick and OK, and `count()` reports how many there were.
    DialogDriver driver([](QWidget *dialog, int) {
        dialog->findChild<QCheckBox *>(QStringLiteral("chkSourceToTarget"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    f.base->ShowSyncSettings(nullptr, task);
    return driver.count();
}

// True only when every trace of a process window is gone from the main window: no status tag, a
// hidden progress bar with no positive value, an empty fifth panel and no process picture.
bool mirrorCleared(const ControllerFixture &f)
{
    return f.window->StatusTag.isEmpty() && f.window->pgbProcess()->isHidden() &&
           f.window->pgbProcess()->value() <= 0 && f.window->Panel(4)->text().isEmpty() &&
           f.window->processPicture().isNull();
}

} // namespace

class TestProcessWindows : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the version that titles without progress or project read, "Zaltor 2.0.15".
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("2.0.15")); }
    void checkProcessForms_data();
    void checkProcessForms();
    void oneLockCountHowEverOftenBusy();
    void cancelledRunLeavesNoShareInTheTitle();
    void titles_data();
    void titles();
    void titleOfTheWindow();
    void compareEveryShownRoot();
    void nothingOpensWhileBusy();
    void closedWindowGivesTheLockBack_data();
    void closedWindowGivesTheLockBack();
    void hiddenStartRunsUnseen();
    void syncSettingsCancelled();
    void syncSettingsAccepted();
    void syncWithNothingToDo_data();
    void syncWithNothingToDo();
    void emptyOrphanFoldersAreWork();
    void compareSelectionWithOwnOptions();
    void overTheMainWindow_data();
    void overTheMainWindow();
};

// Each row says whether a window exists, its task state (none for no task) and whether its task is
// already closed. It also gives the argument to `CheckProcessForms`, and the expected return code,
// whether the window stays, and the main window's title.
void TestProcessWindows::checkProcessForms_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<std::optional<qint32>>("state");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("closeForms");
    QTest::addColumn<qint32>("result");
    QTest::addColumn<bool>("windowLeft");
    QTest::addColumn<QString>("title");

    const std::optional<qint32> noTask;
    const QString version = QStringLiteral("Zaltor 2.0.15");
    const QString busyTitle = QStringLiteral("Zaltor 45 %");
    // The rows show the rule. -1 means no busy window remains. 0 means an open window whose task
    // has not finished: not started, started or paused. -2 means a completed or cancelled task
    // whose window is still open. A running task keeps its window even when forms are being
    // closed.
    QTest::newRow("no window") << false << noTask << false << false << -1 << false << version;
    QTest::newRow("no task") << true << noTask << false << false << -1 << false << version;
    QTest::newRow("not started") << true << std::optional<qint32>(TaskInitialized) << false << false << 0
                                 << true << version;
    QTest::newRow("not started, closing")
        << true << std::optional<qint32>(TaskInitialized) << false << true << -1 << false << version;
    QTest::newRow("started") << true << std::optional<qint32>(TaskStarted) << false << false << 0 << true
                             << busyTitle;
    QTest::newRow("started, closing")
        << true << std::optional<qint32>(TaskStarted) << false << true << 0 << true << busyTitle;
    // Completed but open still shows the busy title, while a cancelled or paused task shows the
    // version title.
    QTest::newRow("completed, open") << true << std::optional<qint32>(TaskCompleted) << false << false << -2
                                     << true << busyTitle;
    QTest::newRow("completed, closing")
        << true << std::optional<qint32>(TaskCompleted) << false << true << -1 << false << version;
    QTest::newRow("completed, closed")
        << true << std::optional<qint32>(TaskCompleted) << true << false << -1 << false << version;
    QTest::newRow("cancelled, open") << true << std::optional<qint32>(TaskCanceled) << false << false << -2
                                     << true << version;
    QTest::newRow("paused") << true << std::optional<qint32>(TaskPaused) << false << false << 0 << true
                            << version;
    QTest::newRow("paused, closing") << true << std::optional<qint32>(TaskPaused) << false << true << -1
                                     << false << version;
}

void TestProcessWindows::checkProcessForms()
{
    QFETCH(bool, window);
    QFETCH(std::optional<qint32>, state);
    QFETCH(bool, closed);
    QFETCH(bool, closeForms);
    QFETCH(qint32, result);
    QFETCH(bool, windowLeft);
    QFETCH(QString, title);

    ControllerFixture f;
    // Held in a `QPointer` so the final check can see whether the window was deleted.
    QPointer<frmSyncProcess> form = window ? syncWindow(f, state, closed) : nullptr;
    // The engine lock count is 1 exactly when the result is not -1, which means the controller
    // holds one count while any window stays.
    QCOMPARE(f.base->CheckProcessForms(closeForms), result);
    QCOMPARE(!f.base->SyncProcessForm.isNull(), windowLeft);
    QCOMPARE(f.engine->ProcessLockCount(), result == -1 ? 0 : 1);
    QCOMPARE(f.base->ProcessLockHeld, result != -1);
    QCOMPARE(f.window->windowTitle(), title);
    if (result == -1) {
        QVERIFY(mirrorCleared(f));
    } else {
        // The main window shows the busy window's caption and icon.
        QCOMPARE(f.window->StatusTag, QStringLiteral("frmSyncProcess"));
        QCOMPARE(f.window->Panel(4)->text(), QStringLiteral("Sync progress"));
        QVERIFY(!f.window->processPicture().isNull());
    }
    // A window that was unloaded had its task marked closed and was hidden before deletion.
    if (window && state && !windowLeft) {
        QVERIFY(form->Task->Closed);
        QVERIFY(form->isHidden());
    }
    // Runs pending deferred deletions, so a window unloaded with `deleteLater` is really gone and
    // the pointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(!form.isNull(), windowLeft);
}

void TestProcessWindows::oneLockCountHowEverOftenBusy()
{
    ControllerFixture f;
    // This count stays after the test's own checks, so the totals below show only the controller's
    // share.
    f.engine->LockProcess(); // a count of somebody else's
    frmSyncProcess *window = syncWindow(f, TaskStarted);
    // Three busy ticks must add only one count, which gives 2 in all.
    for (int tick = 0; tick < 3; ++tick)
        QCOMPARE(f.base->CheckProcessForms(false), qint32(0));
    QCOMPARE(f.engine->ProcessLockCount(), 2);
    QVERIFY(!f.window->pgbProcess()->isHidden());
    // The main window's progress bar takes its range from the sync window's steps.
    QCOMPARE(f.window->pgbProcess()->maximum(), frmSyncProcess::ProgressSteps);

    // Finished and closed: the next check unloads it and gives the count back, once.
    window->Task->State = TaskCompleted;
    window->Task->Closed = true;
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
    // The second check finds no window and must not give the count back again, so 1 is left.
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
    QCOMPARE(f.engine->ProcessLockCount(), 1);
    QVERIFY(mirrorCleared(f));
    // Releases the count taken at the start of the test.
    f.engine->UnlockProcess();
}

// A run cancelled part-way gives the title back to the project, while its window stays open and
// named in the status bar.
void TestProcessWindows::cancelledRunLeavesNoShareInTheTitle()
{
    ControllerFixture f;
    frmSyncProcess *form = syncWindow(f, TaskStarted);
    QCOMPARE(f.base->CheckProcessForms(false), 0);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Zaltor 45 %"));
    form->Task->State = TaskCanceled;
    // Cancelling turns the code to -2. The title goes back to the version and the progress bar
    // hides, but the caption stays in the panel.
    QCOMPARE(f.base->CheckProcessForms(false), -2);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Zaltor 2.0.15"));
    QVERIFY(f.window->pgbProcess()->isHidden());
    QCOMPARE(f.window->Panel(4)->text(), QStringLiteral("Sync progress"));
    // Further ticks leave it so.
    QCOMPARE(f.base->CheckProcessForms(false), -2);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Zaltor 2.0.15"));
}

// `compose` takes the progress flag, value, maximum, project file and version. Progress takes
// precedence over the file: 45/100 gives "45 %", and 2/3 is rounded to "67 %". A zero maximum
// leaves "Zaltor " with no figure. Without progress, a file gives "Zaltor  - " followed by its
// name with only the last extension dropped, so "my.photos.zlp" gives "my.photos". Without a file,
// the version follows.
void TestProcessWindows::titles_data()
{
    QTest::addColumn<bool>("progressShown");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<QString>("projectFile");
    QTest::addColumn<QString>("title");

    QTest::newRow("no file") << false << qint64(0) << qint64(0) << ""
                             << "Zaltor 2.0.15";
    QTest::newRow("project file") << false << qint64(0) << qint64(0) << "/home/u/Work/Photos.zlp"
                                  << "Zaltor  - Photos";
    QTest::newRow("dotted name") << false << qint64(0) << qint64(0) << "/home/u/my.photos.zlp"
                                 << "Zaltor  - my.photos";
    QTest::newRow("progress") << true << qint64(45) << qint64(100) << "/home/u/Work/Photos.zlp"
                              << "Zaltor 45 %";
    QTest::newRow("progress rounds") << true << qint64(2) << qint64(3) << ""
                                     << "Zaltor 67 %";
    QTest::newRow("zero maximum") << true << qint64(0) << qint64(0) << "/home/u/Work/Photos.zlp"
                                  << "Zaltor ";
}

void TestProcessWindows::titles()
{
    QFETCH(bool, progressShown);
    QFETCH(qint64, value);
    QFETCH(qint64, maximum);
    QFETCH(QString, projectFile);
    QFETCH(QString, title);
    // A pure function, so no fixture is needed.
    QCOMPARE(MainTitle::compose(progressShown, value, maximum, projectFile, QStringLiteral("2.0.15")), title);
}

void TestProcessWindows::titleOfTheWindow()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    run.f.base->UpdateMainTitle();
    // A loaded project names the title after the project instead of the version.
    QCOMPARE(run.f.window->windowTitle(), QStringLiteral("Zaltor  - Nightly's mirror"));
}

// Without a selection, `ShowCompare` builds a compare task over every shown root folder. The task
// uses default options and lacks `TaskStart`, so the window opens visibly and waits.
void TestProcessWindows::compareEveryShownRoot()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    modMain::gSettings->CompareOptions = CompareRecursive;
    cJobTaskPtr task;
    QVERIFY(f.base->ShowCompare(nullptr, task));
    QVERIFY(task);
    QCOMPARE(task->TaskType, qint32(TaskCompare));
    QCOMPARE(task->Folders()->count(), f.engine->GetDisplayRootFolders().count());
    QCOMPARE(task->Behaviour() & (TaskUseDefaultOptions | TaskStart), qint32(TaskUseDefaultOptions));
    auto *window = qobject_cast<frmCompare *>(f.base->CompareForm.data());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->CompareOptions(), qint32(CompareRecursive)); // the new project has no options of its own
    QCOMPARE(task->State, qint32(TaskInitialized));

    // Started by the user; the finished window stays open and keeps the lock.
    window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(task->State, qint32(TaskCompleted));
    // The finished window stays open, giving -2, and holds one lock count.
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-2));
    QCOMPARE(f.engine->ProcessLockCount(), 1);
    // The next compare closes it first.
    cJobTaskPtr next;
    // Opening a new compare closes the finished one and marks its task closed. The count it held
    // is given back, which leaves 0 before any new check.
    QVERIFY(f.base->ShowCompare(nullptr, next));
    QVERIFY(task->Closed);
    QVERIFY(f.base->CompareForm.data() != window);
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

void TestProcessWindows::nothingOpensWhileBusy()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    // A running sync window keeps every other process from starting.
    frmSyncProcess *busy = syncWindow(f, TaskStarted);
    cJobTaskPtr task;
    QVERIFY(!f.base->ShowCompare(nullptr, task));
    QVERIFY(!task);
    QVERIFY(f.base->CompareForm.isNull());
    const cJobTaskPtr sync = cJobTask::GetNewTask(*f.engine, TaskSync, nullptr, nullptr, TaskStart);
    QVERIFY(!f.base->ShowSyncProcess(sync));
    QCOMPARE(f.base->SyncProcessForm.data(), busy);
    // Records whether any message box opens, so the settings call must refuse silently.
    NoBoxAllowed noBox;
    f.base->ShowSyncSettings(nullptr, task);
    QVERIFY(!noBox.shown);
    QCOMPARE(f.engine->ProcessLockCount(), 1);
    busy->Task->State = TaskCompleted;
    // Once the task has completed, closing forms unloads the window and gives the count back.
    QCOMPARE(f.base->CheckProcessForms(true), qint32(-1));
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

// Covers every process window type with three ways of closing: the Close button, Escape and the
// window's close box. One extra row keeps the job editor open beside a sync window. The job editor
// itself is closed by OK, Cancel, Escape or its close box.
void TestProcessWindows::closedWindowGivesTheLockBack_data()
{
    // The window, how the user closes it, and whether the job editor stays open beside it.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("editorOpen");
    for (const char *window : {"frmCompare", "frmBinaryCompare", "frmSyncProcess", "frmSimpleCopy"})
        for (const char *road : {"Close", "Escape", "close box"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), QLatin1String(road))))
                << QString::fromLatin1(window) << QString::fromLatin1(road) << false;
    QTest::newRow("frmSyncProcess, Close, the job editor open") << "frmSyncProcess" << "Close" << true;
    for (const char *road : {"OK", "Cancel", "Escape", "close box"})
        QTest::newRow(qPrintable(QStringLiteral("frmJobControl, %1").arg(QLatin1String(road))))
            << "frmJobControl" << QString::fromLatin1(road) << false;
}

// A finished process window, or the job editor, that the state timer has seen holds the
// controller's count of the process lock. Closing it gives the count back at once, not at the
// timer's next look: the command the user gives next (a refresh, a key in the file list, a project
// load) is not refused. A window still open keeps it.
void TestProcessWindows::closedWindowGivesTheLockBack()
{
    QFETCH(QString, window);
    QFETCH(QString, road);
    QFETCH(bool, editorOpen);
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    // The editor is opened for its own rows and for the row where it stays open and keeps the
    // lock.
    if (window == u"frmJobControl" || editorOpen) {
        f.base->ShowJobControl();
        QVERIFY(f.base->JobControlForm);
    }
    // Defaults to the editor. In the other rows the process window built below replaces it.
    QPointer<QDialog> closing = f.base->JobControlForm;
    if (window != u"frmJobControl") {
        ProcessForm *form = nullptr;
        if (window == u"frmCompare")
            f.base->CompareForm = form = new frmCompare(f.window);
        else if (window == u"frmBinaryCompare")
            f.base->BinaryCompareForm = form = new frmBinaryCompare(f.window);
        else if (window == u"frmSyncProcess")
            f.base->SyncProcessForm = form = new frmSyncProcess(f.window);
        else
            f.base->SimpleCopyForm = form = new frmSimpleCopy(f.window);
        // A completed task makes the window finished but open, the case in which it holds the lock
        // once checked.
        form->Task = std::make_shared<cJobTask>();
        form->Task->State = TaskCompleted;
        form->show();
        closing = form;
    }
    // This check takes the controller's count for the open window, which closing must then give
    // back without another check.
    f.base->CheckProcessForms(false);
    QVERIFY(f.engine->ProcessLocked());

    // The Close button and Cancel both press `cmdCancel`, and the close box goes through
    // `close()`.
    if (road == u"Close" || road == u"Cancel")
        closing->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    else if (road == u"OK")
        closing->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    else if (road == u"Escape")
        QTest::keyClick(closing, Qt::Key_Escape);
    else
        closing->close();
    QVERIFY(!closing->isVisible());
    // Only when the editor stays open beside the closed window does the lock remain held.
    QCOMPARE(f.engine->ProcessLocked(), editorOpen);
    QCOMPARE(f.base->ProcessLockHeld, editorOpen);
}

void TestProcessWindows::hiddenStartRunsUnseen()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    // With `StartupHidden` set, the compare and sync windows are created but never shown, and both
    // runs still complete.
    modMain::gSettings->StartupHidden = true;
    modMain::gSettings->CompareOptions = CompareRecursive | CompareTagFiles;
    cJobTaskPtr compare;
    QVERIFY(f.base->ShowCompare(nullptr, compare));
    QVERIFY(!f.base->CompareForm->isVisible());
    f.base->CompareForm->StartProcess();
    QCOMPARE(compare->State, qint32(TaskCompleted));
    QVERIFY(!f.base->CompareForm->isVisible());

    const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
    // The sync task is built here without the settings dialog. Its settings come from the
    // project's INI, and creation is enabled on root item 1's source synchronizer before
    // `InitializeSync`. `TaskStart` is then added so `ShowSyncProcess` runs it at once, which
    // copies a.txt to the target.
    const cJobTaskPtr sync = cJobTask::GetNewTask(*f.engine, TaskSync, &roots, nullptr);
    QVERIFY(sync->InitializeSyncSettings(modMain::gProject->INI.get()));
    f.engine->Roots.item(1)->SourceSynchonizer->SyncCreateEnabled = true;
    QVERIFY(frmSyncProcess::syncInterface(*f.engine).InitializeSync(sync));
    sync->AddBehaviour(TaskStart);
    QVERIFY(f.base->ShowSyncProcess(sync));
    QVERIFY(!f.base->SyncProcessForm->isVisible());
    QCOMPARE(sync->State, qint32(TaskCompleted));
    QVERIFY(run.project.target.exists(QStringLiteral("a.txt")));
}

void TestProcessWindows::syncSettingsCancelled()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    // Expects exactly one dialog, the sync settings, and cancels it.
    DialogDriver driver([](QWidget *dialog, int) {
        QCOMPARE(dialog->objectName(), QStringLiteral("frmSync"));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    cJobTaskPtr task;
    f.base->ShowSyncSettings(nullptr, task);
    QCOMPARE(driver.count(), 1);
    QVERIFY(task);
    // A cancelled dialog still yields a task, but no root gets a synchronizer, no sync window
    // opens and the target file keeps its old contents.
    for (const cRootPtr &root : f.engine->Roots) {
        QVERIFY(!root->SourceSynchonizer);
        QVERIFY(!root->TargetSynchronizer);
    }
    QVERIFY(f.base->SyncProcessForm.isNull());
    QCOMPARE(run.project.target.readFile(QStringLiteral("c.txt")), QByteArray("old c"));
}

void TestProcessWindows::syncSettingsAccepted()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    cJobTaskPtr task;
    // One dialog is answered, and the compare window is gone once the sync window opens.
    QCOMPARE(compareThenSync(f, task), 1);
    QVERIFY(f.base->CompareForm.isNull());
    QVERIFY(f.base->SyncProcessForm);
    QVERIFY(f.base->SyncProcessForm->isVisible());
    QCOMPARE(task->State, qint32(TaskCompleted));
    // The accepted sync has already run to completion, leaving source and target equal.
    QVERIFY(run.project.equal());
    // The window stays until the user closes it.
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-2));
    f.base->SyncProcessForm->cmdCancel()->click();
    // After `cmdCancel` closes it, the next check unloads the window and gives the lock back.
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

void TestProcessWindows::syncWithNothingToDo_data()
{
    // What is selected (the roots' folders, a folder or a file of the first root), and how the
    // message names it; "<root>" stands for the first root's name.
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("named");
    QTest::newRow("a root") << QStringList{"<root>"} << "Root: <root>";
    QTest::newRow("both roots") << QStringList{"<root>", "<photos>"} << "From various locations";
    QTest::newRow("a folder") << QStringList{"docs"} << "../docs";
    QTest::newRow("a file") << QStringList{"c.txt"} << "../c.txt";
    QTest::newRow("a folder and a file") << QStringList{"docs", "c.txt"} << "From: Root: <root>";
}

void TestProcessWindows::syncWithNothingToDo()
{
    // Settings that synchronise nothing are told so in a sentence, whatever is selected, instead
    // of an empty progress window shown.
    QFETCH(QStringList, selected);
    QFETCH(QString, named);
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    const cRootPtr root = f.engine->Roots.item(1);
    const cRootPtr photos = f.engine->Roots.item(2);
    QCOMPARE(root->SourcePlugin->Location(), run.project.source.path());
    // Exact-key lists keyed by each item's path, as `cSelection` receives them.
    auto folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
    auto files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
    for (const QString &name : std::as_const(selected)) {
        if (name == u"<root>" || name == u"<photos>") {
            const cFolderPtr folder = (name == u"<root>" ? root : photos)->RootFolder;
            folders->add(folder->Path(), folder);
        } else if (const cFolderPtr folder = root->RootFolder->Folder(name)) {
            folders->add(folder->Path(), folder);
        } else {
            const cFilePtr file = root->RootFolder->File(name);
            QVERIFY(file);
            files->add(file->Path(), file);
        }
    }
    auto selection = std::make_shared<cSelection>();
    selection->Initialize(f.engine.get(), folders, files);
    QString told;
    // Dialog 1 is the settings, confirmed with nothing ticked. Any later dialog is closed, and a
    // message box's text is kept first.
    DialogDriver driver([&told](QWidget *dialog, int number) {
        // The settings, confirmed without a box ticked; then what the window says.
        if (number == 1) {
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            return;
        }
        if (const auto *box = qobject_cast<frmMessageBox *>(dialog))
            told = box->Message();
        dialog->close();
    });
    cJobTaskPtr task;
    f.base->ShowSyncSettings(selection, task);
    QCOMPARE(driver.count(), 2);
    // The placeholder is replaced with the first root's display name, both alone and after "From:
    // ".
    named.replace(QStringLiteral("<root>"), root->DisplayName());
    QCOMPARE(told, QStringLiteral("Nothing to synchronize (%1).").arg(named));
    QVERIFY(f.base->SyncProcessForm.isNull());
    // Nothing opens and no lock count is left when there is nothing to do.
    QCOMPARE(f.engine->ProcessLockCount(), 0);
    QCOMPARE(run.project.target.readFile(QStringLiteral("c.txt")), QByteArray("old c"));
}

void TestProcessWindows::emptyOrphanFoldersAreWork()
{
    // The target's empty folders, with the deletion of the target's own folders ticked: the
    // progress window lists them, and the run deletes them.
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    JobProject &project = run.project;
    // Target files that match the source, plus an empty `gone/deeper` tree that exists only on the
    // target.
    QVERIFY(project.target.createFile(QStringLiteral("a.txt"), "alpha", day(1)));
    QVERIFY(project.target.createFile(QStringLiteral("docs/b.txt"), "beta", day(1)));
    QVERIFY(project.target.createFile(QStringLiteral("c.txt"), "new c", day(2)));
    QVERIFY(project.target.createDir(QStringLiteral("gone/deeper")));
    // `CompareRecompare` has the compare look at the files again, so the new target tree is seen.
    modMain::gSettings->CompareOptions = CompareRecursive | CompareRecompare | CompareTagFiles;
    cJobTaskPtr compare;
    QVERIFY(f.base->ShowCompare(nullptr, compare));
    f.base->CompareForm->StartProcess();
    // Ticks deletion of the target's own folders and confirms. A dialog without that box, such as
    // a message, is closed.
    DialogDriver driver([](QWidget *dialog, int) {
        // The settings; any other window (a message) is closed.
        QCheckBox *folders = dialog->findChild<QCheckBox *>(QStringLiteral("chkTargetOrphanFolders"));
        if (!folders) {
            dialog->close();
            return;
        }
        folders->click();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    cJobTaskPtr task;
    f.base->ShowSyncSettings(nullptr, task);
    QCOMPARE(driver.count(), 1);
    auto *window = qobject_cast<frmSyncProcess *>(f.base->SyncProcessForm.data());
    QVERIFY(window);
    const SyncStatusModel &rows = window->statusRows();
    // The one row of work counts two folders, `gone` and `gone/deeper`, so the start button is
    // enabled even though no file changes.
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.data(rows.index(0, 0)).toString(), QStringLiteral("Delete target folders"));
    QVERIFY(rows.data(rows.index(0, 2)).toString().startsWith(QStringLiteral("2 (")));
    QVERIFY(window->cmdStart()->isEnabled());
    window->cmdStart()->click();
    QCOMPARE(task->State, qint32(TaskCompleted));
    // Files are listed as name=contents and folders with a trailing slash. Both `gone` folders are
    // absent after the run.
    QCOMPARE(TreeFixture::contents(project.target.path()), QStringLiteral("a.txt=alpha c.txt=new c docs/ docs/b.txt=beta"));
    window->cmdCancel()->click();
    // Closing the finished window leaves no busy window.
    QCOMPARE(f.base->CheckProcessForms(false), qint32(-1));
}

void TestProcessWindows::compareSelectionWithOwnOptions()
{
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
    const cFolder::FileList noFiles;
    // Hidden and started, the compare runs without showing its window and completes within the
    // call.
    f.base->CompareSelection(roots, noFiles, CompareRecursive, TaskHidden | TaskStart);
    auto *window = qobject_cast<frmCompare *>(f.base->CompareForm.data());
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->Task->State, qint32(TaskCompleted));
    // The options passed become the task's and are stored in both the project and the settings.
    QCOMPARE(window->Task->CompareOptions, qint32(CompareRecursive));
    QCOMPARE(modMain::gProject->CompareOptions, qint32(CompareRecursive));
    QCOMPARE(modMain::gSettings->CompareOptions, qint32(CompareRecursive));
}

void TestProcessWindows::overTheMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Compare") << "Compare";
    QTest::newRow("Sync") << "Sync";
}

// The Compare and Sync windows open over the main window they belong to, wherever it stands.
void TestProcessWindows::overTheMainWindow()
{
    QFETCH(QString, window);
    // Installed before any window is created, so the windows opened below are placed by it.
    WindowPlacement::install();
    LoadedProject run;
    QVERIFY(run.loaded);
    ControllerFixture &f = run.f;
    // The main window is moved away from the screen's origin, so centring on the screen cannot
    // pass for centring on the main window.
    f.window->setGeometry(40, 30, 700, 540);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    cJobTaskPtr task;
    // A Sync window needs the compare and accepted settings first, while Compare opens directly.
    if (window == u"Sync") {
        QCOMPARE(compareThenSync(f, task), 1);
    } else {
        QVERIFY(f.base->ShowCompare(nullptr, task));
    }
    QWidget *opened = window == u"Sync" ? static_cast<QWidget *>(f.base->SyncProcessForm.data())
                                        : static_cast<QWidget *>(f.base->CompareForm.data());
    QVERIFY(opened && opened->isVisible());
    // The frame centres must lie within 2 pixels in Manhattan distance, and the failure message
    // prints the offset as x,y.
    const QPoint offset = opened->frameGeometry().center() - f.window->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

ZALTOR_TEST_MAIN(TestProcessWindows)
#include "tst_processwindows.moc"
