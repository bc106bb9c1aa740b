/*
 * Tests the compare window and the binary compare window against a real root built by
 * ComparedFolders. Each test makes a compare task with cJobTask::GetNewTask and opens a window on
 * it, either directly with Initialize or through DialogTable::make as the program does. It then
 * runs the task with StartProcess, Run or a click on cmdStart; these return only when the run is
 * over, so the checks that follow read final state. The checks compare labels with the engine's
 * CFolderState totals and Progress counts, and read the task's State, Closed and options, and what
 * was written back to modMain::gProject and modMain::gSettings. Tests that register a window in
 * the fixture's base as CompareForm reset it to null before that stack window is destroyed.
 */
#include "app/controller/DialogTable.h"
#include "app/controller/cBase.h"
#include "app/dialogs/TransferStatistics.h"
#include "app/dialogs/frmBinaryCompare.h"
#include "app/dialogs/frmCompare.h"
#include "engine/model/CFolderState.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/Mnemonics.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// One shown root over two real folders: a pair equal on both sides, a pair differing in its first
// byte and one differing in its last, all three of one size and time, a pair whose sizes differ,
// and a file on the source alone; "sub" holds one more equal pair. With ftpTarget the target's
// files lie on the loopback FTP server instead.
struct ComparedFolders
{
    // Files are written before GetNewRoot, so the root sees them when it connects. Counted per
    // side: six files on the source and five on the target, eleven in all. Four pairs share a size
    // (3000 bytes each, 12000 bytes together), and two of them differ in content.
    explicit ComparedFolders(bool ftpTarget = false)
    {
        if (ftpTarget)
            ftp = std::make_unique<AnonymousFtp>();
        // Every target file goes through this reference, so the FTP variant has the same layout as
        // the local one. The local target folder then stays empty.
        TreeFixture &targetFiles = ftp ? ftp->home : target;
        const QByteArray block(3000, 'x');
        QByteArray first = block;
        // Changes only the first byte, so size and time still match the source copy and only a
        // binary compare can tell the two apart.
        first[0] = 'f';
        QByteArray last = block;
        last[last.size() - 1] = 'l';
        // The cast gives the braced list one element type. TestSide and the FTP home tree are both
        // used through their TreeFixture base.
        for (TreeFixture *side : {static_cast<TreeFixture *>(&source), &targetFiles}) {
            side->createFile(QStringLiteral("equal.bin"), block, day(1));
            side->createFile(QStringLiteral("sub/inner.bin"), block, day(1));
        }
        source.createFile(QStringLiteral("first.bin"), block, day(1));
        targetFiles.createFile(QStringLiteral("first.bin"), first, day(1));
        source.createFile(QStringLiteral("last.bin"), block, day(1));
        targetFiles.createFile(QStringLiteral("last.bin"), last, day(1));
        // Differs in size and is a day newer on the source. Together with alone.txt it makes the
        // two source files to sync: 5000 + 1200 = 6200 bytes.
        source.createFile(QStringLiteral("sizes.bin"), QByteArray(5000, 's'), day(2));
        targetFiles.createFile(QStringLiteral("sizes.bin"), QByteArray(100, 's'), day(1));
        source.createFile(QStringLiteral("alone.txt"), QByteArray(1200, 'a'), day(1));
        // With FTP the target path is the server's location for its home folder, given an empty
        // relative path.
        root = f.engine->GetNewRoot(source.path(), ftp ? ftp->location(QString()) : target.path(), true,
                                    RootDisplay);
        // Replaces the process forms' sound with a counter, so tests can check whether a run ended
        // with a beep.
        ProcessForm::Beep = [this] { ++beeps; };
    }
    ~ComparedFolders()
    {
        // Puts back a hook that calls QApplication::beep, so the counter is not left in place
        // after this fixture is destroyed.
        ProcessForm::Beep = [] { QApplication::beep(); };
    }

