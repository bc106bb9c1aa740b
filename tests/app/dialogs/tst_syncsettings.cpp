/*
 * Drives the sync settings dialog through its real widgets over a fixture of source and target
 * folders, and checks what it shows and what it stores. Each case builds a SyncFolders fixture,
 * initialises a frmSync from the fixture's task, shows it and clicks boxes with the mouse, so the
 * dialog's own handlers decide check states and which boxes are enabled. Results are read back
 * from captions, tri-state check states, the root's synchronisers, the project INI and the global
 * project. Two cases also run the sync through frmSyncProcess::syncInterface. BoxAnswer
 * pre-answers message boxes, and one case points the engine's Clock at a FakeClock so throttling
 * waits can be counted.
 */
#include "app/controls/SmartList.h"
#include "app/dialogs/frmSync.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeNodeModel.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/Mnemonics.h"
#include "tests/app/dialogs/SyncFolders.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;
using Rules = SyncOptionRules;

namespace {

// Looks up a push button by object name among the dialog's descendants; findChild yields nullptr
// when no child of that type carries the name.
QPushButton *button(const frmSync &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

// Fetches the field on every call, so the same lookup serves both the dialog under test and the
// second dialog in applyWritesTheProject.
QLineEdit *speedBox(const frmSync &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("txtSpeedLimit"));
}

// A click as the user makes it, on the box's own square.
void click(QCheckBox *box)
{
    // Half the height keeps the point inside the box whatever its size. A real press and release
    // goes through the widget's own hit test, so a point outside its clickable area would leave
    // the box unchanged.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

} // namespace

// QtTest runs each private slot as a case, in declaration order; a slot named X_data supplies the
// rows for X, which reads them with QFETCH.
class TestSyncSettings : public QObject
{
    Q_OBJECT

private slots:
    void captionsWithTheRealCounts();
    void createDisablesTheOrphansOfItsSide();
    void directionBoxByMouse();
    void projectModeOffersEverything();
    void orphanFolderHint();
    void disabledTickStoresOff();
    void switchingRootsStoresTheShownOne();
    void applyWritesTheProject();
    void speedLimit_data();
    void speedLimit();
    void runsAtTheLimitShown_data();
    void runsAtTheLimitShown();
    void jobTask();
    void pathsShowOnTheScreen();
    void emptiedBackupLocation_data();
    void emptiedBackupLocation();
    void backupFolderInsideTheTarget();
};

// The fixture's counts feed the captions. The direction sums its parts: 1 created file of 1000
// bytes plus 1 overwritten file of 2000 bytes gives "Sync 2 files" at 3000. An empty category gets
// a "No ..." caption instead of a count.
void TestSyncSettings::captionsWithTheRealCounts()
{
    SyncFolders s;
    frmSync dialog;
    QVERIFY(dialog.Initialize(s.task()));
    QCOMPARE(dialog.CurrentRoot(), s.root);
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceToTarget)->text()),
             QStringLiteral("Sync 2 files (%1)").arg(s.size(3000)));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceToTargetCreate)->text()),
             QStringLiteral("Create 1 files (%1)").arg(s.size(1000)));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceToTargetOverwrite)->text()),
             QStringLiteral("Overwrite 1 files (%1)").arg(s.size(2000)));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::TargetToSourceOverwrite)->text()), QStringLiteral("No files to overwrite"));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::TargetOrphans)->text()),
             QStringLiteral("Delete 2 orphan files from target (%1)").arg(s.size(700)));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::TargetOrphanFolders)->text()),
             QStringLiteral("Delete 1 orphan folders from target"));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceOrphans)->text()),
             QStringLiteral("Delete 1 orphan files from source (%1)").arg(s.size(1000)));
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceOrphanFolders)->text()), QStringLiteral("No orphan folders"));
    // The empty source orphan-folder category is greyed out as well as captioned.
    QVERIFY(!dialog.box(Rules::SourceOrphanFolders)->isEnabled());
}

