/*
 * Tests SyncOptionRules, a plain value object built from a source and a target CFolderState, a
 * size formatter and one integer per box. The local helper rules() fills those inputs, applies
 * ticks, then calls setCaptions and refresh. The tests then read each box's caption, enabled flag,
 * stored value and summed direction value, and the bar flags. Each X_data slot feeds rows to its X
 * slot through QFETCH. The static helpers speedLimit and openingWidth are checked as pure
 * functions.
 */
#include "app/dialogs/SyncOptionRules.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using Rules = SyncOptionRules;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// A side with files to create, files to overwrite and an orphan folder holding one file.
CFolderState side(qint32 create, qint32 overwrite, qint32 orphanFolders)
{
    // Every file added here is counted in several totals at once, so captions can be worked out by
    // hand. For example, side(2, 0, 1) gives three sync files of 100 + 100 + 10 = 210 B, three
    // orphan files of the same 210 B, and one orphan folder.
    CFolderState state;
    for (qint32 i = 0; i < create; ++i) {
        // A new file is both a file to sync and an orphan on its own side, since the other side
        // lacks it.
        state.AddSyncFile(100);
        state.AddOrphanFile(100);
    }
    for (qint32 i = 0; i < overwrite; ++i) {
        // A changed file is a file to sync and a file to overwrite, each 1000 B, so overwrite
        // totals stand apart from the 100 B create totals.
        state.AddSyncFile(1000);
        state.AddOverwriteFile(1000);
    }
    for (qint32 i = 0; i < orphanFolders; ++i) {
        // The folder's one 10 B file is added to the orphan-folder, orphan and sync totals, so it
        // also appears in the create and orphan counts.
        state.addOrphanFolder();
        state.AddOrphanFolderFile(10);
        state.AddOrphanFile(10);
        state.AddSyncFile(10);
    }
    return state;
}

// Builds the rules the way the tests need them: inputs first, then ticks, then the expert flag,
// then captions, then refresh. Ticks are set straight into each box's value, without any click
// handling.
Rules rules(const CFolderState &source, const CFolderState &target, const QList<int> &ticked, bool expert)
{
    Rules made;
    made.source = source;
    made.target = target;
    // A fixed formatter drops the fraction and appends " B", so 210.0 becomes "210 B" and the
    // captions compare exactly.
    made.sizeText = [](double size) { return QString::number(qint64(size)) + QStringLiteral(" B"); };
    for (const int box : ticked)
        made.boxes[box].value = 1;
    // Set after the ticks, so expert mode follows the flag even if a row listed ExpertMode among
    // its ticks.
    made.boxes[Rules::ExpertMode].value = expert ? 1 : 0;
    // Captions are written before refresh runs, the same order used by jobTaskCaptions.
    made.setCaptions();
    made.refresh();
    return made;
}

// Lists the enabled boxes below ExpertMode in ascending box order. Because QCOMPARE checks order,
// each expected list in enabling_data must follow the enumeration order.
QList<int> enabledOf(const Rules &made)
{
    QList<int> enabled;
    for (int box = 0; box < Rules::ExpertMode; ++box)
        if (made.boxes[box].enabled)
            enabled.append(box);
    return enabled;
}

} // namespace

// Data-driven test class: each *_data slot declares columns and rows, and the matching slot
// fetches them.
class TestSyncOptionRules : public QObject
{
    Q_OBJECT

private slots:
    void captions();
    void jobTaskCaptions();
    void enabling_data();
    void enabling();
    void directionSumsItsBoxes_data();
    void directionSumsItsBoxes();
    void directionClick_data();
    void directionClick();
    void backups_data();
    void backups();
    void speedLimit_data();
    void speedLimit();
    void openingWidth_data();
    void openingWidth();
};

void TestSyncOptionRules::captions()
{
    // Target is empty, so every target caption is its "No …" text, while the source figures come
    // from side(2, 0, 1): 2 × 100 + 10 = 210 B.
    const Rules made = rules(side(2, 0, 1), side(0, 0, 0), {}, false);
    // Source: two new files and one in an orphan folder, nothing to overwrite.
    QCOMPARE(made.boxes[Rules::SourceToTarget].caption, QStringLiteral("Sync 3 files (210 B)"));
    QCOMPARE(made.boxes[Rules::SourceToTargetCreate].caption, QStringLiteral("Create 3 files (210 B)"));
    QCOMPARE(made.boxes[Rules::SourceToTargetOverwrite].caption, QStringLiteral("No files to overwrite"));
    QCOMPARE(made.boxes[Rules::SourceOrphans].caption,
             QStringLiteral("Delete 3 orphan files from source (210 B)"));
    QCOMPARE(made.boxes[Rules::SourceOrphanFolders].caption,
             QStringLiteral("Delete 1 orphan folders from source"));
    QCOMPARE(made.boxes[Rules::TargetToSource].caption, QStringLiteral("No files for sync"));
    QCOMPARE(made.boxes[Rules::TargetToSourceCreate].caption, QStringLiteral("No files to create"));
    QCOMPARE(made.boxes[Rules::TargetOrphans].caption, QStringLiteral("No orphan files"));
    QCOMPARE(made.boxes[Rules::TargetOrphanFolders].caption, QStringLiteral("No orphan folders"));
    QCOMPARE(made.boxes[Rules::BackupFromSource].caption, QStringLiteral("No files for backup"));
}