    // Builds a compare task over the roots shown on screen. behaviour is passed to GetNewTask as
    // its task flags, and options replace the task's compare options. The default is a recursive,
    // tagging compare.
    cJobTaskPtr task(qint32 behaviour = 0, qint32 options = CompareRecursive | CompareTagFiles)
    {
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const cJobTaskPtr made = cJobTask::GetNewTask(*f.engine, TaskCompare, &roots, nullptr, behaviour);
        made->CompareOptions = options;
        return made;
    }
    // Runs a compare of the whole tree without any window, so that a later binary compare has
    // listed files to work on.
    void compare() { cCompareInterface::of(*f.engine).CompareSelection(task()); }

    // Format 1 is the size format the compare window's counters are expected to use, whatever
    // ViewSizeFormat the settings hold.
    QString size(double bytes, qint32 format = 1) const { return f.engine->GetDisplaySize(bytes, format); }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    // Null unless ftpTarget was asked for. The constructor tests it to choose where the target
    // files go.
    std::unique_ptr<AnonymousFtp> ftp;
    cRootPtr root;
    // Incremented by the Beep hook installed in the constructor.
    int beeps = 0;
};

// Finds a named child of a form. The default type QWidget is enough for checks of enabled or
// visible state and for mouse clicks.
template <typename Control = QWidget> Control *control(const QWidget &form, const char *name)
{
    return form.findChild<Control *>(QString::fromLatin1(name));
}

// Assumes the named control is a QLabel.
QString text(const QWidget &form, const char *name)
{
    return control<QLabel>(form, name)->text();
}

} // namespace