// Ticking a direction's create box disables the orphan boxes of the side it copies from.
// TargetToSourceCreate turns off both target orphan boxes, SourceToTargetCreate turns off the
// source's, and unticking enables them again.
void TestSyncSettings::createDisablesTheOrphansOfItsSide()
{
    SyncFolders s;
    frmSync dialog;
    dialog.Initialize(s.task());
    dialog.show();
    QVERIFY(dialog.box(Rules::TargetOrphans)->isEnabled());
    QVERIFY(dialog.box(Rules::TargetOrphanFolders)->isEnabled());
    click(dialog.box(Rules::TargetToSourceCreate));
    QVERIFY(!dialog.box(Rules::TargetOrphans)->isEnabled());
    QVERIFY(!dialog.box(Rules::TargetOrphanFolders)->isEnabled());
    QVERIFY(dialog.box(Rules::SourceOrphans)->isEnabled());
    // Only the create box of the direction: its box is mixed.
    QCOMPARE(dialog.box(Rules::TargetToSource)->checkState(), Qt::PartiallyChecked);
    // Unticking the only ticked child returns the direction box to Unchecked and enables the
    // target orphan boxes again.
    click(dialog.box(Rules::TargetToSourceCreate));
    QCOMPARE(dialog.box(Rules::TargetToSource)->checkState(), Qt::Unchecked);
    QVERIFY(dialog.box(Rules::TargetOrphans)->isEnabled());

    // Overwrite alone leaves the direction mixed; adding create ticks every child, so the
    // direction reads Checked.
    click(dialog.box(Rules::SourceToTargetOverwrite));
    QCOMPARE(dialog.box(Rules::SourceToTarget)->checkState(), Qt::PartiallyChecked);
    click(dialog.box(Rules::SourceToTargetCreate));
    QCOMPARE(dialog.box(Rules::SourceToTarget)->checkState(), Qt::Checked);
    QVERIFY(!dialog.box(Rules::SourceOrphans)->isEnabled());
}

// Clicking a direction box drives its children. Going from Unchecked, it ticks each child that has
// files; going from Checked, it clears them. A child with nothing to do stays unticked, which
// leaves the parent PartiallyChecked.
void TestSyncSettings::directionBoxByMouse()
{
    SyncFolders s;
    frmSync dialog;
    dialog.Initialize(s.task());
    dialog.show();
    QCheckBox *direction = dialog.box(Rules::SourceToTarget);
    // Unchecked: a click ticks it and both boxes below that have files.
    click(direction);
    QCOMPARE(direction->checkState(), Qt::Checked);
    QVERIFY(dialog.box(Rules::SourceToTargetCreate)->isChecked());
    QVERIFY(dialog.box(Rules::SourceToTargetOverwrite)->isChecked());
    click(direction);
    QCOMPARE(direction->checkState(), Qt::Unchecked);
    QVERIFY(!dialog.box(Rules::SourceToTargetCreate)->isChecked());
    // Mixed: a click ticks it, never unticks it into the mixed state again.
    click(dialog.box(Rules::SourceToTargetCreate));
    QCOMPARE(direction->checkState(), Qt::PartiallyChecked);
    click(direction);
    QCOMPARE(direction->checkState(), Qt::Checked);
    QVERIFY(dialog.box(Rules::SourceToTargetOverwrite)->isChecked());
    // The other direction has nothing to overwrite: ticked, its box shows mixed.
    click(dialog.box(Rules::TargetToSource));
    QCOMPARE(dialog.box(Rules::TargetToSource)->checkState(), Qt::PartiallyChecked);
    QVERIFY(dialog.box(Rules::TargetToSourceCreate)->isChecked());
    QVERIFY(!dialog.box(Rules::TargetToSourceOverwrite)->isChecked());
}

