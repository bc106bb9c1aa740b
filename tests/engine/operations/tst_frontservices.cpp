#include "tests/support/ModelEngine.h"

#include "engine/model/cSelection.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A listed root whose files a.txt, b.txt and docs/d.txt are on both sides, the source copies newer,
// and c.txt on the source only.
struct Tree
{
    Tree()
    {
        engine.source.createFile(QStringLiteral("a.txt"), "a", day(5));
        engine.target.createFile(QStringLiteral("a.txt"), "a", day(2));
        engine.source.createFile(QStringLiteral("b.txt"), "b", day(5));
        engine.target.createFile(QStringLiteral("b.txt"), "b", day(2));
        engine.source.createFile(QStringLiteral("c.txt"), "c", day(5));
        engine.source.createFile(QStringLiteral("docs/d.txt"), "d", day(5));
        engine.target.createFile(QStringLiteral("docs/d.txt"), "d", day(2));
        root = engine.root();
        ModelEngine::list(root->RootFolder);
    }

    cFilePtr file(const QString &name) const { return root->RootFolder->File(name); }
    cFolderPtr docs() const { return root->RootFolder->Folder(QStringLiteral("docs")); }

    cJobTaskPtr task(qint32 type, const QList<cFolderPtr> &folders, const QList<cFilePtr> &files)
    {
        cFolder::FolderList folderList(KeyCompare::Exact);
        for (const cFolderPtr &folder : folders)
            folderList.add(folder);
        cFolder::FileList fileList(KeyCompare::Exact);
        for (const cFilePtr &file : files)
            fileList.add(file);
        return cJobTask::GetNewTask(engine.front, type, &folderList, &fileList);
    }

    ModelEngine engine;
    cRootPtr root;
};

} // namespace

class TestFrontServices : public QObject
{
    Q_OBJECT

private slots:
    void changeCopyDirection()
    {
        Tree tree;
        QVERIFY(tree.engine.loaded);
        QCOMPARE(tree.file(QStringLiteral("a.txt"))->CopyDirection(), qint32(DirectionSourceToTarget));
        const cJobTaskPtr task =
            tree.task(TaskChangeSync, {tree.docs()},
                      {tree.file(QStringLiteral("a.txt")), tree.file(QStringLiteral("c.txt"))});
        task->TaggingOptions = TagTargetToSource | TagFilesDifferent | TagRecursive;

        // a.txt and docs/d.txt turn; c.txt, on one side only, has no direction to choose, and b.txt
        // is not selected.
        QCOMPARE(task->ChangeCopyDirection(), 2);
        QCOMPARE(tree.file(QStringLiteral("a.txt"))->CopyDirection(), qint32(DirectionTargetToSource));
        QCOMPARE(tree.docs()->File(QStringLiteral("d.txt"))->CopyDirection(),
                 qint32(DirectionTargetToSource));
        QCOMPARE(tree.file(QStringLiteral("c.txt"))->CopyDirection(), qint32(DirectionSourceToTarget));
        QCOMPARE(tree.file(QStringLiteral("b.txt"))->CopyDirection(), qint32(DirectionSourceToTarget));
        QCOMPARE(task->State, qint32(TaskCompleted));
        QCOMPARE(tree.engine.host.messages(LogEvents).constLast(),
                 QStringLiteral("Copy direction of 2 files changed"));
    }

    void tagSelection_data()
    {
        QTest::addColumn<bool>("untag");
        QTest::addColumn<qint32>("count");
        QTest::addColumn<QString>("status");

        // Every file with a direction starts tagged; untagging a.txt and docs/d.txt changes two.
        QTest::newRow("untag") << true << 2 << "2 files untagged";
        QTest::newRow("tag") << false << 0 << "0 files tagged";
    }

    void tagSelection()
    {
        QFETCH(bool, untag);
        Tree tree;
        QVERIFY(tree.engine.loaded);
        const cJobTaskPtr task = tree.task(TaskTagging, {tree.docs()}, {tree.file(QStringLiteral("a.txt"))});
        task->TaggingOptions = (untag ? qint32(TagUnTag) : qint32(TagDefault)) | TagRecursive;
        tree.engine.host.log.clear();

        QTEST(task->TagSelection(), "count");
        QCOMPARE(tree.file(QStringLiteral("a.txt"))->Tagged(), !untag);
        QCOMPARE(task->State, qint32(TaskCompleted));
        QFETCH(QString, status);
        QCOMPARE(tree.engine.host.messages(LogStatus), QStringList{status});
        QCOMPARE(tree.engine.host.messages(LogEvents).constLast(),
                 QStringLiteral("Tagging completed for ") + task->Selection->GetSummary());
    }

