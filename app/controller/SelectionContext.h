#pragma once

#include "engine/model/cFolder.h"

namespace zaltor {

class MainMenuEx;
class cBase;
class cCommand;
class cInterface;
class cSelection;

// The "file" menu as the context menu of a selection: its three open submenus hold the commands
// that open the selected items, and its fixed items show or enable as the selection allows.
class SelectionContext
{
public:
    // Fills the menu for the selection, whose lists are folders and files, its commands enabled
    // first and then as the selection allows; false, with nothing changed, when nothing is
    // selected. A missing menu item fails with Error.
    static bool BuildContext(MainMenuEx &menu, cSelection &selection, const cFolder::FolderList &folders,
                             const cFolder::FileList &files);
    // The menu with nothing to act on: no open commands, every command disabled.
    static void BuildEmptyContext(MainMenuEx &menu);

    // The views' context menu: fills the main window's "file" menu for the controller's selection
    // and pops it up at the pointer, marked "valid" while it shows so that the menu builds no
    // selection of its own. A fill that fails is logged and shows nothing.
    static void PopupFileMenu(cBase &base);
    // Makes the one folder the controller's selection, as a view's context menu on it does.
    static void selectFolder(cBase &base, const cFolderPtr &folder);
    // A selection of the engine's with nothing in it yet.
    static std::shared_ptr<cSelection> emptySelection(cInterface *engine);

private:
    static void AddOpenCommand(MainMenuEx &menu, const cCommand &command, qint32 exists);
    static void ClearOpenCommands(MainMenuEx &menu);
    static void enableCommands(MainMenuEx &menu, bool enabled);
};

} // namespace zaltor