// With no folder states but jobTask set, captions lose their counts and sizes, and in expert mode
// the boxes stay enabled even with nothing to do.
void TestSyncOptionRules::jobTaskCaptions()
{
    Rules made;
    made.jobTask = true;
    made.boxes[Rules::ExpertMode].value = 1;
    made.setCaptions();
    made.refresh();
    QCOMPARE(made.boxes[Rules::TargetToSource].caption, QStringLiteral("Sync files"));
    QCOMPARE(made.boxes[Rules::SourceToTargetCreate].caption, QStringLiteral("Create files"));
    QCOMPARE(made.boxes[Rules::TargetToSourceOverwrite].caption, QStringLiteral("Overwrite files"));
    QCOMPARE(made.boxes[Rules::TargetOrphans].caption, QStringLiteral("Delete orphan files"));
    QCOMPARE(made.boxes[Rules::SourceOrphanFolders].caption, QStringLiteral("Delete orphan folders"));
    QCOMPARE(made.boxes[Rules::BackupFromSource].caption, QStringLiteral("Backup files from source"));
    QCOMPARE(made.boxes[Rules::BackupFromTarget].caption, QStringLiteral("Backup files from target"));
    // Spot-checks enabling across both directions, both backups and one orphan box.
    for (const Rules::Box box :
         {Rules::SourceToTarget, Rules::TargetToSourceCreate, Rules::SourceToTargetOverwrite,
          Rules::BackupFromSource, Rules::BackupFromTarget, Rules::TargetOrphans})
        QVERIFY(made.boxes[box].enabled);
}

void TestSyncOptionRules::enabling_data()
{
    QTest::addColumn<CFolderState>("source");
    QTest::addColumn<CFolderState>("target");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("expert");
    QTest::addColumn<QList<int>>("enabled");

    // A default CFolderState counts nothing on either side.
    const CFolderState nothing;
    QTest::newRow("nothing to do") << nothing << nothing << QList<int>{} << false << QList<int>{};
    // A stored tick keeps the alternative destination on, with nothing else.
    QTest::newRow("nothing, a stored create tick")
        << nothing << nothing << QList<int>{Rules::SourceToTargetCreate} << false
        << QList<int>{Rules::AltSourceDest};
    // Expert mode with no work enables every direction, orphan and backup box, but not
    // AltSourceDest, because nothing is ticked.
    QTest::newRow("project mode") << nothing << nothing << QList<int>{} << true
                                  << QList<int>{Rules::SourceToTarget,          Rules::SourceToTargetCreate,
                                                Rules::SourceToTargetOverwrite, Rules::TargetOrphans,
                                                Rules::TargetOrphanFolders,     Rules::BackupFromTarget,
                                                Rules::TargetToSource,          Rules::TargetToSourceCreate,
                                                Rules::TargetToSourceOverwrite, Rules::SourceOrphans,
                                                Rules::SourceOrphanFolders,     Rules::BackupFromSource};
    // Ticking source-to-target create adds AltSourceDest and drops SourceOrphans and
    // SourceOrphanFolders, the orphan boxes of the side being copied from.
    QTest::newRow("project mode, creating on the target")
        << nothing << nothing << QList<int>{Rules::SourceToTargetCreate} << true
        << QList<int>{
               Rules::SourceToTarget,          Rules::SourceToTargetCreate, Rules::SourceToTargetOverwrite,
               Rules::AltSourceDest,           Rules::TargetOrphans,        Rules::TargetOrphanFolders,
               Rules::BackupFromTarget,        Rules::TargetToSource,       Rules::TargetToSourceCreate,
               Rules::TargetToSourceOverwrite, Rules::BackupFromSource};
    // Only the source has work, so only source-side boxes are on; the overwrite box is off because
    // side(2, 0, 1) has nothing to overwrite.
    QTest::newRow("new source files") << side(2, 0, 1) << nothing << QList<int>{} << false
                                      << QList<int>{Rules::SourceToTarget, Rules::SourceToTargetCreate,
                                                    Rules::SourceOrphans, Rules::SourceOrphanFolders};
    // Created on the other side, never deleted: the orphan boxes of the side copied from go.
    QTest::newRow("new source files created")
        << side(2, 0, 1) << nothing << QList<int>{Rules::SourceToTargetCreate, Rules::SourceOrphans} << false
        << QList<int>{Rules::SourceToTarget, Rules::SourceToTargetCreate, Rules::AltSourceDest};
    // A ticked overwrite brings in AltSourceDest, just as a ticked create does.
    QTest::newRow("changed files") << side(0, 2, 0) << nothing << QList<int>{Rules::SourceToTargetOverwrite}
                                   << false
                                   << QList<int>{Rules::SourceToTarget, Rules::SourceToTargetOverwrite,
                                                 Rules::AltSourceDest};
    // Deleting the target's orphans enables BackupFromTarget, alongside the target's own direction
    // boxes.
    QTest::newRow("orphans of the target deleted")
        << nothing << side(1, 0, 1) << QList<int>{Rules::TargetOrphans} << false
        << QList<int>{Rules::TargetOrphans, Rules::TargetOrphanFolders, Rules::BackupFromTarget,
                      Rules::TargetToSource, Rules::TargetToSourceCreate};
}

