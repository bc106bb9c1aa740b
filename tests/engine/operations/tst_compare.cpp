/*
 * Exercises the engine's compare operation: the listing of the two sides into one tree, and the
 * byte-by-byte binary compare of file pairs. Each test builds a CompareRun over a ModelEngine,
 * writes files with fixed dates onto the source and target sides, builds the root, then passes a
 * task over folders or files with option flags to CompareSelection or CompareSelectionBinary.
 * Results are read back from the task's state and error fields, the compare's counters and status,
 * the nodes' Exists and copy direction, and the host's logged lines. Files written before root()
 * or a listing are seen by the tree, while several tests change the disk afterwards so that only
 * the compare's own reads can notice.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/CFolderState.h"
#include "contract/cFileStream.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/support/BytesRead.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace zaltor;
using zaltor::test::pattern;
using namespace zaltor::test;

namespace {

// The process's open file descriptors.
qsizetype openFiles()
{
    // Counts the entries under /proc/self/fd, which Linux provides. Reading that directory may
    // hold a descriptor of its own, but both calls in a test count the same way, so only the
    // difference between them means anything.
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
        .size();
}

// Bundles one engine with its compare object and the root a test builds; root stays empty until
// the test assigns it.
struct CompareRun
{
    // The compare is fetched from the front object rather than constructed here, so later calls of
    // of() for this front return this same pointer, as progressIsTheEngines checks.
    CompareRun() { compare = &cCompareInterface::of(engine.front); }

    // Builds a compare task over the given nodes with exact key matching; options takes
    // CompareOptions flags such as CompareRecursive, CompareBinary, CompareBinaryIgnoreDate,
    // CompareUpdate or CompareRecompare.
    cJobTaskPtr task(const QList<cFolderPtr> &folders, const QList<cFilePtr> &files, qint32 options)
    {
        cFolder::FolderList folderList(KeyCompare::Exact);
        for (const cFolderPtr &folder : folders)
            folderList.add(folder);
        cFolder::FileList fileList(KeyCompare::Exact);
        for (const cFilePtr &file : files)
            fileList.add(file);
        const cJobTaskPtr task = cJobTask::GetNewTask(engine.front, TaskCompare, &folderList, &fileList);
        task->CompareOptions = options;
        // With errors ignored, a failed read is recorded on the task in ErrorID and ErrorMessage
        // and the run carries on without asking the host, which pairThatFailsToOpen relies on.
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        return task;
    }

    ModelEngine engine;
    // Raw pointer, not deleted by CompareRun.
    cCompareInterface *compare = nullptr;
    // Declared last, so it is destroyed first: the tree's nodes are released while the engine that
    // made them still exists.
    cRootPtr root;
};

} // namespace

class tst_compare : public QObject
{
    Q_OBJECT

private slots:
    void progressIsTheEngines();
    void listsBothSides();
    void binaryPair_data();
    void binaryPair();
    void binaryCandidates();
    void filterTakesFoldersOfOneKind_data();
    void filterTakesFoldersOfOneKind();
    void listsAgain_data();
    void listsAgain();
    void canceled_data();
    void canceled();
    void binaryInsideACompare();
    void pairThatFailsToOpen();
    void speedLimitHoldsTheReadAhead();
};

void tst_compare::progressIsTheEngines()
{
    // The engine's one compare is made when first asked for and shows the engine's progress
    // record, which the listing of the tree writes whether a compare runs or not.
    CompareRun run;
    QCOMPARE(&cCompareInterface::of(run.engine.front), run.compare);
    QCOMPARE(run.compare->Progress, &run.engine.front.Progress);
    run.engine.source.createFile(QStringLiteral("a.txt"), "a", day(1));
    run.engine.target.createFile(QStringLiteral("b.txt"), "b", day(1));
    run.root = run.engine.root();
    // Listing alone, with no compare task, fills the front's progress record: one record per side,
    // so two files here.
    run.root->RootFolder->GetFiles();
    QCOMPARE(run.engine.front.Progress.FilesCount, qint64(2));
}

void tst_compare::listsBothSides()
{
    CompareRun run;
    QVERIFY(run.engine.loaded);
    run.engine.source.createFile(QStringLiteral("a.txt"), "same", day(1));
    run.engine.target.createFile(QStringLiteral("a.txt"), "same", day(1));
    run.engine.source.createFile(QStringLiteral("deep/new.txt"), "n", day(2));
    run.engine.target.createFile(QStringLiteral("deep/old/gone.txt"), "g", day(2));
    run.root = run.engine.root();
    // Recursive, so deep and deep/old are listed as well as the root folder.
    const cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive);
    run.compare->CompareSelection(task);

    QCOMPARE(task->State, qint32(TaskCompleted));
    // Four side records: a.txt on each side, new.txt on the source and gone.txt on the target.
    QCOMPARE(run.compare->Progress->FilesCount, qint64(4));
    const cFolderPtr deep = run.root->RootFolder->Folder(QStringLiteral("deep"));
    QVERIFY(deep);
    QCOMPARE(deep->CountFiles(), 1);
    // Exists is a side mask: 1 source only, 2 target only, 3 both, as the checks of old and a.txt
    // show.
    QCOMPARE(deep->File(QStringLiteral("new.txt"))->Exists(), 1);
    cFolderPtr old = deep->Folder(QStringLiteral("old"));
    QCOMPARE(old->Exists, 2);
    QCOMPARE(old->CountFiles(), 1);
    QCOMPARE(run.root->RootFolder->File(QStringLiteral("a.txt"))->Exists(), 3);
    // new.txt and gone.txt each exist on one side only, so at least one side's folder state must
    // count orphans.
    QVERIFY(run.compare->SourceFolderState->OrphanFilesCount +
                run.compare->TargetFolderState->OrphanFilesCount >
            0);
    QVERIFY(
        !run.engine.host.messages(LogEvents).filter(QStringLiteral("Compare completed. 4 files")).isEmpty());

    // The folder shown as current never outlives the tree.
    QVERIFY(!run.compare->Progress->CurrentFolder.get());
    // A raw pointer is accepted and read back as the same folder, yet the record must not keep it
    // alive, as the steps below prove.
    run.compare->Progress->CurrentFolder = old.get();
    QCOMPARE(run.compare->Progress->CurrentFolder.get(), old);
    const std::weak_ptr<cFolder> watch = old;
    // The test's own strong reference goes first; otherwise old would outlive Dispose and watch
    // could never expire.
    old.reset();
    deep->Dispose();
    QVERIFY(watch.expired());
    // Once the folder is gone the progress record reads empty instead of holding a dangling
    // pointer.
    QVERIFY(!run.compare->Progress->CurrentFolder.get());
}

void tst_compare::binaryPair_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<int>("targetSize");
    // 0 identical, else the 1-based offset logged.
    QTest::addColumn<int>("position");

    QTest::newRow("both empty") << 0 << QList<int>() << 0 << 0;
    QTest::newRow("identical, several blocks") << 1300 << QList<int>() << 1300 << 0;
    // Flipping byte 0 makes offset 0 the first difference, logged 1-based as 1.
    QTest::newRow("first byte") << 1300 << QList<int>{0} << 1300 << 1;
    // Offsets 1250 and 1299 both change, near the end of a 1300-byte file; only the first is
    // logged, 1-based, as 1251.
    QTest::newRow("last short block") << 1300 << QList<int>{1250, 1299} << 1300 << 1251;
    // Offsets 511 and 512 lie on either side of the 512-byte source buffer; the first, 511, is
    // logged as 512.
    QTest::newRow("across a block boundary") << 1300 << QList<int>{511, 512} << 1300 << 512;
    // Position -1 marks a difference with no offset to check: the expected line is built with
    // qMax(-1, 0), so "position: 0" is looked for.
    QTest::newRow("sizes differ on disk") << 1300 << QList<int>() << 1200 << -1;
}

void tst_compare::binaryPair()
{
    QFETCH(int, size);
    QFETCH(QList<int>, changed);
    QFETCH(int, targetSize);
    QFETCH(int, position);

    CompareRun run;
    QVERIFY(run.engine.loaded);
    const QByteArray data = pattern(size);
    QByteArray other = data;
    // Each chosen byte is replaced by its complement, and x and ~x always differ, so every listed
    // offset really differs.
    for (const int at : changed)
        other[at] = char(~other[at]);
    run.engine.source.createFile(QStringLiteral("f.bin"), data, day(1));
    run.engine.target.createFile(QStringLiteral("f.bin"), other, day(1));
    run.root = run.engine.root();
    // Buffers are set per side once the root exists and before the compare runs, with a different
    // size on each side.
    run.root->SourcePlugin->Properties().BufferSize = 512;
    run.root->TargetPlugin->Properties().BufferSize = 4096;
    // Listing now makes the pair known with equal size and date on both sides, so it is a binary
    // candidate (Exists 3).
    ModelEngine::list(run.root->RootFolder);
    const cFilePtr file = run.root->RootFolder->File(QStringLiteral("f.bin"));
    QCOMPARE(file->Exists(), 3);
    // The file changes after the tree saw it equal: only the streams know.
    if (targetSize != size)
        run.engine.target.createFile(QStringLiteral("f.bin"), other.left(targetSize), day(1));

    const cJobTaskPtr task = run.task({}, {file}, 0);
    const qsizetype openBefore = openFiles();
    run.compare->CompareSelectionBinary(task);
    QCOMPARE(openFiles(), openBefore); // whatever the outcome, both files were closed
    QCOMPARE(task->State, qint32(TaskCompleted));
    QCOMPARE(run.compare->BinaryFilesCount, qint64(1));
    QCOMPARE(run.compare->BinaryDifferenciesCount, qint64(position ? 1 : 0));
    // A found difference leaves the direction undefined; an equal pair gets DirectionNone.
    QCOMPARE(file->CopyDirection(), position ? qint32(DirectionUndefined) : qint32(DirectionNone));
    QCOMPARE(run.compare->Status->FullCount, 1.0);
    const QStringList found = run.engine.host.messages(LogEvents).filter(QStringLiteral("Binary difference"));
    if (position) {
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.constFirst().startsWith(
                     QStringLiteral("Binary difference found at position: %1 in ").arg(qMax(position, 0))),
                 qPrintable(found.constFirst()));
        QVERIFY2(found.constFirst().endsWith(QStringLiteral("f.bin")), qPrintable(found.constFirst()));
    } else {
        QVERIFY(found.isEmpty());
    }
    // FilesSize follows the size the tree listed, so the shortened row still expects 1300.
    QCOMPARE(run.compare->FilesSize, double(size));
}

void tst_compare::binaryCandidates()
{
    CompareRun run;
    QVERIFY(run.engine.loaded);
    // Four pairs: same.txt equal in size and date but not in bytes, dated.txt differing in date,
    // sized.txt in size, and sub/inner.txt like same.txt but one folder down.
    run.engine.source.createFile(QStringLiteral("same.txt"), "abc", day(1));
    run.engine.target.createFile(QStringLiteral("same.txt"), "abd", day(1));
    run.engine.source.createFile(QStringLiteral("dated.txt"), "abc", day(1));
    run.engine.target.createFile(QStringLiteral("dated.txt"), "abd", day(2));
    run.engine.source.createFile(QStringLiteral("sized.txt"), "abc", day(1));
    run.engine.target.createFile(QStringLiteral("sized.txt"), "abcd", day(1));
    run.engine.source.createFile(QStringLiteral("sub/inner.txt"), "x", day(1));
    run.engine.target.createFile(QStringLiteral("sub/inner.txt"), "y", day(1));
    run.root = run.engine.root();
    ModelEngine::list(run.root->RootFolder);
    const cFilePtr dated = run.root->RootFolder->File(QStringLiteral("dated.txt"));
    const qint32 datedDirection = dated->CopyDirection();
    // The differing dates give dated.txt a direction already at listing time, which the later
    // binary run must keep.
    QVERIFY(datedDirection != DirectionNone);

    // Without recursion only the selected files; the settings run reads nothing.
    QList<cFilePtr> files;
    // The root folder's own files: same.txt, dated.txt and sized.txt.
    for (const cFilePtr &file : run.root->RootFolder->Files())
        files.append(file);
    cJobTaskPtr task = run.task({run.root->RootFolder}, files, 0);
    run.compare->CompareSelectionBinary(task, true);
    // Only same.txt matches in both size and date, so the settings run counts one candidate and
    // leaves the task Initialized.
    QCOMPARE(run.compare->Status->FullCount, 1.0);
    QCOMPARE(task->State, qint32(TaskInitialized));
    run.compare->CompareSelectionBinary(task);
    // Only same.txt is read: sized.txt differs in size, dated.txt in date, and sub is not entered
    // without recursion.
    QCOMPARE(run.compare->BinaryFilesCount, qint64(1));

    // Ignoring dates takes the dated pair as well, and recursion the loaded folder below; a pair
    // found different keeps a direction it had.
    task = run.task({run.root->RootFolder}, {}, CompareRecursive | CompareBinaryIgnoreDate);
    run.compare->CompareSelectionBinary(task);
    // same.txt, dated.txt and sub/inner.txt; sized.txt stays out because its sizes differ even
    // when dates are ignored, and all three taken have different bytes.
    QCOMPARE(run.compare->BinaryFilesCount, qint64(3));
    QCOMPARE(run.compare->BinaryDifferenciesCount, qint64(3));
    QCOMPARE(dated->CopyDirection(), datedDirection);
    const QStringList alerts = run.engine.host.messages(LogAlerts);
    QVERIFY(!alerts.filter(QStringLiteral("3 files with binary differencies found.")).isEmpty());
}

void tst_compare::filterTakesFoldersOfOneKind_data()
{
    QTest::addColumn<qint32>("filter");
    QTest::addColumn<QStringList>("listed");
    // The filter values match the Exists mask: 1 source only, 2 target only, 3 both, and 0 takes
    // every folder.
    QTest::newRow("every folder") << 0 << QStringList{"both", "source", "target"};
    QTest::newRow("on the source only") << 1 << QStringList{"source"};
    QTest::newRow("on the target only") << 2 << QStringList{"target"};
    QTest::newRow("on both sides") << 3 << QStringList{"both"};
}

void tst_compare::filterTakesFoldersOfOneKind()
{
    QFETCH(qint32, filter);
    CompareRun run;
    QVERIFY(run.engine.loaded);
    run.engine.source.createFile(QStringLiteral("both/a.txt"), "a", day(1));
    run.engine.target.createFile(QStringLiteral("both/a.txt"), "a", day(1));
    run.engine.source.createFile(QStringLiteral("source/s.txt"), "s", day(1));
    run.engine.target.createFile(QStringLiteral("target/t.txt"), "t", day(1));
    run.root = run.engine.root();
    const cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive);
    task->CompareFilter = filter;
    run.compare->CompareSelection(task);
    QCOMPARE(task->State, qint32(TaskCompleted));
    QStringList listed;
    for (const cFolderPtr &folder : run.root->RootFolder->Folders())
        if (folder->CountFiles() != -1)
            listed.append(folder->Name);
    listed.sort();
    QTEST(listed, "listed");
}

// An update reads the sides again into the nodes it has; a recompare makes the lists anew. Both
// show what changed on the disk since.
void tst_compare::listsAgain_data()
{
    QTest::addColumn<qint32>("option");
    QTest::newRow("update") << qint32(CompareUpdate);
    QTest::newRow("recompare") << qint32(CompareRecompare);
}

void tst_compare::listsAgain()
{
    QFETCH(qint32, option);
    CompareRun run;
    QVERIFY(run.engine.loaded);
    for (TestSide *side : {&run.engine.source, &run.engine.target}) {
        side->createFile(QStringLiteral("kept.txt"), "k", day(1));
        side->createFile(QStringLiteral("d/changed.txt"), "c", day(1));
        side->createFile(QStringLiteral("d/gone.txt"), "g", day(1));
    }
    run.root = run.engine.root();
    run.compare->CompareSelection(run.task({run.root->RootFolder}, {}, CompareRecursive));
    const cFilePtr kept = run.root->RootFolder->File(QStringLiteral("kept.txt"));
    // After the first compare, identical files carry no direction.
    QCOMPARE(kept->CopyDirection(), qint32(DirectionNone));

    // changed.txt grows to 7 bytes with a later date on the source only, so the second pass must
    // pick up the newer source.
    QVERIFY(run.engine.source.createFile(QStringLiteral("d/changed.txt"), "changed", day(2)));
    QVERIFY(run.engine.target.remove(QStringLiteral("d/gone.txt")));
    QVERIFY(run.engine.source.createFile(QStringLiteral("d/new.txt"), "n", day(1)));
    const cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive | option);
    run.compare->CompareSelection(task);
    QCOMPARE(task->State, qint32(TaskCompleted));
    const cFolderPtr d = run.root->RootFolder->Folder(QStringLiteral("d"));
    QCOMPARE(d->File(QStringLiteral("changed.txt"))->SourceSize, 7);
    // day(2) on the source against day(1) on the target makes the source newer, hence source to
    // target.
    QCOMPARE(d->File(QStringLiteral("changed.txt"))->CopyDirection(), qint32(DirectionSourceToTarget));
    // gone.txt was removed from the target, so only its source side remains (Exists 1).
    QCOMPARE(d->File(QStringLiteral("gone.txt"))->Exists(), 1);
    QCOMPARE(d->File(QStringLiteral("new.txt"))->Exists(), 1);
    // An update keeps the nodes it had; a recompare made new ones.
    QCOMPARE(run.root->RootFolder->File(QStringLiteral("kept.txt")) == kept, option == CompareUpdate);
    // The records both sides listed: kept.txt twice, three source files and one target file in d.
    QCOMPARE(run.compare->Progress->FilesCount, qint64(6));
}

// Cancelled from the window's handler: the state, the canceled line, and no direction changed by
// a pair compared only in part.
void tst_compare::canceled_data()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("compare") << false;
    QTest::newRow("binary compare") << true;
}

void tst_compare::canceled()
{
    QFETCH(bool, binary);
    CompareRun run;
    QVERIFY(run.engine.loaded);
    // A 5000-byte pair that differs only in its last byte, plus folder b with a file on the source
    // only.
    run.engine.source.createFile(QStringLiteral("a/f.bin"), pattern(5000), day(1));
    QByteArray other = pattern(5000);
    other[4999] = char(~other[4999]);
    run.engine.target.createFile(QStringLiteral("a/f.bin"), other, day(1));
    run.engine.source.createFile(QStringLiteral("b/g.txt"), "g", day(1));
    run.root = run.engine.root();
    run.root->SourcePlugin->Properties().BufferSize = 512;
    run.compare->UpdateInterval = -1; // a progress signal at every step
    cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive);
    if (binary) {
        // In the binary case a full compare first lists the tree, so the pair exists and has a
        // direction to watch. The handler is then connected for a fresh task; the lambda captures
        // task by reference, so it cancels whichever task the variable holds.
        run.compare->CompareSelection(task);
        task = run.task({run.root->RootFolder}, {}, CompareRecursive);
        QObject::connect(run.compare, &cCompareInterface::OnCompareFileBinary, run.compare,
                         [&task](cFileStream *) { task->State = TaskCanceled; });
    } else {
        QObject::connect(run.compare, &cCompareInterface::OnUpdate, run.compare,
                         [&task] { task->State = TaskCanceled; });
    }
    // The pair is looked up only in the binary case, because the plain compare has not listed
    // folder a yet.
    const cFilePtr pair = binary ? run.root->RootFolder->Folder(QStringLiteral("a"))->File(QStringLiteral("f.bin"))
                                 : nullptr;
    const qint32 direction = pair ? pair->CopyDirection() : 0;
    binary ? run.compare->CompareSelectionBinary(task) : run.compare->CompareSelection(task);

    QCOMPARE(task->State, qint32(TaskCanceled));
    const QString line = binary ? QStringLiteral("Binary compare canceled.") : QStringLiteral("Compare canceled.");
    QVERIFY2(run.engine.host.messages(LogAlerts).contains(line), qPrintable(run.engine.host.messages().join(u'\n')));
    if (binary) {
        // No difference is counted, so the pair keeps the direction the full compare gave it.
        QCOMPARE(pair->CopyDirection(), direction);
        QCOMPARE(run.compare->BinaryDifferenciesCount, qint64(0));
    } else {
        // The walk stopped at its first step: the folders below were never listed.
        QCOMPARE(run.root->RootFolder->Folder(QStringLiteral("b"))->CountFiles(), -1);
    }
}

void tst_compare::binaryInsideACompare()
{
    // The files counted are those the compare listed, not the pairs compared byte by byte.
    CompareRun run;
    QVERIFY(run.engine.loaded);
    run.engine.source.createFile(QStringLiteral("same.txt"), "abc", day(1));
    run.engine.target.createFile(QStringLiteral("same.txt"), "abd", day(1));
    run.engine.source.createFile(QStringLiteral("only.txt"), "o", day(1));
    run.root = run.engine.root();
    const cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive | CompareBinary);
    run.compare->CompareSelection(task);
    QCOMPARE(task->State, qint32(TaskCompleted));
    // Three records: same.txt on both sides and only.txt on the source. Only same.txt is a binary
    // candidate, and its bytes differ.
    QCOMPARE(run.compare->Progress->FilesCount, qint64(3));
    QCOMPARE(run.compare->BinaryFilesCount, qint64(1));
    QCOMPARE(run.compare->BinaryDifferenciesCount, qint64(1));
    QVERIFY(!run.engine.host.messages(LogEvents).filter(QStringLiteral("Compare completed. 3 files")).isEmpty());
}

void tst_compare::pairThatFailsToOpen()
{
    // A file removed after the listing: the error is raised, the pair still counts, and its
    // direction stays.
    CompareRun run;
    QVERIFY(run.engine.loaded);
    for (TestSide *side : {&run.engine.source, &run.engine.target}) {
        side->createFile(QStringLiteral("a.txt"), "same", day(1));
        side->createFile(QStringLiteral("b.txt"), "same", day(1));
    }
    run.root = run.engine.root();
    // Listed while a.txt exists on both sides; the target copy is removed afterwards, so the tree
    // still offers the pair for comparison.
    ModelEngine::list(run.root->RootFolder);
    const cFilePtr a = run.root->RootFolder->File(QStringLiteral("a.txt"));
    QVERIFY(run.engine.target.remove(QStringLiteral("a.txt")));
    const cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive);
    run.compare->CompareSelectionBinary(task);
    QCOMPARE(task->State, qint32(TaskCompleted));
    QVERIFY(task->ErrorID > 0);
    QVERIFY(!task->ErrorMessage.isEmpty());
    // Both pairs count although a.txt failed to open; b.txt is equal, so no difference is found.
    QCOMPARE(run.compare->BinaryFilesCount, qint64(2));
    QCOMPARE(run.compare->BinaryDifferenciesCount, qint64(0));
    QCOMPARE(a->CopyDirection(), qint32(DirectionNone));
    QVERIFY(!run.engine.host.messages(LogAlerts).filter(QStringLiteral("Errors were encountered.")).isEmpty());
}

void tst_compare::speedLimitHoldsTheReadAhead()
{
    // Files the location could read ahead, compared under a limit of 1,000 KB/s: when the limit
    // first holds the compare back, no more than about a block of each side has been read, not
    // whole files ahead of it.
    FakeClock clock(1000, 1);
    // Declared before run, so it is destroyed after it, and the engine's pointer to it set below
    // stays valid for the engine's whole life.
    CompareRun run;
    QVERIFY(run.engine.loaded);
    if (bytesRead() < 0)
        QSKIP("The system does not count the bytes a process reads");
    run.engine.front.Clock = &clock;
    // Eight equal 1 MiB pairs, 8 MiB in all that the location could read ahead.
    const QByteArray data = pattern(1024 * 1024);
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        QVERIFY(run.engine.source.createFile(name, data, day(1)));
        QVERIFY(run.engine.target.createFile(name, data, day(1)));
    }
    run.root = run.engine.root();
    ModelEngine::list(run.root->RootFolder);
    run.engine.project->SpeedLimit = 1000;
    run.engine.project->SpeedLimitEnabled = true;
    const cJobTaskPtr task = run.task({run.root->RootFolder}, {}, CompareRecursive);
    const qint64 before = bytesRead();
    qint64 atFirstWait = -1;
    // The first wait records the bytes read since the start and cancels the task; later waits
    // return at once, so the figure stays the one taken at the first hold.
    clock.duringWait = [&] {
        if (atFirstWait >= 0)
            return;
        atFirstWait = bytesRead() - before;
        task->State = TaskCanceled;
    };

    run.compare->CompareSelectionBinary(task);
    QCOMPARE(run.compare->Status->SpeedLimit, qint64(1024));
    QVERIFY(atFirstWait > 0);
    // The bound is half a file, 524288 bytes: well above a block from each side, far below the 8
    // MiB on disk.
    QVERIFY2(atFirstWait < 512 * 1024, qPrintable(QString::number(atFirstWait)));
}

ZALTOR_TEST_MAIN(tst_compare)
#include "tst_compare.moc"
