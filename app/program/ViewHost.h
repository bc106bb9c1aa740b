#pragma once

#include "contract/iPC.h"
#include "engine/model/cFolder.h"

#include <QString>

#include <memory>

namespace zaltor {

class ImageButton;
class MainMenuEx;
class cDragDrop;
class cSelection;

// What the views (the file list, the folder tree, drag and drop, the location bars) ask of the
// controller. The controller answers it; modMain's gViewHost names it while it lives.
class ViewHost
{
public:
    virtual ~ViewHost() = default;

    // The selection the views fill for the commands and menus that act on it.
    virtual std::shared_ptr<cSelection> CurrentSelection() const = 0;
    virtual void SetSelection(const std::shared_ptr<cSelection> &selection) = 0;
    // A selection of the engine's with nothing in it yet; none without an engine.
    virtual std::shared_ptr<cSelection> NewSelection() const = 0;
    // Makes the one folder the selection, as a view's context menu on it does.
    virtual void SelectFolder(const cFolderPtr &folder) = 0;
    // The file list's view filters: sides (QExistsFilter) and copy direction (QSyncFilter).
    virtual qint32 ViewExistFilter() const = 0;
    virtual qint32 ViewCopyFilter() const = 0;

    // The file list shows the folder now; the navigation follows.
    virtual void SetNavigationFolder(const cFolderPtr &folder) = 0;
    virtual void NavigateUp() = 0;
    // The commands on the selection a view's keys start.
    virtual void ShowDelete() = 0;
    virtual void ShowRename() = 0;
    virtual void ShowAddIgnore() = 0;
    // The main menu's "file" menu for the selection, popped up at the pointer.
    virtual void PopupFileMenu() = 0;

    // The one drag-and-drop exchange; none before the controller made it.
    virtual cDragDrop *DragAndDrop() const = 0;
    // The main menu, whose "drop" menu a drop enables; none without a main window.
    virtual MainMenuEx *mainMenu() const = 0;
    // Pops the drop menu up at the pointer.
    virtual void ShowDropMenu() = 0;
    // The copy window for a drop's or a drag's elements (copy options as the copy window takes
    // them); false when a process window is busy or no copy could be made.
    virtual bool StartDropCopy(const cFolder::FolderList *folders, const cFolder::FileList *files,
                               qint32 copyOptions, qint32 sourceDirection, const cFolderPtr &targetFolder,
                               qint32 targetDirection, const iPCPtr &targetPlugin) = 0;
    // Gives a button the program's looks and, with a key, its picture.
    virtual void PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const = 0;
};

} // namespace zaltor
