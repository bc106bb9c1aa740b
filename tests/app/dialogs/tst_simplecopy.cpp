/*
 * Qt Test suite for the simple copy window and the rules behind it. The data-driven cases call
 * OverwriteDecision and SimpleCopyRules directly. The window cases build a CopyFolders fixture,
 * make a copy task with filesTask, pass it to frmSimpleCopy::Initialize, and then start the copy
 * through cmdStart or StartCopy. Any message box is answered by a BoxAnswer (or refused by
 * NoBoxAllowed) that must exist before the copy starts. Each case then checks destination
 * contents, the task's State and the global modMain::gSettings values, which the fixture resets on
 * construction.
 */
#include "app/controller/ProcessLaunch.h"
#include "app/controls/SmartList.h"
#include "app/dialogs/SimpleCopyRules.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/views/PluginBar.h"
#include "contract/cFileStream.h"
#include "engine/model/TickClock.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/IniFile.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/dialogs/SyncFolders.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Finds a child widget by object name and type through findChild, so tests can reach controls the
// window exposes no accessor for; it yields null when no child matches both.
template <typename Control> Control *child(const QWidget &window, const char *name)
{
    return window.findChild<Control *>(QString::fromLatin1(name));
}

// The copy folders: the sync folders' source, and a destination that holds a different
// "changed.txt" and the same "same.txt".
struct CopyFolders : SyncFolders
{
    // The destination copies differ from the source in content: the tests expect source
    // changed.txt to be 2000 'c' bytes, same.txt to be "same" and new.txt to be 1000 'n' bytes. So
    // both existing files conflict, and new.txt is the only file absent from the destination.
    CopyFolders()
    {
        destination.createFile(QStringLiteral("changed.txt"), QByteArray(500, 'd'), day(1));
        destination.createFile(QStringLiteral("same.txt"), "dest", day(1));
        // Pointing the default "Copy to..." path at the destination makes a plain copy window
        // target it. Turning off auto-close keeps the window open after a run, so tests can
        // inspect its state.
        modMain::gSettings->DefaultCopyToPath = destination.path();
        modMain::gSettings->CopyAutoClose = false;
    }

    // A copy task over files of the root's top folder, by default the source's three.
    cJobTaskPtr filesTask(const QStringList &names = {"changed.txt", "new.txt", "same.txt"})
    {
        // Files are looked up by name in the root's top folder and go into a task with an empty
        // folder list, so every task made here is a selection of files only.
        cFolder::FileList files;
        for (const QString &name : names)
            files.add(root->RootFolder->File(name));
        const cFolder::FolderList folders;
        const cJobTaskPtr task = cJobTask::GetNewTask(*f.engine, TaskCopy, &folders, &files);
        // CopyRecursive is the option set that the targets table's "copy to" row expects. The move
        // test checks that it survives StartCopy.
        task->CopyOptions = CopyRecursive;
        return task;
    }

    // The second side the copies go to; it is the fixture's own, apart from the sync folders'
    // source and target.
    TestSide destination;
};

} // namespace

class TestSimpleCopy : public QObject
{
    Q_OBJECT

private slots:
    void overwriteDecision_data();
    void overwriteDecision();
    void targets_data();
    void targets();
    void shownBeforeTheEventLoopRuns();
    void copyAsksThenSkipsAll();
    void leftOutCounted();
    void closingTheQuestionCancels();
    void overwriteWithoutAsking();
    void moveRemovesTheSourceOnlyAfterItsCopy();
    void closeAfterCopyIsKept();
    void dropTargetStaysPut();
    void cancelledLoadingNeverCopies_data();
    void cancelledLoadingNeverCopies();
    void mainWindowKeepsAPausedCopy();
    void temporaryCopyOnlyToLocalFolders();
    void copyToFtpTypedIntoTheBar();
};