// Expert mode lifts the count-based disabling: TargetToSourceOverwrite and BackupFromSource have
// nothing to act on here, yet are enabled once chkExpertMode is clicked.
void TestSyncSettings::projectModeOffersEverything()
{
    SyncFolders s;
    frmSync dialog;
    dialog.Initialize(s.task());
    dialog.show();
    QVERIFY(!dialog.box(Rules::TargetToSourceOverwrite)->isEnabled());
    QVERIFY(!dialog.box(Rules::BackupFromSource)->isEnabled());
    click(dialog.findChild<QCheckBox *>(QStringLiteral("chkExpertMode")));
    for (const Rules::Box box :
         {Rules::SourceToTarget, Rules::SourceToTargetCreate, Rules::SourceToTargetOverwrite,
          Rules::TargetToSource, Rules::TargetToSourceCreate, Rules::TargetToSourceOverwrite,
          Rules::BackupFromSource, Rules::BackupFromTarget, Rules::SourceOrphanFolders})
        QVERIFY2(dialog.box(box)->isEnabled(), qPrintable(dialog.box(box)->objectName()));
    // The alternative destinations still need a create or overwrite tick, the orphans no create.
    QVERIFY(!dialog.box(Rules::AltTargetDest)->isEnabled());
    // An alternative destination box becomes usable with a tick in its direction; its location bar
    // follows only once that box itself is ticked.
    click(dialog.box(Rules::TargetToSourceOverwrite));
    QVERIFY(dialog.box(Rules::AltTargetDest)->isEnabled());
    QVERIFY(!dialog.bar(Rules::TargetDest)->isEnabled());
    click(dialog.box(Rules::AltTargetDest));
    QVERIFY(dialog.bar(Rules::TargetDest)->isEnabled());
    // Even in expert mode, the create rule from createDisablesTheOrphansOfItsSide still disables
    // the source orphan boxes.
    click(dialog.box(Rules::SourceToTargetCreate));
    QVERIFY(!dialog.box(Rules::SourceOrphans)->isEnabled());
    QVERIFY(!dialog.box(Rules::SourceOrphanFolders)->isEnabled());
}

// The hint is posted on every click of TargetOrphanFolders, ticking and unticking alike.
void TestSyncSettings::orphanFolderHint()
{
    SyncFolders s;
    frmSync dialog;
    dialog.Initialize(s.task());
    dialog.show();
    const QString hint =
        QStringLiteral("Content of folders which isn't entirely compared is skipped from backup!");
    auto *status = dialog.findChild<QStatusBar *>(QStringLiteral("staMain"));
    click(dialog.box(Rules::TargetOrphanFolders));
    QCOMPARE(status->currentMessage(), hint);
    // Clearing the bar between the clicks proves the second message is freshly posted and not left
    // over from the first.
    status->clearMessage();
    click(dialog.box(Rules::TargetOrphanFolders));
    QCOMPARE(status->currentMessage(), hint);
}

void TestSyncSettings::disabledTickStoresOff()
{
    SyncFolders s;
    const cJobTaskPtr task = s.task();
    // Stored settings tick the target's orphan deletion; the dialog then creates those files.
    s.root->TargetSynchronizer->DeleteOrphans = true;
    frmSync dialog;
    dialog.Initialize(task);
    dialog.show();
    QVERIFY(dialog.box(Rules::TargetOrphans)->isChecked());
    click(dialog.box(Rules::TargetToSourceCreate));
    QVERIFY(dialog.box(Rules::TargetOrphans)->isChecked());
    QVERIFY(!dialog.box(Rules::TargetOrphans)->isEnabled());
    // cmdSummary accepts the dialog without adding TaskStart to the task's behaviour.
    button(dialog, "cmdSummary")->click();
    QVERIFY(!dialog.Canceled);
    QCOMPARE(task->Behaviour() & TaskStart, 0);
    // A tick on a disabled box is stored as off, while the create tick that disabled it is stored
    // as on.
    QVERIFY(!s.root->TargetSynchronizer->DeleteOrphans);
    QVERIFY(s.root->TargetSynchronizer->SyncCreateEnabled);
}

