#include "app/views/TreeViewEx.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTreeView>

using namespace zaltor;

namespace {

// A shown tree of three nodes with check boxes, all expanded: "top" over "a" and "b".
struct WrappedTree
{
    WrappedTree()
    {
        wrapper.setTreeView(&view);
        TreeNodeModel &nodes = *wrapper.Nodes();
        TreeViewNode *top = nodes.Add(nullptr, QStringLiteral("top"), QStringLiteral("Top"), 1);
        nodes.Add(top, QStringLiteral("a"), QStringLiteral("Alpha"), 1);
        nodes.Add(top, QStringLiteral("b"), QStringLiteral("Bravo"), 1);
        wrapper.setCheckBoxes(true);
        view.resize(300, 200);
        view.show();
        view.expandAll();
    }

    QRect rect(const QString &key) const
    {
        return view.visualRect(wrapper.Nodes()->IndexOf(wrapper.Node(key)));
    }
    QPoint caption(const QString &key) const { return rect(key).center(); }
    QPoint checkBox(const QString &key) const
    {
        const QRect row = rect(key);
        for (int x = row.left(); x <= row.right(); ++x)
            if (wrapper.GetNodeCheckedFromPoint(x, row.center().y()))
                return QPoint(x + 2, row.center().y());
        return QPoint();
    }
    // Sends one mouse event to the tree as the window system would.
    void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, point, view.viewport()->mapToGlobal(point), button, buttons, modifiers);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    void click(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, point, button, button, modifiers);
        send(QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
    }

    QTreeView view;
    TreeViewEx wrapper;
};

} // namespace

