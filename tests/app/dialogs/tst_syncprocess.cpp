/*
 * Tests the sync progress window and the status rows it shows. SyncStatusModel::rowsOf turns a
 * root's two synchronisers and their folder counts into coded rows, checked against hand-made
 * counts. Full runs prepare a task through the engine's cSyncInterface, open frmSyncProcess and
 * click its buttons, then read the folders on disk, the row cells and the task state. SlowSync
 * swaps in a FakeClock whose duringWait hook lets a test act from inside a paused run, to check
 * pause, cancel, close and back behaviour alongside the controller.
 */
#include "app/controller/cBase.h"
#include "app/dialogs/SyncStatusModel.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/frmSyncProcess.h"
#include "contract/cFileStream.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/app/dialogs/SyncFolders.h"
#include "tests/support/FakeClock.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

namespace {

using Row = SyncStatusModel::Row;

// A root with both synchronisers over hand-made counts.
struct CountedRoot
{
    // ID 1000 makes every row key start with "r1000". Both synchronisers get an empty folder
    // state, so tests only add counts.
    CountedRoot()
    {
        root.ID = 1000;
        for (auto *side : {&root.SourceSynchonizer, &root.TargetSynchronizer}) {
            *side = std::make_shared<cRootSynchronizer>();
            (*side)->RootState = std::make_shared<CFolderState>();
        }
    }
    cRootSynchronizer &src() { return *root.SourceSynchonizer; }
    cRootSynchronizer &tgt() { return *root.TargetSynchronizer; }
    CFolderState &s() { return *src().RootState; }
    CFolderState &t() { return *tgt().RootState; }
    // Codes in the order rowsOf yields them, so expected lists in rows_data are order-sensitive.
    QStringList codes() const
    {
        QStringList codes;
        for (const Row &row : SyncStatusModel::rowsOf(root, window))
            codes.append(row.code);
        return codes;
    }
    cRoot root;
    // A window's sync task, which leaves the roots unticked in its settings alone.
    cJobTask window;
};

// Reads a cell's text at the default display role.
QString cell(const SyncStatusModel &rows, int row, int column)
{
    return rows.data(rows.index(row, column)).toString();
}

// The sync folders with the source's files created and overwritten on the target, the target's
// orphans deleted and backed up into a folder of its own.
struct BackedUpSync : SyncFolders
{
    // The synchroniser flags and the backup plugin are set before InitializeSync runs on the
    // engine's sync interface. The backup plugin's name is "b" followed by the root's key.
    BackedUpSync()
    {
        task = SyncFolders::task();
        src().SyncCreateEnabled = true;
        src().SyncOverwriteEnabled = true;
        tgt().DeleteOrphans = true;
        tgt().DeleteOrphanFolders = true;
        tgt().BackupEnabled = true;
        tgt().BackupPlugin =
            f.engine->GetNewPlugin(QString(), backup.path(), QStringLiteral("b") + root->Key(), QString());
        frmSyncProcess::syncInterface(*f.engine).InitializeSync(task);
    }
    cRootSynchronizer &src() { return *root->SourceSynchonizer; }
    cRootSynchronizer &tgt() { return *root->TargetSynchronizer; }

    TestSide backup;
    cJobTaskPtr task;
};

// The sync folders with large new files on the source, created on the target in many blocks,
// each reported, under a clock that moves on with every reading.
struct SlowSync : SyncFolders
{
    // Each name becomes a 400000-byte source file. compare() runs before the fake clock is
    // installed, and the sync is then prepared with create enabled.
    explicit SlowSync(const QStringList &names)
    {
        for (const QString &name : names)
            source.createFile(name, QByteArray(400000, 'b'), day(2));
        compare();
        f.engine->Clock = &clock;
        task = SyncFolders::task();
        root->SourceSynchonizer->SyncCreateEnabled = true;
        sync = &frmSyncProcess::syncInterface(*f.engine);
        // Interval 0 so that every block is reported.
        sync->UpdateInterval = 0;
        prepared = sync->InitializeSync(task);
    }
    // The engine lives in the base SyncFolders and outlives the clock member, so the system clock
    // is restored and the engine does not keep pointing at a destroyed clock.
    ~SlowSync() { f.engine->Clock = &TickClock::system(); }

    FakeClock clock{1000, 7};
    cJobTaskPtr task;
    cSyncInterface *sync = nullptr;
    bool prepared = false;
};

} // namespace

