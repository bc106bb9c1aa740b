#pragma once

#include "engine/model/cFolder.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>

class QMimeData;

namespace zaltor {

class cRoot;
class qeltShellNotification;

// The program's one drag-and-drop exchange, between its views, its location bars, file managers
// and a second instance.
//
// Elements whose location is the local file system are dragged as their paths (copy or move).
// Any other (FTP, or any with DragAndDropVirtual) go as the marker file of DragMarker; while such a
// drag runs the shell notification watches where a file manager puts the marker's copy, and the
// copy window then copies the elements there. A drop on a view never copies at once: it offers the
// "drop" menu for the side(s) of the folder under the mouse that may take the elements.
class cDragDrop
{
public:
    cDragDrop();
    ~cDragDrop();
    cDragDrop(const cDragDrop &) = delete;
    cDragDrop &operator=(const cDragDrop &) = delete;

    // A drag started by this program runs; the views set and clear it too.
    bool DragStarted = false;
    // A drop awaits the choice in the drop menu (also a drop from outside).
    bool DropInitialized = false;
    // The elements dragged or dropped and their side (1 source, 2 target).
    cFolder::FolderList Folders;
    cFolder::FileList Files;
    qint32 SourceDirection = 1;
    // The view folder dropped on.
    cFolderPtr TargetFolder;
    // The temporary root over what came from outside; removed from the engine by Reset.
    std::shared_ptr<cRoot> HostRoot;
    // The drag carries the elements' own paths (no marker).
    bool FromFileSystem = false;
    // The folder in which the marker's copy appeared during the drag.
    QString ShellTargetFolder;
    // Which sides of TargetFolder the last drop may copy to.
    bool SourceAllowed = false;
    bool TargetAllowed = false;
    // Shows the drop menu; by default through the controller, after the drop's event returned (a
    // menu can't run inside the window system's drag).
    std::function<void()> PopupDropMenu;

    // Prepares data to drag the elements of that side (folders before files). Elements missing on
    // the side are left out; false, with nothing to drag, when none is left or a root folder is
    // dragged (logged "Start drag: ..."). allowed is copy and move for paths, copy for the marker.
    bool StartDrag(const cFolder::FolderList &folders, const cFolder::FileList &files, QMimeData &data,
                   qint32 side, Qt::DropActions &allowed);
    // Whether data may be dropped on a view (as a copy): it names elements of one folder.
    bool EvaluateDragOver(const QMimeData *data) const;
    // A drop of data on a view folder: offers the drop menu when one side may take the elements.
    bool ExecuteDrop(const QMimeData *data, const cFolderPtr &targetFolder);
    // Fills HostRoot with the elements data names: files of one folder from a file manager, or the
    // elements of our marker.
    bool GetFilesFromData(const QMimeData *data);
    // A choice of the drop menu: the copy window copies (or moves) the elements into TargetFolder's
    // side targetSide.
    void CompleteDrop(qint32 targetSide, bool move);
    // The drag ended with action: paths the file manager copied or moved are read again; the
    // marker's copy that appeared during a drag that ended with a copy is replaced by the elements.
    void CompleteDrag(Qt::DropAction action);
    // Copies the elements into the folder where the marker's copy appeared, deleting that copy;
    // false when no drag runs or a process window is busy.
    bool ExecuteShellDrop(const QString &shellFolder);
    // The folder a location bar takes from data: one existing folder named, or the one folder of
    // our marker drag; else empty.
    QString GetLocationFolderFromData(const QMimeData *data) const;
    // The rows of the "drop" menu (keys in lower case): true when the key was one of them.
    bool DropMenuCommand(const QString &key);
    // Ends the drag or drop: every field above but PopupDropMenu cleared, the watch ended.
    void Reset();

    qeltShellNotification &ShellNotification() const { return *m_shell; }
    // The folders the watch looks at: desktop, home, documents, downloads and the local locations
    // of the shown roots.
    static QStringList shellFolders();

private:
    // Whether a side of TargetFolder may take the elements.
    bool sideAllowed(qint32 side) const;
    void logError(const QString &prefix, const QString &message) const;

    std::unique_ptr<qeltShellNotification> m_shell;
};

} // namespace zaltor
