/*
 * Drives the compare, binary compare, sync progress, sync settings and copy windows over a loaded
 * test project and checks what each run leaves in its task, window and files. Shown keeps the
 * project's first display root and makes tasks over it; syncTask compares that root first so the
 * sync has work. Tests call Initialize, show and StartProcess, and hook engine signals such as
 * OnUpdate, OnCopyFile and OnCompareFileBinary to press Cancel or the close box while the run is
 * still inside StartProcess. Options go through the global modMain project and settings, and a
 * FakeClock set on the engine is put back to the system clock after the run.
 */
#include "app/controller/cBase.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/frmSyncProcess.h"
#include "contract/cFileStream.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/app/controller/LoadedProject.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FakeFormHost.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The job project's first root shown, with tasks over it.
struct Shown : LoadedProject
{

    // Every task made here covers the kept roots only, with no file list; behaviour passes flags
    // such as TaskJobMode or TaskUseDefaultOptions.
    cJobTaskPtr task(qint32 type, qint32 behaviour = 0)
    {
        return cJobTask::GetNewTask(*f.engine, type, &roots, nullptr, behaviour);
    }
    // A sync task of the shown root that creates and overwrites on the target, ready to run.
    cJobTaskPtr syncTask()
    {
        // The compare runs first so the root carries compared differences for the sync to act on.
        const cJobTaskPtr compare = task(TaskCompare);
        compare->CompareOptions = CompareRecursive | CompareTagFiles;
        cCompareInterface::of(*f.engine).CompareSelection(compare);
        const cJobTaskPtr sync = task(TaskSync);
        // Settings come from the project's INI, and only root 1's source side may create and
        // overwrite; InitializeSync is called last, after those switches are set.
        sync->InitializeSyncSettings(modMain::gProject->INI.get());
        sync->SyncRoot = f.engine->Roots.item(1);
        sync->SyncRoot->SourceSynchonizer->SyncCreateEnabled = true;
        sync->SyncRoot->SourceSynchonizer->SyncOverwriteEnabled = true;
        frmSyncProcess::syncInterface(*f.engine).InitializeSync(sync);
        return sync;
    }

    // The first root only: the project's second one has nothing to run.
    const cFolder::FolderList roots = [this] {
        cFolder::FolderList first;
        first.add(f.engine->GetDisplayRootFolders().item(1));
        return first;
    }();
};

// A run in a job closes the window at its end, without the user.
void closesItselfInAJob(ProcessForm &window, const cJobTaskPtr &task, qint32 endState = TaskCompleted)
{
    // The checks straight after StartProcess rely on the run and the window's closing both
    // finishing inside that call.
    window.Initialize(task);
    window.show();
    window.StartProcess();
    QCOMPARE(task->State, endState);
    QVERIFY(task->Closed);
    QVERIFY(window.isHidden());
}

