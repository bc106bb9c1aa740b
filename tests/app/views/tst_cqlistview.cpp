#include "app/controls/DateText.h"
#include "app/program/modMain.h"
#include "app/views/FileListModel.h"
#include "app/views/ListColumns.h"
#include "app/views/ListRoles.h"
#include "app/views/ListViewEx.h"
#include "app/views/cqListView.h"
#include "tests/app/views/ComparedPair.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// What a row shows besides its texts.
struct RowLook
{
    int image;
    int overlay;
    bool checked;
    bool dimmed;
    friend bool operator==(const RowLook &, const RowLook &) = default;
};

char *toString(const RowLook &look)
{
    return qstrdup(QStringLiteral("image %1 overlay %2 checked %3 dimmed %4")
                       .arg(look.image)
                       .arg(look.overlay)
                       .arg(look.checked)
                       .arg(look.dimmed)
                       .toUtf8());
}

// The program with its file list, watched by the model tester.
struct ListFixture : ControllerFixture
{
    ListFixture()
    {
        base->InitializeListView(*window);
        list = base->ListView.get();
        model = list->model();
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // The view's rows once it followed every change.
    int rowCount() const
    {
        QCoreApplication::processEvents();
        return model->rowCount();
    }
    QStringList names() const
    {
        QStringList names;
        for (int row = 0; row < rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
    QModelIndex row(const QString &name) const
    {
        for (int row = 0; row < rowCount(); ++row)
            if (model->index(row, 0).data().toString() == name)
                return model->index(row, 0);
        return QModelIndex();
    }
    QString cell(const QString &name, int column) const
    {
        return row(name).siblingAtColumn(column).data().toString();
    }
    RowLook look(const QString &name) const
    {
        const QModelIndex index = row(name);
        return {index.data(ListRoles::Image).toInt(), index.data(ListRoles::Overlay).toInt(),
                index.data(Qt::CheckStateRole).toInt() == Qt::Checked,
                index.data(ListRoles::Dimmed).toBool()};
    }
    // Every row's look by name, in display order.
    QList<std::pair<QString, RowLook>> looks() const
    {
        QList<std::pair<QString, RowLook>> looks;
        for (const QString &name : names())
            looks.append({name, look(name)});
        return looks;
    }
    // Whether every row's element is still in the tree.
    bool rowsInTree() const
    {
        for (int row = 0; row < rowCount(); ++row) {
            const ListRow *listRow = model->rowAt(row);
            if (listRow->file ? !listRow->file->ParentFolder : !listRow->folder->ParentFolder)
                return false;
        }
        return true;
    }
    QString panel(int index) const { return window->Panel(index)->text(); }

    cqListView *list;
    FileListModel *model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The file list on a bare tree view over a compared pair, without controller or main window:
// what it tells the window comes by its signals alone. Its clock never moves: no fill lets the
// window work.
struct BareList
{
    BareList()
    {
        modMain::gInterface = std::shared_ptr<cInterface>(&engine.front, [](cInterface *) {});
        list->Clock = &clock;
        list->Initialize(&control);
        root = pair.compare(engine.front);
    }
    ~BareList()
    {
        list.reset();
        modMain::gInterface.reset();
    }

    ModelEngine engine;
    ComparedPair pair;
    FakeClock clock{0};
    QTreeView control;
    std::shared_ptr<cqListView> list = std::make_shared<cqListView>();
    cRootPtr root;
};

// A spy's signals as texts, their arguments joined by blanks.
QStringList told(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &signal : spy) {
        QStringList arguments;
        for (const QVariant &argument : signal)
            arguments.append(argument.typeId() == QMetaType::Bool ? (argument.toBool() ? "on" : "off")
                                                                  : argument.toString());
        texts.append(arguments.join(u' '));
    }
    return texts;
}

} // namespace

class TestListView : public QObject
{
    Q_OBJECT

private slots:
    // Pictures, overlays, check boxes and dimming of every kind of row, the same whether the list
    // followed the compare or was built afterwards.
    void rowTable()
    {
        ListFixture f;
        QVERIFY(f.loaded);
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        f.base->UpdateFolders();
        QCOMPARE(f.list->Folder, root->RootFolder);
        const auto followed = f.looks();
        f.list->BuildList(root->RootFolder, true, false);
        QCOMPARE(f.looks(), followed);

        const struct
        {
            const char *name;
            RowLook look;
        } rows[] = {
            {"both", {1, 0, false, false}},
            {"both ways", {7, 0, true, false}},
            {"empty on source", {4, 0, false, false}},
            {"empty on target", {6, 0, false, false}},
            {"ignored", {1, 22, false, true}},
            {"mapped on both", {1, 25, false, false}},
            {"mapped on source", {2, 23, true, false}},
            {"mapped on target", {3, 24, true, false}},
            {"source only", {5, 0, true, false}},
            {"target only", {8, 0, true, false}},
            {"to source", {3, 0, true, false}},
            {"to target", {2, 0, true, false}},
            {"equal.txt", {15, 0, false, false}},
            {"ignored.tmp", {15, 0, false, true}},
            {"newer on source.txt", {10, 0, true, false}},
            {"newer on target.txt", {11, 0, false, false}},
            {"on source.txt", {13, 0, true, false}},
            {"on target.txt", {16, 0, false, false}},
            {"other size.dat", {17, 0, false, false}},
        };
        QStringList names;
        for (const auto &row : rows) {
            names.append(QString::fromUtf8(row.name));
            QCOMPARE(f.look(names.last()), row.look);
        }
        QCOMPARE(f.names(), names);
        QCOMPARE(f.panel(1), QStringLiteral("12 folders, 7 files"));
        QCOMPARE(f.window->txtLocation()->text(), root->RootFolder->DisplayPath());
        QVERIFY(f.rowsInTree());
    }

    void cells()
    {
        ListFixture f;
        ComparedPair pair;
        pair.source.createFile(QStringLiteral("midnight.txt"), "m", day(4, 0, 0, 0));
        const cRootPtr root = pair.compare(*f.engine);
        f.list->BuildList(root->RootFolder, true, false);
        const cFolderPtr top = root->RootFolder;
        const DateText dates;
        const auto size = [&](qint64 bytes) { return f.engine->GetDisplaySize(double(bytes), -1); };

        // A file on one side shows one blank in the other side's cells.
        const cFilePtr onTarget = top->File(QStringLiteral("on target.txt"));
        QCOMPARE(f.cell("on target.txt", 1), QStringLiteral(" "));
        QCOMPARE(f.cell("on target.txt", 2), QStringLiteral(" "));
        QCOMPARE(f.cell("on target.txt", 3), dates.text(onTarget->TargetDate));
        QCOMPARE(f.cell("on target.txt", 4), size(1));
        QCOMPARE(f.cell("other size.dat", 1), size(5));
        QCOMPARE(f.cell("other size.dat", 4), size(6));
        QCOMPARE(f.cell("other size.dat", 6), QStringLiteral("dat"));
        // Midnight: the date alone.
        QCOMPARE(f.cell("midnight.txt", 2),
                 QLocale::system().toString(QDate(2024, 6, 4), QLocale::ShortFormat));
        QVERIFY(f.cell("newer on source.txt", 2).size() > f.cell("midnight.txt", 2).size());
        // A folder without a source date shows an empty cell, its size and extension cells a blank.
        const cFolderPtr emptyOnTarget = top->Folder(QStringLiteral("empty on target"));
        QVERIFY(emptyOnTarget->SourceDate.isZero());
        QCOMPARE(f.cell("empty on target", 2), QString());
        QCOMPARE(f.cell("empty on target", 3), dates.text(emptyOnTarget->TargetDate));
        QCOMPARE(f.cell("empty on target", 1), QStringLiteral(" "));
        QCOMPARE(f.cell("empty on target", 4), QStringLiteral(" "));
        QCOMPARE(f.cell("empty on target", 6), QStringLiteral(" "));
        // The path without the root's part, as a person reads it.
        f.list->BuildList(top, true, true);
        QCOMPARE(f.cell("same.txt", 5), QStringLiteral("both/same.txt"));
        QCOMPARE(f.cell("both", 5), QStringLiteral("both"));
        QCOMPARE(f.window->txtLocation()->text(), top->DisplayPath() + QStringLiteral(" (recursive)"));
    }

    void filters()
    {
        ListFixture f;
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        f.list->BuildList(root->RootFolder, true, false);
        const QStringList folders = f.names().first(12);

        // The existence filter turns the copy filter off: a file on both sides going to the source
        // is shown.
        f.base->ExistFilter = ExistsFilterSource;
        f.base->CopyFilter = SyncFilterToTarget;
        f.list->UpdateList();
        QCOMPARE(f.names(),
                 folders + QStringList({"equal.txt", "ignored.tmp", "newer on source.txt",
                                        "newer on target.txt", "on source.txt", "other size.dat"}));
        QVERIFY(f.list->IsFiltered(StateTarget, DirectionTargetToSource));
        f.base->ExistFilter = ExistsFilterNone;
        f.base->CopyFilter = SyncFilterEqual;
        f.list->UpdateList();
        QCOMPARE(f.names(), folders + QStringList({"equal.txt", "ignored.tmp", "other size.dat"}));
        QCOMPARE(f.panel(1), QStringLiteral("12 folders, 3 files"));

        // Folders only with ViewFilterFolders: those with nothing to copy are left.
        modMain::gSettings->ViewFilterFolders = true;
        f.list->UpdateList();
        QCOMPARE(f.names(), (QStringList{"both", "empty on source", "empty on target", "ignored",
                                         "mapped on both", "equal.txt", "ignored.tmp", "other size.dat"}));
        modMain::gSettings->ViewFilterFolders = false;
        f.base->CopyFilter = SyncFilterNone;
        f.list->UpdateList();
        QCOMPARE(f.rowCount(), 19);

        // Hiding ignored elements takes an ignored folder at its next update; a shown file stays,
        // dimmed, until the list is built again.
        modMain::gSettings->IgnoreHide = true;
        f.list->UpdateList();
        QVERIFY(!f.row(QStringLiteral("ignored")).isValid());
        QVERIFY(f.look(QStringLiteral("ignored.tmp")).dimmed);
        f.list->BuildList(root->RootFolder, true, false);
        QVERIFY(!f.row(QStringLiteral("ignored.tmp")).isValid());
        QCOMPARE(f.rowCount(), 17);
    }

    // Re-sorting by a column, a new row before its equals, a recursive list in tree order and back
    // to the order before.
    void sorting()
    {
        ListFixture f;
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        const cFolderPtr top = root->RootFolder;
        f.list->BuildList(top, true, false);
        f.list->SortKey = 1;
        f.list->SortOrder = 1;
        QSignalSpy reset(f.model, &QAbstractItemModel::modelReset);
        f.list->Resort();
        QCOMPARE(reset.size(), 0);
        QCOMPARE(f.names().mid(12),
                 (QStringList{"other size.dat", "equal.txt", "ignored.tmp", "newer on source.txt",
                              "newer on target.txt", "on source.txt", "on target.txt"}));
        f.list->SortOrder = 0;
        f.list->Resort();
        // Equal sizes keep the order they had.
        QCOMPARE(f.names().mid(12),
                 (QStringList{"on target.txt", "on source.txt", "newer on source.txt", "newer on target.txt",
                              "equal.txt", "ignored.tmp", "other size.dat"}));
        // A new file of 1 byte lands before the one there is; the change is a single insert.
        QSignalSpy inserted(f.model, &QAbstractItemModel::rowsInserted);
        pair.source.createFile(QStringLiteral("new.txt"), "n", day(5));
        top->GetFiles(CompareUpdate);
        QCOMPARE(f.names().mid(12, 3), (QStringList{"on target.txt", "new.txt", "on source.txt"}));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);

        f.list->BuildList(top, false, true);
        QCOMPARE(f.list->SortKey, -1);
        QCOMPARE(
            f.names().first(9),
            (QStringList{"equal.txt", "ignored.tmp", "new.txt", "newer on source.txt", "newer on target.txt",
                         "on source.txt", "on target.txt", "other size.dat", "both"}));
        QCOMPARE(f.names().mid(9, 4), (QStringList{"same.txt", "both ways", "a.txt", "b.txt"}));
        f.list->BuildList(top, false, false);
        QCOMPARE(f.list->SortKey, 1);
        QCOMPARE(f.names().mid(12, 3), (QStringList{"on target.txt", "new.txt", "on source.txt"}));
    }

    // A fill that takes no longer than a twentieth of a second never lets the window work.
    void noYieldWithinATwentiethOfASecond()
    {
        ListFixture f;
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        FakeClock clock(1000, 1);
        f.list->Clock = &clock;
        bool pumped = false;
        const QObject context;
        QTimer::singleShot(0, &context, [&pumped] { pumped = true; });
        f.list->BuildList(root->RootFolder, true, true);
        QVERIFY(!pumped);
        QVERIFY(clock.tick - 1000 < 50);
        QCOMPARE(f.model->rowCount(), 29);
        QVERIFY(pumped || (QCoreApplication::processEvents(), pumped));
    }

    // The cancel button, pressed while the fill lets the window work, stops it: the rows so far
    // stay, and the list ends as after a whole fill.
    void cancel()
    {
        ListFixture f;
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        const cFolderPtr top = root->RootFolder;
        FakeClock clock(0, 300);
        f.list->Clock = &clock;
        struct
        {
            bool pressed = false;
            QString panel;
            QString location;
            bool cancelVisible = false;
            cFolderPtr displayed;
            bool inProcess = false;
        } during;
        const QObject context;
        QTimer::singleShot(0, &context, [&] {
            during.pressed = true;
            during.panel = f.panel(1);
            during.location = f.window->txtLocation()->text();
            during.cancelVisible = !f.window->cmdListCancel()->isHidden();
            during.displayed = f.engine->DisplayedFolder;
            during.inProcess = f.list->InProcess;
            f.window->cmdListCancel()->click();
        });
        f.list->BuildList(top, true, true);
        QVERIFY(during.pressed);
        QCOMPARE(during.panel, QStringLiteral("loading..."));
        QCOMPARE(during.location, QStringLiteral("Loading: ") + top->DisplayPath());
        QVERIFY(during.cancelVisible);
        QVERIFY(!during.displayed);
        QVERIFY(during.inProcess);

        // The first look at the clock passed 50 milliseconds: one row came before.
        QCOMPARE(f.rowCount(), 1);
        QVERIFY(!f.list->InProcess);
        QVERIFY(f.window->cmdListCancel()->isHidden());
        QCOMPARE(f.window->txtLocation()->text(), top->DisplayPath() + QStringLiteral(" (recursive)"));
        QCOMPARE(f.panel(1), QStringLiteral("1 folders, 0 files"));
        QCOMPARE(f.engine->DisplayedFolder, top);
        QVERIFY(!f.engine->DisplayLoadingFolder);
        QVERIFY(f.engine->DisplayIsRecursive);
    }

    // A folder whose files are not listed yet is read on the locations' own threads while the
    // window works and paints; the cancel button stops the wait, and the list opened again reads
    // the disk afresh.
    void filesReadWhileTheWindowWorks()
    {
        ListFixture f;
        TestSide source, target;
        for (int i = 0; i < 30; ++i)
            QVERIFY(source.createFile(QStringLiteral("big/f%1.txt").arg(i), "f", day(1)));
        QVERIFY(target.createDir(QStringLiteral("big")));
        const cRootPtr root = ModelEngine::shownRoot(*f.engine, source.path(), target.path());
        const cFolderPtr big = root->RootFolder->Folder(QStringLiteral("big"));
        QVERIFY(big && big->CountFiles() == -1);
        bool waiting = false;
        const QObject context;
        QTimer::singleShot(0, &context, [&] { waiting = f.list->InProcess && f.model->rowCount() == 0; });
        f.list->BuildList(big, true, false);
        QVERIFY(waiting);
        QCOMPARE(f.rowCount(), 30);

        big->ClearChildren();
        QTimer::singleShot(0, &context, [&] { f.window->cmdListCancel()->click(); });
        f.list->BuildList(big, true, false);
        QCOMPARE(f.rowCount(), 0);
        QVERIFY(!f.list->InProcess);
        QVERIFY(source.createFile(QStringLiteral("big/late.txt"), "l", day(1)));
        f.list->BuildList(big, true, false);
        QCOMPARE(f.rowCount(), 31);
    }

    // The folder shown, shown again the same way, changes nothing.
    void buildListOnTheShownFolder()
    {
        ListFixture f;
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        f.list->BuildList(root->RootFolder, true, false);
        QSignalSpy reset(f.model, &QAbstractItemModel::modelReset);
        f.window->Panel(1)->setText(QStringLiteral("untouched"));
        f.list->BuildList(root->RootFolder, false, false);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(f.panel(1), QStringLiteral("untouched"));
        f.list->BuildList(root->RootFolder, true, false);
        QCOMPARE(reset.size(), 1);
        // Nor does anything start while a fill runs.
        f.list->InProcess = true;
        f.list->BuildList(root->RootFolder->Folder(QStringLiteral("both")), false, false);
        QCOMPARE(f.list->Folder, root->RootFolder);
        f.list->InProcess = false;
        // Without a root there is nothing to refresh; the empty folder of the start shows nothing.
        const cFolderPtr empty = std::make_shared<cFolder>();
        f.list->Folder = empty;
        f.list->UpdateList();
        QCOMPARE(reset.size(), 1);
        f.list->BuildList(empty, true, false);
        QCOMPARE(f.rowCount(), 0);
        QCOMPARE(f.panel(1), QStringLiteral("0 folders, 0 files"));
        f.list->FreeItems();
        QVERIFY(!f.list->Folder);
    }

    // The rows follow the engine's lists row by row: names that come and go, a recompare, a
    // folder that goes with everything below it; never a reset for one change, and never a row
    // of a node that left the tree.
    void followsTheEngine()
    {
        ListFixture f;
        ComparedPair pair;
        const cRootPtr root = pair.compare(*f.engine);
        const cFolderPtr top = root->RootFolder;
        f.list->BuildList(top, true, false);
        QSignalSpy reset(f.model, &QAbstractItemModel::modelReset);
        const int before = f.rowCount();

        pair.source.createFile(QStringLiteral("fresh.txt"), "f", day(5));
        pair.source.remove(QStringLiteral("equal.txt"));
        pair.target.remove(QStringLiteral("equal.txt"));
        top->GetFiles(CompareUpdate);
        QVERIFY(f.row(QStringLiteral("fresh.txt")).isValid());
        QVERIFY(!f.row(QStringLiteral("equal.txt")).isValid());
        QCOMPARE(f.rowCount(), before);
        QVERIFY(f.rowsInTree());

        top->GetFiles(CompareRecompare);
        QCOMPARE(f.rowCount(), before);
        QVERIFY(f.rowsInTree());
        QVERIFY(top->RenameFile(top->File(QStringLiteral("fresh.txt")), QStringLiteral("renamed.txt"), 3));
        QVERIFY(f.row(QStringLiteral("renamed.txt")).isValid());
        QVERIFY(!f.row(QStringLiteral("fresh.txt")).isValid());
        QCOMPARE(reset.size(), 0);

        // Recursive: a folder that goes takes its rows below along.
        f.list->BuildList(top, true, true);
        reset.clear();
        QVERIFY(f.row(QStringLiteral("same.txt")).isValid());
        QVERIFY(pair.source.removeDir(QStringLiteral("both")) &&
                pair.target.removeDir(QStringLiteral("both")));
        top->GetFolders(CompareUpdate);
        QVERIFY(!f.row(QStringLiteral("both")).isValid());
        QVERIFY(!f.row(QStringLiteral("same.txt")).isValid());
        QVERIFY(f.row(QStringLiteral("a.txt")).isValid());
        QVERIFY(f.rowsInTree());
        QCOMPARE(reset.size(), 0);

        // A root taken away leaves no row behind; the last one leaves the window without roots,
        // which empties the list and disables it.
        f.engine->RemoveRoot(root.get());
        QCOMPARE(f.rowCount(), 0);
        QVERIFY(f.list->Folder && !f.list->Folder->Root);
        QVERIFY(!f.window->lvwMain()->isEnabled());
    }

    // What the list tells the window of a fill, a refresh and a change outside a fill: the
    // status bar's panels, the location box (its first and last text; a recursive fill names
    // every folder it loads) and the cancel button. %1 stands for the shown folder's path.
    void signalsToTheWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QStringList>("busy");
        const QString loading = QStringLiteral("Loading: %1");
        // The counts come with the rows at the fill's end, and once more as the fill ends.
        QTest::newRow("shown") << "show"
                               << QStringList{"1 loading...", "1 12 folders, 7 files",
                                              "1 12 folders, 7 files", "2 "}
                               << QStringList{loading, "%1"} << QStringList{"on", "off"};
        QTest::newRow("shown recursive")
            << "recursive"
            << QStringList{"1 loading...", "1 12 folders, 17 files", "1 12 folders, 17 files", "2 "}
            << QStringList{loading, "%1 (recursive)"} << QStringList{"on", "off"};
        QTest::newRow("shown again the same way")
            << "again" << QStringList() << QStringList() << QStringList();
        QTest::newRow("refreshed from the locations")
            << "refresh"
            << QStringList{"2 Updating list...", "1 loading...", "1 12 folders, 7 files", "2 ",
                           "2 Update complete"}
            << QStringList{loading, "%1"} << QStringList{"on", "off"};
        QTest::newRow("row removed outside a fill")
            << "remove" << QStringList{"1 12 folders, 6 files"} << QStringList() << QStringList();
    }
    void signalsToTheWindow()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, status);
        QFETCH(QStringList, locations);
        QFETCH(QStringList, busy);
        BareList b;
        const cFolderPtr top = b.root->RootFolder;
        b.list->BuildList(top, true, action == QStringLiteral("recursive"));
        QSignalSpy statusSpy(b.list.get(), &cqListView::StatusChanged);
        QSignalSpy locationSpy(b.list.get(), &cqListView::LocationChanged);
        QSignalSpy busySpy(b.list.get(), &cqListView::BusyChanged);
        if (action == QStringLiteral("show") || action == QStringLiteral("recursive")) {
            b.list->BuildList(top, true, action == QStringLiteral("recursive"));
        } else if (action == QStringLiteral("again")) {
            b.list->BuildList(top, false, false);
        } else if (action == QStringLiteral("refresh")) {
            b.list->RefreshFromLocations();
        } else {
            b.list->RemoveFile(top->File(QStringLiteral("equal.txt")).get());
            QCoreApplication::processEvents();
        }
        QCOMPARE(told(statusSpy), status);
        QStringList shown = told(locationSpy);
        if (shown.size() > 2)
            shown.remove(1, shown.size() - 2);
        for (QString &location : locations)
            location = location.arg(top->DisplayPath());
        QCOMPARE(shown, locations);
        QCOMPARE(told(busySpy), busy);
        QVERIFY(!b.list->InProcess);
    }

    // The column menu's check marks: every column as the settings have it when the columns are
    // built, then each column shown or hidden; nothing for what changes nothing.
    void columnSignals()
    {
        BareList b;
        QSignalSpy shown(b.list.get(), &cqListView::ColumnShown);
        b.list->BuildColumns();
        QCOMPARE(told(shown), QStringList({"0 on", "1 on", "2 on", "3 on", "4 on", "5 off", "6 off"}));
        shown.clear();
        b.list->SetColumnVisibility(ListColumns::key(FileListModel::ColumnPath), true);
        b.list->SetColumnVisibility(ListColumns::key(FileListModel::ColumnPath), true);
        b.list->SetColumnVisibility(ListColumns::key(FileListModel::ColumnSourceSize), false);
        b.list->SetColumnVisibility(QStringLiteral("nosuchcolumn"), true);
        QCOMPARE(told(shown), QStringList({"5 on", "1 off"}));
    }
};

ZALTOR_TEST_MAIN(TestListView)
#include "tst_cqlistview.moc"
