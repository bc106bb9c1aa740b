/*
 * Moves the file list back, forward and up, and keeps the navigation bar's buttons in step with
 * the controller's NavigationHistory. Back and forward look up the history's path again through
 * the engine's GetFolder. Up takes the shown folder's parent. Either way the folder goes to the
 * list's BuildList. SetNavigationFolder records a folder and refreshes the bar. A move that finds
 * no folder, or finds no list, only refreshes the bar.
 */
#include "app/controller/Navigation.h"

#include "app/controller/cBase.h"
#include "app/controls/SmartBar.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/cqListView.h"
#include "engine/model/cInterface.h"

namespace zaltor {

namespace {

// The list's folder when it lies below a root folder, that is, when "up" leads somewhere.
cFolder *parentOfShown(const cBase &base)
{
    const cFolder *shown = base.ListView ? base.ListView->Folder.get() : nullptr;
    // No list, no shown folder, a folder outside any root, or a root folder itself: there is no
    // parent, so "up" is disabled.
    if (!shown || !shown->Root || shown->IsRootFolder())
        return nullptr;
    return shown->ParentFolder;
}

FolderHistory::Resolver resolver(const cBase &base)
{
    // History entries are found again by path, so a folder the engine no longer knows comes back
    // as none.
    return [engine = base.Interface](const QString &path) { return engine->GetFolder(path); };
}

void setButton(const SmartBar &bar, const QString &key, bool enabled, const QString &toolTip)
{
    ImageButton *button = bar.Button(key);
    // A bar without a button of that key is left as it is.
    if (!button)
        return;
    button->setEnabled(enabled);
    if (enabled)
        button->setToolTip(toolTip);
}

} // namespace

void Navigation::SetNavigationFolder(cBase &base, const cFolderPtr &folder)
{
    if (!folder)
        return;
    // A null folder is neither recorded nor shown on the bar.
    base.NavigationHistory.Record(*folder);
    UpdateNavigationBar(base);
}

void Navigation::NavigateBack(cBase &base)
{
    show(base, base.NavigationHistory.Back(resolver(base)));
}

void Navigation::NavigateForward(cBase &base)
{
    show(base, base.NavigationHistory.Forward(resolver(base)));
}

void Navigation::NavigateUp(cBase &base)
{
    if (cFolder *parent = parentOfShown(base))
        show(base, parent->shared_from_this());
}

void Navigation::UpdateNavigationBar(const cBase &base)
{
    const frmMain *window = modMain::gMainForm;
    if (!window)
        return;
    const SmartBar &bar = *window->tlbNavigation();
    const FolderHistory &history = base.NavigationHistory;
    const cFolder *parent = parentOfShown(base);
    setButton(bar, QStringLiteral("up"), parent, parent ? parent->DisplayPath() : QString());
    // Positions run from 1 to Count. Example: Current 1 of 3 leaves "back" disabled and enables
    // "forward" with entry 2's path as its tooltip.
    setButton(bar, QStringLiteral("back"), history.Current() > 1, history.DisplayPath(history.Current() - 1));
    setButton(bar, QStringLiteral("forward"), history.Current() < history.Count(),
              history.DisplayPath(history.Current() + 1));
}

void Navigation::show(cBase &base, const cFolderPtr &folder)
{
    // Without a folder or a list the bar is still refreshed, so its buttons match the history as
    // it now stands.
    if (folder && base.ListView)
        base.ListView->BuildList(folder, true, false);
    else
        UpdateNavigationBar(base);
}

} // namespace zaltor