template <typename Form> QPushButton *button(Form &form, const char *name)
{
    // The template keyword is needed before findChild because Form is a dependent type.
    return form.template findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestProcessForms : public QObject
{
    Q_OBJECT

private slots:
    void designNames_data();
    void designNames();
    void compareOptions_data();
    void compareOptions();
    void compareCancelledByTheUser();
    void compareInAJobClosesItself();
    void closeBoxWaitsForTheRun();
    void syncRunsUnderOneLockCount();
    void syncThatThrowsFailsAndUnlocks();
    void syncInAJobClosesItself();
    void syncSettingsAnswers();
    void cancelStopsTheFileInProgress_data();
    void cancelStopsTheFileInProgress();
    void refusedCloseAndTheRunsEnd_data();
    void refusedCloseAndTheRunsEnd();
};

void TestProcessForms::designNames_data()
{
    // Each row gives a form's object name, its window title and the object names of child widgets
    // the form must contain.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("compare") << "frmCompare"
                             << "Compare"
                             << QStringList{"cmdOK", "cmdCancel", "staMain", "imgMain", "txtInfo"};
    QTest::newRow("sync progress") << "frmSyncProcess"
                                   << "Sync progress"
                                   << QStringList{"cmdStart",
                                                  "cmdBack",
                                                  "cmdPause",
                                                  "cmdCancel",
                                                  "staMain",
                                                  "imgMain",
                                                  "pgbMain",
                                                  "lvwStatus",
                                                  "SmartFrame1",
                                                  "picStatistics",
                                                  "Label2",
                                                  "lblCurrentFileCount",
                                                  "lblTotalFileCount",
                                                  "lblCurrentFileSize",
                                                  "lblTotalFileSize",
                                                  "Label4",
                                                  "lblCurrentSpeed",
                                                  "Label3",
                                                  "lblSpeed",
                                                  "lblElapsedInfo",
                                                  "lblElapsed",
                                                  "lblEstimatedInfo",
                                                  "lblEstimated",
                                                  "txtSourcePath",
                                                  "txtTargetPath"};
    QTest::newRow("sync settings") << "frmSync"
                                   << "Sync settings"
                                   << QStringList{"cmdOK",
                                                  "cmdCancel",
                                                  "cmdApply",
                                                  "cmdSummary",
                                                  "cmdHelp",
                                                  "staMain",
                                                  "imgMain",
                                                  "trvRoots",
                                                  "SmartFrame1",
                                                  "SmartFrame2",
                                                  "SmartFrame3",
                                                  "chkSourceToTarget",
                                                  "chkSourceToTargetCreate",
                                                  "chkSourceToTargetOverwrite",
                                                  "chkTargetOrphans",
                                                  "chkTargetOrphanFolders",
                                                  "chkBackupFromTarget",
                                                  "chkAltSourceDest",
                                                  "pbrSourceDest",
                                                  "pbrSourceBackup",
                                                  "chkTargetToSource",
                                                  "chkTargetToSourceCreate",
                                                  "chkTargetToSourceOverwrite",
                                                  "chkSourceOrphans",
                                                  "chkSourceOrphanFolders",
                                                  "chkBackupFromSource",
                                                  "chkAltTargetDest",
                                                  "pbrTargetDest",
                                                  "pbrTargetBackup",
                                                  "Label1",
                                                  "Label2",
                                                  "chkSpeedLimitEnabled",
                                                  "txtSpeedLimit",
                                                  "chkExpertMode",
                                                  "lblPlaceholders",
                                                  "imgSourceToTarget",
                                                  "imgBackupFromSource"};
    QTest::newRow("copy") << "frmSimpleCopy"
                          << "File copy"
                          << QStringList{
                                 "cmdStart",         "cmdPause",     "cmdCancel",         "staMain",
                                 "imgMain",          "pgbMain",      "fraSimpleCopy",     "txtSource",
                                 "Label5",           "pbrTarget",    "lblPlaceholders",   "picOptions",
                                 "Label1",           "chkRecursive", "chkMove",           "chkOverwrite",
                                 "optSource",        "optTarget",    "chkCloseAfterCopy", "picStatistics",
                                 "lblTotalFileCount"};
}

void TestProcessForms::designNames()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QStringList, controls);
    // The fixture is declared before the dialog, so it lives for the dialog's whole life and is
    // destroyed after it.
    ControllerFixture f;
    std::unique_ptr<QDialog> dialog;
    // The form is chosen by its object name; any name not tested here makes frmSync.
    if (form == u"frmCompare")
        dialog = std::make_unique<frmCompare>();
    else if (form == u"frmSyncProcess")
        dialog = std::make_unique<frmSyncProcess>();
    else if (form == u"frmSimpleCopy")
        dialog = std::make_unique<frmSimpleCopy>();
    else
        dialog = std::make_unique<frmSync>();
    QCOMPARE(dialog->objectName(), form);
    QCOMPARE(dialog->windowTitle(), caption);
    QVERIFY(!dialog->windowIcon().isNull());
    for (const QString &name : controls)
        QVERIFY2(dialog->findChild<QWidget *>(name), qPrintable(name));
    // imgMain is looked up as a QLabel and must show a picture.
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("imgMain"))->pixmap().isNull());
}