class TestSyncProcess : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void rootsWithoutSynchronisersAddNothing();
    void progressPerMille_data();
    void progressPerMille();
    void realRunShowsWhatWasDone();
    void pauseAndCancelFromInsideThePause();
    void closeBoxWhilePausedEndsTheRunFirst();
    void mainWindowKeepsAPausedRun();
    void nothingToDo();
    void backReturnsToTheSettings();
};

void TestSyncProcess::rows_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("nothing") << "" << QStringList{};
    // Files alone give no rows; a row appears only for work that is switched on.
    QTest::newRow("creates, switched off") << "files" << QStringList{};
    QTest::newRow("creates") << "files,create" << QStringList{"scs", "sct"};
    QTest::newRow("everything") << "files,create,overwrite,delete,folders,backup"
                                << QStringList{"scs", "sos", "dot", "dft", "bkt",
                                               "sct", "sot", "dos", "dfs", "bks"};
    // Orphan folders without files are work too: the sync deletes them.
    QTest::newRow("empty orphan folders") << "emptyfolders,folders" << QStringList{"dft", "dfs"};
    QTest::newRow("empty orphan folders, kept") << "emptyfolders" << QStringList{};
    // The target's backups follow the source's overwrite flag.
    QTest::newRow("backup of overwritten files")
        << "files,overwrite-source,backup-target" << QStringList{"sos", "bkt"};
    // The backup flag with nothing overwritten or deleted gives no row.
    QTest::newRow("backup without anything backed up") << "files,backup" << QStringList{};
    QTest::newRow("sync disabled") << "files,create,disabled" << QStringList{};
}

void TestSyncProcess::rows()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, codes);
    // For each side, "files" adds one new 10 B file, one 20 B file to overwrite, and one orphan
    // folder whose 5 B file is counted as orphan and sync file.
    CountedRoot r;
    const QStringList steps = setup.split(u',', Qt::SkipEmptyParts);
    for (CFolderState *state : {&r.s(), &r.t()}) {
        if (steps.contains(u"files")) {
            state->AddSyncFile(10);
            state->AddOrphanFile(10);
            state->AddSyncFile(20);
            state->AddOverwriteFile(20);
            state->addOrphanFolder();
            state->AddOrphanFolderFile(5);
            state->AddOrphanFile(5);
            state->AddSyncFile(5);
        }
        if (steps.contains(u"emptyfolders"))
            state->addOrphanFolder();
    }
    // Flags apply to both sides alike; the two single-side steps below then add to them.
    for (cRootSynchronizer *side : {&r.src(), &r.tgt()}) {
        side->SyncCreateEnabled = steps.contains(u"create");
        side->SyncOverwriteEnabled = steps.contains(u"overwrite");
        side->DeleteOrphans = steps.contains(u"delete");
        side->DeleteOrphanFolders = steps.contains(u"folders");
        side->BackupEnabled = steps.contains(u"backup");
    }
    if (steps.contains(u"overwrite-source"))
        r.src().SyncOverwriteEnabled = true;
    if (steps.contains(u"backup-target"))
        r.tgt().BackupEnabled = true;
    // A disabled root yields no rows even with work switched on.
    r.root.SyncDisabled = steps.contains(u"disabled");
    QCOMPARE(r.codes().join(u','), codes.join(u','));
    // Each key is "r", the root ID, then the code, e.g. "r1000" + code.
    for (const Row &row : SyncStatusModel::rowsOf(r.root, r.window))
        QCOMPARE(row.key, QStringLiteral("r1000") + row.code);
}

void TestSyncProcess::rootsWithoutSynchronisersAddNothing()
{
    CountedRoot r;
    r.s().AddSyncFile(10);
    r.s().AddOrphanFile(10);
    r.src().SyncCreateEnabled = true;
    // The source had a ticked create with a new file, yet without its synchroniser no row is built
    // and resultOf reports a count of 0.
    r.root.SourceSynchonizer.reset();
    QVERIFY(SyncStatusModel::rowsOf(r.root, r.window).isEmpty());
    QCOMPARE(SyncStatusModel::resultOf(r.root, QStringLiteral("scs")).count, 0);
}