void TestSyncSettings::switchingRootsStoresTheShownOne()
{
    SyncFolders s;
    TestSide otherSource;
    TestSide otherTarget;
    otherSource.createFile(QStringLiteral("x.txt"), "x", day(2));
    // A second root holding one 1-byte file is added before compare(), so both roots have counts
    // when the dialog opens.
    const cRootPtr other = s.f.engine->GetNewRoot(otherSource.path(), otherTarget.path(), true, RootDisplay);
    s.compare();
    frmSync dialog;
    dialog.Initialize(s.task());
    dialog.show();
    QCOMPARE(dialog.CurrentRoot(), s.root);
    click(dialog.box(Rules::SourceToTargetCreate));
    // Unticking the other root's node counts only once that root is shown and stored.
    TreeNodeModel *nodes = qobject_cast<TreeNodeModel *>(dialog.trvRoots()->model());
    QVERIFY(nodes);
    nodes->SetChecked(nodes->Node(other->Key()), false);
    dialog.selectRoot(other->Key());
    QCOMPARE(dialog.CurrentRoot(), other);
    // Leaving s.root stores its shown settings, so its create tick reaches the synchroniser;
    // neither root's SyncDisabled has changed yet.
    QVERIFY(s.root->SourceSynchonizer->SyncCreateEnabled);
    QVERIFY(!s.root->SyncDisabled);
    QVERIFY(!other->SyncDisabled);
    // The other root shows its own settings.
    QVERIFY(!dialog.box(Rules::SourceToTargetCreate)->isChecked());
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceToTargetCreate)->text()),
             QStringLiteral("Create 1 files (%1)").arg(s.size(1)));
    // Selecting the shown root again changes nothing.
    click(dialog.box(Rules::SourceToTargetCreate));
    // Reselecting the shown root stores nothing: the new create tick is not in other's
    // synchroniser until another root is selected.
    dialog.selectRoot(other->Key());
    QVERIFY(!other->SourceSynchonizer->SyncCreateEnabled);
    dialog.selectRoot(s.root->Key());
    // Switching away stores other's create tick, and its unticked node becomes SyncDisabled;
    // s.root's own create tick is shown again.
    QVERIFY(other->SourceSynchonizer->SyncCreateEnabled);
    QVERIFY(other->SyncDisabled);
    QVERIFY(dialog.box(Rules::SourceToTargetCreate)->isChecked());
}

void TestSyncSettings::applyWritesTheProject()
{
    SyncFolders s;
    // A reference into the global project's INI, read after the dialog's scope has closed.
    const IniFile &ini = *modMain::gProject->INI;
    const QString folder = QStringLiteral("Roots\\") + s.root->Key() + u'\\';
    {
        frmSync dialog;
        dialog.Initialize(s.task());
        dialog.show();
        click(dialog.box(Rules::SourceToTargetOverwrite));
        click(dialog.box(Rules::TargetOrphans));
        click(dialog.box(Rules::BackupFromTarget));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkSpeedLimitEnabled"))->click();
        speedBox(dialog)->setText(QStringLiteral("250"));
        // cmdApply writes the settings but keeps the dialog open, with Canceled still true. The
        // Cancel that follows does not undo what Apply wrote.
        button(dialog, "cmdApply")->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Canceled);
        button(dialog, "cmdCancel")->click();
    }
    QCOMPARE(ini.Item(folder + QStringLiteral("SourcePath")), s.source.path());
    QCOMPARE(ini.Item(folder + QStringLiteral("TargetPath")), s.target.path());
    QCOMPARE(ini.Item(folder + QStringLiteral("SyncDisabled")), QStringLiteral("0"));
    QCOMPARE(ini.Item(folder + QStringLiteral("SourceSync\\SyncOverwrite")), QStringLiteral("1"));
    QCOMPARE(ini.Item(folder + QStringLiteral("SourceSync\\SyncCreate")), QStringLiteral("0"));
    QCOMPARE(ini.Item(folder + QStringLiteral("TargetSync\\DeleteOrphans")), QStringLiteral("1"));
    QCOMPARE(ini.Item(folder + QStringLiteral("TargetSync\\Backup")), QStringLiteral("1"));
    // Options holds the target side's flags ORed together, written as a decimal number.
    QCOMPARE(ini.Item(folder + QStringLiteral("TargetSync\\Options")),
             QString::number(SyncDeleteOrphanFiles | SyncBackupFiles));
    QVERIFY(modMain::gProject->SpeedLimitEnabled);
    QCOMPARE(modMain::gProject->SpeedLimit, 250);
    // Cancel took the synchronisers away; the next dialog starts from the project.
    QVERIFY(!s.root->SourceSynchonizer);
    // A fresh dialog on a fresh task must rebuild every tick and the 250 limit from the project
    // alone.
    frmSync next;
    next.Initialize(s.task());
    QVERIFY(next.box(Rules::SourceToTargetOverwrite)->isChecked());
    QVERIFY(next.box(Rules::TargetOrphans)->isChecked());
    QVERIFY(next.box(Rules::BackupFromTarget)->isChecked());
    QVERIFY(!next.box(Rules::SourceToTargetCreate)->isChecked());
    QCOMPARE(speedBox(next)->text(), QStringLiteral("250"));
    QVERIFY(speedBox(next)->isEnabled());
}