void TestProcessForms::compareOptions_data()
{
    QTest::addColumn<bool>("defaults");
    QTest::addColumn<qint32>("taskOptions");
    QTest::addColumn<qint32>("projectOptions");
    QTest::addColumn<qint32>("programOptions");
    QTest::addColumn<qint32>("shown");
    QTest::addColumn<qint32>("run");

    // With defaults set, the shown options come from the project when it holds recursiveTagged and
    // from the program settings when it holds only CompareTagFiles, as the first two rows expect;
    // otherwise the task's own are shown. The run drops CompareRecompare and CompareUpdate but
    // keeps CompareBinaryIgnoreDate alone.
    const qint32 recursiveTagged = CompareRecursive | CompareTagFiles;
    const qint32 both = CompareRecompare | CompareUpdate;
    QTest::newRow("defaults of a new project")
        << true << 0 << qint32(CompareTagFiles) << recursiveTagged << recursiveTagged << recursiveTagged;
    QTest::newRow("defaults of the project")
        << true << 0 << recursiveTagged << qint32(CompareRecursive) << recursiveTagged << recursiveTagged;
    QTest::newRow("the task's") << false << qint32(CompareRecursive) << recursiveTagged << recursiveTagged
                                << qint32(CompareRecursive) << qint32(CompareRecursive);
    QTest::newRow("recompare and update") << false << (both | CompareRecursive) << 0 << 0
                                          << (both | CompareRecursive) << qint32(CompareRecursive);
    QTest::newRow("binary size alone") << false << qint32(CompareBinaryIgnoreDate) << 0 << 0
                                       << qint32(CompareBinaryIgnoreDate) << qint32(CompareBinaryIgnoreDate);
}

void TestProcessForms::compareOptions()
{
    QFETCH(bool, defaults);
    QFETCH(qint32, taskOptions);
    QFETCH(qint32, projectOptions);
    QFETCH(qint32, programOptions);
    QFETCH(qint32, shown);
    QFETCH(qint32, run);

    Shown s;
    QVERIFY(s.loaded);
    modMain::gProject->CompareOptions = projectOptions;
    modMain::gProject->CompareFilter = 0;
    modMain::gSettings->CompareOptions = programOptions;
    const cJobTaskPtr task = s.task(TaskCompare, defaults ? TaskUseDefaultOptions : 0);
    task->CompareOptions = taskOptions;
    frmCompare window;
    window.Initialize(task);
    QCOMPARE(window.CompareOptions(), shown);
    window.StartProcess();
    QCOMPARE(task->State, qint32(TaskCompleted));
    QCOMPARE(task->CompareOptions, run);
    // What a run used is what the next one offers, whatever its task asked for.
    QCOMPARE(modMain::gProject->CompareOptions, run);
    QCOMPARE(modMain::gSettings->CompareOptions, run);
    // Once the run ends OK is hidden and Cancel turns into Close, with nothing left on the status
    // line.
    QVERIFY(button(window, "cmdOK")->isHidden());
    QCOMPARE(window.cmdCancel()->text(), QStringLiteral("&Close"));
    QVERIFY(window.staMain()->currentMessage().isEmpty());
}

void TestProcessForms::compareCancelledByTheUser()
{
    Shown s;
    QVERIFY(s.loaded);
    // An extra file in a subfolder gives the recursive compare more to go through.
    QVERIFY(s.project.source.createFile(QStringLiteral("more/d.txt"), "d", day(1)));
    const cJobTaskPtr task = s.task(TaskCompare);
    task->CompareOptions = CompareRecursive;
    frmCompare window;
    window.Initialize(task);
    window.show();
    // The first progress report finds the user pressing Cancel.
    cCompareInterface::of(*s.f.engine).UpdateInterval = 0;
    bool stillRunning = false;
    // The handler acts only while the task is started; right after the click the run must still be
    // inside StartProcess, with the window shown and Cancel disabled.
    QObject::connect(&cCompareInterface::of(*s.f.engine), &cCompareInterface::OnUpdate, &window, [&] {
        if (task->State != TaskStarted)
            return;
        window.cmdCancel()->click();
        stillRunning = window.isVisible() && !window.cmdCancel()->isEnabled();
    });
    window.StartProcess();
    QVERIFY(stillRunning);
    QCOMPARE(task->State, qint32(TaskCanceled));
    QCOMPARE(window.staMain()->currentMessage(), QStringLiteral("Compare canceled"));
    // After the run Cancel is enabled again but the window stays open; only the second click
    // closes it and marks the task closed.
    QVERIFY(window.cmdCancel()->isEnabled());
    QVERIFY(!task->Closed);
    window.cmdCancel()->click();
    QVERIFY(task->Closed);
    QVERIFY(window.isHidden());
}

