#include "app/controls/MainMenuEx.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cSelection.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QFocusEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program with its folder tree on the main window, check boxes on, over two real folders.
struct TreeEngine
{
    TreeEngine()
    {
        f.base->InitializeTreeView(*f.window);
        wrapper().setCheckBoxes(true);
        tester = std::make_unique<QAbstractItemModelTester>(
            wrapper().Nodes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    ~TreeEngine() { f.engine->Clock = &TickClock::system(); }

    cqTreeview &tree() const { return *f.base->TreeView; }
    TreeViewEx &wrapper() const { return *tree().wTreeView; }
    QTreeView &view() const { return *f.window->trvMain(); }
    // A root over the two folders, shown: the engine reports it to the views as it connects.
    cRootPtr show() { return f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay); }
    // Every node's key, sorted; paths below the root written from "\" on.
    QStringList keys() const
    {
        QStringList all;
        collect(QModelIndex(), all);
        all.sort();
        return all;
    }
    TreeViewNode *node(const QString &below) const { return wrapper().Node(QStringLiteral("r1000") + below); }
    bool expanded(const QString &below) const { return wrapper().NodeExpanded(node(below)); }
    bool checked(const QString &below) const { return wrapper().NodeChecked(node(below)); }
    cFolderPtr folder(const QString &below) const
    {
        return f.engine->GetFolder(QStringLiteral("r1000") + below);
    }

    void showWindow()
    {
        f.window->resize(600, 500);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
    }
    QRect rect(const QString &below) const
    {
        return view().visualRect(wrapper().Nodes()->IndexOf(node(below)));
    }
    QPoint checkBox(const QString &below) const
    {
        const QRect row = rect(below);
        for (int x = row.left(); x <= row.right(); ++x)
            if (wrapper().GetNodeCheckedFromPoint(x, row.center().y()))
                return QPoint(x + 2, row.center().y());
        return QPoint();
    }
    void click(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(view().viewport(), button, modifiers, point);
    }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    void collect(const QModelIndex &parent, QStringList &all) const
    {
        const TreeNodeModel &nodes = *wrapper().Nodes();
        for (int row = 0; row < nodes.rowCount(parent); ++row) {
            const QModelIndex child = nodes.index(row, 0, parent);
            all.append(nodes.Node(child)->Key.mid(5));
            collect(child, all);
        }
    }
};

void makeDirs(TreeEngine &t, const QStringList &paths)
{
    for (const QString &path : paths) {
        t.source.createDir(path);
        t.target.createDir(path);
    }
}

} // namespace

class TestTree : public QObject
{
    Q_OBJECT

private slots:
    // The tree holds what is open plus one level: the open root's children and theirs, no more
    // until a node opens. Keys are exact paths: "Docs" and "docs" are two nodes.
    void lazyDepth()
    {
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a/b/c/d", "e"});
        t.source.createDir(QStringLiteral("Docs"));
        t.target.createDir(QStringLiteral("docs"));
        const cRootPtr root = t.show();
        QCOMPARE(t.keys(), (QStringList{"", "\\Docs", "\\a", "\\a\\b", "\\docs", "\\e"}));
        QVERIFY(t.expanded(QString()));
        QVERIFY(!t.expanded(QStringLiteral("\\a")));
        QCOMPARE(t.wrapper().Nodes()->IndexOf(t.node(QString())).data().toString(), root->DisplayName(false));
        QVERIFY(t.wrapper().NodeBold(t.node(QString())));
        QVERIFY(!t.wrapper().NodeBold(t.node(QStringLiteral("\\a"))));
        QCOMPARE(t.folder(QStringLiteral("\\a"))->TreeNode.toString(), QStringLiteral("r1000\\a"));
        QVERIFY(t.folder(QStringLiteral("\\a"))->TreeSubFoldersLoaded);
        QVERIFY(!t.folder(QStringLiteral("\\a\\b"))->TreeSubFoldersLoaded);
        QCOMPARE(t.folder(QStringLiteral("\\a\\b"))->CountFolders(), -1);

        t.tree().treeExpand(QStringLiteral("r1000\\a"));
        QVERIFY(t.keys().contains(QStringLiteral("\\a\\b\\c")));
        QVERIFY(!t.keys().contains(QStringLiteral("\\a\\b\\c\\d")));
    }

