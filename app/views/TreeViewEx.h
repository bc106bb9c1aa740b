#pragma once

#include "app/views/DragGesture.h"
#include "app/views/TreeNodeModel.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QKeyEvent;
class QMouseEvent;
class QTreeView;

namespace zaltor {

class TreeNodeDelegate;

// Wraps one tree control (a QTreeView over a TreeNodeModel) with what its owners need beyond the
// control: nodes by key, per-node check boxes, overlays, bold and ghosted nodes, hot tracking, a
// hit test for check boxes, and its own reading of the mouse and of Space. A release on a node's
// check box is a check, and so is Space on the current node; a release elsewhere on a node, with
// any button, selects it; a press on a node and a move with a button held starts a drag, and the
// first move without a button ends it. A press with another button than the left one leaves the
// tree's selection alone: the owner answers it. There is no double-click detection.
class TreeViewEx : public QObject
{
    Q_OBJECT

public:
    explicit TreeViewEx(QObject *parent = nullptr);
    ~TreeViewEx() override;

    // The wrapped control. Assigning one gives it a node model of its own (unless it has one),
    // the wrapper's drawing and mouse reading; none lets it go.
    QTreeView *TreeView() const;
    void setTreeView(QTreeView *view);
    // The nodes of the wrapped control; none without a control.
    TreeNodeModel *Nodes() const { return m_model; }

    // The key of the node under the last press that hit a node.
    QString DragNodeKey;

    // Removes the node with the key and everything below it; false when there was none.
    bool Remove(const QString &key);
    bool Exists(const QString &key) const { return Node(key) != nullptr; }
    // The node with the key, none when there is none.
    TreeViewNode *Node(const QString &key) const;

    // Hot tracking: the node under the mouse is underlined.
    bool TrackSelect() const { return m_trackSelect; }
    void setTrackSelect(bool trackSelect);
    // Check boxes on every node; switching them off takes all boxes away at once.
    bool CheckBoxes() const;
    void setCheckBoxes(bool checkBoxes);

    // Node states. Reads of none give false; writes to none do nothing.
    bool NodeChecked(const TreeViewNode *node) const { return node && node->Checked; }
    void setNodeChecked(TreeViewNode *node, bool value);
    // The node's overlay as its image-list entry: the overlay base for none.
    qint32 NodeOverlayIcon(const TreeViewNode *node) const;
    // Any value outside the registered overlays, the base among them, takes the overlay away.
    void setNodeOverlayIcon(TreeViewNode *node, qint32 value);
    // Registers the image-list entries first to last as overlays 1 to last - first + 1; the
    // overlay base becomes first - 1.
    void InitializeOverlayIcons(qint32 first, qint32 last);
    bool NodeBold(const TreeViewNode *node) const { return node && node->Bold; }
    void setNodeBold(TreeViewNode *node, bool value);
    bool NodeGhosted(const TreeViewNode *node) const { return node && node->Ghosted; }
    void setNodeGhosted(TreeViewNode *node, bool value);

    // Whether the point (pixels in the control's viewport) lies on a node's check box.
    bool GetNodeCheckedFromPoint(qint32 x, qint32 y) const;
    // The node at the point: on its check box, icon or caption, not in the space before it.
    TreeViewNode *NodeAt(QPoint point) const;

    // The control's own node states, by node.
    bool NodeExpanded(const TreeViewNode *node) const;
    void setNodeExpanded(TreeViewNode *node, bool expanded);
    TreeViewNode *SelectedNode() const;
    void setSelectedNode(TreeViewNode *node);
    // Whether every node above this one is expanded.
    bool NodeVisible(const TreeViewNode *node) const;

signals:
    void OnBeforeNodeCheck(const QString &key, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                           QPoint point);
    void OnNodeSelect(const QString &key, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    void OnDragStart(const QString &dragFolderKey, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                     QPoint point);
    void OnDragCancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Space on the view; true when it was a check.
    bool keyPressed(const QKeyEvent &key);
    bool pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    bool released(QMouseEvent *event);

    QPointer<QTreeView> m_view;
    QPointer<QWidget> m_viewport;
    QPointer<TreeNodeModel> m_model;
    TreeNodeDelegate *m_delegate = nullptr;
    DragGesture m_gesture;
    bool m_trackSelect = false;
};

} // namespace zaltor