void TestSyncProcess::progressPerMille_data()
{
    QTest::addColumn<double>("done");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("value");
    QTest::newRow("nothing") << 0.0 << 0.0 << 0;
    // 5 GiB is beyond 32-bit range, so the doubles must give 500 without overflowing.
    QTest::newRow("half of 5 GiB") << 2.5 * 1024 * 1024 * 1024 << 5.0 * 1024 * 1024 * 1024 << 500;
    QTest::newRow("all") << 3.0 << 3.0 << 1000;
    // Done beyond total is capped at 1000.
    QTest::newRow("beyond") << 4.0 << 3.0 << 1000;
}

void TestSyncProcess::progressPerMille()
{
    QFETCH(double, done);
    QFETCH(double, total);
    QFETCH(int, value);
    QCOMPARE(frmSyncProcess::progressValue(done, total), value);
}

void TestSyncProcess::realRunShowsWhatWasDone()
{
    BackedUpSync s;
    frmSyncProcess window;
    window.Initialize(s.task);
    const SyncStatusModel &rows = window.statusRows();
    // Column 2 holds planned counts and column 1 done counts; before the run the done column is
    // empty.
    QCOMPARE(rows.rowCount(), 5);
    QCOMPARE(cell(rows, 0, 0), QStringLiteral("Create target files"));
    QCOMPARE(cell(rows, 0, 2), QStringLiteral("1 (%1)").arg(s.size(1000)));
    QCOMPARE(cell(rows, 1, 0), QStringLiteral("Overwrite target files"));
    QCOMPARE(cell(rows, 1, 2), QStringLiteral("1 (%1)").arg(s.size(2000)));
    QCOMPARE(cell(rows, 2, 0), QStringLiteral("Delete target files"));
    // The two deleted target files: orphan.txt (300 B) and gone/inner.txt (400 B), 700 B in all.
    QCOMPARE(cell(rows, 2, 2), QStringLiteral("2 (%1)").arg(s.size(700)));
    QCOMPARE(cell(rows, 3, 0), QStringLiteral("Delete target folders"));
    QCOMPARE(cell(rows, 3, 2), QStringLiteral("1 (%1)").arg(s.size(0)));
    // The target's files the sync overwrites or deletes: its old "changed.txt" and its orphans.
    QCOMPARE(cell(rows, 4, 0), QStringLiteral("Backup target files"));
    // 500 + 300 + 400 = 1200 B over 3 files.
    QCOMPARE(cell(rows, 4, 2), QStringLiteral("3 (%1)").arg(s.size(1200)));
    QVERIFY(cell(rows, 0, 1).isEmpty());
    QCOMPARE(window.statistics()->lblTotalFileCount()->text(), QStringLiteral("/5"));
    QVERIFY(window.cmdStart()->isEnabled());

    window.show();
    // The run finishes within the click, so the results are read straight after it.
    window.cmdStart()->click();
    QCOMPARE(s.task->State, qint32(TaskCompleted));
    QCOMPARE(s.target.readFile(QStringLiteral("new.txt")), QByteArray(1000, 'n'));
    QCOMPARE(s.target.readFile(QStringLiteral("changed.txt")), QByteArray(2000, 'c'));
    QVERIFY(!s.target.exists(QStringLiteral("orphan.txt")));
    QVERIFY(!s.target.exists(QStringLiteral("gone")));
    QCOMPARE(s.backup.readFile(QStringLiteral("changed.txt")), QByteArray(500, 'o'));
    QCOMPARE(s.backup.readFile(QStringLiteral("orphan.txt")), QByteArray(300, 'r'));
    QCOMPARE(s.backup.readFile(QStringLiteral("gone/inner.txt")), QByteArray(400, 'g'));
    // The source is left as it was.
    QCOMPARE(s.source.entries(), (QStringList{"changed.txt", "new.txt", "same.txt"}));

    // After the run, each done count matches its planned count.
    QCOMPARE(cell(rows, 0, 1), QStringLiteral("1 (%1)").arg(s.size(1000)));
    QCOMPARE(cell(rows, 1, 1), QStringLiteral("1 (%1)").arg(s.size(2000)));
    QCOMPARE(cell(rows, 2, 1), QStringLiteral("2 (%1)").arg(s.size(700)));
    QCOMPARE(cell(rows, 3, 1), QStringLiteral("1 (%1)").arg(s.size(0)));
    QCOMPARE(cell(rows, 4, 1), QStringLiteral("3 (%1)").arg(s.size(1200)));
    QCOMPARE(window.cmdCancel()->text(), QStringLiteral("&Close"));
    QVERIFY(!window.cmdPause()->isEnabled());
    QVERIFY(window.cmdBack()->isHidden());
    QCOMPARE(window.pgbMain()->value(), frmSyncProcess::ProgressSteps);
    QVERIFY(window.findChild<QLineEdit *>(QStringLiteral("txtSourcePath"))->text().isEmpty());
    // The close box is taken once the run has ended.
    QVERIFY(window.close());
    QVERIFY(s.task->Closed);
}