    // A first root without subfolders is added open; one whose loading added nodes stays closed.
    void firstRootExpanded_data()
    {
        QTest::addColumn<bool>("subfolders");
        QTest::newRow("without subfolders") << false;
        QTest::newRow("with subfolders") << true;
    }
    void firstRootExpanded()
    {
        QFETCH(bool, subfolders);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        if (subfolders)
            makeDirs(t, {"a"});
        // A root the views are not told of, with a top on both sides.
        const cRootPtr root = t.f.engine->GetNewRoot(t.source.path(), t.target.path(), true, RootSync);
        root->UpdateRootFolder();
        QVERIFY(t.keys().isEmpty());
        QVERIFY(t.tree().AddFolder(*root->RootFolder));
        QCOMPARE(t.keys().size(), subfolders ? 2 : 1);
        QCOMPARE(t.expanded(QString()), !subfolders);
    }

    // An add that fails (here: the node is there already) is logged and queued again, unless the
    // folder carries another mark; the refresh then finds the node by its path.
    void failedAddRequeued_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("queued");
        QTest::newRow("no mark") << "" << true;
        QTest::newRow("the tree's mark") << "tvwrefresh" << true;
        QTest::newRow("another mark") << "mine" << false;
    }
    void failedAddRequeued()
    {
        QFETCH(QString, tag);
        QFETCH(bool, queued);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a"});
        t.show();
        t.f.base->UpdateFolders();
        const cFolderPtr a = t.folder(QStringLiteral("\\a"));
        a->Tag = tag;
        const QStringList before = t.keys();

        QVERIFY(!t.tree().AddFolder(*a));
        QCOMPARE(t.keys(), before);
        QCOMPARE(t.f.engine->UpdateFolders.contains(QStringLiteral("r1000\\a")), queued);
        QCOMPARE(a->Tag.toString(), queued ? QStringLiteral("tvwrefresh") : tag);
        QVERIFY(t.f.rows().last().contains(QStringLiteral("cqTreeView AddFolder: r1000\\a# ")));

        t.f.base->UpdateFolders();
        QVERIFY(t.f.engine->UpdateFolders.isEmpty());
        QCOMPARE(t.keys(), before);
        if (queued)
            QCOMPARE(a->TreeNode.toString(), QStringLiteral("r1000\\a"));
    }

    // A folder whose parent has no node gets none, and nothing is logged.
    void noParentNode()
    {
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a/b/c/d"});
        t.show();
        const qsizetype rows = t.f.rows().size();
        const cFolderPtr d = t.folder(QStringLiteral("\\a\\b\\c\\d"));
        QVERIFY(!t.tree().AddFolder(*d));
        QVERIFY(!t.node(QStringLiteral("\\a\\b\\c\\d")));
        QCOMPARE(t.f.rows().size(), rows);
    }

    // Collapsing shows the node's folder in the list only when the selection is that node or
    // below it, and the selection moves up to it.
    void collapse_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("shows");
        QTest::newRow("below") << "\\a\\x" << true;
        QTest::newRow("the node") << "\\a" << true;
        QTest::newRow("a sibling with the same start") << "\\ab" << false;
    }
    void collapse()
    {
        QFETCH(QString, selected);
        QFETCH(bool, shows);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a/x", "ab"});
        t.show();
        t.tree().treeExpand(QStringLiteral("r1000\\a"));
        t.wrapper().setSelectedNode(t.node(selected));
        QSignalSpy shown(&t.tree(), &cqTreeview::ShowInList);
        t.wrapper().setNodeExpanded(t.node(QStringLiteral("\\a")), false);
        QCOMPARE(shown.count(), shows ? 1 : 0);
        if (shows) {
            QCOMPARE(shown.first().at(0).value<cFolderPtr>(), t.folder(QStringLiteral("\\a")));
            QCOMPARE(shown.first().at(1).toBool(), false);
        }
        QCOMPARE(t.wrapper().SelectedNode(), t.node(shows ? QStringLiteral("\\a") : selected));
    }

    // Leaving the tree selects the node of the folder the list shows, while the setting says so;
    // a menu opening over it is no leaving.
    void focusLeaves_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("selects");
        QTest::newRow("tab") << true << int(Qt::TabFocusReason) << true;
        QTest::newRow("setting off") << false << int(Qt::TabFocusReason) << false;
        QTest::newRow("a menu") << true << int(Qt::PopupFocusReason) << false;
    }
    void focusLeaves()
    {
        QFETCH(bool, follows);
        QFETCH(int, reason);
        QFETCH(bool, selects);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a", "b"});
        t.show();
        modMain::gSettings->ViewMainTreeNodeFollowsList = follows;
        t.wrapper().setSelectedNode(t.node(QStringLiteral("\\a")));
        t.f.engine->DisplayedFolder = t.folder(QStringLiteral("\\b"));
        QFocusEvent leaving(QEvent::FocusOut, Qt::FocusReason(reason));
        QCoreApplication::sendEvent(&t.view(), &leaving);
        t.f.engine->DisplayedFolder.reset();
        QCOMPARE(t.wrapper().SelectedNode(), t.node(selects ? QStringLiteral("\\b") : QStringLiteral("\\a")));
    }

    // A left click shows the folder in the list, selects and opens its node.
    void leftClick()
    {
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a/x/y", "b"});
        t.show();
        t.showWindow();
        QSignalSpy shown(&t.tree(), &cqTreeview::ShowInList);
        t.click(t.rect(QStringLiteral("\\a")).center(), Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().at(0).value<cFolderPtr>(), t.folder(QStringLiteral("\\a")));
        QVERIFY(shown.first().at(1).toBool());
        QCOMPARE(t.wrapper().SelectedNode(), t.node(QStringLiteral("\\a")));
        QVERIFY(t.expanded(QStringLiteral("\\a")));
        QVERIFY(t.node(QStringLiteral("\\a\\x\\y")));
    }

    // A right click makes the node's folder the selection, builds the "file" menu for it and pops
    // it up, marked as built by the view while it shows; under the process lock it shows no menu.
    void rightClick_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("free") << false;
        QTest::newRow("under the lock") << true;
    }
    void rightClick()
    {
        QFETCH(bool, locked);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a", "b"});
        t.show();
        t.showWindow();
        MainMenuEx &menu = *t.f.window->Menu();
        MenuItemEx *file = menu.Item(QStringLiteral("file"));
        MenuItemEx *openSource = menu.Item(QStringLiteral("fileOpenSource"));
        const auto before = t.f.base->Selection;
        QString tagShown = QStringLiteral("no menu");
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                tagShown = file->Tag.toString();
                popup->close();
            }
        });
        watch.start(5);
        if (locked)
            t.f.engine->LockProcess();
        t.click(t.rect(QStringLiteral("\\b")).center(), Qt::RightButton);
        if (locked)
            t.f.engine->UnlockProcess();
        QCOMPARE(tagShown, locked ? QStringLiteral("no menu") : QStringLiteral("valid"));
        // The menu was built for the folder before it showed.
        QCOMPARE(openSource->HasSubItems(), !locked);
        QCOMPARE(file->Tag.toString(), QString());
        const auto selection = t.f.base->Selection;
        QVERIFY(selection != before);
        QCOMPARE(selection->Folders->count(), 1);
        QCOMPARE(selection->Folders->item(1), t.folder(QStringLiteral("\\b")));
        QCOMPARE(selection->Files->count(), 0);
        // The right button leaves the tree's selection alone.
        QVERIFY(t.wrapper().SelectedNode() != t.node(QStringLiteral("\\b")));
    }

    // A click on a check box tags the folder's files, with Ctrl those of the loaded folders below
    // too; under the process lock it does nothing.
    void checkBoxTagging()
    {
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a/sub"});
        t.source.createFile(QStringLiteral("a/f.txt"), "f", day(1));
        t.source.createFile(QStringLiteral("a/sub/g.txt"), "g", day(1));
        t.show();
        t.folder(QStringLiteral("\\a"))->GetFiles();
        t.folder(QStringLiteral("\\a\\sub"))->GetFiles();
        t.f.base->UpdateFolders();
        QVERIFY(t.checked(QStringLiteral("\\a")) && t.checked(QStringLiteral("\\a\\sub")));
        t.showWindow();
        t.tree().treeExpand(QStringLiteral("r1000\\a"));

        t.click(t.checkBox(QStringLiteral("\\a")), Qt::LeftButton, Qt::ControlModifier);
        t.f.base->UpdateFolders();
        QVERIFY(!t.checked(QStringLiteral("\\a")) && !t.checked(QStringLiteral("\\a\\sub")));

        t.click(t.checkBox(QStringLiteral("\\a")), Qt::LeftButton);
        t.f.base->UpdateFolders();
        QVERIFY(t.checked(QStringLiteral("\\a")));
        QVERIFY(!t.checked(QStringLiteral("\\a\\sub")));

        t.f.engine->LockProcess();
        t.click(t.checkBox(QStringLiteral("\\a")), Qt::LeftButton, Qt::ControlModifier);
        t.f.engine->UnlockProcess();
        t.f.base->UpdateFolders();
        QVERIFY(t.checked(QStringLiteral("\\a")));
        QCOMPARE(t.folder(QStringLiteral("\\a"))->FilesToCopy, 1);
    }

    // Changes of the engine's tree reach the nodes: ignored folders ghosted with their overlay,
    // mapped folders with theirs, folders gone and roots removed without a node left behind.
    void engineChanges()
    {
        TreeEngine t;
        QVERIFY(t.f.loaded);
        makeDirs(t, {"a/x", "gone", "keep"});
        TestSide mapped;
        mapped.createDir(QStringLiteral("inner"));
        const cRootPtr root = t.show();
        QVERIFY(t.node(QStringLiteral("\\a\\x")));

        t.folder(QStringLiteral("\\a"))->setIgnored(true);
        QVERIFY(t.wrapper().NodeGhosted(t.node(QStringLiteral("\\a"))));
        QCOMPARE(t.wrapper().NodeOverlayIcon(t.node(QStringLiteral("\\a"))), 22);
        QVERIFY(!t.node(QStringLiteral("\\a\\x")));

        const iPCPtr plugin = t.f.engine->GetNewPlugin(QString(), mapped.path(), QStringLiteral("s1000-1000"),
                                                       QStringLiteral("Mapped folder"));
        QVERIFY(t.f.engine->ConnectPlugin(plugin));
        QVERIFY(root->AddVirtualFolder(root->RootFolder, QString(), QStringLiteral("ext"), plugin, 1));
        t.f.base->UpdateFolders();
        QCOMPARE(t.wrapper().NodeOverlayIcon(t.node(QStringLiteral("\\ext"))), 23);

        QVERIFY(t.source.removeDir(QStringLiteral("gone")) && t.target.removeDir(QStringLiteral("gone")));
        root->RootFolder->GetFolders(CompareUpdate);
        QVERIFY(!t.node(QStringLiteral("\\gone")));
        QVERIFY(t.node(QStringLiteral("\\keep")));

        // A fresh listing takes the children away at once; the refresh brings them back.
        root->RootFolder->GetFolders(0, true);
        t.f.base->UpdateFolders();
        QVERIFY(t.node(QStringLiteral("\\keep")));

        t.f.engine->RemoveRoot(root.get());
        QVERIFY(t.keys().isEmpty());
    }

    // The recursive expansion loads everything below, with the tree disabled and its cancel
    // button shown; the button stops it.
    void expandRecursive_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void expandRecursive()
    {
        QFETCH(bool, cancel);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        for (int i = 0; i < 12; ++i)
            makeDirs(t, {QStringLiteral("f%1/sub/deeper/deepest").arg(i, 2, 10, QLatin1Char('0'))});
        t.show();
        QPushButton *button = t.f.window->cmdTreeCancel();
        bool shown = false;
        bool disabled = false;
        QTimer::singleShot(0, [&] {
            shown = button->isVisible();
            disabled = !t.view().isEnabled();
            if (cancel)
                button->click();
        });
        t.f.window->show();
        t.tree().ExpandRecursive(t.folder(QString()).get());
        QVERIFY(shown && disabled);
        QVERIFY(!t.tree().InProcess);
        QVERIFY(!button->isVisible());
        QVERIFY(t.view().isEnabled());
        const qsizetype deepest = t.keys().filter(QStringLiteral("deepest")).size();
        if (cancel)
            QVERIFY(deepest < 12);
        else
            QCOMPARE(deepest, 12);
    }

    // Opening a folder of many subfolders lets the window's events in every 0.2 s and shows the
    // cancel button meanwhile, which stops the opening.
    void longExpansionYields_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void longExpansionYields()
    {
        QFETCH(bool, cancel);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        for (int i = 0; i < 40; ++i)
            t.source.createDir(QStringLiteral("big/s%1/inner").arg(i, 2, 10, QLatin1Char('0')));
        t.show();
        QVERIFY(t.node(QStringLiteral("\\big\\s00")));
        t.f.window->show();
        // Each reading of the clock is 0.1 s later.
        FakeClock clock(0, 100);
        t.f.engine->Clock = &clock;
        QPushButton *button = t.f.window->cmdTreeCancel();
        int turns = 0;
        bool shownWhileBusy = false;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            ++turns;
            shownWhileBusy = shownWhileBusy || button->isVisible();
            if (cancel && turns == 3)
                button->click();
        });
        turn.start();
        t.tree().treeExpand(QStringLiteral("r1000\\big"));
        turn.stop();
        QVERIFY(turns >= 3);
        QVERIFY(shownWhileBusy);
        QVERIFY(!button->isVisible());
        QVERIFY(t.view().isEnabled());
        const qsizetype inner = t.keys().filter(QStringLiteral("inner")).size();
        if (cancel)
            QVERIFY(inner < 40);
        else
            QCOMPARE(inner, 40);
    }

    // The tree tells its busy state by its signal alone: once on and once off around a whole run,
    // however many passes it makes, and nothing for a pass that never lets events in.
    void busySignal_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("told");
        QTest::newRow("recursive expansion") << "recursive"
                                             << "on off";
        QTest::newRow("long expansion") << "long"
                                        << "on off";
        QTest::newRow("short expansion") << "short"
                                         << "";
    }
    void busySignal()
    {
        QFETCH(QString, run);
        QFETCH(QString, told);
        TreeEngine t;
        QVERIFY(t.f.loaded);
        for (int i = 0; i < 40; ++i)
            makeDirs(t, {QStringLiteral("big/s%1/inner/deeper").arg(i, 2, 10, QLatin1Char('0'))});
        t.show();
        QVERIFY(t.node(QStringLiteral("\\big\\s00")));
        // Each reading of the clock is 0.1 s later in the long run, never later in the others.
        FakeClock clock(0, run == QStringLiteral("long") ? 100 : 0);
        t.f.engine->Clock = &clock;
        QSignalSpy busy(&t.tree(), &cqTreeview::BusyChanged);
        if (run == QStringLiteral("recursive"))
            t.tree().ExpandRecursive(t.folder(QStringLiteral("\\big")).get());
        else
            t.tree().treeExpand(QStringLiteral("r1000\\big"));
        QStringList states;
        for (const QList<QVariant> &signal : std::as_const(busy))
            states.append(signal.at(0).toBool() ? QStringLiteral("on") : QStringLiteral("off"));
        QCOMPARE(states.join(u' '), told);
    }
};

ZALTOR_TEST_MAIN(TestTree)
#include "tst_cqtreeview.moc"