void TestProcessForms::compareInAJobClosesItself()
{
    Shown s;
    QVERIFY(s.loaded);
    frmCompare window;
    closesItselfInAJob(window, s.task(TaskCompare, TaskJobMode));
}

void TestProcessForms::closeBoxWaitsForTheRun()
{
    FakeFormHost host;
    frmSyncProcess window;
    // No run is started: the task is only marked TaskStarted by hand, which is enough for close to
    // be refused.
    window.Task = std::make_shared<cJobTask>();
    window.show();
    window.Task->State = TaskStarted;
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(!window.Task->Closed);
    // Escape is Cancel: during the run it asks the run to stop.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(window.Task->State, qint32(TaskCanceled));
    QVERIFY(window.isVisible());
    // Once the task is cancelled the close box is accepted and marks the task closed.
    QVERIFY(window.close());
    QVERIFY(window.Task->Closed);
}

void TestProcessForms::syncRunsUnderOneLockCount()
{
    Shown s;
    QVERIFY(s.loaded);
    const cJobTaskPtr task = s.syncTask();
    frmSyncProcess window;
    window.Initialize(task);
    qint32 countDuringRun = -1;
    QObject::connect(s.f.engine->SyncInterface.get(), &cSyncInterface::OnSyncStart, &window,
                     [&] { countDuringRun = s.f.engine->ProcessLockCount(); });
    button(window, "cmdStart")->click();
    QCOMPARE(countDuringRun, 1);
    QCOMPARE(s.f.engine->ProcessLockCount(), 0);
    QCOMPARE(task->State, qint32(TaskCompleted));
    // The project's equal() holds after the sync.
    QVERIFY(s.project.equal());
    // The bar ends at frmSyncProcess::ProgressSteps, its full value.
    QCOMPARE(window.pgbMain()->value(), frmSyncProcess::ProgressSteps);
    QVERIFY(button(window, "cmdStart")->isHidden());
    QCOMPARE(window.cmdCancel()->text(), QStringLiteral("&Close"));
    QVERIFY(!task->Closed);
}

void TestProcessForms::syncThatThrowsFailsAndUnlocks()
{
    // A task that loses its selection before the run makes the engine throw: the run counts as
    // cancelled, not as done, and the lock count is given back.
    Shown s;
    QVERIFY(s.loaded);
    const cJobTaskPtr task = s.syncTask();
    frmSyncProcess window;
    window.Initialize(task);
    // Start is enabled before the selection is dropped, so the failure comes from the run and not
    // from Initialize.
    QVERIFY(window.cmdStart()->isEnabled());
    task->Selection.reset();
    window.StartProcess();
    QCOMPARE(task->State, qint32(TaskCanceled));
    QCOMPARE(s.f.engine->ProcessLockCount(), 0);
    // The engine's error text is logged as the last row.
    QVERIFY(
        s.f.rows().constLast().endsWith(QStringLiteral("Object variable or With block variable not set")));
}

void TestProcessForms::syncInAJobClosesItself()
{
    Shown s;
    QVERIFY(s.loaded);
    // Nothing to do: nothing runs, the task keeps its state, and the window closes itself.
    const cJobTaskPtr compare = s.task(TaskCompare);
    compare->CompareOptions = CompareRecursive;
    cCompareInterface::of(*s.f.engine).CompareSelection(compare);
    // This job task gets no create or overwrite options, so its sync finds nothing to do though
    // c.txt differs.
    const cJobTaskPtr task = s.task(TaskSync, TaskJobMode);
    task->dcTaskRootKeys.add(s.f.engine->Roots.item(1)->Key(), QString());
    QVERIFY(task->InitializeSyncSettings(nullptr));
    frmSyncProcess window;
    // The state stays TaskInitialized because nothing ran.
    closesItselfInAJob(window, task, TaskInitialized);
    // The target's c.txt keeps its old contents.
    QCOMPARE(s.project.target.readFile(QStringLiteral("c.txt")), QByteArray("old c"));
}