// Columns are the starting OverwriteAll/SkipAll counters, the withoutAsking flag, the callback's
// answer and its "apply for all" tick, then the expected decision, whether the callback ran and
// the counters afterwards. The rows show the answer mapping: 0 means Overwrite, 1 Skip, 2 Cancel,
// and -1 (box closed) also means Cancel.
void TestSimpleCopy::overwriteDecision_data()
{
    QTest::addColumn<int>("overwriteAll");
    QTest::addColumn<int>("skipAll");
    QTest::addColumn<bool>("withoutAsking");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("applyAll");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("overwriteAllAfter");
    QTest::addColumn<int>("skipAllAfter");
    const int o = OverwriteDecision::Overwrite, s = OverwriteDecision::Skip, c = OverwriteDecision::Cancel;
    // Rows where asked is false pass answer 2 only as filler, because the callback is never
    // called. In "overwrite all wins", OverwriteAll is consulted before SkipAll.
    QTest::newRow("without asking") << 0 << 0 << true << 2 << false << o << false << 0 << 0;
    QTest::newRow("overwrite all") << 1 << 0 << false << 2 << false << o << false << 1 << 0;
    QTest::newRow("skip all") << 0 << 1 << false << 0 << false << s << false << 0 << 1;
    QTest::newRow("overwrite all wins") << 1 << 1 << false << 2 << false << o << false << 1 << 1;
    QTest::newRow("overwrite") << 0 << 0 << false << 0 << false << o << true << 0 << 0;
    // Apply-for-all on a given answer raises only the matching counter from 0 to 1. Cancel with
    // applyAll ticked, in the "cancel" row, leaves both counters at 0.
    QTest::newRow("overwrite for all") << 0 << 0 << false << 0 << true << o << true << 1 << 0;
    QTest::newRow("skip") << 0 << 0 << false << 1 << false << s << true << 0 << 0;
    QTest::newRow("skip for all") << 0 << 0 << false << 1 << true << s << true << 0 << 1;
    QTest::newRow("cancel") << 0 << 0 << false << 2 << true << c << true << 0 << 0;
    QTest::newRow("closed") << 0 << 0 << false << -1 << false << c << true << 0 << 0;
}

// The callback records that it was called, writes the applyAll column through its out pointer and
// returns the answer column. This checks both the decision and the counters decide leaves behind
// for the next file.
void TestSimpleCopy::overwriteDecision()
{
    QFETCH(int, overwriteAll);
    QFETCH(int, skipAll);
    QFETCH(bool, withoutAsking);
    QFETCH(int, answer);
    QFETCH(bool, applyAll);
    QFETCH(int, outcome);
    QFETCH(bool, asked);
    QFETCH(int, overwriteAllAfter);
    QFETCH(int, skipAllAfter);
    OverwriteDecision decision;
    decision.OverwriteAll = overwriteAll;
    decision.SkipAll = skipAll;
    bool wasAsked = false;
    const auto result = decision.decide(withoutAsking, [&](bool *all) {
        wasAsked = true;
        *all = applyAll;
        return answer;
    });
    QCOMPARE(int(result), outcome);
    QCOMPARE(wasAsked, asked);
    QCOMPARE(decision.OverwriteAll, overwriteAllAfter);
    QCOMPARE(decision.SkipAll, skipAllAfter);
}

// A drop (folder given) takes the "dragdrop" id and a fixed target even when moving. The "Copy
// to..." and temporary forms share "sct" and can be changed. Only the temporary form leaves the
// default path alone and refuses an FTP target.
void TestSimpleCopy::targets_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("changeable");
    QTest::addColumn<bool>("storesDefault");
    QTest::addColumn<bool>("ftpRefused");
    const int recursive = CopyRecursive;
    QTest::newRow("copy to") << false << recursive << int(SimpleCopyRules::Target::DefaultCopyToPath) << "sct"
                             << true << true << false;
    QTest::newRow("temporary") << false << (recursive | CopyTemporary)
                               << int(SimpleCopyRules::Target::TemporaryFolder) << "sct" << true << false
                               << true;
    QTest::newRow("drop") << true << recursive << int(SimpleCopyRules::Target::DropFolder) << "dragdrop"
                          << false << true << false;
    QTest::newRow("drop, moving") << true << (recursive | CopyMove)
                                  << int(SimpleCopyRules::Target::DropFolder) << "dragdrop" << false << true
                                  << false;
}

void TestSimpleCopy::targets()
{
    QFETCH(bool, folder);
    QFETCH(int, options);
    QFETCH(int, location);
    QFETCH(QString, id);
    QFETCH(bool, changeable);
    QFETCH(bool, storesDefault);
    QFETCH(bool, ftpRefused);
    const SimpleCopyRules::Target target = SimpleCopyRules::target(folder, options);
    QCOMPARE(int(target.location), location);
    QCOMPARE(target.id, id);
    QCOMPARE(target.changeable, changeable);
    QCOMPARE(SimpleCopyRules::storesDefaultPath(options), storesDefault);
    QCOMPARE(SimpleCopyRules::refusesTarget(options, QStringLiteral("FTP")), ftpRefused);
    // No row refuses the FSO plugin, so a local target is accepted for every option set.
    QVERIFY(!SimpleCopyRules::refusesTarget(options, QStringLiteral("FSO")));
}