// Rejected rows keep the task's starting limit of 7. Accepted text is rounded half to even, so
// 12.5 becomes 12 and 13.5 becomes 14. 4294967296 is 2^32, one past the largest unsigned 32-bit
// value, and is refused.
void TestSyncSettings::speedLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::newRow("half down to even") << "12.5" << true << 12;
    QTest::newRow("half up to even") << "13.5" << true << 14;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("not a number") << "fast" << false << 7;
    QTest::newRow("empty") << "" << false << 7;
    QTest::newRow("beyond 32 bits") << "4294967296" << false << 7;
}

void TestSyncSettings::speedLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    SyncFolders s;
    const cJobTaskPtr task = s.task();
    // With the task's limit at 7, the dialog shows the limit ticked, the field enabled and "7".
    task->SpeedLimit = 7;
    frmSync dialog;
    dialog.Initialize(task);
    dialog.show();
    // The task's own limit is what the dialog shows.
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("chkSpeedLimitEnabled"))->isChecked());
    QCOMPARE(speedBox(dialog)->text(), QStringLiteral("7"));
    QVERIFY(speedBox(dialog)->isEnabled());
    speedBox(dialog)->setText(text);
    // box.shown reports whether a message box appeared; answer(0) is given only for rows that
    // expect one.
    BoxAnswer box;
    if (!accepted)
        box.answer(0);
    button(dialog, "cmdSummary")->click();
    QCOMPARE(box.shown, !accepted);
    // A refused value leaves Canceled true, keeps the dialog open and puts focus on the speed
    // field for correction.
    QCOMPARE(dialog.Canceled, !accepted);
    QCOMPARE(task->SpeedLimit, stored);
    if (!accepted) {
        QCOMPARE(box.message, QStringLiteral("Please enter a valid numeric value"));
        QCOMPARE(box.title, QStringLiteral("Sync settings"));
        QCOMPARE(dialog.focusWidget(), speedBox(dialog));
        QVERIFY(dialog.isVisible());
    }
}

void TestSyncSettings::runsAtTheLimitShown_data()
{
    // Whether the project's limit (2 KB/s) is on, whether the user clicks the limit's box, what is
    // typed (empty: nothing), and the limit the run holds, in bytes per millisecond.
    QTest::addColumn<bool>("projectOn");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytesPerMillisecond");
    // The project's 2 shows as the limit and is kept; clicking the box unticks it and gives 0;
    // ticking it with "3" typed gives 3.
    QTest::newRow("the project's, as shown") << true << false << "" << qint64(2);
    QTest::newRow("unticked") << true << true << "" << qint64(0);
    QTest::newRow("ticked, with its own") << false << true << "3" << qint64(3);
    QTest::newRow("none") << false << false << "" << qint64(0);
}

// The sync runs at the limit the dialog showed when it was accepted; unticked, it runs unlimited
// whatever the project's limit is. Measured on the run over the real folders, by the clock the
// limit holds it on.
void TestSyncSettings::runsAtTheLimitShown()
{
    QFETCH(bool, projectOn);
    QFETCH(bool, click);
    QFETCH(QString, text);
    QFETCH(qint64, bytesPerMillisecond);
    FakeClock clock(1000, 1);
    SyncFolders s;
    // The clock is replaced before the task is made, so the run's throttling waits go through
    // FakeClock and its tick counts the elapsed time.
    s.f.engine->Clock = &clock;
    modMain::gProject->SpeedLimit = 2;
    modMain::gProject->SpeedLimitEnabled = projectOn;
    const cJobTaskPtr task = s.task();
    frmSync dialog;
    dialog.Initialize(task);
    dialog.show();
    ::click(dialog.box(Rules::SourceToTarget));
    if (click)
        dialog.findChild<QCheckBox *>(QStringLiteral("chkSpeedLimitEnabled"))->click();
    if (!text.isEmpty())
        speedBox(dialog)->setText(text);
    button(dialog, "cmdSummary")->click();
    QVERIFY(!dialog.Canceled);

    cSyncInterface &sync = frmSyncProcess::syncInterface(*s.f.engine);
    const qint64 start = clock.tick;
    // The run copies new.txt and changed.txt, ticked through SourceToTarget, into the target.
    QVERIFY(sync.SyncSelection(task));
    const qint64 elapsed = clock.tick - start;
    QCOMPARE(s.target.readFile(QStringLiteral("new.txt")), QByteArray(1000, 'n'));
    QCOMPARE(s.target.readFile(QStringLiteral("changed.txt")), QByteArray(2000, 'c'));
    QCOMPARE(sync.Status->SpeedLimit, bytesPerMillisecond);
    // Waits are recorded exactly when the run has a limit.
    QCOMPARE(clock.waits.isEmpty(), bytesPerMillisecond == 0);
    // Every block but the last waits for its share.
    const double written = sync.Status->CompletedSize;
    QCOMPARE(written, 3000.0);
    // At 2 bytes per millisecond the bound is (3000 − 2048) / 2 = 476 ticks; at 3 it is about 317.
    // The 2048 leaves room for the last block.
    if (bytesPerMillisecond > 0)
        QVERIFY2(double(elapsed) >= (written - 2048) / double(bytesPerMillisecond),
                 qPrintable(QString::number(elapsed)));
}

