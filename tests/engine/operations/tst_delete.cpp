/*
 * Tests deleting a chosen set of compared files and folders from the source side, the target side
 * or both, through a cDeleteInterface working on a ModelEngine fixture. Each test builds a fresh
 * DeleteRun, fills its Files and Folders lists from the compared tree, sets Direction and
 * sometimes Options, and calls Delete. bySide also calls Initialize first to check the per-side
 * counts. Results are checked on disk through the engine's sides, in the tree's Exists flags, in
 * the CurrentItem values recorded on each OnUpdate, and in the error log.
 */
#include "tests/support/ModelEngine.h"

#include "engine/operations/cDeleteInterface.h"
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QStandardPaths>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Two sides that both hold "both.txt" and "sub/inner.txt", a file only on the source and one
// only on the target, compared into a tree.
struct DeleteRun
{
    DeleteRun()
    {
        for (TestSide *side : {&engine.source, &engine.target}) {
            side->createFile(QStringLiteral("both.txt"), "x", day(1));
            side->createFile(QStringLiteral("sub/inner.txt"), "y", day(1));
        }
        engine.source.createFile(QStringLiteral("src.txt"), "s", day(1));
        engine.target.createFile(QStringLiteral("tgt.txt"), "t", day(1));
        // The files are created before root() and list(), so the listed tree holds every path;
        // addFile and addFolder depend on that tree.
        root = engine.root();
        ModelEngine::list(root->RootFolder);
        // The remover works through the engine's front interface, and both of its lists use exact
        // key comparison.
        remover.Interface = &engine.front;
        remover.Files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        remover.Folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        // Each OnUpdate appends the remover's CurrentItem, so updates records the order of
        // deletions and the final empty item.
        QObject::connect(&remover, &cDeleteInterface::OnUpdate, &remover,
                         [this] { updates.append(remover.CurrentItem); });
    }

    // Names are looked up in the top folder of the listed tree, so only top-level entries can be
    // added.
    void addFile(const QString &name) { remover.Files->add(root->RootFolder->File(name)); }
    void addFolder(const QString &name) { remover.Folders->add(root->RootFolder->Folder(name)); }

    ModelEngine engine;
    cRootPtr root;
    cDeleteInterface remover;
    QStringList updates;
};

} // namespace

class tst_delete : public QObject
{
    Q_OBJECT

private slots:
    void bySide_data();
    void bySide();
    void toTrash();
    void cancelLeavesFolders();
    void failureIsLogged();
};

// Direction is a side mask: 1 source, 2 target, 3 both. Of the three files and one folder queued
// in bySide, each side holds three (both.txt, sub and its own single file), so a side in the mask
// counts 3 and is left with no top entry.
void tst_delete::bySide_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("sourceCount");
    QTest::addColumn<int>("targetCount");
    QTest::addColumn<QStringList>("sourceLeft");
    QTest::addColumn<QStringList>("targetLeft");

    const QStringList sourceAll{QStringLiteral("both.txt"), QStringLiteral("src.txt"), QStringLiteral("sub")};
    const QStringList targetAll{QStringLiteral("both.txt"), QStringLiteral("sub"), QStringLiteral("tgt.txt")};
    QTest::newRow("no side") << 0 << 0 << 0 << sourceAll << targetAll;
    QTest::newRow("source") << 1 << 3 << 0 << QStringList() << targetAll;
    QTest::newRow("target") << 2 << 0 << 3 << sourceAll << QStringList();
    QTest::newRow("both") << 3 << 3 << 3 << QStringList() << QStringList();
}