// The start-up runs no pass of the event loop before the window shows: on X11 a window shown
// after one could stay mapped but never drawn by the window manager.
void TestSimpleCopy::shownBeforeTheEventLoopRuns()
{
    CopyFolders s;
    frmSimpleCopy window;
    bool passed = false;
    bool visible = false;
    // The queued lambda can only run when the event loop handles posted events. It ran and saw the
    // window visible once Initialize returned, so Initialize's loading pass happened after the
    // window was shown.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            passed = true;
            visible = window.isVisible();
        },
        Qt::QueuedConnection);
    window.Initialize(s.filesTask());
    // The loading's pass, which shows what loads.
    QVERIFY(passed);
    QVERIFY(visible);
}

void TestSimpleCopy::leftOutCounted()
{
    // A source file put aside for a link after the listing is left out, and the status line says so.
    CopyFolders s;
    TreeFixture outside;
    QVERIFY(outside.createFile(QStringLiteral("secret.txt"), "outside"));
    frmSimpleCopy window;
    window.Initialize(s.filesTask({"new.txt"}));
    // After Initialize has listed new.txt, it is swapped for a symbolic link to a file outside the
    // source tree. The copy meets the link only at run time.
    QVERIFY(QFile::remove(s.source.absolute(QStringLiteral("new.txt"))));
    QVERIFY(QFile::link(outside.absolute(QStringLiteral("secret.txt")),
                        s.source.absolute(QStringLiteral("new.txt"))));
    window.cmdStart()->click();
    QVERIFY(!s.destination.exists(QStringLiteral("new.txt")));
    // The count of 1 is the single linked file that was left out. No other file was in this task.
    QCOMPARE(window.staMain()->currentMessage(),
             QStringLiteral("Process completed. Items left out or failed: 1; the log names them."));
}

void TestSimpleCopy::copyAsksThenSkipsAll()
{
    CopyFolders s;
    // The optimized size format would show kilobytes in the lists. This lets the check below prove
    // the question box formats its sizes in bytes regardless.
    modMain::gSettings->ViewSizeFormat = SizeOptimized;
    const cJobTaskPtr task = s.filesTask();
    frmSimpleCopy window;
    window.Initialize(task);
    QVERIFY(window.isVisible());
    // "/3" is the total of the three files filesTask selects by default.
    QCOMPARE(window.statistics()->lblTotalFileCount()->text(), QStringLiteral("/3"));
    QVERIFY(window.cmdStart()->isEnabled());
    QVERIFY(!child<QCheckBox>(window, "chkRecursive")->isEnabled());
    QCOMPARE(window.pbrTarget()->Text(), s.destination.path());
    QVERIFY(child<QRadioButton>(window, "optSource")->isChecked());

    BoxAnswer box;
    // Answer 1 picks "Skip" (captions are Overwrite, Skip, Cancel) with "Apply for all" ticked.
    // The first conflict sets SkipAll to 1 and later conflicts are skipped unasked, so only
    // new.txt is written.
    box.answer(1, true);
    window.cmdStart()->click();
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Overwrite file"));
    QCOMPARE(box.captions, (QStringList{"Overwrite", "Skip", "Cancel"}));
    QCOMPARE(box.optionText, QStringLiteral("Apply for all"));
    QVERIFY(box.message.startsWith(QStringLiteral("This file already exists.")));
    QVERIFY(box.message.contains(s.destination.absolute(QStringLiteral("changed.txt"))));
    // In bytes, whatever the lists show.
    for (const double size : {500.0, 2000.0})
        QVERIFY2(box.message.contains(QStringLiteral("size: ") + s.f.engine->GetDisplaySize(size, SizeBytes)),
                 qPrintable(box.message));
    QVERIFY(!box.message.contains(QStringLiteral(" KB")));
    QCOMPARE(window.Overwrite.SkipAll, 1);
    QCOMPARE(task->State, qint32(TaskCompleted));
    QCOMPARE(s.destination.readFile(QStringLiteral("changed.txt")), QByteArray(500, 'd'));
    QCOMPARE(s.destination.readFile(QStringLiteral("same.txt")), QByteArray("dest"));
    QCOMPARE(s.destination.readFile(QStringLiteral("new.txt")), QByteArray(1000, 'n'));
    QCOMPARE(window.staMain()->currentMessage(), QStringLiteral("Process completed"));
    // Once the run completes, Cancel becomes Close and the options panel gives way to the
    // statistics.
    QCOMPARE(window.cmdCancel()->text(), QStringLiteral("&Close"));
    QVERIFY(window.statistics()->isVisible());
    QVERIFY(!child<QWidget>(window, "picOptions")->isVisible());
    QCOMPARE(modMain::gSettings->DefaultCopyToPath, s.destination.path());
}