// A hand-built virtual sync task for one root, with create preset and the root marked disabled,
// opens the dialog in its job form. That form has OK instead of Apply and Summary, no usable root
// tree, expert mode forced on, and captions without counts.
void TestSyncSettings::jobTask()
{
    SyncFolders s;
    auto task = std::make_shared<cJobTask>();
    task->Interface = s.f.engine.get();
    task->TaskType = TaskSync;
    task->AddBehaviour(TaskVirtual);
    task->dcTaskRootKeys.add(s.root->Key(), QString());
    task->SourceSyncOptions = SyncCreateFiles;
    // The task's sync settings are loaded from the project INI before the dialog sees it.
    QVERIFY(task->InitializeSyncSettings(modMain::gProject->INI.get()));
    s.root->SyncDisabled = true;
    frmSync dialog;
    QVERIFY(dialog.Initialize(task));
    QCOMPARE(dialog.cmdOK()->text(), QStringLiteral("&OK"));
    QVERIFY(!button(dialog, "cmdApply")->isEnabled());
    QVERIFY(!button(dialog, "cmdSummary")->isEnabled());
    QVERIFY(!dialog.trvRoots()->isEnabled());
    auto *expert = dialog.findChild<QCheckBox *>(QStringLiteral("chkExpertMode"));
    QVERIFY(expert->isChecked());
    QVERIFY(!expert->isEnabled());
    QCOMPARE(Mnemonics::plain(dialog.box(Rules::SourceToTargetOverwrite)->text()), QStringLiteral("Overwrite files"));
    QVERIFY(dialog.box(Rules::SourceToTargetOverwrite)->isEnabled());
    QVERIFY(dialog.box(Rules::SourceToTargetCreate)->isChecked());
    dialog.show();
    click(dialog.box(Rules::TargetOrphans));
    dialog.cmdOK()->click();
    QVERIFY(!dialog.Canceled);
    QVERIFY(task->Validated);
    // OK writes the ticks back as option flags: the preset create stays as it was, and the clicked
    // TargetOrphans becomes SyncDeleteOrphanFiles on the target side.
    QCOMPARE(task->SourceSyncOptions, qint32(SyncCreateFiles));
    QCOMPARE(task->TargetSyncOptions, qint32(SyncDeleteOrphanFiles));
    // The root's node is always ticked.
    QVERIFY(!s.root->SyncDisabled);
}

// On the test's screen of 800 by 600 the dialog fits, and each location bar shows 30 characters of
// a path: the backup and alternative destinations can be read and typed.
void TestSyncSettings::pathsShowOnTheScreen()
{
    SyncFolders s;
    frmSync dialog;
    QVERIFY(dialog.Initialize(s.task()));
    dialog.show();
    // Waiting until the window is exposed lets its frame settle before its geometry is compared
    // with the screen's available area.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(screen.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("%1 wide on %2").arg(dialog.frameGeometry().width()).arg(screen.width())));
    for (const char *name : {"pbrSourceDest", "pbrTargetDest", "pbrSourceBackup", "pbrTargetBackup"}) {
        const QWidget *field = dialog.findChild<PluginBar *>(QString::fromLatin1(name))->LocationList();
        // The check measures the line edit inside each PluginBar, not the bar itself, against 30
        // average character widths.
        QVERIFY2(field->width() >= 30 * field->fontMetrics().averageCharWidth(),
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(name)).arg(field->width())));
    }
}

