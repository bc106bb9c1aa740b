#include "app/controls/MainMenuEx.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/views/FileListModel.h"
#include "app/views/ListViewEx.h"
#include "app/views/TreeNodeModel.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/app/controller/RecordingMaker.h"
#include "tests/app/views/ComparedPair.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program's file list on the shown main window over two compared folders with every state,
// and besides: "Docs" on both sides and "docs" on the target only, and "deep" with a file to copy
// in it and one in its folder "inner". The list shows the root folder, sorted by name; the folder
// tree is there too.
struct Interaction
{
    Interaction()
    {
        for (TestSide *side : {&pair.source, &pair.target}) {
            const bool source = side == &pair.source;
            side->createFile(QStringLiteral("Docs/in.txt"), "d", day(2));
            side->createFile(QStringLiteral("deep/d.txt"), source ? "new" : "old", day(source ? 3 : 2));
            side->createFile(QStringLiteral("deep/inner/n.txt"), source ? "new" : "old", day(source ? 3 : 2));
        }
        pair.target.createFile(QStringLiteral("docs/lower.txt"), "l", day(2));
        f.base->InitializeTreeView(*f.window);
        f.base->InitializeListView(*f.window);
        root = pair.compare(*f.engine);
        f.window->resize(900, 700);
        f.window->show();
        exposed = QTest::qWaitForWindowExposed(f.window);
        list().BuildList(root->RootFolder, true, false);
    }

    cqListView &list() const { return *f.base->ListView; }
    QTreeView &view() const { return *f.window->lvwMain(); }
    cFolderPtr folder(const QString &below) const
    {
        return f.engine->GetFolder(QStringLiteral("r1000\\") + below);
    }
    // The shown folder's path below the root; "" for the root folder.
    QString shown() const { return list().Folder->Path().mid(6); }
    QModelIndex row(const QString &name) const
    {
        return list().Item(list().Folder->Path() + u'\\' + name);
    }
    // The middle of the row's name, scrolled into sight.
    QPoint at(const QString &name) const
    {
        view().scrollTo(row(name));
        return view().visualRect(row(name)).center();
    }
    // The middle of the row's check box, scrolled into sight.
    QPoint checkBox(const QString &name) const
    {
        view().scrollTo(row(name));
        QStyleOptionViewItem option;
        option.initFrom(view().viewport());
        option.rect = view().visualRect(row(name));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return view().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view()).center();
    }
    void select(const QStringList &names) const
    {
        view().selectionModel()->clear();
        for (const QString &name : names)
            view().selectionModel()->select(row(name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(&view(), Qt::Key(key), modifiers);
    }
    void click(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(view().viewport(), button, modifiers, point);
    }
    void doubleClick(QPoint point, Qt::KeyboardModifiers modifiers) const
    {
        click(point, Qt::LeftButton, modifiers);
        click(point, Qt::LeftButton, modifiers);
    }
    void headerClick(int column) const
    {
        const QHeaderView *header = view().header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }
    // The header's mark: its column, and "+" ascending or "-" descending.
    QString mark() const
    {
        const QHeaderView *header = view().header();
        return QString::number(header->sortIndicatorSection()) +
               (header->sortIndicatorOrder() == Qt::AscendingOrder ? u'+' : u'-');
    }
    QString sort() const
    {
        return QString::number(list().SortKey) + (list().SortOrder == 0 ? u'+' : u'-');
    }
    // Folders, then files, of a selection's lists: folder names end with "\".
    static QStringList names(const cFolder::FolderList &folders, const cFolder::FileList &files)
    {
        QStringList all;
        for (const cFolderPtr &folder : folders)
            all.append(folder->Name + u'\\');
        for (const cFilePtr &file : files)
            all.append(file->Name);
        return all;
    }
    QStringList selection() const
    {
        const cSelection &current = *f.base->Selection;
        return names(*current.Folders, *current.Files);
    }
    QString panel2() const { return f.window->Panel(2)->text(); }

    ControllerFixture f;
    ComparedPair pair;
    cRootPtr root;
    bool exposed = false;
};

// Closes each popup menu as it shows and notes the "file" item's tag at that time.
struct MenuWatch
{
    explicit MenuWatch(MainMenuEx &menu)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, &menu] {
            if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                tagShown = menu.Item(QStringLiteral("file"))->Tag.toString();
                ++shown;
                popup->close();
            }
        });
        timer.start(5);
    }
    QTimer timer;
    QString tagShown;
    int shown = 0;
};

} // namespace

