#include "app/controller/HostCallbacks.h"
#include "app/views/FileListModel.h"
#include "app/views/cqListView.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/app/views/ComparedPair.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program with its list as the start makes it, and a compared pair with one folder two levels
// down.
struct Program : ControllerFixture
{
    Program()
    {
        base->InitializeListView(*window);
        list = base->ListView.get();
        for (TestSide *side : {&pair.source, &pair.target})
            side->createFile(QStringLiteral("both/inner/x.txt"), "x", day(2));
        root = pair.compare(*engine);
        top = root->RootFolder;
        both = top->Folder(QStringLiteral("both"));
        both->TreeSubFoldersLoaded = true;
        inner = both->Folder(QStringLiteral("inner"));
    }

    QModelIndex row(const QString &path) const
    {
        QCoreApplication::processEvents();
        return list->Item(path);
    }
    QString cell(const cFile &file, int column) const
    {
        return row(file.Path()).siblingAtColumn(column).data().toString();
    }

    cqListView *list;
    ComparedPair pair;
    cRootPtr root;
    cFolderPtr top;
    cFolderPtr both;
    cFolderPtr inner;
};

} // namespace

class TestListCallbacks : public QObject
{
    Q_OBJECT

private slots:
    // What the engine does to the elements reaches their rows: a tag, a copy, a file gone from both
    // sides; in a list of one folder, files further down are not the list's.
    void engineChangesReachRows()
    {
        Program p;
        QVERIFY(p.loaded);
        p.list->BuildList(p.top, true, false);
        const cFilePtr untagged = p.top->File(QStringLiteral("newer on target.txt"));
        QCOMPARE(p.row(untagged->Path()).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        untagged->setTagged(true);
        QCOMPARE(p.row(untagged->Path()).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        const cFilePtr onSource = p.top->File(QStringLiteral("on source.txt"));
        QCOMPARE(p.cell(*onSource, FileListModel::ColumnTargetSize), QStringLiteral(" "));
        cFolder::FolderList folders(KeyCompare::Exact);
        cFolder::FileList files(KeyCompare::Exact);
        files.add(onSource);
        const cJobTaskPtr task = cJobTask::GetNewTask(*p.engine, TaskCopy, &folders, &files);
        task->ErrorHandlingMode = TaskErrorHandlingIgnore;
        cSyncInterface sync;
        sync.Interface = p.engine.get();
        QVERIFY(sync.CopySelection(task, 1, p.top, 2, nullptr));
        QVERIFY(p.pair.target.exists(QStringLiteral("on source.txt")));
        QCOMPARE(p.cell(*onSource, FileListModel::ColumnTargetSize),
                 p.cell(*onSource, FileListModel::ColumnSourceSize));
        QVERIFY(!p.cell(*onSource, FileListModel::ColumnTargetDate).trimmed().isEmpty());

        const cFilePtr equal = p.top->File(QStringLiteral("equal.txt"));
        const QString equalPath = equal->Path();
        QVERIFY(p.pair.source.remove(QStringLiteral("equal.txt")) &&
                p.pair.target.remove(QStringLiteral("equal.txt")));
        p.top->GetFiles(CompareUpdate);
        QVERIFY(!p.row(equalPath).isValid());

        // A file of a subfolder: the engine doesn't tell a list of the folder above.
        QSignalSpy changes(p.list->model(), &QAbstractItemModel::dataChanged);
        p.inner->File(QStringLiteral("x.txt"))->setIgnored(true);
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 0);
        QVERIFY(!p.row(p.inner->File(QStringLiteral("x.txt"))->Path()).isValid());
    }

    // Which queued folders get their row refreshed: a direct child of the very folder shown, any
    // folder below it in a recursive list, below the list's own folder while a recursive list
    // loads. The queue entry goes in every case.
    void updateFolderRouting_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("refreshed");

        QTest::newRow("one folder, a child") << "both" << false << false << true;
        QTest::newRow("one folder, a grandchild") << "inner" << false << false << false;
        QTest::newRow("one folder, a twin's child") << "twin" << false << false << false;
        QTest::newRow("recursive, a grandchild") << "inner" << true << false << true;
        QTest::newRow("recursive and loading, below the list's folder") << "inner" << true << true << true;
        QTest::newRow("recursive and loading, the list's folder") << "top" << true << true << false;
    }
    void updateFolderRouting()
    {
        QFETCH(QString, folder);
        QFETCH(bool, recursive);
        QFETCH(bool, loading);
        QFETCH(bool, refreshed);

        Program p;
        QVERIFY(p.loaded);
        p.list->BuildList(p.top, true, recursive);
        if (loading)
            p.engine->DisplayLoadingFolder = p.top;
        // A folder of the same path whose parent is another object of the shown folder's path.
        auto twinTop = std::make_shared<cFolder>();
        twinTop->Name = p.top->Name;
        auto twin = std::make_shared<cFolder>();
        twin->Name = p.both->Name;
        twin->ParentFolder = twinTop.get();
        const cFolderPtr queued = folder == QStringLiteral("both")    ? p.both
                                  : folder == QStringLiteral("inner") ? p.inner
                                  : folder == QStringLiteral("top")   ? p.top
                                                                      : twin;
        QCOMPARE(twin->Path(), p.both->Path());
        // Only this folder in the queue.
        p.base->UpdateFolders();
        QSignalSpy changes(p.list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy added(p.list->model(), &QAbstractItemModel::rowsInserted);
        p.engine->AddUpdateFolder(queued.get());
        p.base->UpdateFolders();
        QCOMPARE(!changes.isEmpty() || !added.isEmpty(), refreshed);
        QVERIFY(p.engine->UpdateFolders.isEmpty());
        p.engine->DisplayLoadingFolder.reset();
    }

    // The first display root shows its folder in the list and becomes current; a second root
    // leaves the list on the first one's folder; a root the engine disconnected leaves the list
    // alone. The lock count is as before each time.
    void updateRoot()
    {
        Program p;
        QVERIFY(p.loaded);
        // As at the start: an empty folder of no root, no root current.
        p.list->Folder = std::make_shared<cFolder>();
        p.engine->CurrentRootID = 0;
        p.host().UpdateRoot(p.root.get());
        QCOMPARE(p.list->Folder, p.top);
        QCOMPARE(p.engine->DisplayedFolder, p.top);
        QCOMPARE(p.engine->CurrentRootID, p.root->ID);
        QVERIFY(p.row(p.top->File(QStringLiteral("equal.txt"))->Path()).isValid());
        QVERIFY(!p.engine->ProcessLocked());

        ComparedPair second;
        const cRootPtr other = second.compare(*p.engine);
        p.host().UpdateRoot(other.get());
        QCOMPARE(p.list->Folder, p.top);
        QCOMPARE(p.engine->CurrentRootID, p.root->ID);
        QVERIFY(!p.engine->ProcessLocked());

        // Shown: a folder of the first root; that root's folders leave both sides.
        p.list->BuildList(p.both, false, false);
        const int rows = p.list->model()->rowCount();
        p.top->Exists = 0;
        p.host().UpdateRoot(p.root.get());
        QCOMPARE(p.list->Folder, p.both);
        QCOMPARE(p.list->model()->rowCount(), rows);
        QCOMPARE(p.engine->CurrentRootID, p.root->ID);
        QVERIFY(!p.engine->ProcessLocked());
    }
};

ZALTOR_TEST_MAIN(TestListCallbacks)
#include "tst_listcallbacks.moc"
