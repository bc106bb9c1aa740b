/*
 * Routes every menu item's key to a command of the controller, the engine, the views or the
 * window. Menu_OnItemClick first tries Run with the lower-cased key against a fixed table, the web
 * items and the drop menu. Keys no entry knows go to runPrefixed, which reads its argument from
 * the item's tag. Menu_OnMenuPopup prepares the "file" menu by replacing the controller's
 * selection with the focused view's before the menu opens, so the file commands below work on that
 * selection. Most commands reach shared state through modMain::gBase and its Interface and
 * Selection.
 */
#include "app/controller/MainCommands.h"

#include "app/controller/BarCommands.h"
#include "app/controller/JobExecution.h"
#include "app/controller/ProgramHelp.h"
#include "app/controller/ProgramStart.h"
#include "app/controller/SelectionContext.h"
#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/settings/frmAbout.h"
#include "app/views/ListViewEx.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cDragDrop.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/cSettings.h"

#include <QFileInfo>
#include <QHash>
#include <QStatusBar>
#include <QTreeView>
#include <QUrl>

namespace zaltor {

namespace {

// Every key here is lower case, because Run compares against the lower-cased key.
const QStringList webKeys{QStringLiteral("helpwebqelten"), QStringLiteral("helpwebzaltoren"),
                          QStringLiteral("helpwebqeltde"), QStringLiteral("helpwebzaltorde")};

// Dereferences gBase without a check; callers reach it only after Menu_OnItemClick or
// Menu_OnMenuPopup have tested gBase.
cBase &base()
{
    return *modMain::gBase;
}

cInterface &engine()
{
    return *modMain::gBase->Interface;
}

std::shared_ptr<cSelection> selection()
{
    return modMain::gBase->Selection;
}

// The selection's first folder; none when it holds no folder.
cFolderPtr firstFolder()
{
    const std::shared_ptr<cSelection> selected = selection();
    return selected && selected->Folders && !selected->Folders->isEmpty() ? selected->Folders->item(1)
                                                                          : nullptr;
}

cRoot *firstRoot()
{
    const cFolderPtr folder = firstFolder();
    return folder ? folder->Root : nullptr;
}

// The selected items' names, or their locations on one side, on the clipboard.
void copyNames(bool paths, qint32 side)
{
    // With no selection at all, nothing is copied. Side 1 is the source and side 2 the target, as
    // in the callers below.
    if (const std::shared_ptr<cSelection> selected = selection())
        engine().CopyNamesToClipboard(selected->Folders.get(), selected->Files.get(), paths, side);
}

void openFile(const QString &path)
{
    // A missing file opens nothing and gives no message.
    if (QFileInfo::exists(path))
        ProgramHelp::openDocument(QUrl::fromLocalFile(path));
}

using Command = void (*)(MainCommands &commands, MenuItemEx *item);

} // namespace

// The window is the QObject parent, so the commands object is destroyed with it.
MainCommands::MainCommands(frmMain &window)
    : QObject(&window)
    , m_window(window)
{}

// The web items are disabled up front when WebAddress has no page for them; of the four keys, only
// "helpwebzaltoren" gets one.
MainCommands *MainCommands::attach(frmMain &window)
{
    auto *commands = new MainCommands(window);
    connect(&window, &frmMain::MenuItemClick, commands, &MainCommands::Menu_OnItemClick);
    connect(&window, &frmMain::MenuPopup, commands, &MainCommands::Menu_OnMenuPopup);
    for (const QString &key : webKeys)
        if (MenuItemEx *item = window.Menu()->Item(key))
            item->setEnabled(!WebAddress(key).isEmpty());
    // BarCommands is created without keeping a pointer here; the header says it lives as a child
    // of the window.
    new BarCommands(window, *commands);
    if (modMain::gBase)
        modMain::gBase->UpdateNavigationBar();
    return commands;
}

void MainCommands::Menu_OnItemClick(MenuItemEx *item)
{
    if (!item || !modMain::gBase)
        return;
    // A command may rebuild the item's own menu (a project from the history does): the key is
    // kept apart from the item.
    const QString key = item->Key;
    try {
        // Run gets the lower-cased key, while runPrefixed gets the key as it was, because its
        // tests ignore case or look at the tag.
        if (!Run(key.toLower(), item))
            runPrefixed(key, *item);
    } catch (const std::exception &) {
        // A command on nothing (no folder selected, a command that is gone) does nothing.
    }
}

bool MainCommands::Run(const QString &key, MenuItemEx *item)
{
    // The table is built on the first call and shared by every later one. The lambdas capture
    // nothing, so each converts to the plain Command function pointer.
    static const QHash<QString, Command> commands{
        {QStringLiteral("projectnew"), [](MainCommands &, MenuItemEx *) { base().ShowNewProject(); }},
        {QStringLiteral("projectopen"),
         [](MainCommands &, MenuItemEx *) { base().ProjectLoad(true, {}, {}); }},
        {QStringLiteral("projectsave"),
         [](MainCommands &, MenuItemEx *) { base().ProjectSave(false, {}, false); }},
        {QStringLiteral("projectsaveas"),
         [](MainCommands &, MenuItemEx *) { base().ProjectSave(true, {}, false); }},
        {QStringLiteral("projectjobcontrol"), [](MainCommands &, MenuItemEx *) { base().ShowJobControl(); }},
        {QStringLiteral("projectvirtualfolders"),
         [](MainCommands &, MenuItemEx *) { base().ShowVirtualFolders(); }},
        {QStringLiteral("projectexit"), [](MainCommands &, MenuItemEx *) { ProgramStart::EndProgram(); }},
        {QStringLiteral("filerecursiveexpand"),
         [](MainCommands &, MenuItemEx *) {
             // Expands the tree below the selection's first folder only; nothing happens when the
             // selection has no folder or no tree view exists.
             if (const cFolderPtr folder = firstFolder(); folder && base().TreeView)
                 base().TreeView->ExpandRecursive(folder.get());
         }},
        {QStringLiteral("filerecursivelist"),
         [](MainCommands &, MenuItemEx *) {
             // Lists the first folder's contents recursively in the list view.
             if (const cFolderPtr folder = firstFolder(); folder && base().ListView)
                 base().ListView->BuildList(folder, true, true);
         }},
        {QStringLiteral("filecopynames"), [](MainCommands &, MenuItemEx *) { copyNames(false, 1); }},
        {QStringLiteral("filecopypathssource"), [](MainCommands &, MenuItemEx *) { copyNames(true, 1); }},
        {QStringLiteral("filecopypathstarget"), [](MainCommands &, MenuItemEx *) { copyNames(true, 2); }},
        {QStringLiteral("filecopyitemssource"),
         [](MainCommands &, MenuItemEx *) { base().CopyItemsToClipboard(selection(), 1); }},
        {QStringLiteral("filecopyitemstarget"),
         [](MainCommands &, MenuItemEx *) { base().CopyItemsToClipboard(selection(), 2); }},
        {QStringLiteral("filedirectiontosource"),
         [](MainCommands &commands, MenuItemEx *) {
             // The tagging options combine the new direction with all three file states
             // (undefined, identical, different), so every selected file is redirected whatever it
             // compared as.
             commands.changeDirection(TagTargetToSource | TagFilesUndefined | TagFilesIdentical |
                                      TagFilesDifferent);
         }},
        {QStringLiteral("filedirectiontotarget"),
         [](MainCommands &commands, MenuItemEx *) {
             commands.changeDirection(TagSourceToTarget | TagFilesUndefined | TagFilesIdentical |
                                      TagFilesDifferent);
         }},
        {QStringLiteral("filedirection2"), [](MainCommands &, MenuItemEx *) { base().ShowChangeSync(); }},
        {QStringLiteral("filetagging"), [](MainCommands &, MenuItemEx *) { base().ShowTagging(); }},
        {QStringLiteral("filecompare"),
         [](MainCommands &, MenuItemEx *) {
             // The task is an out parameter that is discarded here. The file menu passes the
             // selection, while the tools entries below pass nullptr.
             std::shared_ptr<cJobTask> task;
             base().ShowCompare(selection(), task);
         }},
        {QStringLiteral("filesync"),
         [](MainCommands &, MenuItemEx *) {
             std::shared_ptr<cJobTask> task;
             base().ShowSyncSettings(selection(), task);
         }},
        {QStringLiteral("filerename"), [](MainCommands &, MenuItemEx *) { base().ShowRename(); }},
        {QStringLiteral("filedelete"), [](MainCommands &, MenuItemEx *) { base().ShowDelete(); }},
        {QStringLiteral("fileignore"), [](MainCommands &, MenuItemEx *) { base().ShowAddIgnore(); }},
        {QStringLiteral("fileunignore"), [](MainCommands &, MenuItemEx *) { base().ShowUnignore(); }},
        {QStringLiteral("filevirtualfolderattach"),
         [](MainCommands &, MenuItemEx *) { base().ShowAttachVirtualFolder(); }},
        {QStringLiteral("filevirtualfolderdetachsource"),
         [](MainCommands &, MenuItemEx *) { base().ShowRemoveVirtualFolder(1); }},
        {QStringLiteral("filevirtualfolderdetachtarget"),
         [](MainCommands &, MenuItemEx *) { base().ShowRemoveVirtualFolder(2); }},
        {QStringLiteral("filenewfolder"), [](MainCommands &, MenuItemEx *) { base().ShowNewFolder(); }},
        {QStringLiteral("fileproperties"), [](MainCommands &, MenuItemEx *) { base().ShowProperties(); }},
        {QStringLiteral("filerootremove"),
         [](MainCommands &commands, MenuItemEx *) {
             // Roots are taken from the selection's first folder; AskRemoveRoot still asks before
             // anything is removed.
             if (cRoot *root = firstRoot())
                 commands.AskRemoveRoot(*root);
         }},
        {QStringLiteral("filerootconnect"),
         [](MainCommands &, MenuItemEx *) {
             if (cRoot *root = firstRoot())
                 root->Connect();
         }},
        {QStringLiteral("filerootdisconnect"),
         [](MainCommands &, MenuItemEx *) {
             if (cRoot *root = firstRoot())
                 root->Disconnect();
         }},
        {QStringLiteral("toolscompare"),
         [](MainCommands &, MenuItemEx *) {
             std::shared_ptr<cJobTask> task;
             base().ShowCompare(nullptr, task);
         }},
        {QStringLiteral("toolssync"),
         [](MainCommands &, MenuItemEx *) {
             std::shared_ptr<cJobTask> task;
             base().ShowSyncSettings(nullptr, task);
         }},
        {QStringLiteral("toolsoptions"), [](MainCommands &, MenuItemEx *) { base().ShowOptions(); }},
        {QStringLiteral("toolsignore"), [](MainCommands &, MenuItemEx *) { base().ShowIgnoreLists(); }},
        {QStringLiteral("viewlog"),
         [](MainCommands &commands, MenuItemEx *item) {
             // The log pane's visibility is kept in the settings under ViewMainLogBar.
             commands.toggleBar(*commands.m_window.smlMain(), modMain::gSettings->ViewMainLogBar, item);
         }},
        {QStringLiteral("viewstatus"),
         [](MainCommands &commands, MenuItemEx *item) {
             commands.toggleBar(*commands.m_window.staMain(), modMain::gSettings->ViewMainStatusBar, item);
         }},
        {QStringLiteral("viewtreecheck"),
         [](MainCommands &commands, MenuItemEx *item) { commands.toggleTreeCheckBoxes(item); }},
        {QStringLiteral("viewrefresh"), [](MainCommands &commands, MenuItemEx *) { commands.refreshList(); }},
        {QStringLiteral("viewselectall"),
         [](MainCommands &, MenuItemEx *) {
             // Select and invert act only on the list view, never on the tree.
             if (base().ListView)
                 base().ListView->wListView->SelectAll();
         }},
        {QStringLiteral("viewinvertselection"),
         [](MainCommands &, MenuItemEx *) {
             if (base().ListView)
                 base().ListView->wListView->InvertSelection();
         }},
        {QStringLiteral("languagetranslate"), [](MainCommands &, MenuItemEx *) { base().ShowTranslate(); }},
        {QStringLiteral("helpabout"), [](MainCommands &, MenuItemEx *) { base().ShowAbout(); }},
        {QStringLiteral("helpcontent"), [](MainCommands &commands, MenuItemEx *) { commands.ShowHelp(); }},
        {QStringLiteral("helpreadme"),
         [](MainCommands &, MenuItemEx *) { openFile(engine().ExePath + QStringLiteral("/ReadMe.txt")); }},
    };
    // value returns a null Command for an unknown key, which makes this test false.
    if (const Command command = commands.value(key)) {
        command(*this, item);
        return true;
    }
    // A web key counts as handled even when it has no address, so it never reaches runPrefixed.
    if (webKeys.contains(key)) {
        if (const QString address = WebAddress(key); !address.isEmpty())
            ProgramHelp::openDocument(QUrl(address));
        return true;
    }
    // The drop menu's rows belong to the exchange under way.
    return key.startsWith(QStringLiteral("drop")) && base().DragDrop && base().DragDrop->DropMenuCommand(key);
}

// The first chain handles at most one branch, but the "langx" and "executejob" tests below run
// after it regardless of the outcome.
void MainCommands::runPrefixed(const QString &key, MenuItemEx &item)
{
    const QString tag = item.Tag.toString();
    const auto startsWith = [&key](const char *prefix) {
        return key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    // Open commands carry their side in the key: "fileopensource…" gives 1, "…target" 2 and
    // "…compare" 3. Any other key gives 0 and falls through.
    const qint32 openSide = startsWith("fileopensource")    ? 1
                            : startsWith("fileopentarget")  ? 2
                            : startsWith("fileopencompare") ? 3
                                                            : 0;
    if (openSide) {
        const std::shared_ptr<cSelection> selected = selection();
        // The tag names a context command of the selection, and an unknown tag runs nothing.
        const cCommandPtr command =
            selected && selected->ContextCommands ? selected->ContextCommands->Find(tag) : nullptr;
        if (command)
            base().ExecuteSelectionCommand(selected, *command, openSide);
    } else if (startsWith("projectlast")) {
        // The path travels in the tag: the caption loses its "&".
        if (!tag.isEmpty())
            base().ProjectLoad(false, tag, QString());
    } else if (SetFilter(tag)) {
        // A filter item: its tag has set the filter.
    } else if (key.contains(QLatin1String("viewList"), Qt::CaseInsensitive) && key.size() > 8) {
        // A ticked column is hidden, an unticked one shown.
        if (base().ListView)
            base().ListView->SetColumnVisibility(key.mid(8), item.CheckState() == -1);
    }

    // This prefix test keeps case, unlike startsWith above; the tag names the language to load.
    if (key.left(5) == QLatin1String("langx"))
        cBase::LoadLanguage(tag);
    if (startsWith("executejob")) {
        std::shared_ptr<cJob> job;
        // The tag names the job; the discarded job pointer is an out parameter.
        base().ExecuteJob(tag, job, TaskErrorHandlingPrompt);
    }
}

bool MainCommands::SetFilter(const QString &code)
{
    // The part after the prefix is read as an integer, so "fs3" sets the sync filter to 3 and a
    // non-numeric rest gives 0.
    if (code.startsWith(QLatin1String("fs")))
        m_window.SetSyncFilter(code.mid(2).toInt());
    else if (code.startsWith(QLatin1String("fe")))
        m_window.SetExistsFilter(code.mid(2).toInt());
    else
        return false;
    return true;
}

void MainCommands::ShowHelp()
{
    ProgramHelp::show(&m_window);
}

void MainCommands::AskRemoveRoot(cRoot &root)
{
    const QString question = modMain::Localized(
        QStringLiteral("Do you really want to remove the root?%b%b'%1'"), {root.DisplayName(false)});
    // Only an answer of 0 removes the root.
    if (modMain::ShowMessageBox(question, MessageBoxQuestion | MessageBoxNo | MessageBoxYes,
                                modMain::Localized(QStringLiteral("Remove root"))) == 0)
        engine().RemoveRoot(&root);
}

QString MainCommands::WebAddress(const QString &key)
{
    // Only the program's own page is known.
    return key == QLatin1String("helpwebzaltoren") ? QString::fromLatin1(frmAbout::ProjectPage) : QString();
}

void MainCommands::Menu_OnMenuPopup(MenuItemEx *item)
{
    if (!item || !modMain::gBase)
        return;
    if (item->Key == QLatin1String("jobs")) {
        JobExecution::FillJobMenu(base());
        return;
    }
    // The "valid" tag on the file menu means a view already filled it as its context menu, so that
    // selection stays.
    if (item->Tag.toString() == QLatin1String("valid") || item->Key != QLatin1String("file"))
        return;
    cBase &controller = base();
    // The fresh selection becomes the controller's at once, so the adds below fill the object the
    // file commands read.
    const std::shared_ptr<cSelection> selected = SelectionContext::emptySelection(controller.Interface.get());
    controller.Selection = selected;
    // The tree's selected node counts only while the tree has the focus.
    if (m_window.focusWidget() == m_window.trvMain() && controller.TreeView) {
        const TreeViewNode *node = controller.TreeView->wTreeView->SelectedNode();
        if (const cFolderPtr folder = node ? controller.Interface->GetFolder(node->Key) : nullptr)
            selected->Folders->add(folder->Path(), folder);
    }
    // The list's own folder is used only when the tree added nothing and the list reports no
    // selection of its own.
    if (selected->Folders->isEmpty() && controller.ListView && !controller.ListView->GetSelection()) {
        // Nothing selected in the list: its folder, when it shows one of a root.
        const cFolderPtr shown = controller.ListView->Folder;
        if (shown && shown->Root)
            controller.Selection->Folders->add(shown->Path(), shown);
    }
    // Nothing resolved: the menu opens with nothing to act on.
    if (!controller.BuildContext(*controller.Selection->Folders, *controller.Selection->Files))
        SelectionContext::BuildEmptyContext(*m_window.Menu());
}

void MainCommands::changeDirection(qint32 taggingOptions)
{
    const std::shared_ptr<cSelection> selected = selection();
    if (!selected || !selected->Files)
        return;
    // An empty folder list under exact key comparison keeps the task to the selected files.
    const cFolder::FolderList noFolders(KeyCompare::Exact);
    cJobTask task;
    // The task is a local one-off; ChangeCopyDirection applies the options straight away.
    task.Init(&engine(), TaskChangeSync, &noFolders, selected->Files.get());
    task.TaggingOptions = taggingOptions;
    task.ChangeCopyDirection();
}

void MainCommands::toggleBar(QWidget &bar, bool &setting, MenuItemEx *item)
{
    // A hidden bar becomes shown and a shown one hidden; the setting stores the new visibility.
    const bool shown = bar.isHidden();
    bar.setVisible(shown);
    setting = shown;
    if (item)
        item->setCheckState(shown ? 1 : -1);
    // The window lays itself out again, because the bar's space has changed.
    m_window.Form_Resize();
}

void MainCommands::toggleTreeCheckBoxes(MenuItemEx *item)
{
    if (!base().TreeView)
        return;
    TreeViewEx &tree = *base().TreeView->wTreeView;
    const bool shown = !tree.CheckBoxes();
    if (item)
        item->setCheckState(shown ? 1 : -1);
    // The tick is set from the new state before the tree changes, and the setting keeps it for
    // later sessions.
    tree.setCheckBoxes(shown);
    modMain::gSettings->ViewMainTreeCheckBoxes = shown;
}

void MainCommands::refreshList()
{
    const cFolderPtr shown = base().ListView ? base().ListView->Folder : nullptr;
    // A list showing no folder or a bare folder without a root is not refreshed, and neither is
    // any folder while the engine is locked.
    if (!shown || !shown->Root || engine().ProcessLocked())
        return;
    shown->GetFolders(CompareUpdate, false);
    shown->GetFiles(CompareUpdate);
}

} // namespace zaltor