void TestSyncProcess::pauseAndCancelFromInsideThePause()
{
    // Two files of many blocks; the run pauses in the first and is cancelled from the pause.
    SlowSync s({QStringLiteral("big1.bin"), QStringLiteral("big2.bin")});
    QVERIFY(s.prepared);
    FakeClock &clock = s.clock;
    cSyncInterface &sync = *s.sync;
    const cJobTaskPtr task = s.task;
    frmSyncProcess window;
    window.Initialize(task);
    window.show();

    QString pausedIn;
    qint64 startBefore = 0;
    qint64 pausedFor = 0;
    // Acts only once, on the first copy of a "big" file. It records the start time and the clock
    // tick, then installs the wait hook and clicks Pause.
    QObject::connect(&sync, &cSyncInterface::OnCopyFile, &window, [&](cFileStream *source, cFileStream *) {
        if (!pausedIn.isEmpty() || !source->File->Path.contains(u"big"))
            return;
        pausedIn = source->File->Name;
        startBefore = sync.Status->StartTime;
        const qint64 pausedAt = clock.tick;
        // Inside the pause's wait: a timer clicks Cancel, which resumes first.
        clock.duringWait = [&] {
            QCoreApplication::processEvents();
            // On the third recorded wait while paused, the elapsed ticks are recorded and Cancel
            // is queued with singleShot, so it is clicked from a later wait's event processing,
            // inside the pause.
            if (clock.waits.size() == 3 && task->State == TaskPaused) {
                QVERIFY(window.cmdPause()->text() == QStringLiteral("&Resume"));
                pausedFor = clock.tick - pausedAt;
                QTimer::singleShot(0, window.cmdCancel(), &QPushButton::click);
            }
        };
        window.cmdPause()->click();
    });
    window.StartProcess();
    QVERIFY(!pausedIn.isEmpty());
    QVERIFY(pausedFor >= 300);
    // The paused span is left out of the elapsed time.
    QVERIFY(sync.Status->StartTime - startBefore >= pausedFor);
    QCOMPARE(task->State, qint32(TaskCanceled));
    QCOMPARE(window.cmdPause()->text(), QStringLiteral("&Pause"));
    QCOMPARE(window.cmdCancel()->text(), QStringLiteral("&Close"));
    QVERIFY(window.isVisible());
    // Neither the file paused in nor the next was put in place.
    QVERIFY(!s.target.exists(QStringLiteral("big1.bin")));
    QVERIFY(!s.target.exists(QStringLiteral("big2.bin")));
    // No process lock is left held after the cancelled run.
    QCOMPARE(s.f.engine->ProcessLockCount(), 0);
}

void TestSyncProcess::closeBoxWhilePausedEndsTheRunFirst()
{
    SlowSync s({QStringLiteral("big.bin")});
    QVERIFY(s.prepared);
    FakeClock &clock = s.clock;
    cSyncInterface &sync = *s.sync;
    const cJobTaskPtr task = s.task;
    QPointer<frmSyncProcess> window = new frmSyncProcess;
    // Deletion on close is deferred; the QPointer lets the test see whether the window still
    // exists.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Initialize(task);
    window->show();
    bool refused = false;
    bool paused = false;
    QObject::connect(&sync, &cSyncInterface::OnCopyFile, window, [&] {
        if (paused)
            return;
        paused = true;
        // While paused, closing the window is refused; the run still ends cancelled.
        clock.duringWait = [&] {
            if (task->State == TaskPaused)
                refused = !window->close();
        };
        window->cmdPause()->click();
    });
    window->StartProcess();
    QVERIFY(paused);
    QVERIFY(refused);
    QCOMPARE(task->State, qint32(TaskCanceled));
    // The window closes once the run has returned.
    QVERIFY(task->Closed);
    // The window is hidden but not yet deleted, since its deferred deletion has not been
    // processed; the test deletes it itself.
    QVERIFY(window);
    QVERIFY(window->isHidden());
    QVERIFY(!s.target.exists(QStringLiteral("big.bin")));
    delete window;
}