// Each slot builds its own fixtures. Shared state is reset only where a test resets it itself,
// such as the base's CompareForm.
class TestCompareWindows : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a form class, its expected title and the design names every one of which must
    // exist as a child widget.
    void designNames_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("compare") << "frmCompare"
                                 << "Compare"
                                 << QStringList{"SmartFrame1",
                                                "txtInfo",
                                                "SmartFrame2",
                                                "picOptions",
                                                "picStatistics",
                                                "chkRecursive",
                                                "chkRecompare",
                                                "chkUpdate",
                                                "chkCheckFiles",
                                                "chkBinary",
                                                "chkBinarySize",
                                                "chkFolderFilter",
                                                "optFilter_0",
                                                "optFilter_1",
                                                "optFilter_2",
                                                "SmartFrame3",
                                                "chkCloseAfterCompare",
                                                "lblCompared",
                                                "lblMatching",
                                                "lblSourceSync",
                                                "lblSourceSyncUntagged",
                                                "lblSourceOrphans",
                                                "lblSourceOverwrite",
                                                "lblTargetSync",
                                                "lblTargetSyncUntagged",
                                                "lblTargetOrphans",
                                                "lblTargetOverwrite",
                                                "cmdOK",
                                                "cmdCancel",
                                                "cmdHelp",
                                                "imgMain",
                                                "staMain"};
        QTest::newRow("binary compare") << "frmBinaryCompare"
                                        << "Binary Compare"
                                        << QStringList{"fraBinaryCompare",
                                                       "txtFolder",
                                                       "pgbMain",
                                                       "lblCurrentFileCount",
                                                       "lblTotalFileCount",
                                                       "lblCurrentFileSize",
                                                       "lblTotalFileSize",
                                                       "Label5",
                                                       "lblFilesWithDifferencies",
                                                       "picOptions",
                                                       "Label1",
                                                       "chkRecursive",
                                                       "chkIgnoreDate",
                                                       "picStatistics",
                                                       "Label2",
                                                       "lblCurrentSpeed",
                                                       "lblSpeed",
                                                       "lblElapsed",
                                                       "lblEstimated",
                                                       "cmdStart",
                                                       "cmdPause",
                                                       "cmdCancel",
                                                       "cmdHelp",
                                                       "imgMain",
                                                       "staMain"};
    }
    // Builds the form under a ControllerFixture and checks its object name, its title, that it has
    // an icon, and each listed control by name.
    void designNames()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QStringList, controls);
        ControllerFixture f;
        std::unique_ptr<QDialog> dialog;
        if (form == u"frmCompare")
            dialog = std::make_unique<frmCompare>();
        else
            dialog = std::make_unique<frmBinaryCompare>();
        QCOMPARE(dialog->objectName(), form);
        QCOMPARE(dialog->windowTitle(), caption);
        QVERIFY(!dialog->windowIcon().isNull());
        // QVERIFY2 reports the missing name, so a failure points straight at the renamed or
        // removed control.
        for (const QString &name : controls)
            QVERIFY2(dialog->findChild<QWidget *>(name), qPrintable(name));
    }

    // The boxes show the task's options, or with TaskUseDefaultOptions the project's, or the
    // settings' while the project holds exactly 8; a run drops the box the other one disabled and
    // leaves its options and filter with the project and the settings.
    void options_data()
    {
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<qint32>("taskOptions");
        QTest::addColumn<qint32>("projectOptions");
        QTest::addColumn<qint32>("filter");
        QTest::addColumn<qint32>("shown");
        QTest::addColumn<qint32>("run");
        // With defaults, project options 8 and settings 9, the window shows 9: the settings' value
        // is used while the project holds 8. With project options 9 the project's own 9 is shown.
        QTest::newRow("project 8: the settings'") << true << 0 << 8 << 2 << 9 << 9;
        QTest::newRow("project 9: the project's") << true << 0 << 9 << 0 << 9 << 9;
        QTest::newRow("the task's, recompare") << false << 11 << 8 << 3 << 11 << 11;
        // 15 has both bits of mask 6 set. Those two boxes disable each other, so the run keeps
        // neither: 15 without 6 gives 9.
        QTest::newRow("recompare and update: neither runs") << false << 15 << 8 << 1 << 15 << 9;
    }
    void options()
    {
        QFETCH(bool, defaults);
        QFETCH(qint32, taskOptions);
        QFETCH(qint32, projectOptions);
        QFETCH(qint32, filter);
        QFETCH(qint32, shown);
        QFETCH(qint32, run);
        ComparedFolders c;
        // The project filter is set only on default rows, but the task's filter is set on every
        // row. The expected filter is therefore the same whichever source the window reads.
        modMain::gProject->CompareOptions = projectOptions;
        modMain::gProject->CompareFilter = defaults ? filter : 0;
        // The settings start at 9 with no filter, so the asserts after OK show that the run wrote
        // its own values back.
        modMain::gSettings->CompareOptions = 9;
        modMain::gSettings->CompareFilter = 0;
        const cJobTaskPtr task = c.task(defaults ? TaskUseDefaultOptions : 0, taskOptions);
        task->CompareFilter = filter;
        frmCompare window;
        window.Initialize(task);
        QCOMPARE(window.CompareOptions(), shown);
        QCOMPARE(window.CompareFilter(), filter);
        // The folder filter box is ticked only for a filter above zero, and the option buttons are
        // enabled only while it is ticked.
        QCOMPARE(control<QCheckBox>(window, "chkFolderFilter")->isChecked(), filter > 0);
        QCOMPARE(control(window, "optFilter_0")->isEnabled(), filter > 0);
        // True when both bits of mask 6 are set, as in the row with 15. There the click test is
        // skipped, because both boxes are ticked.
        const bool both = (shown & 6) == 6;
        QCOMPARE(control(window, "chkUpdate")->isEnabled(), !(shown & CompareRecompare));
        QCOMPARE(control(window, "chkRecompare")->isEnabled(), !(shown & CompareUpdate));
        window.show();
        // The click point (4, 4) falls on the check box's indicator. The second click clears the
        // box again, so the options that run are still the shown ones.
        if (!both && !(shown & CompareRecompare)) {
            // Ticking one disables the other.
            QTest::mouseClick(control(window, "chkRecompare"), Qt::LeftButton, {}, QPoint(4, 4));
            QVERIFY(!control(window, "chkUpdate")->isEnabled());
            QTest::mouseClick(control(window, "chkRecompare"), Qt::LeftButton, {}, QPoint(4, 4));
            QVERIFY(control(window, "chkUpdate")->isEnabled());
        }
        // Clicking OK runs the compare to the end before click returns.
        control<QPushButton>(window, "cmdOK")->click();
        QCOMPARE(task->State, qint32(TaskCompleted));
        QCOMPARE(task->CompareOptions, run);
        QCOMPARE(task->CompareFilter, filter);
        // A plain run stores its options and filter in both the project and the settings.
        QCOMPARE(modMain::gProject->CompareOptions, run);
        QCOMPARE(modMain::gSettings->CompareOptions, run);
        QCOMPARE(modMain::gProject->CompareFilter, filter);
        QCOMPARE(modMain::gSettings->CompareFilter, filter);
        // After a run the form switches to its result state: statistics shown, options locked, OK
        // hidden and Cancel relabelled Close.
        QVERIFY(control(window, "picStatistics")->isVisible());
        QVERIFY(!control(window, "chkRecursive")->isEnabled());
        QVERIFY(control(window, "cmdOK")->isHidden());
        QCOMPARE(window.cmdCancel()->text(), QStringLiteral("&Close"));
        QVERIFY(window.staMain()->currentMessage().isEmpty());
    }

    // The counters follow the engine's totals, their sizes always in the optimized format; the
    // status line names the folder being listed; the close box is refused during the run.
    void statistics()
    {
        ComparedFolders c;
        modMain::gSettings->ViewSizeFormat = 3;
        modMain::gSettings->BehaviourProcessBeep = true;
        const cJobTaskPtr task = c.task();
        frmCompare window;
        window.Initialize(task);
        window.show();
        // With a zero interval OnUpdate is expected during the listing, which is where the status
        // line and the close attempt are sampled.
        cCompareInterface::of(*c.f.engine).UpdateInterval = 0;
        QStringList folders;
        bool closeRefused = true;
        QObject::connect(&cCompareInterface::of(*c.f.engine), &cCompareInterface::OnUpdate, &window, [&] {
            folders.append(window.staMain()->currentMessage());
            // Stays true only if every close attempt made during an update is refused.
            closeRefused = closeRefused && !window.close();
        });
        // Runs synchronously. All the updates, and the beep because BehaviourProcessBeep is on,
        // happen before it returns.
        window.StartProcess();
        QVERIFY(closeRefused);
        QVERIFY(folders.contains(c.root->RootFolder->DisplayPath()));
        const cCompareInterface &compare = *c.f.engine->CompareInterface;
        QVERIFY(compare.Progress->FilesCount > 0);
        QCOMPARE(text(window, "lblCompared"), QString::number(compare.Progress->FilesCount));
        const CFolderState &source = *compare.SourceFolderState;
        const CFolderState &target = *compare.TargetFolderState;
        QCOMPARE(
            text(window, "lblMatching"),
            QStringLiteral("%1 (%2)").arg(source.MatchingCount).arg(c.size(double(source.MatchingSize))));
        // The new file and the larger newer one go to the target, tagged.
        QCOMPARE(source.SyncFilesCount, 2);
        // alone.txt (1200) and sizes.bin (5000) give 2 files of 6200 bytes, shown as "2 (size)" in
        // format 1.
        QCOMPARE(text(window, "lblSourceSync"), QStringLiteral("2 (%1)").arg(c.size(6200)));
        const auto counter = [&c](qint64 count, qint64 size) {
            return QStringLiteral("%1 (%2)").arg(count).arg(c.size(double(size)));
        };
        QCOMPARE(text(window, "lblSourceSyncUntagged"),
                 counter(source.UntaggedSyncFilesCount, source.UntaggedSyncFilesSize));
        QCOMPARE(text(window, "lblSourceOrphans"), counter(source.OrphanFilesCount, source.OrphanFilesSize));
        QCOMPARE(text(window, "lblSourceOverwrite"),
                 counter(source.OverwriteFilesCount, source.OverwriteFilesSize));
        QCOMPARE(text(window, "lblTargetSync"), counter(target.SyncFilesCount, target.SyncFilesSize));
        QCOMPARE(text(window, "lblTargetOrphans"), counter(target.OrphanFilesCount, target.OrphanFilesSize));
        QVERIFY(c.size(6200) != c.f.engine->GetDisplaySize(6200, -1));
        QVERIFY(window.isVisible());
        // A plain run beeps exactly once at its end.
        QCOMPARE(c.beeps, 1);
        QVERIFY(window.close());
        QVERIFY(task->Closed);
    }

    // A job's run closes the window itself, without a sound; its options go to the project and
    // the settings as well.
    void jobRun()
    {
        ComparedFolders c;
        modMain::gSettings->BehaviourProcessBeep = true;
        // Auto close is off, yet the window still hides after the job's run. The job mode closes
        // it, not this setting.
        modMain::gSettings->CompareAutoClose = false;
        const cJobTaskPtr task = c.task(TaskJobMode, CompareRecursive);
        frmCompare window;
        window.Initialize(task);
        // In job mode the close-after-compare box is disabled, because the run always closes the
        // window.
        QVERIFY(!control(window, "chkCloseAfterCompare")->isEnabled());
        window.show();
        window.StartProcess();
        QCOMPARE(task->State, qint32(TaskCompleted));
        QVERIFY(task->Closed);
        QVERIFY(window.isHidden());
        // No beep, although BehaviourProcessBeep is on: a job run is silent.
        QCOMPARE(c.beeps, 0);
        QCOMPARE(modMain::gProject->CompareOptions, qint32(CompareRecursive));
        QCOMPARE(modMain::gSettings->CompareOptions, qint32(CompareRecursive));
    }

    // A job editor's task: "Job roots", OK stores the options and validates, nothing runs.
    void jobTask()
    {
        ComparedFolders c;
        const cJobTaskPtr task = c.task(TaskVirtual, CompareRecursive);
        // The lambda is called at once, so make gets a request that carries only the task, as the
        // program's dialog table would pass it.
        std::unique_ptr<QDialog> made(DialogTable::make(QStringLiteral("frmCompare"), nullptr, [&] {
            DialogRequest request;
            request.Task = task;
            return request;
        }()));
        auto *window = qobject_cast<frmCompare *>(made.get());
        QVERIFY(window);
        window->show();
        QCOMPARE(control<QLineEdit>(*window, "txtInfo")->text(), QStringLiteral("Job roots"));
        // Mnemonics::plain strips the accelerator mark, so the check does not depend on which
        // letter is underlined.
        QCOMPARE(Mnemonics::plain(control<QPushButton>(*window, "cmdOK")->text()), QStringLiteral("OK"));
        // Ticking the check box adds CompareTagFiles to the options. The second option button then
        // stands for filter 2.
        QTest::mouseClick(control(*window, "chkCheckFiles"), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(control(*window, "chkFolderFilter"), Qt::LeftButton, {}, QPoint(4, 4));
        control<QRadioButton>(*window, "optFilter_1")->click();
        control<QPushButton>(*window, "cmdOK")->click();
        QVERIFY(window->isHidden());
        QVERIFY(task->Validated);
        QCOMPARE(task->CompareOptions, qint32(CompareRecursive | CompareTagFiles));
        QCOMPARE(task->CompareFilter, 2);
        // The task stays initialized and the listing count stays zero. OK on a job editor's task
        // only stores and validates the options.
        QCOMPARE(task->State, qint32(TaskInitialized));
        QCOMPARE(cCompareInterface::of(*c.f.engine).Progress->FilesCount, 0);
    }

    // "Binary compare" opens the binary window over the running compare: it watches, and counts
    // the pairs differing in their first and in their last byte.
    void binaryPartOfACompare()
    {
        ComparedFolders c;
        modMain::gSettings->BehaviourProcessBeep = true;
        const cJobTaskPtr task = c.task(0, CompareRecursive | CompareBinary);
        frmCompare window;
        // Registered as the base's compare form, so that the binary window it opens is tracked as
        // the base's BinaryCompareForm.
        c.f.base->CompareForm = &window;
        window.Initialize(task);
        window.show();
        bool watching = false;
        // Sampled when the binary part starts: the binary window must be the tracked one, visible
        // and in watching mode, with its start, pause and option controls unavailable.
        QObject::connect(
            &cCompareInterface::of(*c.f.engine), &cCompareInterface::OnCompareBinaryStart, &window, [&] {
                const frmBinaryCompare *binary = window.binaryForm();
                watching = binary && binary == c.f.base->BinaryCompareForm && binary->isVisible() &&
                           binary->cmdStart()->isHidden() && !control(*binary, "chkRecursive")->isEnabled() &&
                           !control(*binary, "chkIgnoreDate")->isEnabled() &&
                           binary->cmdPause()->isHidden() && control(*binary, "picStatistics")->isVisible();
            });
        window.StartProcess();
        QVERIFY(watching);
        frmBinaryCompare *binary = window.binaryForm();
        QCOMPARE(task->State, qint32(TaskCompleted));
        QCOMPARE(text(*binary, "lblFilesWithDifferencies"), QStringLiteral("2"));
        // The four same-size pairs are the binary candidates. Two differ: first.bin and last.bin.
        QCOMPARE(binary->statistics()->lblTotalFileCount()->text(), QStringLiteral("/4"));
        QCOMPARE(text(*binary, "lblCurrentFileCount"), QStringLiteral("4"));
        QCOMPARE(binary->staMain()->currentMessage(),
                 QStringLiteral("Files with binary differencies were logged"));
        QCOMPARE(binary->cmdCancel()->text(), QStringLiteral("&Close"));
        // The listing's count stays the compare's.
        QCOMPARE(text(window, "lblCompared"),
                 QString::number(cCompareInterface::of(*c.f.engine).Progress->FilesCount));
        // The compare window's count covers the whole listing (eleven files), not only the four
        // binary pairs.
        QVERIFY(cCompareInterface::of(*c.f.engine).Progress->FilesCount > 4);
        QCOMPARE(c.beeps, 1);
        // Closing the compare window takes the binary one with it.
        window.cmdCancel()->click();
        QVERIFY(!c.f.base->BinaryCompareForm);
        // Cleared before the local window is destroyed, so the base keeps no pointer to it.
        c.f.base->CompareForm = nullptr;
    }

    // Opened alone for a selection, the window previews what it will compare; Recursive changes
    // the totals at once; a preview without files refuses to start.
    void binaryAlone()
    {
        ComparedFolders c;
        // Compares first, so the tree is listed before the binary window previews its totals.
        c.compare();
        modMain::gSettings->BehaviourProcessBeep = true;
        // With TaskUseDefaultOptions the task takes the project's options. After the run only
        // CompareRecursive and CompareBinaryIgnoreDate are left of them, as checked below.
        modMain::gProject->CompareOptions = 63;
        const cFolder::FolderList roots = c.f.engine->GetDisplayRootFolders();
        // An empty file list with the folders means the whole shown roots are compared, not a
        // selection of files.
        const cFolder::FileList noFiles(KeyCompare::Exact);
        const cJobTaskPtr task =
            cJobTask::GetNewTask(*c.f.engine, TaskCompare, &roots, &noFiles, TaskUseDefaultOptions);
        std::unique_ptr<QDialog> made(DialogTable::make(QStringLiteral("frmBinaryCompare"), nullptr, [&] {
            DialogRequest request;
            request.Task = task;
            return request;
        }()));
        auto *binary = qobject_cast<frmBinaryCompare *>(made.get());
        QVERIFY(binary);
        binary->show();
        QCOMPARE(binary->statistics()->lblTotalFileCount()->text(), QStringLiteral("/4"));
        QCOMPARE(binary->statistics()->lblTotalFileSize()->text(),
                 u'/' + c.f.engine->GetDisplaySize(12000, -1));
        QVERIFY(binary->cmdStart()->isEnabled());
        QVERIFY(control(*binary, "picOptions")->isVisible());
        QVERIFY(control(*binary, "picStatistics")->isVisible());
        // Without recursion the root's folder gives nothing.
        QTest::mouseClick(control(*binary, "chkRecursive"), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(binary->statistics()->lblTotalFileCount()->text(), QStringLiteral("/0"));
        QVERIFY(!binary->cmdStart()->isEnabled());
        // Run with an empty preview fails and marks the task's arguments invalid.
        QVERIFY(!binary->Run());
        QCOMPARE(task->State, qint32(TaskInvalidArguments));
        // Reset by hand, so that the same task can run again once recursion is back on.
        task->State = TaskInitialized;
        QTest::mouseClick(control(*binary, "chkRecursive"), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(binary->statistics()->lblTotalFileCount()->text(), QStringLiteral("/4"));
        // A compare window is open: no sound at the end.
        frmCompare compareWindow;
        // Any open compare window, even one that is not running, makes the binary window stay
        // silent at its end.
        c.f.base->CompareForm = &compareWindow;
        binary->cmdStart()->click();
        c.f.base->CompareForm = nullptr;
        QCOMPARE(task->State, qint32(TaskCompleted));
        QCOMPARE(task->CompareOptions, qint32(CompareRecursive | CompareBinaryIgnoreDate));
        QCOMPARE(text(*binary, "lblFilesWithDifferencies"), QStringLiteral("2"));
        QCOMPARE(binary->pgbMain()->value(), binary->pgbMain()->maximum());
        QVERIFY(!binary->cmdPause()->isEnabled());
        QCOMPARE(c.beeps, 0);
        // A close that succeeds must have closed the task. A refused close is allowed too.
        QVERIFY(!binary->close() || task->Closed);
    }

    // Equal pairs only: the end text says the process completed.
    void binaryWithoutDifferences()
    {
        ComparedFolders c;
        c.compare();
        // Overwrites the two differing targets with the equal block, after the compare and before
        // the binary task is made, so all four pairs now match.
        QVERIFY(c.target.createFile(QStringLiteral("first.bin"), QByteArray(3000, 'x'), day(1)));
        QVERIFY(c.target.createFile(QStringLiteral("last.bin"), QByteArray(3000, 'x'), day(1)));
        const cFolder::FolderList roots = c.f.engine->GetDisplayRootFolders();
        const cJobTaskPtr task = cJobTask::GetNewTask(*c.f.engine, TaskCompare, &roots, nullptr);
        task->CompareOptions = CompareRecursive;
        frmBinaryCompare binary;
        binary.Initialize(task);
        binary.show();
        // A task made without default flags keeps CompareRecursive, and Run returns true when it
        // completes.
        QVERIFY(binary.Run());
        QCOMPARE(text(binary, "lblFilesWithDifferencies"), QStringLiteral("0"));
        QCOMPARE(binary.staMain()->currentMessage(), QStringLiteral("Process completed"));
    }

    // Both windows run with the target on an FTP server as they do on local folders.
    void ftpTarget()
    {
        ComparedFolders c(true);
        // On failure the message shows the server's own error instead of a bare false.
        QVERIFY2(c.ftp->started, qPrintable(c.ftp->server.errorString()));
        QVERIFY(c.root->Connected());
        const cJobTaskPtr task = c.task();
        frmCompare window;
        window.Initialize(task);
        window.show();
        window.StartProcess();
        QCOMPARE(task->State, qint32(TaskCompleted));
        const cCompareInterface &compare = *c.f.engine->CompareInterface;
        // Six files on the source, five on the target.
        QCOMPARE(compare.Progress->FilesCount, 11);
        QCOMPARE(text(window, "lblCompared"), QStringLiteral("11"));
        // The new file and the larger newer one go to the target.
        QCOMPARE(compare.SourceFolderState->SyncFilesCount, 2);
        QVERIFY(window.close());

        const cFolder::FolderList roots = c.f.engine->GetDisplayRootFolders();
        const cFolder::FileList noFiles(KeyCompare::Exact);
        DialogRequest request;
        request.Task =
            cJobTask::GetNewTask(*c.f.engine, TaskCompare, &roots, &noFiles, TaskUseDefaultOptions);
        // Set after the task is made but before the window is opened on it, and the run still uses
        // these options.
        modMain::gProject->CompareOptions = CompareRecursive | CompareBinaryIgnoreDate;
        std::unique_ptr<QDialog> made(DialogTable::make(QStringLiteral("frmBinaryCompare"), nullptr, request));
        auto *binary = qobject_cast<frmBinaryCompare *>(made.get());
        QVERIFY(binary);
        binary->show();
        // The same four same-size pairs are found with the target read over FTP.
        QCOMPARE(binary->statistics()->lblTotalFileCount()->text(), QStringLiteral("/4"));
        binary->cmdStart()->click();
        QCOMPARE(request.Task->State, qint32(TaskCompleted));
        QCOMPARE(text(*binary, "lblFilesWithDifferencies"), QStringLiteral("2"));
    }
};

// Creates the application and runs every private slot of this class as a test.
ZALTOR_TEST_MAIN(TestCompareWindows)
#include "tst_comparewindows.moc"
