/*
 * Fills the main menu's "file" submenu for the current selection. BuildContext clears the three
 * open submenus, enables every file command and fills the open submenus from the selection's
 * commands. It then shows, hides, enables or disables single items by what is selected.
 * BuildEmptyContext disables the file commands, and PopupFileMenu rebuilds the menu for the
 * controller's selection and shows it. Each lookup of an item goes through item(), which goes to
 * Error::fail for a key the menu lacks.
 */
#include "app/controller/SelectionContext.h"

#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "contract/cCommands.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"

#include <QAction>

namespace zaltor {

namespace {

const QString openSource = QStringLiteral("fileopensource");
const QString openTarget = QStringLiteral("fileopentarget");
const QString openCompare = QStringLiteral("fileopencompare");

MenuItemEx &item(MainMenuEx &menu, const QString &key)
{
    MenuItemEx *found = menu.Item(key);
    if (!found)
        Error::fail(QStringLiteral("The menu has no item ") + key);
    return *found;
}

bool reads(const iPCPtr &plugin)
{
    return plugin && (plugin->Settings() & PluginRead);
}

void append(MenuItemEx &submenu, const cCommand &command)
{
    // The key is the submenu's key in lower case with the next number: with two items already
    // there, the new one ends in 3; the tag carries the command's key.
    submenu.AddItem(submenu.Key.toLower() + QString::number(submenu.Items.count() + 1), command.Name)->Tag =
        command.Key();
}

} // namespace

bool SelectionContext::BuildContext(MainMenuEx &menu, cSelection &selection, const cFolder::FolderList &folders,
                                    const cFolder::FileList &files)
{
    // An empty selection leaves the menu untouched and gives false.
    if (folders.isEmpty() && files.isEmpty())
        return false;
    ClearOpenCommands(menu);
    enableCommands(menu, true);
    // The state is taken before Exists, which gives bit 1 for the source side and bit 2 for the
    // target side, as AddOpenCommand and the copy items read it.
    selection.GetState(false, false);
    const qint32 exists = selection.Exists();
    if (const cCommandsPtr commands = selection.BuildCommands())
        for (const cCommandPtr &command : *commands)
            AddOpenCommand(menu, *command, exists);

    const bool multiselect = selection.IsMultiselect();
    const bool rootFolder = selection.IsRootFolder;
    const bool oneFolderOnly = files.isEmpty() && folders.count() == 1;
    const bool oneItem = folders.count() + files.count() == 1;
    const auto shown = [&](const QString &key, bool visible) { item(menu, key).setVisible(visible); };
    const auto enabled = [&](const QString &key, bool on) { item(menu, key).setEnabled(on); };
    // An open submenu shows only with at least one command in it, a readable plugin behind it and
    // no multiple selection; compare needs both sides readable.
    const auto opens = [&](const QString &key, bool readable) {
        shown(key, item(menu, key).HasSubItems() && readable && !multiselect);
    };
    opens(openSource, reads(selection.Source));
    opens(openTarget, reads(selection.Target));
    opens(openCompare, reads(selection.Source) && reads(selection.Target));
    shown(QStringLiteral("filerecursiveexpand"), oneFolderOnly);
    shown(QStringLiteral("filerecursivelist"), oneFolderOnly);
    // Copying needs the item on that side, no multiple selection and a file-system plugin there;
    // with exists 2 only the target copy can be enabled.
    enabled(QStringLiteral("filecopyitemssource"), (exists & 1) && !multiselect && selection.PluginIsFS(1));
    enabled(QStringLiteral("filecopyitemstarget"), (exists & 2) && !multiselect && selection.PluginIsFS(2));
    shown(QStringLiteral("filedirection"), !files.isEmpty());
    shown(QStringLiteral("filecompare"), !folders.isEmpty());
    enabled(QStringLiteral("filesync"), !multiselect);
    enabled(QStringLiteral("filerename"), oneItem && !rootFolder);
    enabled(QStringLiteral("filedelete"), !rootFolder);
    enabled(QStringLiteral("fileignore"), !rootFolder);
    enabled(QStringLiteral("fileunignore"), !rootFolder);
    shown(QStringLiteral("filevirtualfolder"), oneFolderOnly);
    shown(QStringLiteral("filenewfolder"), oneFolderOnly);
    shown(QStringLiteral("files5"), oneFolderOnly);
    shown(QStringLiteral("fileproperties"), oneItem);
    shown(QStringLiteral("files6"), oneItem);
    shown(QStringLiteral("files7"), rootFolder);

    const QString connect = QStringLiteral("filerootconnect");
    const QString disconnect = QStringLiteral("filerootdisconnect");
    shown(connect, false);
    shown(disconnect, false);
    shown(QStringLiteral("filerootremove"), false);
    // Connect, disconnect and remove show only for a root folder, and then just one of connect and
    // disconnect, by whether the root is connected.
    if (rootFolder) {
        const cRoot *root = selection.Folder(1)->Root;
        const bool connected = root && root->Connected();
        shown(connect, !connected);
        shown(disconnect, connected);
        shown(QStringLiteral("filerootremove"), true);
    }
    // Any other selection leaves the detach items as they were.
    if (oneFolderOnly) {
        // Bit 1 of the folder's state shows the source detach item, bit 2 the target one; a state
        // of 3 shows both.
        const qint32 mapped = folders.item(1)->VirtualFolderState;
        shown(QStringLiteral("filevirtualfolderdetachsource"), mapped & 1);
        shown(QStringLiteral("filevirtualfolderdetachtarget"), mapped & 2);
    }
    return true;
}

void SelectionContext::BuildEmptyContext(MainMenuEx &menu)
{
    ClearOpenCommands(menu);
    enableCommands(menu, false);
}

void SelectionContext::enableCommands(MainMenuEx &menu, bool enabled)
{
    for (const MenuItemExPtr &command : item(menu, QStringLiteral("file")).Items)
        command->setEnabled(enabled);
}

std::shared_ptr<cSelection> SelectionContext::emptySelection(cInterface *engine)
{
    auto selection = std::make_shared<cSelection>();
    selection->Initialize(engine, std::make_shared<cFolder::FolderList>(KeyCompare::Exact),
                          std::make_shared<cFolder::FileList>(KeyCompare::Exact));
    return selection;
}

void SelectionContext::selectFolder(cBase &base, const cFolderPtr &folder)
{
    const std::shared_ptr<cSelection> selection = emptySelection(base.Interface.get());
    selection->Folders->add(folder->Path(), folder);
    base.Selection = selection;
}

void SelectionContext::PopupFileMenu(cBase &base)
{
    MainMenuEx *menu = modMain::gMainForm ? modMain::gMainForm->Menu() : nullptr;
    if (!menu || !base.Selection)
        return;
    // A failure while building is logged and the menu is not shown.
    try {
        base.BuildContext(*base.Selection->Folders, *base.Selection->Files);
    } catch (const std::exception &failure) {
        if (base.Interface)
            base.Interface->LogMessage(Error::describe(failure), LogErrors);
        return;
    }
    const QString file = QStringLiteral("file");
    if (MenuItemEx *item = menu->Item(file)) {
        // The item's tag is "valid" only while the popup is up, and is emptied after it closes.
        item->Tag = QStringLiteral("valid");
        menu->PopupMenu(file, -1, -1);
        // The menu's command may have rebuilt the menu meanwhile.
        if ((item = menu->Item(file)))
            item->Tag = QString();
    }
}

void SelectionContext::AddOpenCommand(MainMenuEx &menu, const cCommand &command, qint32 exists)
{
    // An open command goes to each side's submenu where the item exists on that side, a compare
    // command only when it exists on both (exists 3); with exists 1, an open command goes to the
    // source submenu alone.
    if (command.CommandType & CommandTypeOpen) {
        if (exists & 1)
            append(item(menu, openSource), command);
        if (exists & 2)
            append(item(menu, openTarget), command);
    }
    if ((command.CommandType & CommandTypeCompare) && exists == 3)
        append(item(menu, openCompare), command);
}

void SelectionContext::ClearOpenCommands(MainMenuEx &menu)
{
    for (const QString &key : {openSource, openTarget, openCompare})
        item(menu, key).ClearItems();
}

} // namespace zaltor