void TestSimpleCopy::closingTheQuestionCancels()
{
    CopyFolders s;
    const cJobTaskPtr task = s.filesTask();
    frmSimpleCopy window;
    window.Initialize(task);
    BoxAnswer box;
    // -1 stands for the box being closed, which the decision table maps to Cancel. The whole task
    // is cancelled, not just the one file, and changed.txt keeps its destination content.
    box.answer(-1);
    QVERIFY(!window.StartCopy());
    QVERIFY(box.shown);
    QCOMPARE(task->State, qint32(TaskCanceled));
    QCOMPARE(s.destination.readFile(QStringLiteral("changed.txt")), QByteArray(500, 'd'));
}

void TestSimpleCopy::overwriteWithoutAsking()
{
    CopyFolders s;
    const cJobTaskPtr task = s.filesTask();
    frmSimpleCopy window;
    window.Initialize(task);
    child<QCheckBox>(window, "chkOverwrite")->click();
    // NoBoxAllowed records any box that would show. With overwrite ticked, both conflicting files
    // take the source's content without a question.
    NoBoxAllowed none;
    QVERIFY(window.StartCopy());
    QVERIFY(!none.shown);
    QCOMPARE(s.destination.readFile(QStringLiteral("changed.txt")), QByteArray(2000, 'c'));
    QCOMPARE(s.destination.readFile(QStringLiteral("same.txt")), QByteArray("same"));
}

void TestSimpleCopy::moveRemovesTheSourceOnlyAfterItsCopy()
{
    CopyFolders s;
    // A folder stands where "new.txt" would go: that copy fails, so its source stays.
    QVERIFY(s.destination.createDir(QStringLiteral("new.txt")));
    const cJobTaskPtr task = s.filesTask();
    // The failure is logged; nobody is asked.
    task->ErrorHandlingMode = TaskErrorHandlingIgnore;
    frmSimpleCopy window;
    window.Initialize(task);
    // Move together with overwrite replaces changed.txt and same.txt unasked, so their sources are
    // removed. new.txt cannot be written over the folder, so its source must stay.
    child<QCheckBox>(window, "chkMove")->click();
    child<QCheckBox>(window, "chkOverwrite")->click();
    window.StartCopy();
    // The recursive box stays ticked, though a selection of files has nothing to recurse into.
    QCOMPARE(task->CopyOptions, qint32(CopyMove | CopyRecursive));
    QCOMPARE(s.destination.readFile(QStringLiteral("changed.txt")), QByteArray(2000, 'c'));
    QVERIFY(!s.source.exists(QStringLiteral("changed.txt")));
    QVERIFY(!s.source.exists(QStringLiteral("same.txt")));
    QCOMPARE(s.source.readFile(QStringLiteral("new.txt")), QByteArray(1000, 'n'));
}

void TestSimpleCopy::closeAfterCopyIsKept()
{
    CopyFolders s;
    const cJobTaskPtr task = s.filesTask();
    frmSimpleCopy window;
    window.Initialize(task);
    QVERIFY(!child<QCheckBox>(window, "chkCloseAfterCopy")->isChecked());
    // Ticking the box is stored in CopyAutoClose. After the completed run, the window hides itself
    // and marks the task closed.
    child<QCheckBox>(window, "chkCloseAfterCopy")->click();
    child<QCheckBox>(window, "chkOverwrite")->click();
    window.cmdStart()->click();
    QVERIFY(modMain::gSettings->CopyAutoClose);
    QCOMPARE(task->State, qint32(TaskCompleted));
    QVERIFY(window.isHidden());
    QVERIFY(task->Closed);

    // Unticked and closed without a copy: remembered as well.
    frmSimpleCopy next;
    // The second window starts ticked from that stored setting. Unticking it and leaving through
    // Cancel stores false even though nothing was copied.
    next.Initialize(s.filesTask());
    QVERIFY(child<QCheckBox>(next, "chkCloseAfterCopy")->isChecked());
    child<QCheckBox>(next, "chkCloseAfterCopy")->click();
    next.cmdCancel()->click();
    QVERIFY(!modMain::gSettings->CopyAutoClose);
    QVERIFY(next.isHidden());
}

