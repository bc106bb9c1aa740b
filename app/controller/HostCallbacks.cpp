/*
 * Implements the program's side of the engine and plug-in callbacks: log and status lines go to
 * the main window, questions go to the message routing, and texts go to the loaded localization.
 * Folder changes flow from the engine's UpdateFolders queue through UpdateFolder into the list and
 * tree adapters, each view guarded so that a failing view never stops the drain. UpdateRoot holds
 * the engine's process lock and the m_rootsShowing count around the rebuild of a root's views. In
 * a hidden run it only sets m_rootsWaiting, and ShowWaitingRoots later calls UpdateRoot again for
 * each display root.
 */
#include "app/controller/HostCallbacks.h"

#include "app/controller/MessageRouting.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/controls/SmartLogPlan.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/HostViews.h"
#include "app/program/modMain.h"
#include "contract/Error.h"
#include "engine/model/EventPump.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/qeltBrowseForFolder.h"

#include <QLabel>

namespace zaltor {

// ---- iUI ---------------------------------------------------------------------------------------

void HostCallbacks::LogMessage(const QString &message, qint32 logType, const QString &)
{
    frmMain *window = modMain::gMainForm;
    // With no main window the line is dropped, not kept for later.
    if (!window)
        return;
    // A status line only replaces the status bar's message; the pane's masks decide the rest.
    if (logType == LogStatus)
        window->Panel(2)->setText(SmartLogPlan::oneLine(message));
    else
        window->smlMain()->Log(message, logType);
}

qint32 HostCallbacks::MessageBox(const QString &message, qint32 style, const QString &title,
                                 const QString &optionText, bool *optionSelected, const QIcon &icon,
                                 const QString &userButtons)
{
    // An empty string gives no buttons, where split alone would give one empty label; "A|B" gives
    // two buttons, "A" and "B".
    const QStringList buttons = userButtons.isEmpty() ? QStringList() : userButtons.split(u'|');
    return MessageRouting::ask(*this, message, style, title, optionText, optionSelected, icon, buttons);
}

QIcon HostCallbacks::AboutImage()
{
    const frmMain *window = modMain::gMainForm;
    // The splash picture's pixmap serves as the icon; without a window the icon is empty.
    return window ? QIcon(window->imgSplash()->pixmap()) : QIcon();
}

QString HostCallbacks::BrowseForFolder(const QString &dialogTitle, const QString &defaultPath,
                                       qint32 rootFolder, bool showEditBox, bool includeFiles, QWidget *owner)
{
    // A dialog with no owner is parented to the main window, which may be null as well.
    return qeltBrowseForFolder::BrowseForFolder(dialogTitle, defaultPath, rootFolder, showEditBox,
                                                includeFiles, owner ? owner : modMain::gMainForm.data());
}

QString HostCallbacks::Localize(const QString &text, const QVariantList &values)
{
    // Until the localization object exists, the base iUI text stands.
    return modMain::gLocalization ? modMain::gLocalization->ItemB(text, values) : iUI::Localize(text, values);
}

// ---- iUIBase -----------------------------------------------------------------------------------

void HostCallbacks::Update()
{
    UpdateFolders();
}

void HostCallbacks::UpdateFolders()
{
    // Without an engine there is no queue to drain, and no events are pumped either.
    if (!Engine)
        return;
    Collection<cFolderPtr> &queue = Engine->UpdateFolders;
    // UpdateFolder removes the entry by the folder's current path. When the folder was renamed
    // after it was queued (queued as "a/b", now "a/c"), that lookup misses and the entry stays
    // first, so it is removed here by its 1-based place; otherwise the loop would meet the same
    // folder forever.
    while (!queue.isEmpty()) {
        const cFolderPtr folder = queue.item(1);
        UpdateFolder(folder.get());
        // Queued under the path it had then: when that changed, it goes by its place.
        if (!queue.isEmpty() && queue.item(1) == folder)
            queue.remove(1);
    }
    // Runs once, after the whole queue is done, not after each folder.
    EventPump::pump();
}

bool HostCallbacks::listHoldsRow(const cInterface &engine, const cFolder *listFolder, const cFolder &folder)
{
    // Without a recursive display only a direct child matches; a folder with no parent never does.
    if (!engine.DisplayIsRecursive)
        return folder.ParentFolder && folder.ParentFolder == engine.DisplayedFolder.get();
    if (!engine.DisplayLoadingFolder)
        return folder.IsSubFolderOf(engine.DisplayedFolder.get());
    // While a recursive display is still loading, the list's own folder decides instead of
    // DisplayedFolder, and no list folder means no row.
    return listFolder && listFolder->IsParentFolderOf(&folder);
}

void HostCallbacks::UpdateFile(cFile *file)
{
    if (List)
        List->listUpdateFile(file);
}

void HostCallbacks::UpdateFolder(cFolder *folder)
{
    if (!folder || !Engine)
        return;
    // A view that fails to show the change is only a view out of date: the queue goes on.
    if (List) {
        try {
            if (listHoldsRow(*Engine, List->listFolder().get(), *folder))
                List->listUpdateFolder(folder);
        } catch (const std::exception &) {
        }
    }
    // While the run is hidden the tree waits for the window: it lists what it shows.
    if (Tree && !Engine->HiddenRun()) {
        try {
            Tree->treeUpdateFolder(folder);
        } catch (const std::exception &) {
        }
    }
    try {
        const QString path = folder->Path();
        // Only this very folder object is taken off the queue; another folder queued under the
        // same path stays.
        if (Engine->UpdateFolders.value(path).get() == folder)
            Engine->UpdateFolders.remove(path);
    } catch (const std::exception &) {
    }
}

void HostCallbacks::UpdateRoot(cRoot *root)
{
    if (!Engine || !root)
        return;
    // Paired with UnlockProcess below. Every exception inside is caught, so the count is always
    // given back.
    Engine->LockProcess();
    ++m_rootsShowing;
    QString failure;
    try {
        if (modMain::gMainForm)
            modMain::gMainForm->DisableControl(false);
        // Only a display root carries a folder to show; any other root only passes through the
        // lock and the control check.
        const cFolderPtr rootFolder = root->RootType() == RootDisplay ? root->RootFolder : nullptr;
        if (rootFolder) {
            if (Tree)
                Tree->treeRemove(rootFolder->Path());
            // The node is cleared and its subfolders are marked as not loaded, so the tree loads
            // them again for the new node.
            rootFolder->TreeNode = QVariant();
            rootFolder->TreeSubFoldersLoaded = false;
            // A root folder whose Exists is not StateBoth stays out of the tree after its removal.
            if (rootFolder->Exists == StateBoth) {
                // Only the first root shown while CurrentRootID is still 0 becomes current; later
                // roots leave it.
                if (Engine->CurrentRootID == 0)
                    Engine->CurrentRootID = root->ID;
                if (Tree && !Engine->HiddenRun())
                    Tree->treeUpdateFolder(rootFolder.get());
                if (!Engine->HiddenRun())
                    failure = showRoot(*root);
                else
                    m_rootsWaiting = true;
            }
        }
    } catch (const std::exception &error) {
        // Also a failure before the views' steps ends here: the lock is given back below.
        failure = Error::describe(error);
    }
    if (!failure.isEmpty())
        Engine->LogMessage(QStringLiteral("iUIBase_UpdateRoot: ") + failure, LogErrors, QString());
    --m_rootsShowing;
    Engine->UnlockProcess();
    // Runs after the unlock, so the commands are checked against the released lock.
    if (modMain::gMainForm)
        modMain::gMainForm->CheckControls();
}

void HostCallbacks::ShowWaitingRoots()
{
    // Not while a task runs (a question showed the window): the views would list what it lists.
    if (!Engine || !m_rootsWaiting || Engine->ProcessLocked() || Engine->HiddenRun())
        return;
    m_rootsWaiting = false;
    // A copy of the list: showing a root lets events in.
    const auto roots = Engine->Roots;
    for (const cRootPtr &root : roots)
        if (root->RootType() == RootDisplay)
            UpdateRoot(root.get());
}

QString HostCallbacks::showRoot(cRoot &root)
{
    QString failure;
    // Runs one view step and keeps its exception's description; a later failure overwrites an
    // earlier one, and the steps after it still run.
    const auto step = [&failure](const auto &run) {
        try {
            run();
        } catch (const std::exception &error) {
            failure = Error::describe(error);
        }
    };
    const cFolderPtr rootFolder = root.RootFolder;
    const QString path = rootFolder->Path();
    if (Tree) {
        // A root's node is opened only while no other root's node is; a root without a node
        // counts as open.
        bool anyExpanded = false;
        for (const cRootPtr &other : Engine->Roots)
            step([&] {
                if (other->RootType() == RootDisplay && other->RootFolder)
                    anyExpanded = anyExpanded || Tree->treeExpanded(other->RootFolder->Path()).value_or(true);
            });
        // With root A collapsed and this root's fresh node collapsed, anyExpanded stays false and
        // this node opens. If A were expanded, this node stays closed but is still selected.
        if (!anyExpanded)
            step([&] { Tree->treeExpand(path); });
        step([&] { Tree->treeSelect(path); });
    }
    if (!List)
        return failure;
    bool built = false;
    step([&] {
        // A folder of a tree taken apart has no source connection left.
        const cFolderPtr shown = List->listFolder();
        // Rebuilds when the list shows nothing, or shows a folder with no Source.
        if (!shown || !shown->Source) {
            List->listBuild(rootFolder);
            built = true;
        }
    });
    step([&] {
        const cFolderPtr shown = List->listFolder();
        // Otherwise the list is rebuilt only when it already shows a folder of this same root
        // (matched by ID); the list of another root stays as it is.
        if (built || (shown && shown->Root && shown->Root->ID == root.ID)) {
            if (!built)
                List->listBuild(rootFolder);
            if (Tree)
                Tree->treeExpand(path);
        }
    });
    return failure;
}

void HostCallbacks::PreloadProject(cProject *project)
{
    if (modMain::gBase)
        modMain::gBase->PreloadProject(project);
}

void HostCallbacks::ChildrenChanging(const ChildChange &change)
{
    if (Tree)
        Tree->treeChildrenChanging(change);
    if (List)
        List->listChildrenChanging(change);
}

// Only the list hears that the change is over; the tree hears only before it.
void HostCallbacks::ChildrenChanged(const ChildChange &change)
{
    if (List)
        List->listChildrenChanged(change);
}

} // namespace zaltor