void tst_delete::bySide()
{
    QFETCH(int, direction);
    QFETCH(int, sourceCount);
    QFETCH(int, targetCount);
    QFETCH(QStringList, sourceLeft);
    QFETCH(QStringList, targetLeft);

    DeleteRun run;
    QVERIFY(run.engine.loaded);
    run.addFile(QStringLiteral("both.txt"));
    run.addFile(QStringLiteral("src.txt"));
    run.addFile(QStringLiteral("tgt.txt"));
    run.addFolder(QStringLiteral("sub"));
    // Kept to check afterwards which sides the tree entries still have.
    const cFilePtr both = run.remover.Files->item(1);
    const cFolderPtr sub = run.remover.Folders->item(1);

    run.remover.Direction = direction;
    // Initialize fills SourceCount and TargetCount before Delete runs.
    run.remover.Initialize();
    QCOMPARE(run.remover.SourceCount, qint64(sourceCount));
    QCOMPARE(run.remover.TargetCount, qint64(targetCount));

    run.remover.Delete();
    // Each item counts once per side it is deleted from; for example, "both" gives 3 + 3 = 6.
    QCOMPARE(run.remover.ItemsDeleted, qint64(sourceCount + targetCount));
    QCOMPARE(run.engine.source.entries(), sourceLeft);
    QCOMPARE(run.engine.target.entries(), targetLeft);
    // One update per deletion, then one with no item.
    QCOMPARE(run.updates.size(), sourceCount + targetCount + 1);
    QVERIFY(run.updates.constLast().isEmpty());
    // With no side in the mask there are no deletions and only the empty update; otherwise the
    // first recorded item is both.txt, the first file added.
    if (sourceCount + targetCount)
        QVERIFY2(run.updates.constFirst().endsWith(QStringLiteral("both.txt")),
                 qPrintable(run.updates.constFirst()));
    // The tree keeps only the sides not deleted.
    QCOMPARE(both->Exists(), 3 & ~direction);
    QCOMPARE(sub->Exists, 3 & ~direction);
    QVERIFY(run.engine.host.messages(LogErrors).isEmpty());
}

void tst_delete::toTrash()
{
    DeleteRun run;
    QVERIFY(run.engine.loaded);
    run.addFile(QStringLiteral("src.txt"));
    run.addFolder(QStringLiteral("sub"));
    run.remover.Direction = 1;
    // DeleteToBin sends the deleted items to the trash rather than removing them outright.
    run.remover.Options = DeleteToBin;
    run.remover.Initialize();
    run.remover.Delete();
    QCOMPARE(run.remover.ItemsDeleted, qint64(2));
    QCOMPARE(run.engine.source.entries(), QStringList{QStringLiteral("both.txt")});

    // Both are in the trash of the test's own home, with their contents.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash/files");
    QStringList trashed;
    // Walks the trash recursively and keeps paths relative to it, sorted, so the check does not
    // depend on iteration order.
    QDirIterator it(trash, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        trashed.append(QDir(trash).relativeFilePath(it.next()));
    trashed.sort();
    QCOMPARE(trashed, (QStringList{QStringLiteral("src.txt"), QStringLiteral("sub"),
                                   QStringLiteral("sub/inner.txt")}));
}

void tst_delete::cancelLeavesFolders()
{
    DeleteRun run;
    QVERIFY(run.engine.loaded);
    run.addFile(QStringLiteral("both.txt"));
    run.addFile(QStringLiteral("src.txt"));
    run.addFolder(QStringLiteral("sub"));
    // Sets Canceled on the first update, which follows the first deletion.
    QObject::connect(&run.remover, &cDeleteInterface::OnUpdate, &run.remover,
                     [&run] { run.remover.Canceled = true; });
    run.remover.Direction = 3;
    run.remover.Delete();
    // The first file goes on both sides; the rest stays.
    QCOMPARE(run.remover.ItemsDeleted, qint64(2));
    QVERIFY(!run.engine.source.exists(QStringLiteral("both.txt")));
    QVERIFY(!run.engine.target.exists(QStringLiteral("both.txt")));
    QVERIFY(run.engine.source.exists(QStringLiteral("src.txt")));
    QVERIFY(run.engine.source.exists(QStringLiteral("sub/inner.txt")));
    QVERIFY(run.engine.target.exists(QStringLiteral("sub/inner.txt")));
    QVERIFY(run.updates.constLast().isEmpty());
}

void tst_delete::failureIsLogged()
{
    DeleteRun run;
    QVERIFY(run.engine.loaded);
    // Files is empty and Folders is null; Delete then deletes nothing, sends only the final empty
    // update and logs exactly one error.
    run.remover.Folders.reset();
    run.remover.Direction = 3;
    run.remover.Delete();
    QCOMPARE(run.remover.ItemsDeleted, qint64(0));
    QCOMPARE(run.updates, QStringList{QString()});
    const QStringList errors = run.engine.host.messages(LogErrors);
    QCOMPARE(errors.filter(QStringLiteral("An error occured during deletion: ")).size(), 1);
}

ZALTOR_TEST_MAIN(tst_delete)
#include "tst_delete.moc"
