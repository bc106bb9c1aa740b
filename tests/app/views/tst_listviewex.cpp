#include "app/views/ListRoles.h"
#include "app/views/ListViewEx.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QToolTip>
#include <QTreeView>

using namespace zaltor;
using zaltor::test::FakeClock;

namespace {

// A wrapped list of three checkable rows keyed "k0".."k2" and five columns keyed "c0".."c4", the
// last two hidden, shown in a window.
struct Wrapped
{
    Wrapped()
        : model(3, 5)
        , wrapper(&clock)
    {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column)
                model.setItem(row, column,
                              new QStandardItem(QStringLiteral("row %1 cell %2").arg(row).arg(column)));
            model.item(row, 0)->setCheckable(true);
            model.item(row, 0)->setData(QStringLiteral("k%1").arg(row), ListRoles::Key);
        }
        for (int column = 0; column < 5; ++column)
            model.setHeaderData(column, Qt::Horizontal, QStringLiteral("c%1").arg(column), ListRoles::Key);
        view.setModel(&model);
        view.header()->setSectionHidden(3, true);
        view.header()->setSectionHidden(4, true);
        wrapper.setListView(&view);
        wrapper.setCheckBoxes(true);
        view.resize(600, 200);
        view.show();
    }

    QPoint textOf(int row) const { return view.visualRect(model.index(row, 0)).center(); }
    QPoint checkBoxOf(int row) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = view.visualRect(model.index(row, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
    }
    QPoint empty() const { return QPoint(20, view.viewport()->height() - 5); }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton, qint64 time = 0)
    {
        clock.tick = time;
        mouse(QEvent::MouseButtonPress, at, button, button);
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    FakeClock clock{0};
    QStandardItemModel model;
    QTreeView view;
    ListViewEx wrapper;
};

} // namespace

class TestListViewEx : public QObject
{
    Q_OBJECT

private slots:
    void styles()
    {
        Wrapped list;
        QVERIFY(!list.view.rootIsDecorated());
        QVERIFY(!list.view.isSortingEnabled());
        QCOMPARE(list.view.selectionBehavior(), QAbstractItemView::SelectRows);
        list.wrapper.setHeaderDragDrop(true);
        QVERIFY(list.wrapper.HeaderDragDrop() && list.view.header()->sectionsMovable());
        list.wrapper.setGridLines(true);
        list.wrapper.setFullRowSelect(false);
        list.wrapper.setTrackSelect(true);
        list.wrapper.setLabelTip(true);
        QVERIFY(list.wrapper.GridLines() && !list.wrapper.FullRowSelect() && list.wrapper.TrackSelect() &&
                list.wrapper.LabelTip() && list.wrapper.CheckBoxes());
        QVERIFY(!list.view.allColumnsShowFocus());
    }

