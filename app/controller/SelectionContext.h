#pragma once

#include "engine/model/cFolder.h"

namespace zaltor {

class MainMenuEx;
class cCommand;
class cSelection;

// The "file" menu as the context menu of a selection: its three open submenus hold the commands
// that open the selected items, and its fixed items show or enable as the selection allows.
class SelectionContext
{
public:
    // Fills the menu for the selection, whose lists are folders and files; false, with nothing
    // changed, when nothing is selected. A missing menu item fails with Error.
    static bool BuildContext(MainMenuEx &menu, cSelection &selection, const cFolder::FolderList &folders,
                             const cFolder::FileList &files);

private:
    static void AddOpenCommand(MainMenuEx &menu, const cCommand &command, qint32 exists);
    static void ClearOpenCommands(MainMenuEx &menu);
};

} // namespace zaltor