class TestTreeViewEx : public QObject
{
    Q_OBJECT

private slots:
    // A release on a node's check box is a check only; anywhere else on the node a selection, for
    // the right button too, which leaves the tree's selection to the owner. Space before a node
    // and below the last one is no node.
    void releases_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("raised");
        QTest::newRow("check box") << "box" << int(Qt::LeftButton) << "check a";
        QTest::newRow("caption") << "caption" << int(Qt::LeftButton) << "select a";
        QTest::newRow("right on caption") << "caption" << int(Qt::RightButton) << "select a";
        QTest::newRow("right on check box") << "box" << int(Qt::RightButton) << "check a";
        QTest::newRow("before the node") << "indent" << int(Qt::LeftButton) << "";
        QTest::newRow("below the nodes") << "below" << int(Qt::LeftButton) << "";
    }
    void releases()
    {
        QFETCH(QString, where);
        QFETCH(int, button);
        QFETCH(QString, raised);
        WrappedTree tree;
        tree.view.setCurrentIndex(tree.wrapper.Nodes()->IndexOf(tree.wrapper.Node(QStringLiteral("b"))));
        QStringList heard;
        QObject::connect(&tree.wrapper, &TreeViewEx::OnBeforeNodeCheck,
                         [&heard](const QString &key, Qt::MouseButton pressed) {
                             heard.append(QStringLiteral("check %1 %2").arg(key).arg(int(pressed)));
                         });
        QObject::connect(&tree.wrapper, &TreeViewEx::OnNodeSelect,
                         [&heard](const QString &key, Qt::MouseButton pressed) {
                             heard.append(QStringLiteral("select %1 %2").arg(key).arg(int(pressed)));
                         });
        const QPoint point = where == u"box"       ? tree.checkBox(QStringLiteral("a"))
                             : where == u"caption" ? tree.caption(QStringLiteral("a"))
                             : where == u"indent"  ? QPoint(2, tree.caption(QStringLiteral("a")).y())
                                                   : QPoint(50, 190);
        QVERIFY(!point.isNull());
        tree.click(point, Qt::MouseButton(button));
        QCOMPARE(heard,
                 raised.isEmpty() ? QStringList() : QStringList{raised + u' ' + QString::number(button)});
        // The check box stays as the owner leaves it.
        QVERIFY(!tree.wrapper.NodeChecked(tree.wrapper.Node(QStringLiteral("a"))));
        if (button != Qt::LeftButton)
            QCOMPARE(tree.wrapper.SelectedNode(), tree.wrapper.Node(QStringLiteral("b")));
        else if (where == u"caption")
            QCOMPARE(tree.wrapper.SelectedNode(), tree.wrapper.Node(QStringLiteral("a")));
    }

    // A press on a node and a move of more than five pixels start a drag of that node, once; the
    // first move without a button ends it. A press on empty space never starts one.
    void drags()
    {
        WrappedTree tree;
        QSignalSpy starts(&tree.wrapper, &TreeViewEx::OnDragStart);
        QSignalSpy cancels(&tree.wrapper, &TreeViewEx::OnDragCancel);
        const QPoint from = tree.caption(QStringLiteral("b"));
        tree.send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(tree.wrapper.DragNodeKey, QStringLiteral("b"));
        tree.send(QEvent::MouseMove, from + QPoint(3, 2), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(starts.count(), 0);
        tree.send(QEvent::MouseMove, from + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
        tree.send(QEvent::MouseMove, from + QPoint(30, 3), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(starts.first().at(0).toString(), QStringLiteral("b"));
        tree.send(QEvent::MouseMove, from + QPoint(30, 3), Qt::NoButton, Qt::NoButton);
        tree.send(QEvent::MouseMove, from + QPoint(31, 3), Qt::NoButton, Qt::NoButton);
        QCOMPARE(cancels.count(), 1);
        tree.send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);

        const QPoint empty(50, 190);
        tree.send(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
        tree.send(QEvent::MouseMove, empty - QPoint(0, 100), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(tree.wrapper.DragNodeKey, QStringLiteral("b"));
    }

    // The node states, by node; none reads false and takes nothing.
    void nodeStates()
    {
        WrappedTree tree;
        TreeViewEx &wrapper = tree.wrapper;
        TreeViewNode *a = wrapper.Node(QStringLiteral("a"));
        QCOMPARE(wrapper.NodeOverlayIcon(a), 0);
        wrapper.InitializeOverlayIcons(22, 25);
        QCOMPARE(wrapper.NodeOverlayIcon(a), 21);
        wrapper.setNodeOverlayIcon(a, 23);
        QCOMPARE(wrapper.NodeOverlayIcon(a), 23);
        QCOMPARE(a->Overlay, 2);
        for (const qint32 none : {21, 26, 3}) {
            wrapper.setNodeOverlayIcon(a, 25);
            wrapper.setNodeOverlayIcon(a, none);
            QCOMPARE(wrapper.NodeOverlayIcon(a), 21);
        }

        wrapper.setNodeBold(a, true);
        QVERIFY(wrapper.NodeBold(a));
        wrapper.setNodeGhosted(a, true);
        QVERIFY(wrapper.NodeGhosted(a));
        wrapper.setNodeChecked(a, true);
        QVERIFY(wrapper.NodeChecked(a));
        wrapper.setNodeBold(nullptr, true);
        wrapper.setNodeGhosted(nullptr, true);
        wrapper.setNodeChecked(nullptr, true);
        QVERIFY(!wrapper.NodeBold(nullptr) && !wrapper.NodeGhosted(nullptr) && !wrapper.NodeChecked(nullptr));

        // Switching the boxes off takes every box away at once.
        QVERIFY(!tree.checkBox(QStringLiteral("b")).isNull());
        wrapper.setCheckBoxes(false);
        QVERIFY(tree.checkBox(QStringLiteral("a")).isNull() && tree.checkBox(QStringLiteral("b")).isNull());
        QVERIFY(!wrapper.Nodes()->IndexOf(a).data(Qt::CheckStateRole).isValid());

        QVERIFY(wrapper.NodeVisible(a));
        wrapper.setNodeExpanded(wrapper.Node(QStringLiteral("top")), false);
        QVERIFY(!wrapper.NodeVisible(a));
        QVERIFY(wrapper.NodeVisible(wrapper.Node(QStringLiteral("top"))));

        QVERIFY(wrapper.Remove(QStringLiteral("top")));
        QVERIFY(!wrapper.Exists(QStringLiteral("a")));
        QVERIFY(!wrapper.Remove(QStringLiteral("top")));
    }

    // A view that goes before its wrapper: its viewport still gets events (the last one as it is
    // destroyed) when the view's own part is gone; the wrapper must not reach into the view then.
    void viewGoesFirst()
    {
        TreeViewEx wrapper;
        auto *view = new QTreeView;
        wrapper.setTreeView(view);
        view->resize(200, 100);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        delete view;
        QVERIFY(!wrapper.TreeView());

        QTreeView next;
        wrapper.setTreeView(&next);
        QCOMPARE(wrapper.TreeView(), &next);
    }
};

ZALTOR_TEST_MAIN(TestTreeViewEx)
#include "tst_treeviewex.moc"