void TestSyncOptionRules::enabling()
{
    QFETCH(CFolderState, source);
    QFETCH(CFolderState, target);
    QFETCH(QList<int>, ticked);
    QFETCH(bool, expert);
    QFETCH(QList<int>, enabled);
    const Rules made = rules(source, target, ticked, expert);
    // Compares as ordered lists, so both the set and the order of enabled boxes must match.
    QCOMPARE(enabledOf(made), enabled);
    // A disabled box keeps its tick but stores off.
    for (const int box : ticked)
        QCOMPARE(made.stored(Rules::Box(box)), enabled.contains(box));
}

// The direction box's value sums its two sub-boxes: 0 when neither is ticked, 1 when both are, 2
// when exactly one is.
void TestSyncOptionRules::directionSumsItsBoxes_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("direction");
    QTest::newRow("none") << false << false << 0;
    QTest::newRow("create only") << true << false << 2;
    QTest::newRow("overwrite only") << false << true << 2;
    QTest::newRow("both") << true << true << 1;
}

void TestSyncOptionRules::directionSumsItsBoxes()
{
    QFETCH(bool, create);
    QFETCH(bool, overwrite);
    QFETCH(int, direction);
    QList<int> ticked;
    if (create)
        ticked << Rules::TargetToSourceCreate;
    if (overwrite)
        ticked << Rules::TargetToSourceOverwrite;
    // The target has one file to create and one to overwrite, so both sub-boxes have work and only
    // the ticks decide the direction value.
    const Rules made = rules(CFolderState(), side(1, 1, 0), ticked, false);
    QCOMPARE(made.boxes[Rules::TargetToSource].value, direction);
}

void TestSyncOptionRules::directionClick_data()
{
    QTest::addColumn<int>("clickedTo");
    QTest::addColumn<bool>("expert");
    QTest::addColumn<int>("create");
    QTest::addColumn<int>("overwrite");
    QTest::addColumn<int>("direction");
    // Only new files: the overwrite box stays off, so the box shows the mixed state.
    QTest::newRow("checked") << 1 << false << 1 << 0 << 2;
    QTest::newRow("checked in project mode") << 1 << true << 1 << 1 << 1;
    QTest::newRow("unchecked") << 0 << false << 0 << 0 << 0;
    // Clicking into the mixed value 2 clears both sub-boxes, the same as unchecking.
    QTest::newRow("left mixed") << 2 << false << 0 << 0 << 0;
}

void TestSyncOptionRules::directionClick()
{
    QFETCH(int, clickedTo);
    QFETCH(bool, expert);
    QFETCH(int, create);
    QFETCH(int, overwrite);
    QFETCH(int, direction);
    // Overwrite starts ticked although the source has nothing to overwrite, so the rows show that
    // the click rewrites both sub-boxes.
    Rules made = rules(side(2, 0, 0), CFolderState(), {Rules::SourceToTargetOverwrite}, expert);
    // The value is set as a click would leave it, before the click handler runs.
    made.boxes[Rules::SourceToTarget].value = clickedTo;
    made.directionClicked(Rules::SourceToTarget);
    QCOMPARE(made.boxes[Rules::SourceToTargetCreate].value, create);
    QCOMPARE(made.boxes[Rules::SourceToTargetOverwrite].value, overwrite);
    QCOMPARE(made.boxes[Rules::SourceToTarget].value, direction);
}

