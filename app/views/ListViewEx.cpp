/*
 * Makes a QTreeView behave as a flat, owner-sorted list. setListView configures the view, installs
 * this object as event filter on both the view and its viewport, and points the view at a shared
 * delegate that the style setters update. Mouse presses, moves and releases are fed through a
 * ListGesture, which emits signals for check changes, clicks, double clicks, a context menu on
 * empty space, and the start and cancel of a drag. Releases are held back from the view and sent
 * to it first with m_forwarding set; only afterwards are they judged, so a clicked box has already
 * toggled. Rows are addressed 1-based by number, or by the Key role.
 */
#include "app/views/ListViewEx.h"

#include "app/views/ListRoles.h"
#include "app/views/ListViewDelegate.h"
#include "app/views/ViewPictures.h"
#include "engine/model/TickClock.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyleHints>
#include <QToolTip>
#include <QTreeView>

namespace zaltor {

// Without a clock the system clock is used. The double-click interval is read from the platform
// style hints once, here.
ListViewEx::ListViewEx(const TickClock *clock, QObject *parent)
    : QObject(parent)
    , m_delegate(std::make_unique<ListViewDelegate>())
    , m_gesture(clock ? *clock : TickClock::system(),
                QGuiApplication::styleHints()->mouseDoubleClickInterval())
{}

ListViewEx::~ListViewEx()
{
    // Detaching removes both filters and our delegate, so a view that outlives this object no
    // longer calls into it.
    setListView(nullptr);
}

void ListViewEx::setListView(QTreeView *view)
{
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_view)
        m_view->removeEventFilter(this);
    // The delegate is reset only while it is still ours, leaving any delegate the owner set in
    // place.
    if (m_view && m_view->itemDelegate() == m_delegate.get())
        m_view->setItemDelegate(nullptr);
    m_view = view;
    // The viewport is kept apart so its filter can be removed and its events recognised.
    m_viewport = view ? view->viewport() : nullptr;
    if (!view)
        return;
    // A list view: rows without branches, whole rows selected, several at once, sorted by its
    // owner, no editing; drags are started by the owner on OnDragStart.
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setSortingEnabled(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
    view->setAllColumnsShowFocus(m_fullRowSelect);
    view->header()->setStretchLastSection(false);
    view->header()->setSortIndicatorShown(true);
    // Column -1 shows no arrow until SetSortArrow names a column.
    view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setItemDelegate(m_delegate.get());
    // Moves without a button end a drag.
    view->setMouseTracking(true);
    // Hover state is needed only for the track-select fill and cursor.
    view->viewport()->setAttribute(Qt::WA_Hover, m_trackSelect);
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

QModelIndex ListViewEx::Item(const QString &key) const
{
    if (!m_view || !m_view->model())
        return QModelIndex();
    QAbstractItemModel *model = m_view->model();
    // Searches from row 0 for at most one exact, case-sensitive match on the Key role, so "a" and
    // "A" are different rows. It returns an empty index when no row matches.
    const QModelIndexList found =
        model->match(model->index(0, 0), ListRoles::Key, key, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.value(0);
}

// ---- Styles ----------------------------------------------------------------------------------

void ListViewEx::setFullRowSelect(bool value)
{
    m_fullRowSelect = value;
    m_delegate->FullRowSelect = value;
    if (m_view) {
        m_view->setAllColumnsShowFocus(value);
        m_view->viewport()->update();
    }
}

bool ListViewEx::GridLines() const
{
    return m_delegate->GridLines;
}

void ListViewEx::setGridLines(bool value)
{
    m_delegate->GridLines = value;
    if (m_view)
        m_view->viewport()->update();
}

bool ListViewEx::CheckBoxes() const
{
    return m_delegate->CheckBoxes;
}

void ListViewEx::setCheckBoxes(bool value)
{
    m_delegate->CheckBoxes = value;
    if (m_view) {
        // A new layout is needed because showing or hiding the check indicator changes the cell
        // size hints.
        m_view->doItemsLayout();
        m_view->viewport()->update();
    }
}

bool ListViewEx::HeaderDragDrop() const
{
    return m_view && m_view->header()->sectionsMovable();
}

void ListViewEx::setHeaderDragDrop(bool value)
{
    if (m_view)
        m_view->header()->setSectionsMovable(value);
}

void ListViewEx::setTrackSelect(bool value)
{
    m_trackSelect = value;
    m_delegate->TrackSelect = value;
    if (m_view) {
        m_view->viewport()->setAttribute(Qt::WA_Hover, value);
        if (!value)
            m_view->viewport()->unsetCursor();
    }
}

// ---- Rows ------------------------------------------------------------------------------------

QModelIndex ListViewEx::row(int index) const
{
    // Row numbers are 1-based: 1 is model row 0. Both 0 and a number past the last row give an
    // invalid index.
    return m_view && m_view->model() ? m_view->model()->index(index - 1, 0) : QModelIndex();
}

bool ListViewEx::ItemChecked(int index) const
{
    return checkedAt(row(index));
}

void ListViewEx::setItemChecked(int index, bool value)
{
    if (const QModelIndex item = row(index); item.isValid())
        m_view->model()->setData(item, value ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int ListViewEx::ItemOverlayIcon(int index) const
{
    const int overlay = row(index).data(ListRoles::Overlay).toInt();
    // A stored 0 reads back as m_overlayBase. Example: after InitializeOverlayIcons(3, 6), base is
    // 2 and last is 6; setting 5 stores 5, setting 2 or 7 stores 0, and reading that 0 gives 2.
    return overlay > 0 ? overlay : m_overlayBase;
}

void ListViewEx::setItemOverlayIcon(int index, int value)
{
    const int overlay = value > m_overlayBase && value <= m_overlayLast ? value : 0;
    if (const QModelIndex item = row(index); item.isValid())
        m_view->model()->setData(item, overlay, ListRoles::Overlay);
}

void ListViewEx::setImages(const ImageList *images)
{
    // The delegate holds a raw pointer to m_pictures, so both are changed together in this call.
    m_pictures = images ? std::make_unique<ViewPictures>(*images) : nullptr;
    m_delegate->Pictures = m_pictures.get();
    if (m_view)
        m_view->viewport()->update();
}

void ListViewEx::InitializeOverlayIcons(int startIndex, int endIndex)
{
    m_overlayBase = startIndex - 1;
    m_overlayLast = endIndex;
}

// ---- Columns and selection -------------------------------------------------------------------

QList<int> ListViewEx::ColumnOrder() const
{
    QList<int> order;
    if (!m_view)
        return order;
    const QHeaderView *header = m_view->header();
    // Visual order, left to right, with hidden sections skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            order.append(logical);
    }
    return order;
}

void ListViewEx::setColumnOrder(const QList<int> &order)
{
    if (!m_view)
        return;
    QHeaderView *header = m_view->header();
    const QList<int> shown = ColumnOrder();
    // An order shorter than the shown columns is ignored.
    if (order.size() < shown.size())
        return;
    // The shown columns as asked, the hidden ones behind them.
    QList<int> wanted = order.first(shown.size());
    // If any of the first entries is not a shown column, the whole order is dropped without moving
    // anything.
    for (int column : wanted)
        if (!shown.contains(column))
            return;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            wanted.append(logical);
    }
    // Each wanted column is moved to its slot from the left. Slots already filled stay put,
    // because a later move only shifts sections at or after its target.
    for (int visual = 0; visual < wanted.size(); ++visual)
        header->moveSection(header->visualIndex(wanted[visual]), visual);
}

bool ListViewEx::ColumnExists(const QString &key) const
{
    if (!m_view || !m_view->model())
        return false;
    const QAbstractItemModel *model = m_view->model();
    // Only shown columns count, matched by the header's Key role.
    for (int column = 0; column < model->columnCount(); ++column)
        if (!m_view->header()->isSectionHidden(column) &&
            model->headerData(column, Qt::Horizontal, ListRoles::Key).toString() == key)
            return true;
    return false;
}

void ListViewEx::SelectAll()
{
    if (m_view)
        m_view->selectAll();
}

void ListViewEx::InvertSelection()
{
    if (!m_view || !m_view->model() || m_view->model()->rowCount() == 0)
        return;
    const QAbstractItemModel *model = m_view->model();
    // A column-0 range with the Rows flag toggles every whole row.
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    m_view->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void ListViewEx::SetSortArrow(int columnIndex, int sortOrder)
{
    if (!m_view)
        return;
    QHeaderView *header = m_view->header();
    // A hidden or out-of-range column shows no arrow. Order 0 is ascending and any other value is
    // descending.
    const bool shown =
        columnIndex >= 0 && columnIndex < header->count() && !header->isSectionHidden(columnIndex);
    header->setSortIndicator(shown ? columnIndex : -1,
                             sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---- Mouse -----------------------------------------------------------------------------------

QModelIndex ListViewEx::itemAt(QPoint at) const
{
    const QModelIndex index = m_view->indexAt(at);
    // A hit in any column maps to column 0, where the check state is read.
    return index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
}

bool ListViewEx::checkedAt(const QModelIndex &item) const
{
    return item.isValid() && item.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool ListViewEx::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view is looked at only for a key, never while it is destroyed.
    if (event->type() == QEvent::KeyPress && watched == m_view)
        return keyPressed(*static_cast<QKeyEvent *>(event));
    // The viewport still gets events while its view is destroyed (as the focus or the mouse moves
    // off the children going); by then the view is a view no more, and its parts are gone.
    if (!m_viewport || watched != m_viewport || !qobject_cast<QTreeView *>(watched->parent()))
        return false;
    // A double-click event is fed to the gesture as another press; the gesture tells double clicks
    // apart by release times.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex item = itemAt(at);
        m_gesture.press(item, checkedAt(item), at);
        // A press on empty space clears the selection. Returning false still lets the view handle
        // the press.
        if (!item.isValid())
            m_view->selectionModel()->clear();
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (m_trackSelect)
            m_view->viewport()->setCursor(itemAt(at).isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const int buttons = int(mouse->buttons());
        // A move that starts a drag is swallowed, so the view does not extend the selection from
        // it.
        switch (m_gesture.move(buttons, at)) {
        case ListGesture::DragStart:
            dragStarted(*mouse);
            return true;
        case ListGesture::DragCancel:
            emit OnDragCancel();
            break;
        default:
            break;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // Releases that released() or dragStarted() send back reach the view. Any other release is
        // consumed here and replayed through released().
        if (m_forwarding)
            return false;
        released(event);
        return true;
    case QEvent::ToolTip:
        // Only tooltips are handled here; other events go on to the view.
        return showLabelTip(event);
    default:
        return false;
    }
}

bool ListViewEx::keyPressed(const QKeyEvent &key)
{
    // Space ticks or clears the current row's box and tells the owner as a click on the box does,
    // whichever column holds the focus.
    if ((key.key() != Qt::Key_Space && key.key() != Qt::Key_Select) || !CheckBoxes() || !m_view->model())
        return false;
    // The box lives in column 0, whichever cell has the focus.
    const QModelIndex item = m_view->currentIndex().siblingAtColumn(0);
    // A row that cannot be checked leaves the key to the view.
    if (!item.isValid() || !(item.flags() & Qt::ItemIsUserCheckable))
        return false;
    // No mouse gesture is involved here, so the toggle and the signal happen directly.
    m_view->model()->setData(item, checkedAt(item) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    emit OnItemCheck(item);
    return true;
}

void ListViewEx::dragStarted(const QMouseEvent &move)
{
    const QPoint at = move.position().toPoint();
    // A guarded copy shows whether the view was destroyed while the slots connected to OnDragStart
    // ran; if it was, nothing more is touched.
    const QPointer<QTreeView> view = m_view;
    // The owner runs the drag; its release never reaches the view.
    emit OnDragStart(m_gesture.pressedItem(), int(move.buttons()), move.modifiers(), at);
    if (!view)
        return;
    // The view still holds the press that started the drag and would go on selecting from there:
    // it gets the release the drag took. The move that started the drag selects nothing either.
    const QScopedValueRollback<bool> forwarding(m_forwarding, true);
    // A synthetic left-button release with no buttons still held, at the position of the move.
    QMouseEvent release(QEvent::MouseButtonRelease, move.position(), move.scenePosition(), move.globalPosition(),
                        Qt::LeftButton, Qt::NoButton, move.modifiers(), move.pointingDevice());
    QCoreApplication::sendEvent(view->viewport(), &release);
}

void ListViewEx::released(QEvent *event)
{
    // The view takes the release first: a click on a check box toggles it there, and the gesture
    // compares the box at the press with the box after the release.
    {
        // The flag makes eventFilter pass this release on to the view instead of re-entering
        // released().
        const QScopedValueRollback<bool> forwarding(m_forwarding, true);
        QCoreApplication::sendEvent(m_view->viewport(), event);
    }
    // The view is checked again, since handling the release may have left m_view empty.
    if (!m_view)
        return;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->position().toPoint();
    const int button = int(mouse->button());
    const QModelIndex item = itemAt(at);
    // The box is read after the view handled the release, so a toggled box differs from the state
    // recorded at the press.
    switch (m_gesture.release(item, checkedAt(item), button, m_trackSelect)) {
    case ListGesture::ItemCheck:
        emit OnItemCheck(item);
        break;
    case ListGesture::Click:
        emit OnClick(item, button, at);
        break;
    case ListGesture::DoubleClick:
        // A double click makes its row current and the only selected row before the owner hears of
        // it.
        m_view->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        emit OnDoubleClick(item, button, at);
        break;
    case ListGesture::GeneralContextMenu:
        emit OnGeneralContextMenu();
        break;
    default:
        break;
    }
}

bool ListViewEx::showLabelTip(QEvent *event)
{
    // With label tips off, the event is left to the view's own tooltip handling.
    if (!m_labelTip)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    if (index.isValid()) {
        QStyleOptionViewItem option;
        option.initFrom(m_view->viewport());
        option.font = m_view->font();
        option.decorationSize = m_view->iconSize().isValid() ? m_view->iconSize() : QSize(16, 16);
        const QRect cell = m_view->visualRect(index);
        // The tip appears only when the cell's content needs more width than the cell has. It
        // shows the whole text and stays while the mouse is inside the cell.
        if (m_view->itemDelegateForIndex(index)->sizeHint(option, index).width() > cell.width()) {
            QToolTip::showText(help->globalPos(), index.data().toString(), m_view->viewport(), cell);
            return true;
        }
    }
    // In every other case any tip is hidden and true is returned, so the view shows no tooltip of
    // its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace zaltor
