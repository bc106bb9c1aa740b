/*
 * Adapts a QTreeView for the tree's owners: it installs a TreeNodeModel and a TreeNodeDelegate on
 * the view, forwards node-state calls to the model, and filters the events of the view and its
 * viewport. A press on a node records DragNodeKey and starts the drag gesture, moves report a drag
 * start or cancel, and a release reports a check or a selection as signals carrying keys.
 * setTreeView must run before node calls do anything; without a view they give null or false, or
 * do nothing.
 */
#include "app/views/TreeViewEx.h"

#include "app/program/modMain.h"
#include "app/views/TreeNodeDelegate.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

namespace zaltor {

TreeViewEx::TreeViewEx(QObject *parent)
    : QObject(parent)
{}

TreeViewEx::~TreeViewEx()
{
    // Dropping the view takes the event filters off, so a view outliving the wrapper does not call
    // into a destroyed object.
    setTreeView(nullptr);
}

QTreeView *TreeViewEx::TreeView() const
{
    return m_view;
}

void TreeViewEx::setTreeView(QTreeView *view)
{
    // QPointer fields read null once the old view or viewport is destroyed, so only live objects
    // are touched.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    m_viewport = view ? view->viewport() : nullptr;
    m_model = nullptr;
    m_delegate = nullptr;
    if (!view)
        return;
    // A model already on the view is kept when it is a TreeNodeModel; otherwise a new one, owned
    // by the view, replaces it.
    m_model = qobject_cast<TreeNodeModel *>(view->model());
    if (!m_model) {
        m_model = new TreeNodeModel(view);
        view->setModel(m_model);
    }
    // A new delegate owned by the view is made on each assignment, carrying the current
    // hot-tracking setting.
    m_delegate = new TreeNodeDelegate(view);
    m_delegate->TrackSelect = m_trackSelect;
    view->setItemDelegate(m_delegate);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Clicks with the other buttons are the owner's; nothing else shows a menu for them.
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    // The first move without a button ends a drag, so moves come without a button too.
    view->viewport()->setMouseTracking(true);
    // The hover attribute gives the style the hovered state that the delegate's underline tests.
    view->viewport()->setAttribute(Qt::WA_Hover);
    // The viewport's filter reads the mouse, the view's filter reads keys.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

bool TreeViewEx::Remove(const QString &key)
{
    TreeViewNode *node = Node(key);
    if (!node)
        return false;
    m_model->Remove(node);
    return true;
}

TreeViewNode *TreeViewEx::Node(const QString &key) const
{
    return m_model ? m_model->Node(key) : nullptr;
}

void TreeViewEx::setTrackSelect(bool trackSelect)
{
    m_trackSelect = trackSelect;
    if (m_delegate)
        m_delegate->TrackSelect = trackSelect;
    // Repaints so the underline appears or goes at once.
    if (m_view)
        m_view->viewport()->update();
}

bool TreeViewEx::CheckBoxes() const
{
    return m_model && m_model->CheckBoxes();
}

void TreeViewEx::setCheckBoxes(bool checkBoxes)
{
    if (m_model)
        m_model->SetCheckBoxes(checkBoxes);
}

void TreeViewEx::setNodeChecked(TreeViewNode *node, bool value)
{
    if (node && m_model)
        m_model->SetChecked(node, value);
}

qint32 TreeViewEx::NodeOverlayIcon(const TreeViewNode *node) const
{
    // Example: base 21 and Overlay 2 give 23; Overlay 0 or no node gives 21.
    const qint32 base = m_model ? m_model->OverlayBase() : 0;
    return node ? base + node->Overlay : base;
}

void TreeViewEx::setNodeOverlayIcon(TreeViewNode *node, qint32 value)
{
    if (!node || !m_model)
        return;
    // Example with overlays 22 to 25 registered (base 21, count 4): 23 gives overlay 2; 21 or 30
    // fall outside 1 to 4 and clear it.
    const qint32 overlay = value - m_model->OverlayBase();
    m_model->SetOverlay(node, overlay >= 1 && overlay <= m_model->OverlayCount() ? overlay : 0);
}

void TreeViewEx::InitializeOverlayIcons(qint32 first, qint32 last)
{
    // Example: first 22 and last 25 give base 21 and count 4.
    if (m_model)
        m_model->SetOverlays(first - 1, last - first + 1);
}

void TreeViewEx::setNodeBold(TreeViewNode *node, bool value)
{
    if (node && m_model)
        m_model->SetBold(node, value);
}

void TreeViewEx::setNodeGhosted(TreeViewNode *node, bool value)
{
    if (node && m_model)
        m_model->SetGhosted(node, value);
}

bool TreeViewEx::GetNodeCheckedFromPoint(qint32 x, qint32 y) const
{
    if (!m_view || !m_model || !m_model->CheckBoxes())
        return false;
    const QModelIndex index = m_view->indexAt(QPoint(x, y));
    // The node is found first, then its check box as the delegate lays it out; a point elsewhere
    // on the node gives false.
    return index.isValid() && m_delegate->checkRect(m_view, index).contains(x, y);
}

TreeViewNode *TreeViewEx::NodeAt(QPoint point) const
{
    if (!m_view || !m_model)
        return nullptr;
    const QModelIndex index = m_view->indexAt(point);
    // The visual rectangle check keeps a hit to the node's item itself.
    return index.isValid() && m_view->visualRect(index).contains(point) ? m_model->Node(index) : nullptr;
}

bool TreeViewEx::NodeExpanded(const TreeViewNode *node) const
{
    return node && m_view && m_view->isExpanded(m_model->IndexOf(node));
}

void TreeViewEx::setNodeExpanded(TreeViewNode *node, bool expanded)
{
    if (node && m_view)
        m_view->setExpanded(m_model->IndexOf(node), expanded);
}

TreeViewNode *TreeViewEx::SelectedNode() const
{
    if (!m_view || !m_view->selectionModel())
        return nullptr;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    // Selection is single, so the first selected index is the one node.
    return selected.isEmpty() ? nullptr : m_model->Node(selected.first());
}

void TreeViewEx::setSelectedNode(TreeViewNode *node)
{
    if (node && m_view)
        m_view->setCurrentIndex(m_model->IndexOf(node));
}

bool TreeViewEx::NodeVisible(const TreeViewNode *node) const
{
    if (!node)
        return false;
    // The invisible top has no parent.
    for (const TreeViewNode *above = node->Parent; above && above->Parent; above = above->Parent)
        if (!NodeExpanded(above))
            return false;
    // Reached when every node above, up to the top, is expanded; a top-level node is always
    // visible.
    return true;
}

bool TreeViewEx::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view is looked at only for a key, never while it is destroyed.
    if (event->type() == QEvent::KeyPress && watched == m_view && keyPressed(*static_cast<QKeyEvent *>(event)))
        return true;
    // The viewport still gets events while its view is destroyed (as the focus or the mouse moves
    // off the children going); by then the view is a view no more, and its parts are gone.
    if (watched == m_viewport && qobject_cast<QTreeView *>(watched->parent())) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return pressed(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            moved(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            return released(static_cast<QMouseEvent *>(event));
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TreeViewEx::keyPressed(const QKeyEvent &key)
{
    // Space on the current node is a check, as a release on its box is.
    if ((key.key() != Qt::Key_Space && key.key() != Qt::Key_Select) || !CheckBoxes())
        return false;
    const QModelIndex current = m_view->currentIndex();
    const TreeViewNode *node = m_model->Node(current);
    if (!node)
        return false;
    // The point sent is the centre of the current node's rectangle, with no button.
    emit OnBeforeNodeCheck(node->Key, Qt::NoButton, key.modifiers(), m_view->visualRect(current).center());
    // True swallows the key, so the view's own Space handling does not run.
    return true;
}

bool TreeViewEx::pressed(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const TreeViewNode *node = NodeAt(point);
    if (!node)
        return false;
    // DragNodeKey keeps this key until the next press on a node; a press off every node leaves it.
    DragNodeKey = node->Key;
    m_gesture.press(point);
    // A left press goes on to the view, which selects the node and makes it current; other buttons
    // are swallowed, leaving the selection to the owner.
    return event->button() != Qt::LeftButton;
}

void TreeViewEx::moved(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The gesture is told whether any button is held; its answer decides between starting a drag,
    // cancelling one, or nothing.
    switch (m_gesture.move(point, event->buttons() != Qt::NoButton)) {
    case DragGesture::Move::Start: {
        const cInterface *engine = modMain::gInterface.get();
        // The debug line is written only when the engine exists and its log type includes the
        // debug bit.
        if (engine && (engine->LogType & LogDebug))
            modMain::gInterface->LogMessage(QStringLiteral("tree start drag: ") + DragNodeKey, LogDebug,
                                            QString());
        emit OnDragStart(DragNodeKey, event->buttons(), event->modifiers(), point);
        break;
    }
    case DragGesture::Move::Cancel:
        emit OnDragCancel();
        break;
    case DragGesture::Move::None:
        break;
    }
}

bool TreeViewEx::released(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The gesture is released before the node test, so a release off every node still ends it.
    m_gesture.release();
    const TreeViewNode *node = NodeAt(point);
    // Only a left release reaches the view; others are swallowed, as their press was.
    const bool own = event->button() != Qt::LeftButton;
    if (!node)
        return false;
    // The handlers may change the tree: only the key goes out.
    const QString key = node->Key;
    // A release on the node's check box is a check; anywhere else on the node it is a select, for
    // any button.
    if (GetNodeCheckedFromPoint(point.x(), point.y()))
        emit OnBeforeNodeCheck(key, event->button(), event->modifiers(), point);
    else
        emit OnNodeSelect(key, event->button(), event->modifiers(), point);
    return own;
}

} // namespace zaltor