void TestSimpleCopy::dropTargetStaysPut()
{
    CopyFolders s;
    // The source's "new.txt" dropped on the root's target side.
    const cJobTaskPtr task = s.filesTask({QStringLiteral("new.txt")});
    frmSimpleCopy window;
    // The drop form of Initialize targets the root's target side. The bar is disabled to match the
    // targets table's "drop" row, where the target cannot be changed.
    window.Initialize(task, 1, s.root->RootFolder, 2, nullptr);
    QVERIFY(!window.pbrTarget()->isEnabled());
    QCOMPARE(window.pbrTarget()->Text(), s.target.path());
    QVERIFY(window.StartCopy());
    QCOMPARE(s.target.readFile(QStringLiteral("new.txt")), QByteArray(1000, 'n'));
    // A drop stores its target for the next "Copy to..." too.
    QCOMPARE(modMain::gSettings->DefaultCopyToPath, s.target.path());
}

void TestSimpleCopy::cancelledLoadingNeverCopies_data()
{
    // The two ways the user can abandon the window while it loads.
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

// "Copy to..." cancelled while the folder structure loads: nothing is copied, and the window is
// done with: the controller's next check closes it and nothing is left busy.
void TestSimpleCopy::cancelledLoadingNeverCopies()
{
    QFETCH(bool, byCloseBox);
    CopyFolders s;
    // A nested file gives the recursive folder load some depth, so the window is still loading
    // when the cancel arrives.
    s.source.createFile(QStringLiteral("deep/er/file.txt"), "x", day(1));
    s.compare();
    cFolder::FolderList folders;
    folders.add(s.root->RootFolder);
    const cFolder::FileList files;
    // The user presses Cancel while the folders load.
    struct Watch : QObject
    {
        bool close;
        bool cancelled = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::EnabledChange || watched->objectName() != u"picOptions" || cancelled)
                return false;
            auto *window = qobject_cast<frmSimpleCopy *>(static_cast<QWidget *>(watched)->window());
            if (!window || !window->loading())
                return false;
            cancelled = true;
            // Deferring through a zero timer makes the click or close arrive from the event loop
            // during the load rather than inside the filter. The window as context drops the call
            // if the window is gone.
            QTimer::singleShot(0, window, [this, window] {
                if (close)
                    window->close();
                else
                    window->cmdCancel()->click();
            });
            return false;
        }
    } watch;
    watch.close = byCloseBox;
    // The filter is installed around showCopy because showCopy runs the load, and the cancel,
    // before it returns.
    qApp->installEventFilter(&watch);
    const QPointer<frmSimpleCopy> window =
        ProcessLaunch::showCopy(*s.f.base, &folders, &files, CopyRecursive, 1, nullptr, 0, nullptr);
    qApp->removeEventFilter(&watch);
    QVERIFY(window);
    QVERIFY(watch.cancelled);
    const cJobTaskPtr task = window->Task;
    QCOMPARE(task->State, qint32(TaskCanceled));
    QVERIFY(window->isHidden());
    QVERIFY(!window->StartCopy());
    QCOMPARE(s.destination.entries(), (QStringList{"changed.txt", "same.txt"}));
    // A result of -1 together with a cleared SimpleCopyForm shows the controller's check disposed
    // of the window. A lock count of 0 shows nothing stays busy.
    QCOMPARE(s.f.base->CheckProcessForms(false), -1);
    QVERIFY(!s.f.base->SimpleCopyForm);
    QCOMPARE(s.f.engine->ProcessLockCount(), 0);
    // Flushing deferred deletes clears the QPointer only if the window was scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