class TestListInteraction : public QObject
{
    Q_OBJECT

private slots:
    // Delete, F2 and Ctrl+I make the selection of the selected rows, in row order, and open their
    // dialogs, Delete and F2 with any other key held, Delete also with nothing selected; I without
    // Ctrl opens nothing. Under the process lock, which a running sync holds while it walks the
    // tree these dialogs change, none opens.
    void dialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("handed");
        const QStringList both{"equal.txt", "both"};
        const QStringList inOrder{"both\\", "equal.txt"};
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << both << false << "frmDelete" << inOrder;
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << both << false
                                      << "frmDelete" << inOrder;
        QTest::newRow("Delete, nothing selected")
            << int(Qt::Key_Delete) << 0 << QStringList() << false << "frmDelete" << QStringList();
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << int(Qt::ControlModifier) << both << false << "frmAddIgnore"
                                << inOrder;
        QTest::newRow("I") << int(Qt::Key_I) << 0 << both << false << "" << QStringList();
        QTest::newRow("F2 on a file") << int(Qt::Key_F2) << 0 << QStringList{"equal.txt"} << false << "frmNewFolder"
                                      << QStringList{"equal.txt"};
        QTest::newRow("Shift+F2 on a folder") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << QStringList{"Docs"}
                                              << false << "frmNewFolder" << QStringList{"Docs\\"};
        QTest::newRow("Delete, locked") << int(Qt::Key_Delete) << 0 << both << true << "" << QStringList();
        QTest::newRow("F2, locked") << int(Qt::Key_F2) << 0 << QStringList{"equal.txt"} << true << ""
                                    << QStringList();
        QTest::newRow("Ctrl+I, locked") << int(Qt::Key_I) << int(Qt::ControlModifier) << both << true << ""
                                        << QStringList();
    }
    void dialogKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, selected);
        QFETCH(bool, locked);
        QFETCH(QString, form);
        QFETCH(QStringList, handed);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        RecordingMaker deletes(QStringLiteral("frmDelete"));
        RecordingMaker ignores(QStringLiteral("frmAddIgnore"));
        RecordingMaker renames(QStringLiteral("frmNewFolder"));
        t.select(selected);
        const auto before = t.f.base->Selection;
        if (locked)
            t.f.engine->LockProcess();
        t.key(key, Qt::KeyboardModifiers(modifiers));
        if (locked)
            t.f.engine->UnlockProcess();
        QStringList opened;
        for (const auto *maker : {&deletes, &ignores, &renames})
            if (!maker->requests.isEmpty())
                opened.append(maker == &deletes ? "frmDelete" : maker == &ignores ? "frmAddIgnore" : "frmNewFolder");
        QCOMPARE(opened, form.isEmpty() ? QStringList() : QStringList{form});
        if (form.isEmpty()) {
            QVERIFY(t.f.base->Selection == before);
            return;
        }
        const RecordingMaker &maker = form == "frmDelete" ? deletes : form == "frmAddIgnore" ? ignores : renames;
        QCOMPARE(maker.requests.size(), 1);
        const DialogRequest &request = maker.requests.first();
        QCOMPARE(Interaction::names(*request.Folders, *request.Files), handed);
        QCOMPARE(t.selection(), handed);
        if (form == "frmNewFolder") {
            QVERIFY(request.Rename);
            QCOMPARE(request.File ? request.File->Name : request.Folder->Name, handed.first().remove(u'\\'));
        }
    }

    // F2 renames one element: two files, or a file with a folder beside it, still rename the one
    // file; two folders and no file open nothing.
    void renameConditions_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("two files") << QStringList{"equal.txt", "on source.txt"} << "";
        QTest::newRow("a folder and a file") << QStringList{"both", "equal.txt"} << "equal.txt";
        QTest::newRow("two folders") << QStringList{"both", "Docs"} << "";
        QTest::newRow("nothing") << QStringList() << "";
    }
    void renameConditions()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, renamed);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        RecordingMaker renames(QStringLiteral("frmNewFolder"));
        t.select(selected);
        t.key(Qt::Key_F2);
        QCOMPARE(renames.requests.size(), renamed.isEmpty() ? 0 : 1);
        if (!renamed.isEmpty())
            QCOMPARE(renames.requests.first().File->Name, renamed);
    }

    // Ctrl+A selects every row, also under the process lock; A alone selects nothing.
    void selectAll()
    {
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        t.select({});
        t.key(Qt::Key_A);
        QCOMPARE(t.view().selectionModel()->selectedRows().size(), 0);
        t.f.engine->LockProcess();
        t.key(Qt::Key_A, Qt::ControlModifier);
        t.f.engine->UnlockProcess();
        QCOMPARE(t.view().selectionModel()->selectedRows().size(), t.list().model()->rowCount());
        QVERIFY(t.list().model()->rowCount() > 20);
    }

    // F5 lists the shown folder again on both sides: a file made and one removed meanwhile show
    // as they are now, and the status bar says so, first "Updating list..." while the window
    // catches up, then "Update complete". Under the process lock it does nothing.
    void refresh_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("free") << false;
        QTest::newRow("locked") << true;
    }
    void refresh()
    {
        QFETCH(bool, locked);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        t.list().BuildList(t.folder(QStringLiteral("both ways")), true, false);
        QVERIFY(t.row(QStringLiteral("a.txt")).isValid());
        t.pair.target.createFile(QStringLiteral("both ways/made.txt"), "m");
        QVERIFY(t.pair.source.remove(QStringLiteral("both ways/a.txt")));
        QVERIFY(t.pair.target.remove(QStringLiteral("both ways/a.txt")));
        t.f.window->Panel(2)->setText(QStringLiteral("before"));
        QString whileUpdating;
        QTimer::singleShot(0, [&] { whileUpdating = t.panel2(); });
        if (locked)
            t.f.engine->LockProcess();
        t.key(Qt::Key_F5);
        if (locked)
            t.f.engine->UnlockProcess();
        QCoreApplication::processEvents();
        QCOMPARE(whileUpdating, locked ? QStringLiteral("before") : QStringLiteral("Updating list..."));
        QCOMPARE(t.panel2(), locked ? QStringLiteral("before") : QStringLiteral("Update complete"));
        QCOMPARE(t.row(QStringLiteral("made.txt")).isValid(), !locked);
        QCOMPARE(t.row(QStringLiteral("a.txt")).isValid(), locked);
        QCOMPARE(t.shown(), QStringLiteral("both ways"));
    }

    // A header sorts by its column ascending, again descending, another one ascending; a side's
    // column of a folder missing on that side sorts by name. The header's mark follows.
    void headerClicks_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("sort");
        using Model = FileListModel;
        QTest::newRow("source size") << "" << QList<int>{Model::ColumnSourceSize} << "1+";
        QTest::newRow("twice") << "" << QList<int>{Model::ColumnSourceSize, Model::ColumnSourceSize} << "1-";
        QTest::newRow("then another")
            << "" << QList<int>{Model::ColumnSourceSize, Model::ColumnSourceSize, Model::ColumnTargetDate} << "3+";
        QTest::newRow("name twice") << "" << QList<int>{Model::ColumnName, Model::ColumnName} << "0+";
        QTest::newRow("source size, target only")
            << "target only" << QList<int>{Model::ColumnTargetDate, Model::ColumnSourceSize} << "0+";
        QTest::newRow("source date, target only")
            << "target only" << QList<int>{Model::ColumnSourceDate} << "0-";
        QTest::newRow("target size, target only")
            << "target only" << QList<int>{Model::ColumnTargetSize} << "4+";
        QTest::newRow("target size, source only")
            << "source only" << QList<int>{Model::ColumnTargetSize} << "0-";
    }
    void headerClicks()
    {
        QFETCH(QString, shown);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, sort);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        if (!shown.isEmpty())
            t.list().BuildList(t.folder(shown), true, false);
        QCOMPARE(t.sort(), QStringLiteral("0+"));
        for (const int column : clicks)
            t.headerClick(column);
        QCOMPARE(t.sort(), sort);
        QCOMPARE(t.mark(), sort);
    }

    // A header click leaves the tree order of a recursive list and sorts by its column; while the
    // list fills it sorts nothing and the header keeps its mark.
    void headerClickRecursiveAndLoading()
    {
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        t.headerClick(FileListModel::ColumnTargetSize);
        t.list().BuildList(t.root->RootFolder, true, true);
        QCOMPARE(t.list().SortKey, -1);
        t.headerClick(FileListModel::ColumnSourceDate);
        QCOMPARE(t.sort(), QStringLiteral("2+"));
        QCOMPARE(t.mark(), QStringLiteral("2+"));
        QVERIFY(t.list().Recursive);

        t.list().InProcess = true;
        t.headerClick(FileListModel::ColumnSourceDate);
        t.headerClick(FileListModel::ColumnName);
        t.list().InProcess = false;
        QCOMPARE(t.sort(), QStringLiteral("2+"));
        QCOMPARE(t.mark(), QStringLiteral("2+"));
    }

    // A left double click on a folder row shows that folder, found by its exact path; with Ctrl or
    // Shift held, or on a file row, nothing changes.
    void doubleClick_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Docs") << "Docs" << 0 << "Docs";
        QTest::newRow("docs") << "docs" << 0 << "docs";
        QTest::newRow("Ctrl") << "Docs" << int(Qt::ControlModifier) << "";
        QTest::newRow("Shift") << "Docs" << int(Qt::ShiftModifier) << "";
        QTest::newRow("file") << "equal.txt" << 0 << "";
    }
    void doubleClick()
    {
        QFETCH(QString, name);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        t.doubleClick(t.at(name), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(t.shown(), shown);
        if (shown == QStringLiteral("Docs"))
            QVERIFY(t.row(QStringLiteral("in.txt")).isValid());
        if (shown == QStringLiteral("docs"))
            QVERIFY(t.row(QStringLiteral("lower.txt")).isValid());
    }

    // The keyboard browses as the mouse does: Enter on a folder row shows that folder (on a file
    // row nothing changes), Backspace and Alt+Up the folder above; the root has none. Browsing
    // goes on under the process lock, which only keeps the tree from changing.
    void browsingKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Enter on a folder") << ""
                                           << "Docs" << int(Qt::Key_Return) << 0 << false << "Docs";
        QTest::newRow("Enter of the keypad") << ""
                                             << "docs" << int(Qt::Key_Enter) << 0 << false << "docs";
        QTest::newRow("Enter under the lock") << ""
                                              << "deep" << int(Qt::Key_Return) << 0 << true << "deep";
        QTest::newRow("Enter on a file") << ""
                                         << "equal.txt" << int(Qt::Key_Return) << 0 << false << "";
        QTest::newRow("Ctrl+Enter") << ""
                                    << "Docs" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false
                                    << "";
        QTest::newRow("Backspace") << "deep\\inner"
                                   << "n.txt" << int(Qt::Key_Backspace) << 0 << false << "deep";
        QTest::newRow("Alt+Up") << "deep"
                                << "d.txt" << int(Qt::Key_Up) << int(Qt::AltModifier) << false << "";
        QTest::newRow("Backspace on the root") << ""
                                               << "equal.txt" << int(Qt::Key_Backspace) << 0 << false << "";
    }
    void browsingKeys()
    {
        QFETCH(QString, from);
        QFETCH(QString, current);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, locked);
        QFETCH(QString, shown);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        if (!from.isEmpty())
            t.list().BuildList(t.folder(from), true, false);
        QCOMPARE(t.shown(), from);
        t.view().setCurrentIndex(t.row(current));
        if (locked)
            t.f.engine->LockProcess();
        t.key(key, Qt::KeyboardModifiers(modifiers));
        if (locked)
            t.f.engine->UnlockProcess();
        QCOMPARE(t.shown(), shown);
    }

    // A left click on a folder's node in the tree shows that folder in the list.
    void treeClick()
    {
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        TreeViewEx &tree = *t.f.base->TreeView->wTreeView;
        tree.setNodeExpanded(tree.Node(QStringLiteral("r1000")), true);
        QTreeView &view = *t.f.window->trvMain();
        const QModelIndex node = tree.Nodes()->IndexOf(tree.Node(QStringLiteral("r1000\\Docs")));
        QVERIFY(node.isValid());
        view.scrollTo(node);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(node).center());
        QCOMPARE(t.shown(), QStringLiteral("Docs"));
        QVERIFY(t.row(QStringLiteral("in.txt")).isValid());
    }

    // The tree's current folder drives the list when the keyboard moves it, and the state timer,
    // which makes the tree follow the list, leaves it there.
    void treeKeys()
    {
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        modMain::gSettings->ViewMainTreeNodeFollowsList = true;
        TreeViewEx &tree = *t.f.base->TreeView->wTreeView;
        QTreeView &view = *t.f.window->trvMain();
        tree.setSelectedNode(tree.Node(QStringLiteral("r1000")));
        tree.setNodeExpanded(tree.Node(QStringLiteral("r1000")), true);
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        const auto down = [&](const QString &expected) {
            QTest::keyClick(&view, Qt::Key_Down);
            QTRY_COMPARE(t.shown(), expected);
            t.f.window->tmrMain_Timer();
            t.f.window->tmrMain_Timer();
            QCOMPARE(tree.SelectedNode()->Key, QStringLiteral("r1000\\") + expected);
            QCOMPARE(t.shown(), expected);
        };
        // The root's folders in the tree's order.
        const TreeNodeModel &nodes = *tree.Nodes();
        const QModelIndex top = nodes.IndexOf(tree.Node(QStringLiteral("r1000")));
        const QString first = nodes.Node(nodes.index(0, 0, top))->Key.mid(6);
        const QString second = nodes.Node(nodes.index(1, 0, top))->Key.mid(6);
        down(first);
        down(second);
        // Back to the root: the list shows the root folder again.
        QTest::keyClick(&view, Qt::Key_Home);
        QTRY_COMPARE(t.shown(), QString());
    }

    // A right click on a row makes the selection of the selected rows and pops up "file", built
    // for it and marked "valid" while it shows; under the process lock it makes the selection but
    // shows no menu. On empty space the shown folder is the selection, also under the lock. While
    // the list fills (and no process holds the lock) neither does anything.
    void rightClick_data()
    {
        QTest::addColumn<bool>("onRow");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("filling");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("menu");
        QTest::newRow("row") << true << false << false << QStringList{"same.txt"} << true;
        QTest::newRow("row, locked") << true << true << false << QStringList{"same.txt"} << false;
        QTest::newRow("row, filling") << true << false << true << QStringList{"before"} << false;
        QTest::newRow("row, locked and filling") << true << true << true << QStringList{"same.txt"} << false;
        QTest::newRow("empty space") << false << false << false << QStringList{"both\\"} << true;
        QTest::newRow("empty space, locked") << false << true << false << QStringList{"both\\"} << true;
        QTest::newRow("empty space, filling") << false << false << true << QStringList{"before"} << false;
    }
    void rightClick()
    {
        QFETCH(bool, onRow);
        QFETCH(bool, locked);
        QFETCH(bool, filling);
        QFETCH(QStringList, selection);
        QFETCH(bool, menu);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        t.list().BuildList(t.folder(QStringLiteral("both")), true, false);
        auto before = std::make_shared<cSelection>();
        before->Initialize(t.f.engine.get(), std::make_shared<cFolder::FolderList>(KeyCompare::Exact),
                           std::make_shared<cFolder::FileList>(KeyCompare::Exact));
        before->Files->add(QStringLiteral("before"), t.root->RootFolder->File(QStringLiteral("equal.txt")));
        t.f.base->Selection = before;
        MainMenuEx &mainMenu = *t.f.window->Menu();
        MenuWatch watch(mainMenu);
        const QPoint point =
            onRow ? t.at(QStringLiteral("same.txt")) : QPoint(20, t.view().viewport()->height() - 5);
        t.list().InProcess = filling;
        if (locked)
            t.f.engine->LockProcess();
        t.click(point, Qt::RightButton);
        if (locked)
            t.f.engine->UnlockProcess();
        t.list().InProcess = false;
        QCOMPARE(watch.shown, menu ? 1 : 0);
        if (menu)
            QCOMPARE(watch.tagShown, QStringLiteral("valid"));
        QCOMPARE(mainMenu.Item(QStringLiteral("file"))->Tag.toString(), QString());
        QCOMPARE(t.selection(), selection.first() == QStringLiteral("before") ? QStringList{"equal.txt"} : selection);
        if (selection.first() == QStringLiteral("before"))
            QVERIFY(t.f.base->Selection == before);
        // The menu was built for the selection before it showed: one file, or the shown folder.
        if (menu)
            QCOMPARE(mainMenu.Item(QStringLiteral("fileproperties"))->Visible(), true);
    }

    // A row's check box tags or untags its element; a folder's with Ctrl also the files of the
    // loaded folders below. A file with nothing to copy can't be tagged, and under the process
    // lock nothing is: the box shows the element's state again.
    void checkBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("tagged");
        QTest::addColumn<bool>("checked");
        const QStringList deep{"deep\\d.txt", "deep\\inner\\n.txt"};
        QTest::newRow("file off") << "newer on source.txt" << 0 << false << QStringList{"newer on source.txt"} << "0"
                                  << false;
        QTest::newRow("file on") << "newer on target.txt" << 0 << false << QStringList{"newer on target.txt"}
                                 << "1" << true;
        QTest::newRow("equal file") << "equal.txt" << 0 << false << QStringList{"equal.txt"} << "0" << false;
        QTest::newRow("file, locked") << "newer on source.txt" << 0 << true << QStringList{"newer on source.txt"}
                                      << "1" << true;
        QTest::newRow("folder") << "deep" << 0 << false << deep << "01" << false;
        QTest::newRow("folder with Ctrl") << "deep" << int(Qt::ControlModifier) << false << deep << "00" << false;
        QTest::newRow("folder with Ctrl, locked") << "deep" << int(Qt::ControlModifier) << true << deep << "11"
                                                  << true;
    }
    void checkBoxes()
    {
        QFETCH(QString, name);
        QFETCH(int, modifiers);
        QFETCH(bool, locked);
        QFETCH(QStringList, files);
        QFETCH(QString, tagged);
        QFETCH(bool, checked);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        t.list().wListView->setCheckBoxes(true);
        const QPoint box = t.checkBox(name);
        if (locked)
            t.f.engine->LockProcess();
        t.click(box, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
        if (locked)
            t.f.engine->UnlockProcess();
        QString states;
        for (const QString &path : files)
            states += t.f.engine->GetFile(QStringLiteral("r1000\\") + path)->Tagged() ? u'1' : u'0';
        QCOMPARE(states, tagged);
        QCoreApplication::processEvents();
        QCOMPARE(t.row(name).data(Qt::CheckStateRole).toInt() == Qt::Checked, checked);
    }

    // A box cleared with Space counts as one cleared with the mouse, wherever it is: the file
    // list's row (the file's tag), the folder tree's node (the folder's files' tags) and the sync
    // settings' list of roots (the root's part in the sync). The sync then leaves that alone, and
    // does the rest.
    void tagRoads_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("space");
        // What the target holds afterwards of a file the gesture untagged and of one it didn't.
        QTest::addColumn<QString>("untagged");
        QTest::addColumn<QString>("other");
        for (const bool space : {false, true}) {
            const char *gesture = space ? "Space" : "click";
            QTest::addRow("file list, %s", gesture) << "list" << space << "old" << "new";
            QTest::addRow("folder tree, %s", gesture) << "tree" << space << "old" << "new";
            QTest::addRow("sync's roots, %s", gesture) << "roots" << space << "old" << "old";
        }
    }
    void tagRoads()
    {
        QFETCH(QString, road);
        QFETCH(bool, space);
        QFETCH(QString, untagged);
        QFETCH(QString, other);
        Interaction t;
        QVERIFY(t.f.loaded && t.exposed);
        // The root syncs what is newer on the source; both files are.
        IniFile &ini = *modMain::gProject->INI;
        for (const char *key : {"SyncCreate", "SyncOverwrite"})
            ini.setItem(QStringLiteral("Roots\\r1000\\SourceSync\\") + QLatin1String(key), QStringLiteral("1"));
        const auto tagged = [&t](const QString &path) {
            return t.f.engine->GetFile(QStringLiteral("r1000\\") + path)->Tagged();
        };
        QVERIFY(tagged(QStringLiteral("deep\\d.txt")) && tagged(QStringLiteral("deep\\inner\\n.txt")));
        // Space on the current row or node of a view that has the focus, or a click on its box.
        const auto gesture = [space](QTreeView &view, const QModelIndex &index, QPoint box) {
            if (space) {
                view.setFocus();
                view.setCurrentIndex(index);
                QTest::keyClick(&view, Qt::Key_Space);
            } else {
                QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box);
            }
        };
        // The box of a node: the first point of its row that hits it.
        const auto nodeBox = [](const TreeViewEx &tree, const QTreeView &view, const QModelIndex &index) {
            const QRect row = view.visualRect(index);
            for (int x = row.left(); x <= row.right(); ++x)
                if (tree.GetNodeCheckedFromPoint(x, row.center().y()))
                    return QPoint(x + 2, row.center().y());
            return QPoint();
        };
        std::unique_ptr<frmSync> dialog;
        if (road == u"list") {
            t.list().BuildList(t.folder(QStringLiteral("deep")), true, false);
            t.list().wListView->setCheckBoxes(true);
            gesture(t.view(), t.row(QStringLiteral("d.txt")), t.checkBox(QStringLiteral("d.txt")));
            QVERIFY(!tagged(QStringLiteral("deep\\d.txt")));
            QCoreApplication::processEvents();
            QCOMPARE(t.row(QStringLiteral("d.txt")).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        } else if (road == u"tree") {
            TreeViewEx &tree = *t.f.base->TreeView->wTreeView;
            tree.setCheckBoxes(true);
            tree.setNodeExpanded(tree.Node(QStringLiteral("r1000")), true);
            QTreeView &view = *t.f.window->trvMain();
            const QModelIndex node = tree.Nodes()->IndexOf(tree.Node(QStringLiteral("r1000\\deep")));
            // The node shows what the folder has to copy.
            t.f.base->TreeView->UpdateFolder(t.folder(QStringLiteral("deep")).get());
            QVERIFY(node.isValid() && tree.NodeChecked(tree.Node(QStringLiteral("r1000\\deep"))));
            view.scrollTo(node);
            gesture(view, node, nodeBox(tree, view, node));
            // The folder's own files only.
            QVERIFY(!tagged(QStringLiteral("deep\\d.txt")));
        } else {
            const cFolder::FolderList roots = t.f.engine->GetDisplayRootFolders();
            const cJobTaskPtr task = cJobTask::GetNewTask(*t.f.engine, TaskSync, &roots, nullptr);
            task->InitializeSyncSettings(&ini);
            dialog = std::make_unique<frmSync>();
            QVERIFY(dialog->Initialize(task));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("trvRoots"));
            QVERIFY(view);
            auto *tree = dialog->findChild<TreeViewEx *>();
            QVERIFY(tree);
            const QModelIndex node = tree->Nodes()->IndexOf(tree->Node(t.root->Key()));
            QVERIFY(node.isValid() && tree->NodeChecked(tree->Node(t.root->Key())));
            gesture(*view, node, nodeBox(*tree, *view, node));
            QVERIFY(!tree->NodeChecked(tree->Node(t.root->Key())));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
            QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\SyncDisabled")), QStringLiteral("1"));
        }
        QVERIFY(tagged(QStringLiteral("deep\\inner\\n.txt")));

        // The sync of the whole root, as the project's settings have it.
        const cFolder::FolderList roots = t.f.engine->GetDisplayRootFolders();
        const cJobTaskPtr sync = cJobTask::GetNewTask(*t.f.engine, TaskSync, &roots, nullptr);
        sync->InitializeSyncSettings(&ini);
        cSyncInterface &syncer = frmSyncProcess::syncInterface(*t.f.engine);
        QVERIFY(syncer.InitializeSync(sync));
        syncer.SyncSelection(sync);
        QCOMPARE(t.pair.target.readFile(QStringLiteral("deep/d.txt")), untagged.toUtf8());
        QCOMPARE(t.pair.target.readFile(QStringLiteral("deep/inner/n.txt")), other.toUtf8());
    }
};

ZALTOR_TEST_MAIN(TestListInteraction)
#include "tst_listinteraction.moc"