void TestSyncSettings::emptiedBackupLocation_data()
{
    // The boxes ticked, the backup bar emptied, and the backup the run makes ("name=content").
    QTest::addColumn<QList<int>>("ticked");
    // The Box and Bar enum values are stored as ints in the row and cast back with Rules::Box and
    // Rules::Bar in the case.
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("backup");
    // The first row backs up the target's old changed.txt, 500 'o' characters, when the source's
    // 2000 'c' overwrite it. The second backs up the source's new.txt, 1000 'n' characters, when
    // it is deleted as a source orphan.
    QTest::newRow("of the target") << QList<int>{Rules::SourceToTargetOverwrite, Rules::BackupFromTarget}
                                   << int(Rules::SourceBackup) << QStringLiteral("changed.txt=") + QString(500, u'o');
    QTest::newRow("of the source") << QList<int>{Rules::SourceOrphans, Rules::BackupFromSource}
                                   << int(Rules::TargetBackup) << QStringLiteral("new.txt=") + QString(1000, u'n');
}

// A backup bar emptied by the user stands for the default backup folder, as a task or a project
// that names none does: the bar shows it, the sync starts and backs up there.
void TestSyncSettings::emptiedBackupLocation()
{
    QFETCH(QList<int>, ticked);
    QFETCH(int, bar);
    QFETCH(QString, backup);
    SyncFolders s;
    TestSide backups;
    // The default backup path points at a fresh folder, so the run's backup is the only thing
    // listed there.
    modMain::gSettings->DefaultBackupPath = backups.path();
    const cJobTaskPtr task = s.task();
    frmSync dialog;
    dialog.Initialize(task);
    dialog.show();
    for (const int box : std::as_const(ticked))
        click(dialog.box(Rules::Box(box)));
    PluginBar *location = dialog.bar(Rules::Bar(bar));
    QVERIFY(location->isEnabled());
    location->LocationList()->setText(QString());
    button(dialog, "cmdSummary")->click();
    // When it fails, the fixture's rows are printed to show what the dialog saw.
    QVERIFY2(!dialog.Canceled, qPrintable(s.f.rows().join(u'\n')));
    // Once accepted, the emptied bar shows the default path in place of the blank.
    QCOMPARE(location->Text(), backups.path());
    QVERIFY(frmSyncProcess::syncInterface(*s.f.engine).SyncSelection(task));
    QCOMPARE(TreeFixture::contents(backups.path()), backup);
}

// A backup folder inside the target, which the ignore list doesn't keep out of the target's
// listing, is refused before anything is made: no question offers to make it, the dialog says
// why and stays open.
void TestSyncSettings::backupFolderInsideTheTarget()
{
    SyncFolders s;
    // A path under the target that does not exist yet; the last check proves the dialog never
    // created it.
    const QString inside = s.target.absolute(QStringLiteral(".versions"));
    frmSync dialog;
    dialog.Initialize(s.task());
    dialog.show();
    click(dialog.box(Rules::SourceToTargetOverwrite));
    click(dialog.box(Rules::BackupFromTarget));
    dialog.bar(Rules::SourceBackup)->LocationList()->setText(inside);
    BoxAnswer box;
    // The refusal is answered with the first button, so the case does not block on the message
    // box.
    box.answer(0);
    button(dialog, "cmdOK")->click();
    QVERIFY(box.shown);
    QVERIFY2(box.message.contains(QStringLiteral("the ignore list doesn't keep it out of that side's listing")),
             qPrintable(box.message));
    QVERIFY(dialog.Canceled);
    QVERIFY(dialog.isVisible());
    QVERIFY(!QFileInfo::exists(inside));
}

// The generated moc file is included after this because the Q_OBJECT class is declared in this
// source file, not in a header.
ZALTOR_TEST_MAIN(TestSyncSettings)
#include "tst_syncsettings.moc"
