#pragma once

#include "engine/model/cFolder.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractItemView;
class QMimeData;

namespace zaltor {

class cDragDrop;
class cqListView;
class cqTreeview;

// Joins one view, the file list or the folder tree, to the drag-and-drop object: a drag the
// view's wrapper announces carries the list's selected elements (the tree: the folder under the
// press) out of the program, and data dragged over the view is offered the folder under the mouse.
// It watches the view's viewport and lives as long as the view.
class ViewDragDrop : public QObject
{
    Q_OBJECT

public:
    static ViewDragDrop *attach(cqListView &list);
    static ViewDragDrop *attach(cqTreeview &tree);

    // The folder a drop at the point (viewport pixels) goes to: in the list a folder row's folder
    // and on no row the shown folder, nothing on a file row; in the tree the node's folder.
    cFolderPtr dropTarget(QPoint point) const;
    // The view takes data at the point, and then the drop: none while the list loads, the engine
    // is locked by a process, or the point has no folder.
    bool dragOver(const QMimeData *data, QPoint point) const;
    bool drop(const QMimeData *data, QPoint point) const;

signals:
    // The status bar's panel (1 to 4) is to show the text.
    void StatusChanged(int panel, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ViewDragDrop(QAbstractItemView *view, cqListView *list, cqTreeview *tree);
    // Drags the elements of the side the Ctrl key chooses, when there are any.
    void startDrag(const cFolder::FolderList &folders, const cFolder::FileList &files);
    void listDragStart();
    void treeDragStart(const QString &folderKey);
    // The folder of a root at the point while the view takes drops; none otherwise.
    cFolderPtr openTarget(QPoint point) const;
    static cDragDrop *dragDrop();

    QPointer<QAbstractItemView> m_view;
    cqListView *m_list;
    cqTreeview *m_tree;
};

} // namespace zaltor