void TestProcessForms::syncSettingsAnswers()
{
    Shown s;
    QVERIFY(s.loaded);
    const cJobTaskPtr task = s.task(TaskSync);
    QVERIFY(task->InitializeSyncSettings(modMain::gProject->INI.get()));
    {
        frmSync dialog;
        // Canceled starts true and only OK clears it, so a dialog closed any other way counts as
        // cancelled.
        QVERIFY(dialog.Canceled);
        QVERIFY(dialog.Initialize(task));
        dialog.show();
        dialog.cmdOK()->click();
        QVERIFY(!dialog.Canceled);
        QCOMPARE(task->Behaviour() & TaskStart, qint32(TaskStart));
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    {
        frmSync dialog;
        dialog.Initialize(task);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.Canceled);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // What the task prepared for its roots goes with the cancelled dialog.
        QVERIFY(!s.f.engine->Roots.item(1)->SourceSynchonizer);
        // Preparing the settings again restores what Escape discarded, for the next block.
        QVERIFY(task->InitializeSyncSettings(modMain::gProject->INI.get()));
    }
    {
        // A backup location that can't be made keeps the dialog open, without the start.
        task->RemoveBehaviour(TaskStart);
        task->SyncRoot = s.f.engine->Roots.item(1);
        // A plain file named "file" on the target makes "file/backup" impossible to create as a
        // folder.
        QVERIFY(s.project.target.createFile(QStringLiteral("file")));
        const cRootSynchronizerPtr &target = task->SyncRoot->TargetSynchronizer;
        target->DeleteOrphans = true;
        target->BackupEnabled = true;
        target->BackupPlugin =
            s.f.engine->GetNewPlugin(QString(), s.project.target.absolute(QStringLiteral("file/backup")),
                                     QStringLiteral("b") + task->SyncRoot->Key(), QString());
        frmSync dialog;
        dialog.Initialize(task);
        dialog.show();
        // Nothing was compared: only project mode offers the deletion and its backup.
        dialog.findChild<QCheckBox *>(QStringLiteral("chkExpertMode"))->click();
        // The message box about the backup location is answered with its first button; it must be
        // shown, and OK then leaves the dialog open and cancelled.
        BoxAnswer makeIt;
        makeIt.answer(0);
        dialog.cmdOK()->click();
        QVERIFY(makeIt.shown);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Canceled);
        QCOMPARE(task->Behaviour() & TaskStart, 0);
    }
}

// The four ways a file reaches the target in the cancel test.
enum Road { WindowSync, JobSync, Copy, Move };
// Q_DECLARE_METATYPE lets QTest columns hold the enum; Runs below needs the same.
Q_DECLARE_METATYPE(Road)

void TestProcessForms::cancelStopsTheFileInProgress_data()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("sync in its window") << WindowSync;
    QTest::newRow("sync in a job") << JobSync;
    QTest::newRow("copy") << Copy;
    QTest::newRow("move") << Move;
}