void TestSyncOptionRules::backups_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("fromTarget");
    QTest::addColumn<bool>("targetBar");
    // The target: two files the source overwrites, one orphan file and an orphan folder with one.
    QTest::newRow("nothing chosen") << QList<int>{} << "No files for backup" << false;
    // Two target overwrites of 1000 B each give 2 files and 2000 B; the BackupFromTarget tick also
    // turns the source backup bar on.
    QTest::newRow("overwrites") << QList<int>{Rules::SourceToTargetOverwrite, Rules::BackupFromTarget}
                                << "Backup 2 files (2000 B) from target" << true;
    // Copies that go elsewhere overwrite nothing on the target.
    QTest::newRow("overwrites elsewhere")
        << QList<int>{Rules::SourceToTargetOverwrite, Rules::AltSourceDest, Rules::TargetOrphanFolders}
        << "Backup 1 files (10 B) from target" << false;
    // 100 B orphan + 10 B folder file = 110 B in 2 files; the folder's file is not counted a
    // second time.
    QTest::newRow("orphan files, folders counted within")
        << QList<int>{Rules::TargetOrphans, Rules::TargetOrphanFolders}
        << "Backup 2 files (110 B) from target" << false;
    // 2 overwrites (2000 B) plus 2 orphans (110 B) gives 4 files and 2110 B.
    QTest::newRow("everything") << QList<int>{Rules::SourceToTargetOverwrite, Rules::TargetOrphans,
                                              Rules::BackupFromTarget}
                                << "Backup 4 files (2110 B) from target" << true;
    // The target creates its orphans on the source: they are not deleted, so not backed up.
    QTest::newRow("orphans created instead")
        << QList<int>{Rules::TargetToSourceCreate, Rules::TargetOrphans, Rules::BackupFromTarget}
        << "No files for backup" << false;
}

void TestSyncOptionRules::backups()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, fromTarget);
    QFETCH(bool, targetBar);
    // Target: one 100 B orphan, one orphan folder holding a 10 B file, and two 1000 B files to be
    // overwritten by the source's two changed files.
    CFolderState target = side(1, 0, 1);
    target.AddOverwriteFile(1000);
    target.AddOverwriteFile(1000);
    const Rules made = rules(side(0, 2, 0), target, ticked, false);
    QCOMPARE(made.boxes[Rules::BackupFromTarget].caption, fromTarget);
    // The backup box is enabled exactly when its caption names files to back up.
    QCOMPARE(made.boxes[Rules::BackupFromTarget].enabled, fromTarget != u"No files for backup");
    // In these rows the SourceBackup bar follows the BackupFromTarget tick and its file count. The
    // TargetBackup bar stays off because no row ticks BackupFromSource.
    QCOMPARE(made.barEnabled[Rules::SourceBackup], targetBar);
    QVERIFY(!made.barEnabled[Rules::TargetBackup]);
}

void TestSyncOptionRules::speedLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("valid");
    QTest::newRow("whole") << "300" << 300 << true;
    // Halves round to the even integer: 12.5 gives 12 and 13.5 gives 14.
    QTest::newRow("half to even, down") << "12.5" << 12 << true;
    QTest::newRow("half to even, up") << "13.5" << 14 << true;
    QTest::newRow("blanks and sign") << " -5 " << -5 << true;
    QTest::newRow("exponent") << "1e3" << 1000 << true;
    QTest::newRow("zero") << "0" << 0 << true;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("words") << "fast" << 0 << false;
    // 2147483648 is one past the largest qint32, so it is rejected, while 2147483647 in the next
    // row is accepted.
    QTest::newRow("beyond 32 bits") << "2147483648" << 0 << false;
    QTest::newRow("largest") << "2147483647" << 2147483647 << true;
}

void TestSyncOptionRules::speedLimit()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(bool, valid);
    const std::optional<qint32> read = Rules::speedLimit(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, limit);
}

// The dialog opens wide enough for a path in each location bar, within the screen, never
// narrower than its controls need.
void TestSyncOptionRules::openingWidth_data()
{
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("path");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("width");
    // The rows fit width = max(hint, min(hint + max(0, path − bar), room)), with room 0 meaning no
    // cap. Here 540 + (300 − 30) = 810, which fits within 1264.
    QTest::newRow("a wide screen") << 540 << 30 << 300 << 1264 << 810;
    // 810 is capped by the 784 of room.
    QTest::newRow("800 pixels") << 540 << 30 << 300 << 784 << 784;
    QTest::newRow("bars wide enough") << 700 << 320 << 300 << 1264 << 700;
    // With no room reported, no cap applies and the width stays at 810.
    QTest::newRow("no screen") << 540 << 30 << 300 << 0 << 810;
    // The 640 cap is below the 700 hint, so the hint wins.
    QTest::newRow("a screen smaller than the controls") << 700 << 30 << 300 << 640 << 700;
}

void TestSyncOptionRules::openingWidth()
{
    QFETCH(int, hint);
    QFETCH(int, bar);
    QFETCH(int, path);
    QFETCH(int, room);
    QFETCH(int, width);
    QCOMPARE(Rules::openingWidth(hint, bar, path, room), width);
}

ZALTOR_TEST_MAIN(TestSyncOptionRules)
#include "tst_syncoptionrules.moc"
