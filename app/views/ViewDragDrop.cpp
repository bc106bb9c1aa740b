/*
 * Connects a file-list or folder-tree view to the program's shared cDragDrop exchange. attach
 * creates a hook parented to the view, wires the view wrapper's drag-start and drag-cancel
 * signals, and routes the viewport's drag events through eventFilter. An outgoing drag gathers its
 * elements: the list's selection, or the tree's pressed folder. startDrag then has the exchange
 * fill the mime data, runs a blocking QDrag and passes the resulting action back to CompleteDrag.
 * For incoming data, DragEnter checks only the data, while DragMove and Drop also need a root
 * folder under the mouse, found through openTarget and dropTarget.
 */
#include "app/views/ViewDragDrop.h"

#include "app/program/ViewHost.h"
#include "app/program/modMain.h"
#include "app/program/qeltCursor.h"
#include "app/views/FileListModel.h"
#include "app/views/ListViewEx.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cDragDrop.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFile.h"
#include "engine/model/cInterface.h"
#include "engine/model/cSelection.h"

#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>

namespace zaltor {

// Parented to the view, so Qt deletes the hook with it; exactly one of list and tree is set, and
// dropTarget branches on m_list.
ViewDragDrop::ViewDragDrop(QAbstractItemView *view, cqListView *list, cqTreeview *tree)
    : QObject(view)
    , m_view(view)
    , m_list(list)
    , m_tree(tree)
{
    view->viewport()->setAcceptDrops(true);
    // Item views receive drag events on their viewport, not on the view itself, so the filter
    // watches the viewport.
    view->viewport()->installEventFilter(this);
}

ViewDragDrop *ViewDragDrop::attach(cqListView &list)
{
    // A null tree pointer makes dropTarget and openTarget take the list branches.
    auto *hook = new ViewDragDrop(list.mListView, &list, nullptr);
    connect(list.wListView.get(), &ListViewEx::OnDragStart, hook, [hook, &list] {
        // No drag starts while the list is loading (InProcess) or while no exchange exists.
        if (list.InProcess || !dragDrop())
            return;
        hook->listDragStart();
    });
    // A cancelled press clears DragStarted, so a later drop is not taken as this program's own
    // drag.
    connect(list.wListView.get(), &ListViewEx::OnDragCancel, hook, [] {
        if (dragDrop())
            dragDrop()->DragStarted = false;
    });
    return hook;
}

ViewDragDrop *ViewDragDrop::attach(cqTreeview &tree)
{
    auto *hook = new ViewDragDrop(tree.mTreeView, nullptr, &tree);
    // The tree passes the key of the node under the press; treeDragStart turns it into a folder.
    connect(tree.wTreeView.get(), &TreeViewEx::OnDragStart, hook, [hook](const QString &key) {
        if (!dragDrop())
            return;
        hook->treeDragStart(key);
    });
    connect(tree.wTreeView.get(), &TreeViewEx::OnDragCancel, hook, [] {
        if (dragDrop())
            dragDrop()->DragStarted = false;
    });
    return hook;
}

cDragDrop *ViewDragDrop::dragDrop()
{
    // The exchange belongs to the view host; this is null while no host exists.
    return modMain::gViewHost ? modMain::gViewHost->DragAndDrop() : nullptr;
}

void ViewDragDrop::listDragStart()
{
    // The selected rows in their order, as the controller's selection.
    if (!m_list->GetSelection())
        return;
    // When GetSelection succeeds, the host's current selection supplies the folders and files, in
    // order.
    const std::shared_ptr<cSelection> selection = modMain::gViewHost->CurrentSelection();
    startDrag(*selection->Folders, *selection->Files);
}

void ViewDragDrop::treeDragStart(const QString &folderKey)
{
    // Only the folder under the press, whatever else is selected.
    const cFolderPtr folder = modMain::gInterface ? modMain::gInterface->GetFolder(folderKey) : nullptr;
    if (!folder)
        return;
    cFolder::FolderList folders;
    folders.add(folder);
    startDrag(folders, cFolder::FileList());
}

void ViewDragDrop::startDrag(const cFolder::FolderList &folders, const cFolder::FileList &files)
{
    cDragDrop *exchange = dragDrop();
    auto *data = new QMimeData;
    Qt::DropActions allowed;
    // With Ctrl held the target side (2) is dragged, otherwise the source side (1), as the status
    // text tells the user.
    const qint32 side = qeltCursor::IsKeyDown(Qt::Key_Control) ? 2 : 1;
    // Nothing owns the mime data yet, so it is deleted here when the exchange refuses the drag.
    if (!exchange->StartDrag(folders, files, *data, side, allowed)) {
        delete data;
        return;
    }
    emit StatusChanged(2, modMain::Localized(QStringLiteral("Hold CTRL to drag from target")));
    auto *drag = new QDrag(m_view);
    // From here the QDrag owns the mime data.
    drag->setMimeData(data);
    // exec blocks until the drop or cancel and returns the action performed (IgnoreAction when
    // cancelled), with copy as the default.
    const Qt::DropAction action = drag->exec(allowed, Qt::CopyAction);
    // Called on every outcome, including a cancel, so the exchange can re-read, copy or reset.
    exchange->CompleteDrag(action);
}

cFolderPtr ViewDragDrop::dropTarget(QPoint point) const
{
    if (m_list) {
        const QModelIndex index = m_view->indexAt(point);
        // Empty space below the rows means the folder the list shows.
        if (!index.isValid())
            return m_list->Folder;
        const ListRow *row = m_list->model()->rowAt(index.row());
        // A file row has no folder, so it gives no target.
        return row ? row->folder : nullptr;
    }
    // Tree branch: no node under the point, or no engine, gives no target.
    const TreeViewNode *node = m_tree->wTreeView->NodeAt(point);
    return node && modMain::gInterface ? modMain::gInterface->GetFolder(node->Key) : nullptr;
}

cFolderPtr ViewDragDrop::openTarget(QPoint point) const
{
    // No drops while the list loads, no exchange or engine exists, or a process holds the engine
    // lock.
    if ((m_list && m_list->InProcess) || !dragDrop() || !modMain::gInterface ||
        modMain::gInterface->ProcessLocked())
        return nullptr;
    const cFolderPtr target = dropTarget(point);
    // Only a folder with a Root is returned; any other folder gives nothing.
    return target && target->Root ? target : nullptr;
}

bool ViewDragDrop::dragOver(const QMimeData *data, QPoint point) const
{
    // The data is evaluated only once a target folder is found.
    return openTarget(point) && dragDrop()->EvaluateDragOver(data);
}

bool ViewDragDrop::drop(const QMimeData *data, QPoint point) const
{
    // The drop weighs the data itself.
    const cFolderPtr target = openTarget(point);
    return target && dragDrop()->ExecuteDrop(data, target);
}

bool ViewDragDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Every other event goes on to the base filter unchanged.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drag = static_cast<QDropEvent *>(event);
    // Viewport coordinates, the same space indexAt and NodeAt expect.
    const QPoint point = drag->position().toPoint();
    bool taken;
    if (type == QEvent::DragEnter)
        // Taken as a whole here, so that the moves follow; each move tells where it may drop.
        taken = dragDrop() && dragDrop()->EvaluateDragOver(drag->mimeData());
    else if (type == QEvent::DragMove)
        taken = dragOver(drag->mimeData(), point);
    else
        taken = drop(drag->mimeData(), point);
    // Always a copy here: the drop menu decides what becomes of the elements.
    if (taken) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
    } else {
        drag->ignore();
    }
    // All three drag events are consumed, so the viewport's own drag handling never runs.
    return true;
}

} // namespace zaltor