// The main window's close box while a copy is paused: the close is refused and the copy window
// stays with its paused run, which Cancel then ends; nothing is left busy afterwards.
void TestSimpleCopy::mainWindowKeepsAPausedCopy()
{
    CopyFolders s;
    FakeClock clock(1000, 7);
    // The engine waits on the fake clock during the run. The scope guard puts the system clock
    // back even when a QVERIFY returns early.
    s.f.engine->Clock = &clock;
    const auto systemClock = qScopeGuard([&s] { s.f.engine->Clock = &TickClock::system(); });
    const cFolder::FolderList folders;
    cFolder::FileList files;
    files.add(s.root->RootFolder->File(QStringLiteral("new.txt")));
    const QPointer<frmSimpleCopy> window =
        ProcessLaunch::showCopy(*s.f.base, &folders, &files, CopyRecursive, 1, nullptr, 0, nullptr);
    QVERIFY(window);
    window->syncInterface().UpdateInterval = 0;
    bool paused = false;
    // Starting at true makes the test fail if the hook never got to try closing the main window.
    bool closed = true;
    bool kept = false;
    // On the first file copied while the task runs, this installs a wait hook and then presses
    // Pause. The hook ignores waits until the task is paused. It then tries to close the main
    // window, records whether the copy form is still the registered visible one, and cancels.
    QObject::connect(&window->syncInterface(), &cSyncInterface::OnCopyFile, window, [&] {
        if (paused || window->Task->State != TaskStarted)
            return;
        paused = true;
        clock.duringWait = [&] {
            if (window->Task->State != TaskPaused)
                return;
            closed = s.f.window->close();
            kept = s.f.base->SimpleCopyForm == window && window->isVisible();
            window->cmdCancel()->click();
        };
        window->cmdPause()->click();
    });
    window->cmdStart()->click();
    QVERIFY(paused);
    QVERIFY(!closed);
    QVERIFY(kept);
    QCOMPARE(window->Task->State, qint32(TaskCanceled));
    // After the run ended as cancelled, Cancel now closes the window. Afterwards the controller
    // holds no process form and the engine no process lock.
    window->cmdCancel()->click();
    QCOMPARE(s.f.base->CheckProcessForms(false), -1);
    QCOMPARE(s.f.engine->ProcessLockCount(), 0);
}

void TestSimpleCopy::temporaryCopyOnlyToLocalFolders()
{
    CopyFolders s;
    AnonymousFtp ftp;
    QVERIFY2(ftp.started, qPrintable(ftp.server.errorString()));
    QVERIFY(ftp.home.createDir(QStringLiteral("tmp")));
    // The temporary folder is set to an FTP location, which the targets table shows a temporary
    // copy refuses.
    modMain::gSettings->TemporaryFolder = ftp.location(QStringLiteral("tmp"));
    const cJobTaskPtr task = s.filesTask();
    task->CopyOptions = CopyRecursive | CopyTemporary;
    frmSimpleCopy window;
    window.Initialize(task);
    BoxAnswer box;
    box.answer(0);
    // The refusal comes before any work: the task stays initialized, the default path is not
    // overwritten and nothing reaches the server.
    QVERIFY(!window.StartCopy());
    QVERIFY(box.shown);
    QCOMPARE(box.message, QStringLiteral("Only local folders are supported for temporary copy."));
    QCOMPARE(box.title, QStringLiteral("File copy"));
    QCOMPARE(task->State, qint32(TaskInitialized));
    QCOMPARE(modMain::gSettings->DefaultCopyToPath, s.destination.path());
    QVERIFY(!ftp.home.exists(QStringLiteral("tmp/new.txt")));
}

void TestSimpleCopy::copyToFtpTypedIntoTheBar()
{
    CopyFolders s;
    AnonymousFtp ftp;
    QVERIFY2(ftp.started, qPrintable(ftp.server.errorString()));
    QVERIFY(ftp.home.createDir(QStringLiteral("incoming")));
    const QString location = ftp.location(QStringLiteral("incoming"));
    const cJobTaskPtr task = s.filesTask({QStringLiteral("new.txt")});
    frmSimpleCopy window;
    window.Initialize(task);
    // The FTP location is typed straight into the bar's list, replacing the default destination.
    window.pbrTarget()->LocationList()->setText(location);
    // On failure, the fixture's rows are printed to explain why the copy did not start.
    QVERIFY2(window.StartCopy(), qPrintable(s.f.rows().join(u'\n')));
    QCOMPARE(ftp.home.readFile(QStringLiteral("incoming/new.txt")), QByteArray(1000, 'n'));
    // A plain "Copy to..." run stores its target as the new default, here the FTP location.
    QCOMPARE(modMain::gSettings->DefaultCopyToPath, location);
}

ZALTOR_TEST_MAIN(TestSimpleCopy)
#include "tst_simplecopy.moc"