// The main window's close box while the sync is paused: the close is refused and the progress
// window stays with its paused run, which Cancel then ends; nothing is left busy afterwards.
void TestSyncProcess::mainWindowKeepsAPausedRun()
{
    SlowSync s({QStringLiteral("big.bin")});
    QVERIFY(s.prepared);
    ControllerFixture &f = s.f;
    // With TaskStart added, ShowSyncProcess starts the run and returns only after it ends.
    s.task->AddBehaviour(TaskStart);
    bool paused = false;
    bool closed = true;
    bool kept = false;
    QObject::connect(s.sync, &cSyncInterface::OnCopyFile, f.window, [&] {
        if (paused)
            return;
        paused = true;
        // Captured by value as a QPointer, so the wait hook can tell whether the progress window
        // still exists.
        const QPointer<ProcessForm> window = f.base->SyncProcessForm;
        s.clock.duringWait = [&, window] {
            if (s.task->State != TaskPaused || !window)
                return;
            closed = f.window->close();
            kept = f.base->SyncProcessForm == window && window->isVisible();
            window->cmdCancel()->click();
        };
        window->cmdPause()->click();
    });
    // Runs the whole sync; the hook tries the main window's close box and then cancels from inside
    // the pause.
    QVERIFY(f.base->ShowSyncProcess(s.task));
    QVERIFY(paused);
    QVERIFY(!closed);
    QVERIFY(kept);
    QCOMPARE(s.task->State, qint32(TaskCanceled));
    QVERIFY(!s.target.exists(QStringLiteral("big.bin")));
    // After the cancel, the Close click shuts the progress window left with the controller.
    s.f.base->SyncProcessForm->cmdCancel()->click();
    QCOMPARE(f.base->CheckProcessForms(false), -1);
    QCOMPARE(f.engine->ProcessLockCount(), 0);
}

void TestSyncProcess::nothingToDo()
{
    SyncFolders s;
    const cJobTaskPtr task = s.task();
    // Nothing is ticked, yet the sync still prepares.
    QVERIFY(frmSyncProcess::syncInterface(*s.f.engine).InitializeSync(task));
    frmSyncProcess window;
    window.Initialize(task);
    QCOMPARE(window.statusRows().rowCount(), 0);
    QVERIFY(!window.cmdStart()->isEnabled());
    // Calling StartProcess directly with no rows leaves the task initialised and changes nothing
    // on disk.
    window.StartProcess();
    QCOMPARE(task->State, qint32(TaskInitialized));
    QCOMPARE(s.f.engine->ProcessLockCount(), 0);
    QCOMPARE(s.target.readFile(QStringLiteral("changed.txt")), QByteArray(500, 'o'));
}

void TestSyncProcess::backReturnsToTheSettings()
{
    SyncFolders s;
    const cJobTaskPtr task = s.task();
    s.root->SourceSynchonizer->SyncCreateEnabled = true;
    QVERIFY(frmSyncProcess::syncInterface(*s.f.engine).InitializeSync(task));
    QVERIFY(s.f.base->ShowSyncProcess(task));
    QPointer<ProcessForm> first = s.f.base->SyncProcessForm;
    auto *window = qobject_cast<frmSyncProcess *>(first.data());
    QVERIFY(window);
    cJobTaskPtr shown;
    // Runs for the dialog opened after Back: it checks that this is the settings dialog for the
    // same task, then clicks Summary.
    DialogDriver driver([&](QWidget *dialog, int) {
        auto *settings = qobject_cast<frmSync *>(dialog);
        QVERIFY(settings);
        shown = settings->Task;
        // The earlier window is gone from the controller.
        QVERIFY(s.f.base->SyncProcessForm.isNull());
        settings->findChild<QPushButton *>(QStringLiteral("cmdSummary"))->click();
    });
    window->cmdBack()->click();
    // Keeps the event loop running until the dialog has been handled once.
    QTRY_COMPARE(driver.count(), 1);
    QCOMPARE(shown, task);
    QVERIFY(s.f.base->SyncProcessForm);
    QVERIFY(s.f.base->SyncProcessForm != first);
    // Summary opens the window without starting it.
    QCOMPARE(task->State, qint32(TaskInitialized));
    // Flushing deferred deletions lets the test see that the first window was destroyed, not just
    // hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
}

ZALTOR_TEST_MAIN(TestSyncProcess)
#include "tst_syncprocess.moc"