// Cancel pressed while a large file is being written under the limit (1,000 KB/s): the file stops
// within about a second of the limit, its temporary copy goes, the old file stays as it was, and
// the limit held up to then.
void TestProcessForms::cancelStopsTheFileInProgress()
{
    QFETCH(Road, road);
    FakeClock clock(1000, 1);
    Shown s;
    QVERIFY(s.loaded);
    s.f.engine->Clock = &clock;
    // At the rate the last check allows, 1024 bytes per tick, 2 MiB needs about 2048 ticks, so
    // Cancel at 500 falls inside the file.
    const QByteArray data = pattern(2 * 1024 * 1024);
    const QByteArray old(1000, 'o');
    QVERIFY(s.project.source.createFile(QStringLiteral("big.bin"), data, day(3)));
    // The target copy is older (day 1 against day 3) and differs, so the run overwrites it; the
    // hash check at the end proves it came through unchanged.
    QVERIFY(s.project.target.createFile(QStringLiteral("big.bin"), old, day(1)));
    // The file is written under this temporary name next to the target; its appearance is what
    // starts the Cancel timing.
    const QString temporary = s.project.target.absolute(QStringLiteral("big.bin.zlt"));
    modMain::gProject->SpeedLimit = 1000;
    modMain::gProject->SpeedLimitEnabled = true;

    const cJobTaskPtr compare = s.task(TaskCompare);
    compare->CompareOptions = CompareRecursive | CompareTagFiles;
    cCompareInterface::of(*s.f.engine).CompareSelection(compare);

    std::unique_ptr<ProcessForm> window;
    cJobTaskPtr task;
    if (road == WindowSync || road == JobSync) {
        auto sync = std::make_unique<frmSyncProcess>();
        if (road == JobSync) {
            task = s.task(TaskSync, TaskJobMode);
            task->dcTaskRootKeys.add(s.f.engine->Roots.item(1)->Key(), QString());
            // The job road gets the same create and overwrite switches that syncTask sets on the
            // window road.
            task->SourceSyncOptions = SyncCreateFiles | SyncOverwriteFiles;
            QVERIFY(task->InitializeSyncSettings(nullptr));
        } else {
            task = s.syncTask();
        }
        sync->Initialize(task);
        window = std::move(sync);
    } else {
        // The copy goes to the target folder with overwrite checked, and for Move also with Move
        // checked.
        modMain::gSettings->DefaultCopyToPath = s.project.target.path();
        const cFolder::FolderList folders;
        cFolder::FileList files;
        const cFilePtr big = s.roots.item(1)->File(QStringLiteral("big.bin"));
        QVERIFY(big);
        files.add(big);
        task = cJobTask::GetNewTask(*s.f.engine, TaskCopy, &folders, &files);
        auto copy = std::make_unique<frmSimpleCopy>();
        copy->Initialize(task);
        copy->findChild<QCheckBox *>(QStringLiteral("chkOverwrite"))->click();
        if (road == Move)
            copy->findChild<QCheckBox *>(QStringLiteral("chkMove"))->click();
        window = std::move(copy);
    }
    window->show();
    const qint64 start = clock.tick;
    qint64 canceledAt = -1;
    qint64 writtenAtCancel = -1;
    // Called while the clock waits: once the temporary file exists and 500 ticks have passed since
    // start, it records the time and the bytes written, then presses Cancel once.
    clock.duringWait = [&] {
        // Half a second into the large file: the user presses Cancel.
        if (canceledAt >= 0 || !QFileInfo::exists(temporary) || clock.tick - start < 500)
            return;
        canceledAt = clock.tick;
        writtenAtCancel = QFileInfo(temporary).size();
        window->cmdCancel()->click();
    };
    window->StartProcess();
    // The system clock goes back before the checks, which may return early.
    s.f.engine->Clock = &TickClock::system();

    QVERIFY(canceledAt > 0);
    QCOMPARE(task->State, qint32(TaskCanceled));
    QCOMPARE(QCryptographicHash::hash(s.project.target.readFile(QStringLiteral("big.bin")),
                                      QCryptographicHash::Sha256),
             QCryptographicHash::hash(old, QCryptographicHash::Sha256));
    QVERIFY(!QFileInfo::exists(temporary));
    // The source is intact on every road, Move included.
    QCOMPARE(s.project.source.readFile(QStringLiteral("big.bin")), data);
    // Stopped within about a second of the limit; written up to then at most what the limit let
    // pass, one block ahead.
    QVERIFY2(clock.tick - canceledAt <= 1100, qPrintable(QString::number(clock.tick - canceledAt)));
    // E.g. Cancel at 500 ticks allows at most 1024 × 500 + 2 × 65537 = 643,074 bytes in the
    // temporary file.
    QVERIFY2(writtenAtCancel <= 1024 * (canceledAt - start) + 2 * 65537,
             qPrintable(QString::number(writtenAtCancel)));
}

enum class Runs { Copy, Sync, ByteCompare, ByteCompareInCompare, Compare };
Q_DECLARE_METATYPE(Runs)

void TestProcessForms::refusedCloseAndTheRunsEnd_data()
{
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<bool>("cancel");
    // What the status line says once the run has ended.
    QTest::addColumn<QString>("end");
    // The end message per run type; an uncancelled compare leaves the status line empty.
    const QString completed = QStringLiteral("Process completed");
    QTest::newRow("copy") << Runs::Copy << false << completed;
    QTest::newRow("copy, cancelled") << Runs::Copy << true << "Copy canceled.";
    QTest::newRow("sync") << Runs::Sync << false << "Sync completed.";
    QTest::newRow("sync, cancelled") << Runs::Sync << true << "Sync canceled.";
    QTest::newRow("byte compare") << Runs::ByteCompare << false << completed;
    QTest::newRow("byte compare, cancelled") << Runs::ByteCompare << true << "Binary compare canceled.";
    QTest::newRow("byte compare of a compare") << Runs::ByteCompareInCompare << false << completed;
    QTest::newRow("byte compare of a compare, cancelled")
        << Runs::ByteCompareInCompare << true << "Binary compare canceled.";
    QTest::newRow("compare") << Runs::Compare << false << "";
    QTest::newRow("compare, cancelled") << Runs::Compare << true << "Compare canceled";
}