    void processLockNests()
    {
        cInterface front;
        QVERIFY(!front.ProcessLocked());
        front.LockProcess();
        front.LockProcess();
        front.UnlockProcess();
        QVERIFY(front.ProcessLocked());
        front.UnlockProcess();
        QVERIFY(!front.ProcessLocked());
        // An unlock too many is carried: one lock does not yet lock.
        front.UnlockProcess();
        front.LockProcess();
        QVERIFY(!front.ProcessLocked());
        front.LockProcess();
        QVERIFY(front.ProcessLocked());
    }

    void namesToClipboard_data()
    {
        QTest::addColumn<bool>("paths");
        QTest::addColumn<qint32>("direction");
        QTest::addColumn<bool>("empty");

        QTest::newRow("names") << false << 1 << false;
        QTest::newRow("source locations") << true << 1 << false;
        QTest::newRow("target locations") << true << 2 << false;
        QTest::newRow("nothing selected") << false << 1 << true;
    }

    void namesToClipboard()
    {
        QFETCH(bool, paths);
        QFETCH(qint32, direction);
        QFETCH(bool, empty);

        Tree tree;
        QVERIFY(tree.engine.loaded);
        cFolder::FolderList folders(KeyCompare::Exact);
        cFolder::FileList files(KeyCompare::Exact);
        if (!empty) {
            folders.add(tree.docs());
            files.add(tree.file(QStringLiteral("a.txt")));
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        tree.engine.front.CopyNamesToClipboard(&folders, &files, paths, direction);

        const TestSide &side = direction == 1 ? tree.engine.source : tree.engine.target;
        const QString docs = paths ? side.absolute(QStringLiteral("docs")) : QStringLiteral("docs");
        const QString a = paths ? side.absolute(QStringLiteral("a.txt")) : QStringLiteral("a.txt");
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(),
                 empty ? QString() : docs + QStringLiteral("\r\n") + a + QStringLiteral("\r\n"));
        if (paths)
            QCOMPARE(data->urls(), QList<QUrl>({QUrl::fromLocalFile(docs), QUrl::fromLocalFile(a)}));
        else
            QVERIFY(!data->hasUrls());
    }

    void ticksComeFromTheClock()
    {
        cInterface front;
        // The real clock never runs backwards.
        const qint64 first = front.GetTicks();
        QVERIFY(front.GetTicks() >= first);

        const qint64 late = 5'000'000'000; // past what 32 bits hold
        FakeClock clock(late);
        front.Clock = &clock;
        QCOMPARE(front.GetTicks(), late);
        // The operations' progress takes its times from the same clock.
        cTransactionStatus status;
        status.Initialize(&front);
        status.Start();
        QCOMPARE(status.StartTime, late);
    }

    void taskNames()
    {
        cInterface front;
        const QStringList names{"unknown", "Compare", "Change sync direction",
                                "Tagging", "Sync",    "Command line",
                                "Copy",    "unknown"};
        for (qint32 type = 0; type < names.size(); ++type)
            QCOMPARE(cJobTask::GetTaskName(front, type), names[type]);
    }

    void cloneDictionary()
    {
        Dictionary<QString> dictionary(KeyCompare::Text);
        dictionary.add(QStringLiteral("r1002"), QStringLiteral("x"));
        dictionary.add(QStringLiteral("r1000"), QStringLiteral("y"));
        Dictionary<QString> copy = cInterface::CloneDictionary(dictionary);
        QCOMPARE(copy.keys(), dictionary.keys());
        QCOMPARE(copy.item(QStringLiteral("r1000")), QStringLiteral("y"));
        // The copy compares keys exactly and stands apart from the original.
        QCOMPARE(copy.compareMode(), KeyCompare::Exact);
        copy.add(QStringLiteral("R1000"), QString());
        QCOMPARE(dictionary.count(), 2);
    }

    void rootsAndRecompare()
    {
        Tree tree;
        QVERIFY(tree.engine.loaded);
        const cRootPtr hidden = tree.engine.front.GetNewRoot(tree.engine.source.path(),
                                                             tree.engine.target.path(), false, RootVirtual);
        QCOMPARE(tree.engine.front.RootsCount(RootDisplay), 1);
        QCOMPARE(tree.engine.front.RootsCount(RootVirtual), 1);
        const Collection<cFolderPtr> shown = tree.engine.front.GetDisplayRootFolders();
        QCOMPARE(shown.keys(), QStringList{tree.root->Key()});
        QCOMPARE(shown.item(1), tree.root->RootFolder);

        QVERIFY(tree.engine.front.QuickRecompare(nullptr, nullptr));
        cFolder::FolderList folders(KeyCompare::Exact);
        folders.add(tree.docs());
        cFolder::FileList files(KeyCompare::Exact);
        files.add(tree.file(QStringLiteral("c.txt")));
        tree.engine.target.createFile(QStringLiteral("c.txt"), "c", day(5));
        QVERIFY(tree.engine.front.QuickRecompare(&folders, &files));
        QCOMPARE(tree.file(QStringLiteral("c.txt"))->Exists(), 3);
    }
};

ZALTOR_TEST_MAIN(TestFrontServices)

#include "tst_frontservices.moc"