    void rows()
    {
        Wrapped list;
        QCOMPARE(list.wrapper.Item(QStringLiteral("k1")), list.model.index(1, 0));
        QVERIFY(list.wrapper.Exists(QStringLiteral("k2")));
        QVERIFY(!list.wrapper.Exists(QStringLiteral("K2")));

        QVERIFY(!list.wrapper.ItemChecked(2));
        list.wrapper.setItemChecked(2, true);
        QVERIFY(list.wrapper.ItemChecked(2));
        QCOMPARE(list.model.item(1, 0)->checkState(), Qt::Checked);

        // Entries 22 to 25 are the overlays, 21 none.
        list.wrapper.InitializeOverlayIcons(22, 25);
        QCOMPARE(list.wrapper.ItemOverlayIcon(1), 21);
        list.wrapper.setItemOverlayIcon(1, 23);
        QCOMPARE(list.wrapper.ItemOverlayIcon(1), 23);
        QCOMPARE(list.wrapper.ItemOverlayIcon(1), 23);
        list.wrapper.setItemOverlayIcon(1, 21);
        QCOMPARE(list.wrapper.ItemOverlayIcon(1), 21);
        QCOMPARE(list.model.index(0, 0).data(ListRoles::Overlay).toInt(), 0);

        list.wrapper.SelectAll();
        QCOMPARE(list.view.selectionModel()->selectedRows().size(), 3);
        list.view.selectionModel()->select(list.model.index(1, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        list.wrapper.InvertSelection();
        const QModelIndexList selected = list.view.selectionModel()->selectedRows();
        QCOMPARE(selected, QModelIndexList{list.model.index(1, 0)});
    }

    void columns()
    {
        Wrapped list;
        QCOMPARE(list.wrapper.ColumnOrder(), (QList<int>{0, 1, 2}));
        list.view.header()->moveSection(2, 1);
        const QList<int> order = list.wrapper.ColumnOrder();
        QCOMPARE(order, (QList<int>{0, 2, 1}));
        list.wrapper.setColumnOrder({0, 1, 2});
        QCOMPARE(list.wrapper.ColumnOrder(), (QList<int>{0, 1, 2}));
        list.wrapper.setColumnOrder(order);
        QCOMPARE(list.wrapper.ColumnOrder(), order);
        // Without every shown column, or with a hidden one, nothing changes.
        list.wrapper.setColumnOrder({1, 0});
        list.wrapper.setColumnOrder({1, 0, 4});
        QCOMPARE(list.wrapper.ColumnOrder(), order);

        QVERIFY(list.wrapper.ColumnExists(QStringLiteral("c2")));
        QVERIFY(!list.wrapper.ColumnExists(QStringLiteral("c3")));

        list.wrapper.SetSortArrow(2, 0);
        QCOMPARE(list.view.header()->sortIndicatorSection(), 2);
        QCOMPARE(list.view.header()->sortIndicatorOrder(), Qt::AscendingOrder);
        list.wrapper.SetSortArrow(1, 1);
        QCOMPARE(list.view.header()->sortIndicatorSection(), 1);
        QCOMPARE(list.view.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        list.wrapper.SetSortArrow(4, 0);
        QCOMPARE(list.view.header()->sortIndicatorSection(), -1);
    }

    // A cell whose text is cut off shows all of it in a tip; one that fits shows none.
    void labelTips()
    {
        Wrapped list;
        list.wrapper.setLabelTip(true);
        list.model.item(1, 1)->setText(QString(200, u'x'));
        const auto tipAt = [&](int row, int column) {
            const QPoint at = list.view.visualRect(list.model.index(row, column)).center();
            QHelpEvent event(QEvent::ToolTip, at, list.view.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list.view.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The one that fits first: a shown tip stays up a moment after it is hidden.
        QCOMPARE(tipAt(0, 0), QString());
        QCOMPARE(tipAt(1, 1), QString(200, u'x'));
    }

    // The mouse through the real view: a check box's release is a check, no click; releases on
    // the same row within the system's double-click time are a double click; the context menu on
    // empty space; a drag past 5 pixels, ended by a move without a button.
    void mouse()
    {
        Wrapped list;
        QSignalSpy checks(&list.wrapper, &ListViewEx::OnItemCheck);
        QSignalSpy clicks(&list.wrapper, &ListViewEx::OnClick);
        QSignalSpy doubles(&list.wrapper, &ListViewEx::OnDoubleClick);
        QSignalSpy menus(&list.wrapper, &ListViewEx::OnGeneralContextMenu);
        QSignalSpy drags(&list.wrapper, &ListViewEx::OnDragStart);
        QSignalSpy cancels(&list.wrapper, &ListViewEx::OnDragCancel);

        list.click(list.checkBoxOf(0));
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.at(0).at(0).toModelIndex(), list.model.index(0, 0));
        QCOMPARE(list.model.item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(clicks.size(), 0);
        list.mouse(QEvent::MouseMove, list.textOf(0), Qt::NoButton, Qt::NoButton);

        const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        list.click(list.textOf(1), Qt::LeftButton, 10000);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toModelIndex(), list.model.index(1, 0));
        QCOMPARE(clicks.at(0).at(1).toInt(), 1);
        list.click(list.textOf(1), Qt::LeftButton, 10000 + interval - 1);
        QCOMPARE(doubles.size(), 1);
        QCOMPARE(list.view.selectionModel()->selectedRows(), QModelIndexList{list.model.index(1, 0)});
        list.click(list.textOf(1), Qt::LeftButton, 20000);
        QCOMPARE(clicks.size(), 2);

        list.click(list.empty(), Qt::RightButton);
        QCOMPARE(menus.size(), 1);
        QVERIFY(list.view.selectionModel()->selectedRows().isEmpty());

        const QPoint from = list.textOf(2);
        list.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        list.mouse(QEvent::MouseMove, from + QPoint(3, 2), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(drags.size(), 0);
        list.mouse(QEvent::MouseMove, from + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(drags.size(), 1);
        QCOMPARE(drags.at(0).at(0).toModelIndex(), list.model.index(2, 0));
        list.mouse(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.size(), 2);
        list.mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        QCOMPARE(cancels.size(), 1);

        // Opening with one click: a left release is a double click.
        list.wrapper.setTrackSelect(true);
        list.click(list.textOf(0), Qt::LeftButton, 30000);
        QCOMPARE(doubles.size(), 2);
        QCOMPARE(clicks.size(), 2);
        // Without check boxes a click there is a click.
        list.wrapper.setCheckBoxes(false);
        list.wrapper.setTrackSelect(false);
        list.click(list.checkBoxOf(2), Qt::LeftButton, 40000);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(clicks.size(), 3);
    }

    // A drag from the list: the owner runs it and it takes the release. The list selects nothing
    // more with the move that started it, and afterwards the next click selects at once.
    void clickAfterADrag()
    {
        Wrapped list;
        int drags = 0;
        QObject::connect(&list.wrapper, &ListViewEx::OnDragStart, [&drags] { ++drags; });
        const QPoint from = list.textOf(2);
        const int rowHeight = list.view.visualRect(list.model.index(2, 0)).height();
        list.click(from);
        list.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        list.mouse(QEvent::MouseMove, from - QPoint(0, 2), Qt::NoButton, Qt::LeftButton);
        // Over the row above, far enough for a drag.
        list.mouse(QEvent::MouseMove, from - QPoint(0, rowHeight), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(drags, 1);
        QCOMPARE(list.view.selectionModel()->selectedRows(), QModelIndexList{list.model.index(2, 0)});
        // Back without a button; a click on the first row.
        list.mouse(QEvent::MouseMove, list.textOf(0), Qt::NoButton, Qt::NoButton);
        list.click(list.textOf(0), Qt::LeftButton, 10000);
        QCOMPARE(list.view.selectionModel()->selectedRows(), QModelIndexList{list.model.index(0, 0)});
        QCOMPARE(list.view.currentIndex().row(), 0);
    }

    // A view that goes before its wrapper: its viewport still gets events (the last one as it is
    // destroyed) when the view's own part is gone; the wrapper must not reach into the view then.
    void viewGoesFirst()
    {
        ListViewEx wrapper;
        auto *view = new QTreeView;
        wrapper.setListView(view);
        view->resize(200, 100);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        delete view;
        QVERIFY(!wrapper.ListView());

        QTreeView next;
        wrapper.setListView(&next);
        QCOMPARE(wrapper.ListView(), &next);
    }
};

ZALTOR_TEST_MAIN(TestListViewEx)
#include "tst_listviewex.moc"