// The close box at the run's first report is refused with a word that stays readable at every
// later report, over the files and folders the run goes through; then the run ends, or Cancel
// in the middle of a file ends it. The word goes with the run; the status line says how it
// ended, and a cancelled transfer keeps its figures as they stood at the Cancel.
void TestProcessForms::refusedCloseAndTheRunsEnd()
{
    QFETCH(Runs, runs);
    QFETCH(bool, cancel);
    QFETCH(QString, end);
    FakeClock clock(1000, 1);
    Shown s;
    QVERIFY(s.loaded);
    s.f.engine->Clock = &clock;
    // The guard restores the system clock on every way out, failed checks included.
    const auto systemClock = qScopeGuard([&s] { s.f.engine->Clock = &TickClock::system(); });
    // Four blocks of the file system's: a cancelled transfer stops inside it.
    const QByteArray big = pattern(4 * 65537);
    QVERIFY(s.project.source.createFile(QStringLiteral("big.bin"), big, day(3)));
    const bool bytes = runs == Runs::ByteCompare || runs == Runs::ByteCompareInCompare;
    // For byte compares the target gets the same bytes and date, so the compare reads the whole
    // file.
    if (bytes)
        QVERIFY(s.project.target.createFile(QStringLiteral("big.bin"), big, day(3)));
    cCompareInterface &comparing = cCompareInterface::of(*s.f.engine);
    // An interval of 0 lets compare reports come without delay.
    comparing.UpdateInterval = 0;
    // A separate folder for the copy to write into.
    const TestSide elsewhere;

    std::unique_ptr<ProcessForm> window;
    cJobTaskPtr task;
    // The window that reports the run, and the transfer's status; the watching byte compare
    // window is made by its compare.
    std::function<ProcessForm *()> reporting;
    std::function<const cTransactionStatus *()> status;
    switch (runs) {
    case Runs::Copy: {
        // The copy's signals and status come from the window's own sync interface, not the
        // engine's.
        modMain::gSettings->DefaultCopyToPath = elsewhere.path();
        const cFolder::FolderList folders;
        cFolder::FileList files;
        files.add(s.roots.item(1)->File(QStringLiteral("big.bin")));
        task = cJobTask::GetNewTask(*s.f.engine, TaskCopy, &folders, &files);
        auto copy = std::make_unique<frmSimpleCopy>();
        copy->Initialize(task);
        cSyncInterface &sync = copy->syncInterface();
        sync.UpdateInterval = 0;
        status = [&sync] { return sync.Status.get(); };
        window = std::move(copy);
        break;
    }
    case Runs::Sync: {
        task = s.syncTask();
        auto progress = std::make_unique<frmSyncProcess>();
        progress->Initialize(task);
        s.f.engine->SyncInterface->UpdateInterval = 0;
        status = [&s] { return s.f.engine->SyncInterface->Status.get(); };
        window = std::move(progress);
        break;
    }
    case Runs::ByteCompare: {
        // A first compare runs so the files carry a compare result; the second compare task is
        // then given to frmBinaryCompare.
        const cJobTaskPtr compare = s.task(TaskCompare);
        compare->CompareOptions = CompareRecursive;
        comparing.CompareSelection(compare);
        task = s.task(TaskCompare);
        task->CompareOptions = CompareRecursive;
        auto alone = std::make_unique<frmBinaryCompare>();
        alone->Initialize(task);
        window = std::move(alone);
        break;
    }
    case Runs::ByteCompareInCompare:
    case Runs::Compare: {
        task = s.task(TaskCompare);
        // CompareBinary makes the compare window run a byte compare in its binaryForm, which then
        // takes the reports.
        task->CompareOptions = CompareRecursive | (runs == Runs::Compare ? 0 : CompareBinary);
        auto compare = std::make_unique<frmCompare>();
        compare->Initialize(task);
        // The base knows the compare window for the run; it is set back to nullptr right after
        // StartProcess.
        s.f.base->CompareForm = compare.get();
        if (runs == Runs::ByteCompareInCompare)
            reporting = [form = compare.get()]() -> ProcessForm * { return form->binaryForm(); };
        window = std::move(compare);
        break;
    }
    }
    // Both byte compares read their figures from the compare interface's status.
    if (bytes)
        status = [&comparing] { return comparing.Status.get(); };
    // Otherwise the window that runs is the one that reports.
    if (!reporting)
        reporting = [&window] { return window.get(); };
    window->show();

    QPointer<ProcessForm> target;
    QString refusal;
    bool closed = true;
    int laterReports = 0;
    bool keptWhileRunning = true;
    bool cancelled = false;
    QStringList figuresAtCancel;
    // The four figures shown for a transfer: current size, current speed, average speed and the
    // progress bar's value.
    const auto figures = [](const cTransactionStatus &at) {
        return QStringList{at.CurrentSizeDisplay(), at.CurrentSpeedDisplay(), at.AvarageSpeedDisplay(),
                           QString::number(frmSyncProcess::progressValue(at.CurrentSize, at.FullSize))};
    };
    // The first report in a started run tries to close the form and keeps whether it closed and
    // the status message; every later one counts itself, checks the message is unchanged and, if
    // the row cancels, presses Cancel once, for a transfer only past position 0 and after
    // recording the figures.
    const auto report = [&](qint64 position) {
        ProcessForm *form = reporting();
        if (!form || task->State != TaskStarted)
            return;
        if (!target) {
            target = form;
            closed = form->close();
            refusal = form->staMain()->currentMessage();
            return;
        }
        ++laterReports;
        keptWhileRunning = keptWhileRunning && form->staMain()->currentMessage() == refusal;
        // In the middle of a file, past its first block.
        if (cancel && !cancelled && (!status || position > 0)) {
            if (status)
                figuresAtCancel = figures(*status());
            form->cmdCancel()->click();
            cancelled = true;
        }
    };
    // A transfer report passes the source stream's position, or 0 when there is no stream.
    const auto transfer = [&report](cFileStream *source) { report(source ? source->Position : 0); };
    if (runs == Runs::Copy)
        QObject::connect(&static_cast<frmSimpleCopy *>(window.get())->syncInterface(), &cSyncInterface::OnCopyFile,
                         window.get(), transfer);
    else if (runs == Runs::Sync)
        QObject::connect(s.f.engine->SyncInterface.get(), &cSyncInterface::OnCopyFile, window.get(), transfer);
    else if (bytes)
        QObject::connect(&comparing, &cCompareInterface::OnCompareFileBinary, window.get(), transfer);
    else
        QObject::connect(&comparing, &cCompareInterface::OnUpdate, window.get(), [&report] { report(0); });

    window->StartProcess();
    s.f.base->CompareForm = nullptr;

    QVERIFY(target);
    QVERIFY(!closed);
    QCOMPARE(refusal, QStringLiteral("Can't close while the process runs: Cancel stops it."));
    QVERIFY(laterReports > 0);
    QVERIFY(keptWhileRunning);
    QCOMPARE(cancelled, cancel);
    QCOMPARE(task->State, qint32(cancel ? TaskCanceled : TaskCompleted));
    // target is the form that took the first report, so for a compare with byte compare this reads
    // the binary form's status line.
    QCOMPARE(target->staMain()->currentMessage(), end);
    if (cancelled && status) {
        const auto *statistics = target->findChild<TransferStatistics *>();
        const auto label = [statistics](const char *name) {
            return statistics->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        const QStringList shown{label("lblCurrentFileSize"), label("lblCurrentSpeed"), label("lblSpeed"),
                                QString::number(target->pgbMain()->value())};
        // The current size at Cancel differs from what GetDisplaySize(0, -1) gives, so the figures
        // were taken after bytes had moved, and the labels must still show them.
        QVERIFY(figuresAtCancel.constFirst() != s.f.engine->GetDisplaySize(0, -1));
        QCOMPARE(shown, figuresAtCancel);
    }
}

ZALTOR_TEST_MAIN(TestProcessForms)
#include "tst_processforms.moc"
