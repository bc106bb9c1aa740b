/*
 * Drives the comparison tree engine through Qt Test: each slot builds a ModelEngine with a source
 * and a target TestSide, writes files and folders there, makes a root with engine.root(), lists
 * folders, and then checks the merged nodes and their counters. The slots cover the merge of one
 * file under the time-shifting rules, fresh and update listings, sides that can't be read,
 * recomparison, names that differ only in case, single-record merges, mapped folders, counters
 * climbing the tree, tagging and copy-direction filters, state summaries, creating and renaming,
 * name checks and view notifications. The helpers before the class build the five-file tree that
 * the tagging and copyDirection rows are traced against.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/CFolderState.h"
#include "engine/model/cVirtualFolder.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// "hh:mm:ss" on the first of June; empty for an absent side.
DateTime at(const QString &time)
{
    // Callers pass only non-empty strings: merge() tests isEmpty() first. The date comes from
    // day(1, ...), so only the time of day differs between rows, and "12:00:01" against "12:00:00"
    // is a gap of exactly one second.
    const QTime t = QTime::fromString(time, QStringLiteral("hh:mm:ss"));
    return day(1, t.hour(), t.minute(), t.second());
}

// Keeps the order in which the list hands back its files, which is why updateListing sorts the
// result before comparing it with a literal list.
QStringList names(const cFolder::FileList &files)
{
    QStringList result;
    for (const cFilePtr &file : files)
        result.append(file->Name);
    return result;
}

// The order is fixed and matters: tagging() keeps its before list by index into it, and each
// QList<int> in copyDirection_data is read in this order (newer, older, same, undefined, only).
const QStringList filterNames = {"newer", "older", "same", "undefined", "only"};

// newer (both, source newer, equal sizes), older (both, target newer, larger on source), same,
// undefined (equal dates, larger on target), only (source only).
cRootPtr filterTree(ModelEngine &engine)
{
    // Traced results: newer has equal sizes and source day 2 against target day 1, so direction 1.
    // older has target day 3, so direction 2 although the source is larger. same is equal,
    // direction 0. undefined has equal dates and 5 against 6 bytes, direction 4. only exists on
    // the source alone, direction 1. Without further tagging, newer, older and only start tagged,
    // since tagging() untags exactly those three.
    engine.source.createFile(QStringLiteral("newer.txt"), "1234567890", day(2));
    engine.target.createFile(QStringLiteral("newer.txt"), "1234567890", day(1));
    engine.source.createFile(QStringLiteral("older.txt"), QByteArray(20, 'o'), day(1));
    engine.target.createFile(QStringLiteral("older.txt"), QByteArray(10, 'o'), day(3));
    engine.source.createFile(QStringLiteral("same.txt"), "s", day(1));
    engine.target.createFile(QStringLiteral("same.txt"), "s", day(1));
    engine.source.createFile(QStringLiteral("undefined.txt"), "12345", day(1));
    engine.target.createFile(QStringLiteral("undefined.txt"), "123456", day(1));
    engine.source.createFile(QStringLiteral("only.txt"), "abc", day(5));
    // The root is made after every file is written, so its first listing sees all of them. Only
    // the root's file list is read here; no folder list is needed because the tree has no
    // subfolders.
    const cRootPtr root = engine.root();
    root->RootFolder->GetFiles();
    return root;
}

cFilePtr filterFile(const cFolderPtr &folder, const QString &name)
{
    // The rows name files without the extension, so the lookup appends ".txt" before calling
    // File().
    return folder->File(name + QStringLiteral(".txt"));
}

// The file list's picture of a file, by where it is and its direction.
enum FileIcon : qint32 {
    IconBothToTarget = 10,
    IconBothToSource = 11,
    IconSourceOnly = 13,
    IconEqual = 15,
    IconTargetOnly = 16,
    IconUndefined = 17,
};

} // namespace

// Each private slot is one test function. A slot ending in _data adds columns and rows, and QTest
// runs the slot of the same name once per row, reading the row with QFETCH.
class TestCompareTree : public QObject
{
    Q_OBJECT

private slots:
    // The first four columns describe the two sides (an empty time means the side has no file).
    // rule and shift go to the project, tagFiles to the front end, and the last four columns are
    // what the merged node has to show.
    void merge_data()
    {
        QTest::addColumn<QString>("sourceTime");
        QTest::addColumn<int>("sourceSize");
        QTest::addColumn<QString>("targetTime");
        QTest::addColumn<int>("targetSize");
        QTest::addColumn<qint32>("rule"); // QTimeShifting
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("tagFiles");
        QTest::addColumn<qint32>("exists");    // QState
        QTest::addColumn<qint32>("direction"); // QDirection
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<qint32>("icon");

        // The two source-only rows differ only in tagFiles: the direction is the same either way,
        // but the node is tagged only when tagging is on.
        QTest::newRow("source only") << "12:00:00" << 3 << "" << 0 << qint32(ShiftingNone) << 0 << true
                                     << qint32(StateSource) << qint32(DirectionSourceToTarget) << true
                                     << qint32(IconSourceOnly);
        QTest::newRow("source only, no tagging")
            << "12:00:00" << 3 << "" << 0 << qint32(ShiftingNone) << 0 << false << qint32(StateSource)
            << qint32(DirectionSourceToTarget) << false << qint32(IconSourceOnly);
        QTest::newRow("target only") << "" << 0 << "12:00:00" << 4 << qint32(ShiftingNone) << 0 << true
                                     << qint32(StateTarget) << qint32(DirectionTargetToSource) << true
                                     << qint32(IconTargetOnly);
        // Equal date and size give no direction and no tag, whatever tagFiles says.
        QTest::newRow("equal") << "12:00:00" << 5 << "12:00:00" << 5 << qint32(ShiftingNone) << 0 << true
                               << qint32(StateBoth) << qint32(DirectionNone) << false << qint32(IconEqual);
        // Equal times with different sizes can't be decided by date, so the direction is the
        // undefined one and the file is not tagged even with tagging on.
        QTest::newRow("equal times, other size")
            << "12:00:00" << 5 << "12:00:00" << 6 << qint32(ShiftingNone) << 0 << true << qint32(StateBoth)
            << qint32(DirectionUndefined) << false << qint32(IconUndefined);
        QTest::newRow("source newer")
            << "12:00:01" << 5 << "12:00:00" << 5 << qint32(ShiftingNone) << 0 << true << qint32(StateBoth)
            << qint32(DirectionSourceToTarget) << true << qint32(IconBothToTarget);
        QTest::newRow("target newer")
            << "12:00:00" << 5 << "12:00:01" << 5 << qint32(ShiftingNone) << 0 << true << qint32(StateBoth)
            << qint32(DirectionTargetToSource) << true << qint32(IconBothToSource);
        QTest::newRow("target newer, no tagging")
            << "12:00:00" << 5 << "12:00:01" << 5 << qint32(ShiftingNone) << 0 << false << qint32(StateBoth)
            << qint32(DirectionTargetToSource) << false << qint32(IconBothToSource);
        // The 3600 seconds take effect only under a shifting rule: with ShiftingNone, 13:00
        // against 12:00 is still one hour newer on the source.
        QTest::newRow("shift ignored without rule")
            << "13:00:00" << 5 << "12:00:00" << 5 << qint32(ShiftingNone) << 3600 << true << qint32(StateBoth)
            << qint32(DirectionSourceToTarget) << true << qint32(IconBothToTarget);
        // ShiftingAddTarget adds the shift to the target time before comparing: 11:00:00 + 3600 s
        // = 12:00:00 equals the source, so the pair is equal. In the next row the source is
        // 12:00:01, one second newer.
        QTest::newRow("add target, equal")
            << "12:00:00" << 5 << "11:00:00" << 5 << qint32(ShiftingAddTarget) << 3600 << true
            << qint32(StateBoth) << qint32(DirectionNone) << false << qint32(IconEqual);
        QTest::newRow("add target, newer")
            << "12:00:01" << 5 << "11:00:00" << 5 << qint32(ShiftingAddTarget) << 3600 << true
            << qint32(StateBoth) << qint32(DirectionSourceToTarget) << true << qint32(IconBothToTarget);
        // ShiftingAddSource moves the source instead: 11:00:00 + 3600 s = 12:00:00. That matches
        // the target here and falls one second short of 12:00:01 in the next row, making the
        // target newer.
        QTest::newRow("add source, equal")
            << "11:00:00" << 5 << "12:00:00" << 5 << qint32(ShiftingAddSource) << 3600 << true
            << qint32(StateBoth) << qint32(DirectionNone) << false << qint32(IconEqual);
        QTest::newRow("add source, older")
            << "11:00:00" << 5 << "12:00:01" << 5 << qint32(ShiftingAddSource) << 3600 << true
            << qint32(StateBoth) << qint32(DirectionTargetToSource) << true << qint32(IconBothToSource);
        // Under ShiftingIgnoreDifferencies the shift acts as a tolerance. A 1 s gap below the 2 s
        // tolerance counts as equal dates, and when the sizes also differ the result is undefined,
        // the same as exactly equal times.
        QTest::newRow("tolerance, within")
            << "12:00:01" << 5 << "12:00:00" << 5 << qint32(ShiftingIgnoreDifferencies) << 2 << true
            << qint32(StateBoth) << qint32(DirectionNone) << false << qint32(IconEqual);
        QTest::newRow("tolerance, within, other size")
            << "12:00:01" << 5 << "12:00:00" << 9 << qint32(ShiftingIgnoreDifferencies) << 2 << true
            << qint32(StateBoth) << qint32(DirectionUndefined) << false << qint32(IconUndefined);
        // A gap of exactly the tolerance (2 s) is no longer ignored, so the newer side wins in
        // either direction. Only gaps strictly below it count as equal.
        QTest::newRow("tolerance, at")
            << "12:00:02" << 5 << "12:00:00" << 5 << qint32(ShiftingIgnoreDifferencies) << 2 << true
            << qint32(StateBoth) << qint32(DirectionSourceToTarget) << true << qint32(IconBothToTarget);
        QTest::newRow("tolerance, at, older")
            << "12:00:00" << 5 << "12:00:02" << 5 << qint32(ShiftingIgnoreDifferencies) << 2 << true
            << qint32(StateBoth) << qint32(DirectionTargetToSource) << true << qint32(IconBothToSource);
        // Rule 7 matches none of the named rules. The row expects the two-hour gap to be read as
        // equal, with no direction and no tag.
        QTest::newRow("unknown rule")
            << "10:00:00" << 5 << "12:00:00" << 5 << qint32(7) /* no such rule */ << 0 << true
            << qint32(StateBoth) << qint32(DirectionNone) << false << qint32(IconEqual);
    }

    void merge()
    {
        QFETCH(QString, sourceTime);
        QFETCH(int, sourceSize);
        QFETCH(QString, targetTime);
        QFETCH(int, targetSize);
        QFETCH(qint32, rule);
        QFETCH(int, shift);
        QFETCH(bool, tagFiles);
        QFETCH(qint32, exists);
        QFETCH(qint32, direction);
        QFETCH(bool, tagged);
        QFETCH(qint32, icon);

        ModelEngine engine;
        QVERIFY(engine.loaded);
        // These settings are written before root() and GetFiles(), so the single merge below runs
        // under them.
        engine.project->TimeShiftingType = rule;
        engine.project->TimeShiftingSeconds = shift;
        engine.front.TagFiles = tagFiles;
        // An empty time leaves that side without a file, which gives the source-only and
        // target-only rows.
        if (!sourceTime.isEmpty())
            QVERIFY(engine.source.createFile(QStringLiteral("f.txt"), QByteArray(sourceSize, 's'),
                                             at(sourceTime)));
        if (!targetTime.isEmpty())
            QVERIFY(engine.target.createFile(QStringLiteral("f.txt"), QByteArray(targetSize, 't'),
                                             at(targetTime)));
        // Connected() has to hold first: every later check depends on both sides having been read.
        const cRootPtr root = engine.root();
        QVERIFY(root->Connected());
        const cFolderPtr folder = root->RootFolder;
        folder->GetFiles();

        // Both sides use the same name "f.txt", so they merge into one node and the folder counts
        // exactly one file in every row.
        QCOMPARE(folder->CountFiles(), 1);
        const cFilePtr file = folder->File(QStringLiteral("f.txt"));
        QVERIFY(file);
        QCOMPARE(file->Exists(), exists);
        QCOMPARE(file->CopyDirection(), direction);
        QCOMPARE(file->Tagged(), tagged);
        QCOMPARE(file->IconIndex(), icon);
        // An absent side shows as size -1 and a default DateTime, never as zero, so a zero-byte
        // file stays distinct from a missing one.
        QCOMPARE(file->SourceSize, sourceTime.isEmpty() ? -1 : sourceSize);
        QCOMPARE(file->TargetSize, targetTime.isEmpty() ? -1 : targetSize);
        QCOMPARE(file->SourceDate, sourceTime.isEmpty() ? DateTime() : at(sourceTime));
        QCOMPARE(file->TargetDate, targetTime.isEmpty() ? DateTime() : at(targetTime));
        // The root folder follows from its counters.
        QCOMPARE(folder->FilesFromSource, direction == 1 ? 1 : 0);
        QCOMPARE(folder->FilesFromTarget, direction == 2 ? 1 : 0);
        QCOMPARE(folder->FilesToCopy, tagged ? 1 : 0);
        // Numeric direction 1 feeds FilesFromSource and 2 feeds FilesFromTarget. The folder State
        // takes the direction only for those two values, so the equal and undefined rows leave it
        // at 0.
        QCOMPARE(folder->State, direction == 1 || direction == 2 ? direction : 0);
        // Path() is the root's key, a backslash and the name; DisplayPath() is the name under
        // "../"; AbsolutePath(2) joins the target location and the name with a backslash.
        QCOMPARE(file->Path(), QStringLiteral("r1000\\f.txt"));
        QCOMPARE(file->DisplayPath(), QStringLiteral("../f.txt"));
        QCOMPARE(file->AbsolutePath(2), engine.target.path() + QStringLiteral("\\f.txt"));
        // The target-side record mirrors the node: its path is the target absolute path, it is
        // marked Deleted exactly when the target had no file, and its size and date are the node's
        // target values (-1 and a default date when absent).
        const cpFilePtr record = file->PluginFile(2);
        QCOMPARE(record->Path, file->AbsolutePath(2));
        QCOMPARE(record->Deleted, targetTime.isEmpty());
        QCOMPARE(record->Size, file->TargetSize);
        QCOMPARE(record->DateModified, file->TargetDate);
    }

    // Names are matched exactly by case, and a list, once loaded, stays as it is until a rereading
    // mode is asked for.
    void listsOnceAndNamesExactly()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("a.txt"), "1", day(1));
        engine.source.createFile(QStringLiteral("A.txt"), "2", day(1));
        engine.target.createFile(QStringLiteral("a.txt"), "1", day(1));
        engine.target.createFile(QStringLiteral("A.txt"), "2", day(1));
        engine.source.createFile(QStringLiteral("sub/x.txt"), "x", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        // -1 means the list was never read, which is different from an empty list (0).
        QCOMPARE(folder->CountFiles(), -1);
        QCOMPARE(folder->CountFolders(), -1);
        folder->GetFiles();
        folder->GetFolders();
        // Two names that differ only in case are two elements on both sides, each equal there.
        QCOMPARE(folder->CountFiles(), 2);
        for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("A.txt")}) {
            const cFilePtr file = folder->File(name);
            QVERIFY(file);
            // Exists 3 means the file is on both sides. With identical content and dates neither
            // name gets a direction, and neither counts as a case twin because each has its exact
            // counterpart.
            QCOMPARE(file->Exists(), 3);
            QCOMPARE(file->CopyDirection(), 0);
            QVERIFY(!file->CaseTwin());
        }
        // File() matches exactly, so a third spelling finds nothing even though it differs from
        // existing names only in case.
        QVERIFY(!folder->File(QStringLiteral("A.TXT")));
        // No error is logged, because no name lacks its exact match on the other side.
        QVERIFY(engine.host.messages(LogErrors).isEmpty());

        // A loaded list is not read again without being asked.
        engine.source.createFile(QStringLiteral("later.txt"));
        // later.txt is on disk, but a plain GetFiles() on a loaded list does not read it again:
        // the count stays 2. CompareRecompare rereads the list and finds 3.
        folder->GetFiles();
        QCOMPARE(folder->CountFiles(), 2);
        folder->GetFiles(CompareRecompare);
        QCOMPARE(folder->CountFiles(), 3);

        const cFolderPtr sub = folder->Folder(QStringLiteral("sub"));
        QVERIFY(sub);
        // sub exists only on the source (1), because x.txt was written to the source alone.
        QCOMPARE(sub->Exists, 1);
        QCOMPARE(sub->Path(), QStringLiteral("r1000\\sub"));
        QCOMPARE(sub->AbsolutePath(1), engine.source.path() + QStringLiteral("\\sub"));
        QCOMPARE(sub->DisplayPath(), QStringLiteral("../sub"));
        // The root folder's absolute path is the side's location itself, with no separator added.
        QCOMPARE(folder->AbsolutePath(2), engine.target.path());
        // A child's path made in one step is the folder's path, "\\" and the name.
        for (const cFolderPtr &parent : {folder, sub})
            for (const qint32 side : {1, 2})
                QCOMPARE(parent->AbsolutePath(side, u"ä.txt"),
                         parent->AbsolutePath(side) + QStringLiteral("\\ä.txt"));
        // Both relations are strict: a folder is neither a subfolder nor a parent of itself.
        QVERIFY(sub->IsSubFolderOf(folder.get()) && folder->IsParentFolderOf(sub.get()));
        QVERIFY(!sub->IsSubFolderOf(sub.get()) && !folder->IsParentFolderOf(folder.get()));
        // Listing on demand: the files of a folder whose list was never read.
        QCOMPARE(names(sub->Files()), QStringList({"x.txt"}));
        // x.txt is source-only, so sub gets source state 1, and the root counts sub as one folder
        // with source work.
        QCOMPARE(sub->State, 1);
        QCOMPARE(folder->FoldersFromSource, 1);
    }

    // Every file is written identically on both sides, so the first listing sees four equal files
    // in the root (inner.txt sits in sub) and State 0.
    void updateListing()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // The loop writes the same five paths with the same content and date on both sides, so
        // every pair starts equal.
        for (TestSide *side : {&engine.source, &engine.target}) {
            for (const char *name :
                 {"kept.txt", "gone.txt", "sourceGone.txt", "targetGone.txt", "sub/inner.txt"})
                QVERIFY(side->createFile(QString::fromLatin1(name), "same", day(1)));
        }
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        // ModelEngine::list reads both the file and the folder lists of the root.
        ModelEngine::list(folder);
        QCOMPARE(folder->CountFiles(), 4);
        QCOMPARE(folder->State, 0);
        const cFilePtr kept = folder->File(QStringLiteral("kept.txt"));
        const cFilePtr gone = folder->File(QStringLiteral("gone.txt"));
        const cFolderPtr sub = folder->Folder(QStringLiteral("sub"));
        // The mark is set so that the later check can show that losing a side clears it.
        sub->Tag = QStringLiteral("a view's mark");

        // The changes cover each case of an update listing: gone from both, gone from one side, a
        // folder gone from the target, and a new file on each side.
        QVERIFY(engine.source.remove(QStringLiteral("gone.txt")));
        QVERIFY(engine.target.remove(QStringLiteral("gone.txt")));
        QVERIFY(engine.source.remove(QStringLiteral("sourceGone.txt")));
        QVERIFY(engine.target.remove(QStringLiteral("targetGone.txt")));
        QVERIFY(engine.target.removeDir(QStringLiteral("sub")));
        QVERIFY(engine.source.createFile(QStringLiteral("new.txt"), "n", day(2)));
        QVERIFY(engine.target.createFile(QStringLiteral("targetNew.txt"), "n", day(2)));

        // CompareUpdate merges what changed into the loaded lists instead of building new ones.
        folder->GetFiles(CompareUpdate);
        folder->GetFolders(CompareUpdate);

        QStringList listed = names(folder->Files());
        listed.sort();
        QCOMPARE(listed,
                 QStringList({"kept.txt", "new.txt", "sourceGone.txt", "targetGone.txt", "targetNew.txt"}));
        QCOMPARE(folder->File(QStringLiteral("kept.txt")), kept); // the same node, untouched
        QCOMPARE(kept->Exists(), 3);
        QCOMPARE(gone->Exists(), 0);
        QVERIFY(!gone->ParentFolder); // it left its folder
        // A file left only on the target becomes Exists 2 with direction 2, and its source size
        // and date fall back to -1 and a default DateTime.
        const cFilePtr sourceGone = folder->File(QStringLiteral("sourceGone.txt"));
        QCOMPARE(sourceGone->Exists(), 2);
        QCOMPARE(sourceGone->CopyDirection(), 2);
        QCOMPARE(sourceGone->SourceSize, -1);
        QCOMPARE(sourceGone->SourceDate, DateTime());
        const cFilePtr targetGone = folder->File(QStringLiteral("targetGone.txt"));
        QCOMPARE(targetGone->Exists(), 1);
        QCOMPARE(targetGone->CopyDirection(), 1);
        QCOMPARE(folder->File(QStringLiteral("new.txt"))->Exists(), 1);
        QCOMPARE(folder->File(QStringLiteral("targetNew.txt"))->Exists(), 2);
        // Counters after the update: targetGone and new.txt come from the source (2), sourceGone
        // and targetNew.txt from the target (2), all four are tagged, and State 3 carries both
        // bits.
        QCOMPARE(folder->FilesFromSource, 2);
        QCOMPARE(folder->FilesFromTarget, 2);
        QCOMPARE(folder->FilesToCopy, 4);
        QCOMPARE(folder->State, 3);

        // The folder lost its target side: its lists were cleared, to be read again.
        QCOMPARE(folder->Folder(QStringLiteral("sub")), sub);
        QCOMPARE(sub->Exists, 1);
        // The TargetDate goes back to a default value, the view's Tag is cleared, and CountFiles()
        // -1 shows that the list has to be read again.
        QCOMPARE(sub->TargetDate, DateTime());
        QCOMPARE(sub->Tag, QVariant(QString()));
        QCOMPARE(sub->CountFiles(), -1);
        sub->GetFiles();
        // Read again, inner.txt exists only on the source, so sub is a source-only folder with
        // work, and the root counts it once.
        QCOMPARE(sub->File(QStringLiteral("inner.txt"))->Exists(), 1);
        QCOMPARE(folder->FoldersFromSource, 1);

        // Gone from both sides, the folder leaves the list and the tree below it is taken apart.
        QVERIFY(engine.source.removeDir(QStringLiteral("sub")));
        folder->GetFolders(CompareUpdate);
        // The root lists no folders, while the node held here keeps Exists 0, no parent and no
        // file list.
        QCOMPARE(folder->CountFolders(), 0);
        QCOMPARE(sub->Exists, 0);
        QVERIFY(!sub->ParentFolder);
        QCOMPARE(sub->CountFiles(), -1);
        QCOMPARE(folder->FoldersFromSource, 0);
    }

    void sideNotRead_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("update");
        for (const char *failure : {"disconnected", "location gone"}) {
            for (int side : {1, 2}) {
                for (bool update : {false, true}) {
                    // 2 failures × 2 sides × 2 listing modes give 8 rows, each named like "source
                    // disconnected, fresh listing".
                    QTest::addRow("%s %s, %s listing", side == 1 ? "source" : "target", failure,
                                  update ? "update" : "fresh")
                        << QString::fromLatin1(failure) << side << update;
                }
            }
        }
    }

    // A side that can't be read must never make the other side's elements look like orphans:
    // the folder is left out instead.
    void sideNotRead()
    {
        QFETCH(QString, failure);
        QFETCH(int, side);
        QFETCH(bool, update);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // Both sides hold a.txt and sub/b.txt, so a side read normally would show every element as
        // equal.
        for (TestSide *tree : {&engine.source, &engine.target}) {
            tree->createFile(QStringLiteral("a.txt"), "a", day(1));
            tree->createFile(QStringLiteral("sub/b.txt"), "b", day(1));
        }
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        cFilePtr a;
        // In update rows the folder is listed while both sides still work, and a.txt is kept to
        // see whether the failed update treats it as deleted.
        if (update) {
            ModelEngine::list(folder);
            a = folder->File(QStringLiteral("a.txt"));
        }
        // Either the side's connection is dropped or the side's location is made unreadable,
        // depending on the row.
        if (failure == u"disconnected")
            root->Plugin(side)->Disconnect();
        else
            (side == 1 ? engine.source : engine.target).breakLocation();

        // 0 asks for a fresh listing and CompareUpdate for an update listing, so the same check
        // covers both modes.
        folder->GetFiles(update ? CompareUpdate : 0);
        folder->GetFolders(update ? CompareUpdate : 0);

        // The folder is marked ignored and emptied: no files, no folders, State 0 and nothing to
        // copy.
        QVERIFY(folder->Ignored());
        QCOMPARE(folder->CountFiles(), 0);
        QCOMPARE(folder->CountFolders(), 0);
        QCOMPARE(folder->State, 0);
        QCOMPARE(folder->FilesToCopy, 0);
        if (a)
            QCOMPARE(a->Exists(), 3); // never merged as deleted on the side that wasn't read
        // The plug-in reports a failed listing itself; the engine names a side it couldn't read.
        if (failure == u"disconnected")
            QCOMPARE(engine.host.messages(LogErrors).size(), 1);
    }

    // An element that moved from one side to the other (gone from one, made on the other) stays
    // in its folder; one gone from both leaves it.
    void recompareKeepsWhatChangedSides_data()
    {
        // folder picks a folder "d" or a file "a.txt"; from and to are sides 1 and 2; quick sends
        // the element through the front end's QuickRecompare instead of its own Recompare().
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // 0: gone from both
        QTest::addColumn<bool>("quick");
        QTest::newRow("file, source to target") << false << 1 << 2 << false;
        QTest::newRow("file, target to source") << false << 2 << 1 << false;
        QTest::newRow("file, gone from both") << false << 1 << 0 << false;
        QTest::newRow("file, source to target, quick") << false << 1 << 2 << true;
        QTest::newRow("folder, source to target") << true << 1 << 2 << false;
        QTest::newRow("folder, target to source, quick") << true << 2 << 1 << true;
        QTest::newRow("folder, gone from both") << true << 2 << 0 << false;
    }

    void recompareKeepsWhatChangedSides()
    {
        QFETCH(bool, folder);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, quick);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // old is the side where the element is first written, and other is the side it may move
        // to.
        TestSide &old = from == 1 ? engine.source : engine.target;
        TestSide &other = from == 1 ? engine.target : engine.source;
        const QString name = folder ? QStringLiteral("d") : QStringLiteral("a.txt");
        QVERIFY(folder ? old.createDir(name) : old.createFile(name, "a", day(1)));
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const cFolderPtr parent = root->RootFolder;
        const cFolderPtr subfolder = folder ? parent->Folder(name) : nullptr;
        const cFilePtr file = folder ? nullptr : parent->File(name);
        // Written on one side only, the element shows Exists equal to that side's number.
        QVERIFY(folder ? subfolder->Exists == from : file->Exists() == from);

        QVERIFY(folder ? old.removeDir(name) : old.remove(name));
        if (to)
            QVERIFY(folder ? other.createDir(name) : other.createFile(name, "a", day(1)));
        // Both lists use exact key matching. Only one of them gets the element, and both are
        // handed to QuickRecompare.
        cFolder::FolderList folders(KeyCompare::Exact);
        cFolder::FileList files(KeyCompare::Exact);
        if (folder)
            folders.add(subfolder);
        else
            files.add(file);
        // Both routes have to report success before the results are checked.
        QVERIFY(quick ? engine.front.QuickRecompare(&folders, &files)
                      : (folder ? subfolder->Recompare() : file->Recompare()));

        // An element that moved is still the same node in its parent, with Exists equal to the new
        // side. One gone from both is removed, so the parent counts 0 of its kind.
        if (to) {
            QCOMPARE(folder ? subfolder->Exists : file->Exists(), to);
            QVERIFY(folder ? parent->Folder(name) == subfolder : parent->File(name) == file);
        } else {
            QCOMPARE(folder ? parent->CountFolders() : parent->CountFiles(), 0);
        }
    }

    void recompareWithoutConnection()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("a.txt"), "a", day(1));
        engine.target.createFile(QStringLiteral("a.txt"), "a", day(1));
        const cRootPtr root = engine.root();
        const cFilePtr file = root->RootFolder->File(QStringLiteral("a.txt"));
        // The source file is rewritten with 7 bytes ("changed") and a later date. Recompare()
        // rereads it, the source becomes newer (direction 1) and SourceSize is updated to 7.
        engine.source.createFile(QStringLiteral("a.txt"), "changed", day(2));
        QVERIFY(file->Recompare());
        QCOMPARE(file->CopyDirection(), 1);
        QCOMPARE(file->SourceSize, 7);

        // With the target disconnected, Recompare() fails for the file and leaves Exists at 3, so
        // the side that couldn't be read is not taken as deleted. The folder's Recompare() fails
        // too and marks the folder ignored.
        root->TargetPlugin->Disconnect();
        QVERIFY(!file->Recompare());
        QCOMPARE(file->Exists(), 3);
        QVERIFY(!root->RootFolder->Recompare());
        QVERIFY(root->RootFolder->Ignored());
    }

    void caseTwins()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // Readme.txt on the source and README.TXT on the target differ only in case. They stay two
        // nodes and are twins instead of being merged.
        engine.source.createFile(QStringLiteral("Readme.txt"), "source", day(1));
        engine.target.createFile(QStringLiteral("README.TXT"), "target", day(2));
        // On one side only they are twins too (creating both would make one replace the other); all
        // of them on both sides: no twins.
        engine.source.createFile(QStringLiteral("note.txt"), "1", day(1));
        engine.source.createFile(QStringLiteral("NOTE.txt"), "2", day(1));
        for (TestSide *tree : {&engine.source, &engine.target}) {
            tree->createFile(QStringLiteral("pair.txt"), "p", day(1));
            tree->createFile(QStringLiteral("PAIR.txt"), "P", day(1));
        }
        engine.source.createFile(QStringLiteral("docs/a.txt"), "a", day(1));
        engine.target.createFile(QStringLiteral("DOCS/b.txt"), "b", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);

        // Exact lookup finds two different nodes, one on each side (Exists 1 and 2).
        const cFilePtr readme = folder->File(QStringLiteral("Readme.txt"));
        const cFilePtr upper = folder->File(QStringLiteral("README.TXT"));
        QVERIFY(readme && upper && readme != upper);
        QCOMPARE(readme->Exists(), 1);
        QCOMPARE(upper->Exists(), 2);
        // A twin gets no direction and can't be tagged: setTagged(true) has no effect while the
        // direction is 0.
        for (const cFilePtr &twin : {readme, upper}) {
            QVERIFY(twin->CaseTwin());
            QCOMPARE(twin->CopyDirection(), 0);
            QVERIFY(!twin->Tagged());
            twin->setTagged(true); // nothing to tag without a direction
            QVERIFY(!twin->Tagged());
        }
        // note.txt and NOTE.txt exist only on the source, yet they are twins as well, with no
        // direction and no tag.
        for (const char *name : {"note.txt", "NOTE.txt"}) {
            const cFilePtr file = folder->File(QString::fromLatin1(name));
            QVERIFY(file->CaseTwin());
            QCOMPARE(file->CopyDirection(), 0);
            QVERIFY(!file->Tagged());
        }
        // pair.txt and PAIR.txt each have their exact match on the other side, so neither is a
        // twin.
        for (const char *name : {"pair.txt", "PAIR.txt"})
            QVERIFY(!folder->File(QString::fromLatin1(name))->CaseTwin());

        const cFolderPtr docs = folder->Folder(QStringLiteral("docs"));
        const cFolderPtr upperDocs = folder->Folder(QStringLiteral("DOCS"));
        // Folders follow the same rule: docs on the source and DOCS on the target are twins, and a
        // file below a twin folder is treated as a twin too.
        QVERIFY(docs->CaseTwin() && upperDocs->CaseTwin());
        const cFilePtr below = docs->File(QStringLiteral("a.txt"));
        QVERIFY(below->CaseTwin());
        QCOMPARE(below->CopyDirection(), 0);
        // With every direction held at 0, neither twin folder has a state and the root counts no
        // work from either side.
        QCOMPARE(docs->State, 0);
        QCOMPARE(upperDocs->State, 0);
        QCOMPARE(folder->FilesFromSource, 0);
        QCOMPARE(folder->FilesFromTarget, 0);
        QCOMPARE(folder->FoldersFromSource + folder->FoldersFromTarget, 0);

        // One error per group of twins: Readme/README, note/NOTE and docs/DOCS make 3. Each
        // message lists the display paths joined by ", ". pair/PAIR does not appear.
        const QStringList alerts = engine.host.messages(LogErrors);
        QCOMPARE(alerts.size(), 3);
        QVERIFY(alerts.filter(QStringLiteral("../Readme.txt, ../README.TXT")).size() == 1);
        QVERIFY(alerts.filter(QStringLiteral("../note.txt, ../NOTE.txt")).size() == 1);
        QVERIFY(alerts.filter(QStringLiteral("../docs, ../DOCS")).size() == 1);
        // Every error line is logged under the handler "f:r1000".
        for (const RecordingHost::LogLine &line : engine.host.log)
            if (line.logType == LogErrors)
                QCOMPARE(line.handler, QStringLiteral("f:r1000"));

        // What a sync would do leaves them out: nothing to create, no orphan folder to delete.
        CFolderState sourceState, targetState;
        // With the last argument true, the summary counts only tagged files, as stateInfo shows.
        // Since twins are untagged with no direction, nothing is counted as created or orphaned on
        // either side.
        folder->GetStateInfo(sourceState, targetState, true, false, true);
        QCOMPARE(sourceState.SyncFilesCount, 0);
        QCOMPARE(sourceState.OrphanFilesCount, 0);
        QCOMPARE(targetState.SyncFilesCount, 0);
        QCOMPARE(sourceState.OrphanFoldersCount + targetState.OrphanFoldersCount, 0);

        // A direction given by hand is taken.
        QVERIFY(readme->SetCopyDirection(TagSourceToTarget | TagFilesDifferent));
        QCOMPARE(readme->CopyDirection(), 1);
        QVERIFY(readme->Tagged());
        QCOMPARE(folder->FilesFromSource, 1);
        // setCopyDirection sets the direction but does not tag, unlike SetCopyDirection with its
        // tagging flags.
        upper->setCopyDirection(DirectionTargetToSource);
        QCOMPARE(upper->CopyDirection(), 2);
        QVERIFY(!upper->Tagged());
        // TagRestore brings readme back to the direction it had as a twin, 0.
        QVERIFY(readme->SetCopyDirection(TagRestore | TagFilesDifferent));
        QCOMPARE(readme->CopyDirection(), 0);

        // Renamed on the target to the same name, the twins are one file on both sides.
        QVERIFY(engine.target.rename(QStringLiteral("README.TXT"), QStringLiteral("Readme.txt")));
        folder->GetFiles(CompareUpdate);
        QVERIFY(!folder->File(QStringLiteral("README.TXT")));
        QCOMPARE(readme->Exists(), 3);
        QVERIFY(!readme->CaseTwin());
        QCOMPARE(readme->CopyDirection(), 2);
        QVERIFY(readme->Tagged());
    }

    // photo.jpg exists only on the source, so the first listing gives direction 1.
    void caseTwinFromSingleMerge()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("photo.jpg"), "p", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        folder->GetFiles();
        const cFilePtr photo = folder->File(QStringLiteral("photo.jpg"));
        QCOMPARE(photo->CopyDirection(), 1);

        // A record merged after an operation meets its case twin.
        cpFile record;
        // The record is built from the target path with an empty name, size 1 and day 2.
        // UpdateFile takes the name from the path, giving "PHOTO.JPG".
        record.Build(engine.target.path() + QStringLiteral("\\PHOTO.JPG"), QString(), 1, day(2));
        const cFilePtr upper = folder->UpdateFile(record, 2, BoolTrue, false);
        QVERIFY(upper);
        QCOMPARE(upper->Name, QStringLiteral("PHOTO.JPG"));
        // The merged record meets photo.jpg as a twin: both lose their direction, the folder State
        // drops to 0 and one error is logged.
        QVERIFY(photo->CaseTwin() && upper->CaseTwin());
        QCOMPARE(photo->CopyDirection(), 0);
        QCOMPARE(folder->State, 0);
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);

        // When it goes again, the other one gets its direction back.
        cpFile gone;
        // The final true marks the record as gone. Merging it removes PHOTO.JPG, which existed
        // only on the target, so one file remains.
        gone.Build(record.Path, QStringLiteral("PHOTO.JPG"), 0, DateTime(), 0, true);
        QVERIFY(folder->UpdateFile(gone, 2, BoolTrue, false));
        // Once its twin is gone, photo.jpg is compared on its own again and gets back direction 1,
        // and the folder State 1.
        QCOMPARE(folder->CountFiles(), 1);
        QVERIFY(!photo->CaseTwin());
        QCOMPARE(photo->CopyDirection(), 1);
        QCOMPARE(folder->State, 1);
    }

    void singleMerges()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // Only the root's folders are listed, so "only" is known (Exists 1) but its file list has
        // not been read.
        engine.source.createFile(QStringLiteral("only/a.txt"), "a", day(1));
        engine.source.createFile(QStringLiteral("b.txt"), "b", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        folder->GetFolders();
        const cFolderPtr only = folder->Folder(QStringLiteral("only"));
        QCOMPARE(only->Exists, 1);

        // Not loaded: BoolTrue leaves it so, BoolNotSet starts a list with the one file.
        cpFile record;
        // The path is built under the folder's source path, so UpdateFile finds the record's
        // folder.
        record.Build(only->AbsolutePath(1) + QStringLiteral("\\a.txt"), QString(), 1, day(1));
        QVERIFY(!only->UpdateFile(record, 1, BoolTrue, false));
        QCOMPARE(only->CountFiles(), -1);
        // BoolTrue leaves an unread list alone and returns null, while BoolNotSet starts the list
        // with the record. The call also fills record.Name from the path.
        QVERIFY(only->UpdateFile(record, 1, BoolNotSet, false));
        QCOMPARE(only->CountFiles(), 1);
        QCOMPARE(record.Name, QStringLiteral("a.txt"));
        // Nothing new on that side: nothing merged.
        QVERIFY(!only->UpdateFile(record, 1, BoolTrue, false));
        // A deleted record for a file never listed has nothing to merge and returns null, leaving
        // the count at 1.
        cpFile missing;
        missing.Build(only->AbsolutePath(1) + QStringLiteral("\\none.txt"), QString(), 0, DateTime(), 0,
                      true);
        QVERIFY(!only->UpdateFile(missing, 1, BoolTrue, false));
        QCOMPARE(only->CountFiles(), 1);
        // BoolFalse lists the folder first.
        QVERIFY(!folder->UpdateFile(missing, 1, BoolFalse, false));
        // The root list was unread. After BoolFalse it holds b.txt (count 1), while the record,
        // whose path lies under "only", returns null.
        QCOMPARE(folder->CountFiles(), 1);

        // A child that gains the target makes its source-only folder exist there, up the tree.
        cpFolder sub;
        // The record sits under the target path of "only", so merging it on side 2 makes "sub" a
        // target-only folder.
        sub.Build(only->AbsolutePath(2) + QStringLiteral("\\sub"), QString(), day(1));
        const cFolderPtr child = only->UpdateFolder(sub, 2, BoolNotSet, false);
        QVERIFY(child);
        QCOMPARE(child->Exists, 2);
        QCOMPARE(only->Exists, 3);
        QCOMPARE(folder->Exists, 3);

        // Merges wait while the folder is being listed.
        only->InProcess = true;
        // While InProcess is set, UpdateFolder returns null even for a valid record.
        QVERIFY(!only->UpdateFolder(sub, 1, BoolTrue, false));
        only->InProcess = false;
    }

    void mappedFolder()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // docs exists on both sides and sourceOnly on the source alone. mapped is a separate
        // TestSide whose location backs the mapped folder.
        engine.source.createFile(QStringLiteral("docs/a.txt"), "a", day(1));
        engine.target.createDir(QStringLiteral("docs"));
        engine.source.createDir(QStringLiteral("sourceOnly"));
        TestSide mapped;
        mapped.createFile(QStringLiteral("m.txt"), "m", day(1));
        mapped.createFile(QStringLiteral("sub/n.txt"), "n", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        const cFolderPtr docs = folder->Folder(QStringLiteral("docs"));

        // The mapped folder "ext" is given its own connection to the mapped location and is placed
        // on side 2 of docs.
        cVirtualFolder virtualFolder;
        virtualFolder.Name = QStringLiteral("ext");
        virtualFolder.Plugin = engine.connection(mapped, QStringLiteral("v1000-1000"));
        virtualFolder.Direction = 2;
        // AddVirtualFolder returns the new node and writes it back into the description, along
        // with the tree path and the key "t:" plus that path.
        const cFolderPtr ext = docs->AddVirtualFolder(virtualFolder, 2);
        QVERIFY(ext);
        QCOMPARE(virtualFolder.Folder, ext);
        QCOMPARE(virtualFolder.Path, QStringLiteral("r1000\\docs\\ext"));
        QCOMPARE(virtualFolder.Key(), QStringLiteral("t:r1000\\docs\\ext"));
        QCOMPARE(virtualFolder.Plugin->Properties().VirtualFolderPathLength, 15);
        QCOMPARE(ext->Exists, 2);
        QCOMPARE(ext->VirtualFolderState, 2);
        QCOMPARE(ext->SubIconIndex(), 24);
        // Only the target connection of ext is replaced: its source stays the root's source
        // connection.
        QCOMPARE(ext->Target, virtualFolder.Plugin);
        QCOMPARE(ext->Source, root->SourcePlugin);
        // On the mapped side the path starts at the mapped location itself, not at docs\ext. The
        // source side still follows the tree path.
        QCOMPARE(ext->AbsolutePath(2), mapped.path());
        QCOMPARE(ext->AbsolutePath(1), engine.source.path() + QStringLiteral("\\docs\\ext"));
        // Listing ext reads the mapped location: m.txt is target-only, and nested paths continue
        // from the mapped location.
        ModelEngine::list(ext);
        QCOMPARE(ext->File(QStringLiteral("m.txt"))->Exists(), 2);
        const cFolderPtr sub = ext->Folder(QStringLiteral("sub"));
        QCOMPARE(sub->AbsolutePath(2), mapped.path() + QStringLiteral("\\sub"));
        QCOMPARE(sub->File(QStringLiteral("n.txt"))->AbsolutePath(2),
                 mapped.path() + QStringLiteral("\\sub\\n.txt"));

        // The parent's update listing neither merges nor sweeps the mapped side.
        docs->GetFolders(CompareUpdate);
        // The same node stays under docs, still target-only, so the update listing neither
        // replaced it nor removed it as missing.
        QCOMPARE(docs->Folder(QStringLiteral("ext")), ext);
        QCOMPARE(ext->Exists, 2);

        // Mapped below a folder missing on that side, it doesn't make that folder exist there.
        const cFolderPtr sourceOnly = folder->Folder(QStringLiteral("sourceOnly"));
        sourceOnly->GetFolders();
        cVirtualFolder second;
        second.Name = QStringLiteral("ext");
        second.Plugin = engine.connection(mapped, QStringLiteral("v1000-1001"));
        second.Direction = 2;
        // sourceOnly keeps Exists 1: mapping a target folder below it does not make it exist on
        // the target.
        QVERIFY(sourceOnly->AddVirtualFolder(second, 2));
        QCOMPARE(sourceOnly->Exists, 1);

        // A fresh listing of a folder that holds mapped folders grafts them again.
        auto registered = std::make_shared<cVirtualFolder>(virtualFolder);
        // The description is registered in the root's VirtualFolders under its key, and docs's
        // path is recorded as a parent of mapped folders, so that listing docs again looks for it.
        root->VirtualFolders->add(registered->Key(), registered);
        root->VirtualParentFolders.add(QStringLiteral("r1000\\docs"), QString());
        // The fresh listing builds a new ext node (not the one held earlier), points the
        // registered description at it and marks it mapped again.
        docs->GetFolders(0, true);
        const cFolderPtr grafted = docs->Folder(QStringLiteral("ext"));
        QVERIFY(grafted && grafted != ext);
        QCOMPARE(registered->Folder, grafted);
        QCOMPARE(grafted->VirtualFolderState, 2);

        // Detached, the folder is read through the root's own connection: not there.
        grafted->RemoveVirtualFolder(2);
        // After removal the node reads through the root's own target connection, where docs\ext
        // does not exist on either side, so it drops out of docs.
        QCOMPARE(grafted->VirtualFolderState, 0);
        QCOMPARE(grafted->Target, root->TargetPlugin);
        QVERIFY(!docs->Folder(QStringLiteral("ext")));

        // A folder whose subfolders are not loaded takes no mapped folder.
        folder->ClearChildren();
        // The root's children were cleared, so its subfolders are no longer loaded and
        // AddVirtualFolder returns null.
        QVERIFY(!folder->AddVirtualFolder(virtualFolder, 2));
    }

    void propagation()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // a/b/f.txt is equal on both sides, while a/g.txt is newer on the source, so only a's own
        // file gives it work.
        for (TestSide *tree : {&engine.source, &engine.target})
            tree->createFile(QStringLiteral("a/b/f.txt"), "same", day(1));
        engine.source.createFile(QStringLiteral("a/g.txt"), "g", day(2));
        engine.target.createFile(QStringLiteral("a/g.txt"), "g", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        const cFolderPtr a = folder->Folder(QStringLiteral("a"));
        const cFolderPtr b = a->Folder(QStringLiteral("b"));
        const cFilePtr f = b->File(QStringLiteral("f.txt"));
        const cFilePtr g = a->File(QStringLiteral("g.txt"));
        // b has nothing to copy (State 0). a gets State 1 from g.txt, but its FoldersFromSource
        // stays 0 because b has no source bit. The root counts a once.
        QCOMPARE(b->State, 0);
        QCOMPARE(a->State, 1);
        QCOMPARE(a->FoldersFromSource, 0);
        QCOMPARE(folder->FoldersFromSource, 1);
        QCOMPARE(a->IconIndex(), 2);

        // The change climbs until a folder already had the bit.
        f->setCopyDirection(DirectionSourceToTarget);
        // f turning to the source gives b State 1 and raises a's FoldersFromSource to 1. a already
        // had the source bit, so the root's count does not change.
        QCOMPARE(b->State, 1);
        QCOMPARE(a->FoldersFromSource, 1);
        QCOMPARE(a->State, 1);
        QCOMPARE(folder->FoldersFromSource, 1);

        // Now g has no direction and f goes to the source: b, a and the root all change to
        // target-only work, counted once at each level.
        f->setCopyDirection(DirectionTargetToSource);
        g->setCopyDirection(DirectionNone);
        QCOMPARE(b->State, 2);
        QCOMPARE(a->FoldersFromSource, 0);
        QCOMPARE(a->FoldersFromTarget, 1);
        QCOMPARE(a->State, 2);
        QCOMPARE(folder->FoldersFromSource, 0);
        QCOMPARE(folder->FoldersFromTarget, 1);
        QCOMPARE(folder->State, 2);
        QCOMPARE(a->IconIndex(), 3);

        // An ignored file leaves the counts but keeps its own direction and tag.
        f->setIgnored(true);
        // Ignoring f removes it from b's FilesFromTarget and clears the state up to the root,
        // while f keeps direction 2. Undoing it puts the counts back.
        QCOMPARE(b->FilesFromTarget, 0);
        QCOMPARE(folder->State, 0);
        QCOMPARE(f->CopyDirection(), 2);
        f->setIgnored(false);
        QCOMPARE(b->FilesFromTarget, 1);
        QCOMPARE(folder->State, 2);

        // An ignored folder drops its children and leaves its parent's counts.
        a->setIgnored(true);
        // An ignored folder's lists become empty (0, not -1), its State is 0, the root's counts
        // drop and the files below it are detached.
        QCOMPARE(a->CountFiles(), 0);
        QCOMPARE(a->CountFolders(), 0);
        QCOMPARE(a->State, 0);
        QCOMPARE(a->SubIconIndex(), 22);
        QCOMPARE(folder->FoldersFromTarget, 0);
        QCOMPARE(folder->State, 0);
        QVERIFY(!f->ParentFolder);
        // Un-ignoring leaves the lists unread (-1) and the State at 0 until the folder is listed
        // again. Relisted, g.txt gives a State 1 once more, and the root follows.
        a->setIgnored(false);
        QCOMPARE(a->CountFiles(), -1);
        QCOMPARE(a->State, 0);
        ModelEngine::list(a);
        QCOMPARE(a->State, 1);
        QCOMPARE(folder->State, 1);
        QCOMPARE(a->SubIconIndex(), 21);

        // Clearing drops the state at once.
        a->ClearChildren();
        // ClearChildren lowers a's State and the root's State at once, without a listing.
        QCOMPARE(a->State, 0);
        QCOMPARE(folder->State, 0);
    }

    void stateThroughZero()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // In m, s.txt is newer on the source and t.txt newer on the target. In n, u.txt is newer
        // on the target.
        for (TestSide *tree : {&engine.source, &engine.target}) {
            tree->createFile(QStringLiteral("m/s.txt"), "s", day(tree == &engine.source ? 2 : 1));
            tree->createFile(QStringLiteral("m/t.txt"), "t", day(tree == &engine.source ? 1 : 2));
            tree->createFile(QStringLiteral("n/u.txt"), "u", day(tree == &engine.source ? 1 : 2));
        }
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        const cFolderPtr m = folder->Folder(QStringLiteral("m"));
        // m holds both directions, so State 3. The root counts m for the source (1) and m and n
        // for the target (2).
        QCOMPARE(m->State, 3);
        QCOMPARE(m->IconIndex(), 7);
        QCOMPARE(folder->FoldersFromSource, 1);
        QCOMPARE(folder->FoldersFromTarget, 2);
        // The queue is emptied so that only the refresh caused by the next change is seen.
        engine.front.UpdateFolders.clear();

        // 3 to 1: the source count drops to 0 and rises again, so the folder is refreshed.
        m->File(QStringLiteral("t.txt"))->setCopyDirection(DirectionSourceToTarget);
        QCOMPARE(m->State, 1);
        QCOMPARE(folder->FoldersFromSource, 1);
        QCOMPARE(folder->FoldersFromTarget, 1);
        // The change queues the root by its path key.
        QVERIFY(engine.front.UpdateFolders.contains(QStringLiteral("r1000")));
        // Adding the root again does not make a second entry: the queue is keyed by path.
        engine.front.AddUpdateFolder(folder.get());
        QCOMPARE(engine.front.UpdateFolders.count(), 1);
    }

    void tagging_data()
    {
        QTest::addColumn<bool>("tag");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("date");
        QTest::addColumn<QStringList>("changed");
        // Traced against filterTree, where newer (source day 2), older (source day 1, target day
        // 3) and only (source day 5, no target) start tagged. Untagging then only changes files
        // that are tagged now and match the filter.
        const int all = TagDefault;
        QTest::newRow("untag all") << false << all << 0 << QStringList({"newer", "older", "only"});
        // Source date on or after day 2 matches newer (2) and only (5); below day 2 matches older
        // (1). same and undefined also have day 1 but are not tagged, so they don't change.
        QTest::newRow("untag source on or after")
            << false << int(TagUseSourceDate) << 2 << QStringList({"newer", "only"});
        QTest::newRow("untag source before")
            << false << int(TagUseSourceDate | TagDateBelow) << 2 << QStringList({"older"});
        // Target date on or after day 3 matches only older. Below day 1 matches only "only", which
        // has no target date.
        QTest::newRow("untag target on or after")
            << false << int(TagUseTargetDate) << 3 << QStringList({"older"});
        QTest::newRow("untag target before")
            << false << int(TagUseTargetDate | TagDateBelow) << 1 << QStringList({"only"});
        // Equal sizes: newer (10 = 10), while same is also equal but untagged. Larger on source:
        // older (20 > 10) and only, which has no target. Larger on target matches just undefined
        // (6 > 5), which is untagged, so untagging changes nothing but tagging changes it.
        QTest::newRow("untag equal size") << false << int(TagSizeEqual) << 0 << QStringList({"newer"});
        QTest::newRow("untag larger on source")
            << false << int(TagSizeLargerOnSource) << 0 << QStringList({"older", "only"});
        QTest::newRow("untag larger on target") << false << int(TagSizeLargerOnTarget) << 0 << QStringList();
        QTest::newRow("tag all") << true << all << 0 << QStringList({"newer", "older", "undefined", "only"});
        QTest::newRow("tag larger on target")
            << true << int(TagSizeLargerOnTarget) << 0 << QStringList({"undefined"});
    }

    void tagging()
    {
        QFETCH(bool, tag);
        QFETCH(int, options);
        QFETCH(int, date);
        QFETCH(QStringList, changed);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        const cRootPtr root = filterTree(engine);
        const cFolderPtr folder = root->RootFolder;
        // Tagging rows first untag everything (newer, older and only, so 3) so that they start
        // with nothing tagged.
        if (tag)
            QCOMPARE(folder->TagFiles(false, TagDefault), 3);
        // The state before the call, per file, so that changes can be found by comparing.
        QList<bool> before;
        for (const QString &name : filterNames)
            before.append(filterFile(folder, name)->Tagged());
        // TagFiles returns the number of files whose tag changed. A date of 0 in the row means no
        // date is passed (a default DateTime).
        QCOMPARE(folder->TagFiles(tag, options, date ? day(date) : DateTime()), changed.size());
        QStringList result;
        qint32 tagged = 0;
        // Each file whose tag flipped is collected in filterNames order, and the tags now held are
        // summed to check FilesToCopy and the folder's own Tagged().
        for (qsizetype i = 0; i < filterNames.size(); ++i) {
            const bool now = filterFile(folder, filterNames[i])->Tagged();
            tagged += now;
            if (now != before[i])
                result.append(filterNames[i]);
        }
        QCOMPARE(result, changed);
        QCOMPARE(folder->FilesToCopy, tagged);
        QCOMPARE(folder->Tagged(), tagged > 0);
    }

    void copyDirection_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QList<int>>("directions");
        // Directions before: newer 1, older 2, same 0, undefined 4, only 1.
        QTest::newRow("to target where dates differ")
            << int(TagSourceToTarget | TagFilesDifferent) << QStringList({"older"})
            << QList<int>({1, 1, 0, 4, 1});
        // Dates agree for same and undefined (both day 1), and both change to direction 2.
        QTest::newRow("to source where dates agree")
            << int(TagTargetToSource | TagFilesIdentical) << QStringList({"same", "undefined"})
            << QList<int>({1, 2, 2, 2, 1});
        // The undefined flag picks undefined alone and sets it to 0.
        QTest::newRow("none for the undefined") << int(TagDefault | TagFilesUndefined)
                                                << QStringList({"undefined"}) << QList<int>({1, 2, 0, 0, 1});
        // TagRestore counts newer and older as changed, although both end with the direction they
        // had.
        QTest::newRow("restore counts every match")
            << int(TagRestore | TagFilesDifferent) << QStringList({"newer", "older"})
            << QList<int>({1, 2, 0, 4, 1});
        // Among files with differing dates, only newer has equal sizes (10 = 10), so only it turns
        // to 2.
        QTest::newRow("filtered by size") << int(TagTargetToSource | TagFilesDifferent | TagSizeEqual)
                                          << QStringList({"newer"}) << QList<int>({2, 2, 0, 4, 1});
        // The source date below day 2 picks older (day 1) and sends it to the target. newer (day
        // 2) is not below.
        QTest::newRow("filtered by source date")
            << int(TagSourceToTarget | TagFilesDifferent | TagUseSourceDate | TagDateBelow)
            << QStringList({"older"}) << QList<int>({1, 1, 0, 4, 1});
    }

    void copyDirection()
    {
        QFETCH(int, options);
        QFETCH(QStringList, changed);
        QFETCH(QList<int>, directions);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        const cRootPtr root = filterTree(engine);
        const cFolderPtr folder = root->RootFolder;
        // The list is taken before the call; the counters are rebuilt from these nodes afterwards.
        const cFolder::FileList files = folder->Files();
        // The return value is the number of files whose direction changed, with day 2 as the date
        // the filters compare against.
        QCOMPARE(folder->SetCopyDirection(options, day(2)), changed.size());
        QList<int> result;
        for (const QString &name : filterNames)
            result.append(filterFile(folder, name)->CopyDirection());
        QCOMPARE(result, directions);
        // Counters are recounted by hand: direction 1 gives FilesFromSource, direction 2
        // FilesFromTarget, and tagged files FilesToCopy.
        qint32 fromSource = 0, fromTarget = 0, tagged = 0;
        for (const cFilePtr &file : files) {
            fromSource += file->CopyDirection() == 1;
            fromTarget += file->CopyDirection() == 2;
            tagged += file->Tagged();
        }
        QCOMPARE(folder->FilesFromSource, fromSource);
        QCOMPARE(folder->FilesFromTarget, fromTarget);
        QCOMPARE(folder->FilesToCopy, tagged);
    }

    void recursiveTagging()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // All three files are source-only, so each starts tagged with direction 1.
        engine.source.createFile(QStringLiteral("a.txt"), "a", day(1));
        engine.source.createFile(QStringLiteral("sub/b.txt"), "b", day(1));
        engine.source.createFile(QStringLiteral("sub/deeper/c.txt"), "c", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        folder->GetFiles();
        folder->GetFolders();
        const cFolderPtr sub = folder->Folder(QStringLiteral("sub"));
        sub->GetFiles();
        // Only what is loaded: sub/deeper was never listed.
        QCOMPARE(folder->TagFiles(false, TagRecursive), 2);
        // The recursive untag changed a.txt and sub/b.txt (2); c.txt was never loaded. Nothing
        // stays tagged, and sub's folder list is still unread.
        QVERIFY(!folder->Tagged(true));
        QCOMPARE(sub->CountFolders(), -1);
        // After this call the root reports itself tagged while sub does not, and the recursive
        // query on the root is true.
        folder->setTagged(true, false);
        QVERIFY(folder->Tagged());
        QVERIFY(!sub->Tagged());
        QVERIFY(folder->Tagged(true));

        // Untagging a loaded, empty file list recursively still refreshes the folder.
        sub->GetFolders();
        const cFolderPtr deeper = sub->Folder(QStringLiteral("deeper"));
        QVERIFY(engine.source.remove(QStringLiteral("sub/deeper/c.txt")));
        deeper->GetFiles();
        QCOMPARE(deeper->CountFiles(), 0);
        // deeper now has a loaded, empty file list. Setting TreeSubFoldersLoaded on sub lets
        // deeper enter the update queue (see viewNotifications).
        sub->TreeSubFoldersLoaded = true;
        engine.front.UpdateFolders.clear();
        // Nothing is untagged (0), yet deeper's path is queued.
        QCOMPARE(deeper->TagFiles(false, TagRecursive), 0);
        QVERIFY(engine.front.UpdateFolders.contains(QStringLiteral("r1000\\sub\\deeper")));
    }

    void stateInfo()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // Traced totals: orphan/one.txt has 4 bytes, source only. targetOnly.txt has 2 bytes.
        // newer is 3 bytes on day 2 against 5 bytes on day 1. undefined is 1 against 2 bytes. same
        // is 6 bytes on both sides. ignored.txt is set ignored after listing.
        engine.source.createFile(QStringLiteral("orphan/one.txt"), "1234", day(1));
        engine.target.createFile(QStringLiteral("targetOnly.txt"), "12", day(1));
        engine.source.createFile(QStringLiteral("newer.txt"), "123", day(2));
        engine.target.createFile(QStringLiteral("newer.txt"), "12345", day(1));
        engine.source.createFile(QStringLiteral("undefined.txt"), "1", day(1));
        engine.target.createFile(QStringLiteral("undefined.txt"), "12", day(1));
        engine.source.createFile(QStringLiteral("same.txt"), "123456", day(1));
        engine.target.createFile(QStringLiteral("same.txt"), "123456", day(1));
        engine.source.createFile(QStringLiteral("ignored.txt"), "1", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        folder->File(QStringLiteral("ignored.txt"))->setIgnored(true);

        CFolderState source, target;
        folder->GetStateInfo(source, target, true, false, false);
        // The orphan folder exists only on the source. Its file one.txt is the source's only
        // orphan file (4 bytes), and it sits in an orphan folder. The target's orphan is
        // targetOnly.txt.
        QCOMPARE(source.OrphanFoldersCount, 1);
        QCOMPARE(target.OrphanFoldersCount, 0);
        QCOMPARE(source.OrphanFilesCount, 1);
        QCOMPARE(source.OrphanFilesSize, 4);
        QCOMPARE(source.OrphanFolderFilesCount, 1);
        QCOMPARE(target.OrphanFilesCount, 1);
        QCOMPARE(target.OrphanFolderFilesCount, 0);
        // newer goes to the target and overwrites its 5-byte copy.
        QCOMPARE(target.OverwriteFilesCount, 1);
        QCOMPARE(target.OverwriteFilesSize, 5);
        QCOMPARE(source.SyncFilesCount, 2); // newer and the orphan
        // Source sync is newer (3) plus one.txt (4), 7 bytes.
        QCOMPARE(source.SyncFilesSize, 7);
        QCOMPARE(target.SyncFilesCount, 1);
        // undefined counts once per side, with the target's 2 bytes; same matches with 6 bytes.
        QCOMPARE(source.UndefinedFilesCount, 1);
        QCOMPARE(target.UndefinedFilesSize, 2);
        QCOMPARE(source.MatchingCount, 1);
        QCOMPARE(target.MatchingSize, 6);
        QCOMPARE(source.IgnoredItems, 1);
        QCOMPARE(target.IgnoredItems, 1);
        // Each side counts 4 files, without the ignored one: one, newer, undefined and same on the
        // source; targetOnly, newer, undefined and same on the target.
        QCOMPARE(source.FilesCount, 4);
        QCOMPARE(target.FilesCount, 4);
        // Of the two source sync files, one.txt is created on the target and newer overwrites it.
        QCOMPARE(source.SyncFilesCreateCount(), 1);
        QCOMPARE(source.SyncFilesOverwriteCount(), 1);
        QCOMPARE(target.BackupFilesCount(true, true, true), 2); // overwritten and orphan, once each
        QCOMPARE(source.BackupFilesCount(false, false, true), 1);
        QCOMPARE(source.BackupFilesSize(false, false, true), 4);

        // Only tagged files are orphans to a sync; untagged ones are waiting, not created.
        folder->TagFiles(false, TagRecursive);
        CFolderState taggedSource, taggedTarget;
        folder->GetStateInfo(taggedSource, taggedTarget, true, false, true);
        // With everything untagged and the tagged-only argument true, nothing is an orphan or
        // synced. The two source files wait as untagged sync files, and no target file is
        // overwritten.
        QCOMPARE(taggedSource.OrphanFilesCount, 0);
        QCOMPARE(taggedSource.SyncFilesCount, 0);
        QCOMPARE(taggedSource.UntaggedSyncFilesCount, 2);
        QCOMPARE(taggedTarget.OverwriteFilesCount, 0);

        // Counting with forced listing reaches folders never listed; a cancelled count stops.
        engine.source.createFile(QStringLiteral("orphan/deeper/two.txt"), "22", day(1));
        // A new root over the same sides has no ignore marks and unread lists, so only forced
        // listing (the fourth argument true) reaches orphan/deeper.
        const cRootPtr fresh = engine.root();
        CFolderState forcedSource, forcedTarget;
        fresh->RootFolder->GetStateInfo(forcedSource, forcedTarget, true, true, false);
        // Orphan folders are orphan and orphan/deeper. The 6 files are one, two, newer, undefined,
        // same and ignored.txt, which is no longer ignored.
        QCOMPARE(forcedSource.OrphanFoldersCount, 2);
        QCOMPARE(forcedSource.FilesCount, 6);
        CFolderState cancelled, other;
        // CancelLoad set beforehand makes the count stop before any file is counted.
        cancelled.CancelLoad = true;
        fresh->RootFolder->GetStateInfo(cancelled, other, true, true, false);
        QCOMPARE(cancelled.FilesCount, 0);
    }

    void createAndRename()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // file.txt and folder exist on both sides; there exists only on the target.
        engine.source.createFile(QStringLiteral("file.txt"), "f", day(1));
        engine.target.createFile(QStringLiteral("file.txt"), "f", day(1));
        engine.source.createDir(QStringLiteral("folder"));
        engine.target.createDir(QStringLiteral("folder"));
        engine.target.createDir(QStringLiteral("there"));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);

        // Side 3 creates the folder on both sides, and the new node shows Exists 3.
        QVERIFY(folder->CreateFolder(QStringLiteral("new"), 3));
        QVERIFY(engine.source.exists(QStringLiteral("new")) && engine.target.exists(QStringLiteral("new")));
        QCOMPARE(folder->Folder(QStringLiteral("new"))->Exists, 3);
        // Already there on the target: only the source is created.
        QVERIFY(folder->CreateFolder(QStringLiteral("there"), 3));
        // CreateFolder still returns true when the folder already exists on one side; it creates
        // the other side and the node ends on both.
        QVERIFY(engine.source.exists(QStringLiteral("there")));
        QCOMPARE(folder->Folder(QStringLiteral("there"))->Exists, 3);

        const cFilePtr file = folder->File(QStringLiteral("file.txt"));
        // Renaming on side 1 only splits the pair: the node keeps the target's file.txt (Exists 2)
        // and a new source-only node holds renamed.txt.
        QVERIFY(folder->RenameFile(file, QStringLiteral("renamed.txt"), 1));
        QVERIFY(engine.source.exists(QStringLiteral("renamed.txt")));
        QVERIFY(engine.target.exists(QStringLiteral("file.txt")));
        QCOMPARE(file->Exists(), 2);
        QCOMPARE(folder->File(QStringLiteral("renamed.txt"))->Exists(), 1);

        const cFolderPtr sub = folder->Folder(QStringLiteral("folder"));
        // A case-only rename on both sides replaces the old name: the lookup by old name fails,
        // and the source contains only "Folder".
        QVERIFY(folder->RenameFolder(sub, QStringLiteral("Folder"), 3));
        QVERIFY(!folder->Folder(QStringLiteral("folder")));
        QCOMPARE(folder->Folder(QStringLiteral("Folder"))->Exists, 3);
        QVERIFY(engine.source.exists(QStringLiteral("Folder")) &&
                !engine.source.exists(QStringLiteral("folder")));
    }

    // A side that refuses makes the answer false, with its connection's reason; the other side is
    // served and the tree shows what each location did. (Something stands in the way on the target,
    // which also holds for root.)
    void aRefusingSideMakesTheAnswerFalse()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        for (TestSide *side : {&engine.source, &engine.target}) {
            side->createFile(QStringLiteral("a.txt"), "a", day(1));
            side->createDir(QStringLiteral("d"));
        }
        // Plain files on the target occupy the names "new" and "e", where folders would have to
        // go, and b.txt already exists there, so the target refuses each operation below.
        engine.target.createFile(QStringLiteral("new"), "a file where the folder would go");
        engine.target.createFile(QStringLiteral("b.txt"), "b", day(1));
        engine.target.createFile(QStringLiteral("e"), "a file where the folder would go");
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        // The reason is read and then cleared, so that each check sees only the message of its own
        // refusal.
        const auto refusal = [&] {
            const QString reason = root->TargetPlugin->Properties().LastErrorMessage;
            root->TargetPlugin->Properties().LastErrorMessage.clear();
            return reason;
        };

        // The source side is still served: "new" exists as a source-only folder.
        QVERIFY(!folder->CreateFolder(QStringLiteral("new"), 3));
        QVERIFY(!refusal().isEmpty());
        QCOMPARE(folder->Folder(QStringLiteral("new"))->Exists, 1);

        const cFilePtr a = folder->File(QStringLiteral("a.txt"));
        // The source renames a.txt to b.txt, leaving a on the target only (2) and b.txt on both
        // (3). The target's own b.txt keeps its content.
        QVERIFY(!folder->RenameFile(a, QStringLiteral("b.txt"), 3));
        QVERIFY(!refusal().isEmpty());
        QCOMPARE(a->Exists(), 2);
        QCOMPARE(folder->File(QStringLiteral("b.txt"))->Exists(), 3);
        QCOMPARE(engine.target.readFile(QStringLiteral("b.txt")), QByteArray("b"));

        const cFolderPtr d = folder->Folder(QStringLiteral("d"));
        // d is left only on the target and e only on the source.
        QVERIFY(!folder->RenameFolder(d, QStringLiteral("e"), 3));
        QVERIFY(!refusal().isEmpty());
        QCOMPARE(d->Exists, 2);
        QCOMPARE(folder->Folder(QStringLiteral("e"))->Exists, 1);
    }

    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        // Each row is a name the engine rejects: empty, "." or "..", a path separator of either
        // kind, or a control character.
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("control") << "a\nb";
    }

    void namesAreChecked()
    {
        QFETCH(QString, name);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        engine.source.createFile(QStringLiteral("file.txt"), "f", day(1));
        engine.source.createDir(QStringLiteral("folder"));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        // A listing of the source location, taken to show that no operation touched the disk.
        const QStringList before = engine.source.entries();

        // All three operations reject the name on both sides (side 3), and each logs one error,
        // which gives the 3 messages checked below.
        QVERIFY(!folder->CreateFolder(name, 3));
        QVERIFY(!folder->RenameFile(folder->File(QStringLiteral("file.txt")), name, 3));
        QVERIFY(!folder->RenameFolder(folder->Folder(QStringLiteral("folder")), name, 3));
        QCOMPARE(engine.source.entries(), before);
        QCOMPARE(engine.host.messages(LogErrors).size(), 3);
        QVERIFY(engine.host.messages(LogErrors).constFirst().startsWith(QStringLiteral("Invalid name: '")));
        QCOMPARE(names(folder->Files()), QStringList({"file.txt"}));
    }

    void viewNotifications()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // The file lies in sub, so it appears in the file list only when the root is shown
        // recursively.
        engine.source.createFile(QStringLiteral("sub/a.txt"), "a", day(1));
        const cRootPtr root = engine.root();
        const cFolderPtr folder = root->RootFolder;
        ModelEngine::list(folder);
        const cFolderPtr sub = folder->Folder(QStringLiteral("sub"));
        const cFilePtr file = sub->File(QStringLiteral("a.txt"));

        // Files are reported only where the file list shows them.
        engine.host.files.clear();
        // With nothing displayed, changing the tag reports nothing. Recursive display alone,
        // without a displayed folder, still reports nothing.
        file->setTagged(false);
        QVERIFY(engine.host.files.isEmpty());
        engine.front.DisplayIsRecursive = true;
        file->setTagged(true);
        QVERIFY(engine.host.files.isEmpty());
        // With the root displayed recursively, the file in sub is reported to the host.
        engine.front.DisplayedFolder = folder;
        file->setTagged(false);
        QCOMPARE(engine.host.files, QList<cFile *>({file.get()}));
        // Shown non-recursively, the root's list no longer includes the file, so no second report
        // is added.
        engine.front.DisplayIsRecursive = false;
        file->setTagged(true);
        QCOMPARE(engine.host.files.size(), 1);

        // Folders below one whose subfolders the tree didn't load are not queued.
        engine.front.UpdateFolders.clear();
        // The root's tree subfolders are not loaded, so sub is not queued.
        engine.front.AddUpdateFolder(sub.get());
        QVERIFY(engine.front.UpdateFolders.isEmpty());
        folder->TreeSubFoldersLoaded = true;
        engine.front.AddUpdateFolder(sub.get());
        // Added twice, sub appears once, under its path key.
        engine.front.AddUpdateFolder(sub.get());
        QCOMPARE(engine.front.UpdateFolders.keys(), QStringList({"r1000\\sub"}));

        // Nothing of a root that isn't shown.
        const cRootPtr hidden = engine.root(RootVirtual);
        // The folder is made to exist on both sides, so only the root's kind keeps it out of the
        // queue.
        hidden->RootFolder->Exists = 3;
        engine.front.AddUpdateFolder(hidden->RootFolder.get());
        QCOMPARE(engine.front.UpdateFolders.count(), 1);
    }
};

ZALTOR_TEST_MAIN(TestCompareTree)
#include "tst_comparetree.moc"
