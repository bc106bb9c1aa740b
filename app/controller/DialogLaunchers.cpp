/*
 * Opens the controller's dialogs. Each launcher fills a DialogRequest, usually starting from
 * selectionRequest, and passes it with a form name to showModal. showModal has the DialogTable
 * make the form, runs it modal over the main window and deletes it afterwards. Launchers whose
 * selection does not fit (rename, new folder, attach, remove) return before anything opens. Some
 * launchers act only after a dialog has closed: they rebuild the list or reload the languages. The
 * job control editor is made through the table too, but it stays open beside the main window
 * instead.
 */
#include "app/controller/DialogLaunchers.h"

#include "app/controller/HostCallbacks.h"
#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/mainwindow/MainMenuTree.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/HostViews.h"
#include "app/program/LanguageFiles.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/cLocalization.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>

namespace zaltor {

bool DialogLaunchers::showModal(const QString &formName, const DialogRequest &request,
                                QPointer<QDialog> *held)
{
    // DialogTable::make gives null after one debug line when the form has no maker. The QPointer
    // is then null, so nothing is held and false comes back.
    QPointer<QDialog> dialog = DialogTable::make(formName, modMain::gMainForm, request);
    if (!dialog)
        return false;
    // held is set before exec so that the caller's pointer names the form while its event loop
    // runs, as base.NewConnectionForm does for the new connection dialog.
    if (held)
        *held = dialog;
    // exec blocks in a nested event loop until the dialog closes, so everything below runs only
    // after the user is done with it.
    dialog->exec();
    // Deleting through the QPointer's data() means that if the dialog was destroyed while it ran,
    // data() is null and the delete does nothing.
    delete dialog.data();
    // The keys go back to the main window, whatever the desktop activates.
    if (modMain::gMainForm && modMain::gMainForm->isVisible())
        modMain::gMainForm->activateWindow();
    // The held pointer is cleared once the form is gone, so the caller's member names a dialog
    // only while it shows.
    if (held)
        *held = nullptr;
    // true only means the form was made and run; it says nothing about how the user closed it.
    return true;
}

DialogRequest DialogLaunchers::selectionRequest(const cBase &base)
{
    DialogRequest request;
    request.Selection = base.Selection;
    // The selection's own lists are shared when it has them. Otherwise fresh empty exact-compare
    // lists are made, so makers and launchers can call count, isEmpty and item without checking
    // for null.
    request.Folders = base.Selection && base.Selection->Folders
                          ? base.Selection->Folders
                          : std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
    request.Files = base.Selection && base.Selection->Files
                        ? base.Selection->Files
                        : std::make_shared<cFolder::FileList>(KeyCompare::Exact);
    return request;
}

void DialogLaunchers::ShowAbout()
{
    DialogRequest request;
    if (modMain::gMainForm)
        request.Picture = modMain::gMainForm->imgSplash()->pixmap();
    showModal(QStringLiteral("frmAbout"), request);
}

void DialogLaunchers::ShowOptions()
{
    showModal(QStringLiteral("frmOptions"), DialogRequest());
}

void DialogLaunchers::ShowIgnoreLists()
{
    // No folders and no files: the lists open with nothing preselected.
    DialogRequest request;
    request.Folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
    request.Files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
    showModal(QStringLiteral("frmIgnore"), request);
}

void DialogLaunchers::showTaskDialog(const cBase &base, const QString &formName, qint32 taskType)
{
    DialogRequest request = selectionRequest(base);
    // Each launch makes its own task, bound to the engine interface and to the same lists the
    // request carries, so the dialog applies exactly what was selected.
    request.Task = std::make_shared<cJobTask>();
    // A task that could not be made says so itself; the dialog shows what it has.
    request.Task->Init(base.Interface.get(), taskType, request.Folders.get(), request.Files.get());
    showModal(formName, request);
}

void DialogLaunchers::ShowChangeSync(const cBase &base)
{
    // The copy direction dialog gets a task of type TaskChangeSync; taskForm in the table returns
    // no form when the task is missing.
    showTaskDialog(base, QStringLiteral("frmCopyDirection"), TaskChangeSync);
}

void DialogLaunchers::ShowTagging(const cBase &base)
{
    showTaskDialog(base, QStringLiteral("frmTagging"), TaskTagging);
}

void DialogLaunchers::ShowUnignore(const cBase &base)
{
    // The entries that match the selection are preselected.
    showModal(QStringLiteral("frmIgnore"), selectionRequest(base));
}

void DialogLaunchers::ShowProperties(const cBase &base)
{
    showModal(QStringLiteral("frmElementProperties"), selectionRequest(base));
}

void DialogLaunchers::ShowAddIgnore(const cBase &base)
{
    showModal(QStringLiteral("frmAddIgnore"), selectionRequest(base));
}

void DialogLaunchers::ShowRename(const cBase &base)
{
    DialogRequest request = selectionRequest(base);
    // One file gets the new name, whatever folders are selected too; else one folder, never a
    // root folder.
    if (request.Files->count() == 1)
        request.File = request.Files->item(1);
    else if (request.Folders->count() == 1 && request.Folders->item(1)->ParentFolder)
        request.Folder = request.Folders->item(1);
    else
        return;
    // With Rename set, the frmNewFolder maker calls InitRenameItem with Folder and File, and
    // exactly one of them is non-null here.
    request.Rename = true;
    showModal(QStringLiteral("frmNewFolder"), request);
}

void DialogLaunchers::ShowNewFolder(const cBase &base)
{
    DialogRequest request = selectionRequest(base);
    // A new folder needs exactly one parent folder; with none or several selected, nothing opens.
    if (request.Folders->count() != 1)
        return;
    // item(1) is the list's only entry here, since the count was just checked to be one.
    request.Folder = request.Folders->item(1);
    showModal(QStringLiteral("frmNewFolder"), request);
}

void DialogLaunchers::ShowDelete(const cBase &base)
{
    showModal(QStringLiteral("frmDelete"), selectionRequest(base));
}

void DialogLaunchers::ShowAttachVirtualFolder(const cBase &base)
{
    DialogRequest request = selectionRequest(base);
    if (request.Folders->isEmpty())
        return;
    // Only the first selected folder gets the attached folder; any other selected folders are
    // ignored.
    const cFolderPtr folder = request.Folders->item(1);
    request.Folder = folder;
    // false means no form was made, and then the list is left as it is.
    if (!showModal(QStringLiteral("frmAttachFolder"), request))
        return;
    // A list on the folder or below it shows what the attached folder replaced.
    HostListView *list = base.Host().List;
    // For example, after attaching on /a, a list showing /a or /a/b is rebuilt from /a, while a
    // list showing /c stays as it is.
    const cFolderPtr shown = list ? list->listFolder() : nullptr;
    if (shown && (shown == folder || shown->IsSubFolderOf(folder.get())))
        list->listBuild(folder);
}

void DialogLaunchers::ShowJobControl(cBase &base)
{
    // The form is made directly through the table rather than through showModal, because showModal
    // would delete it as soon as exec returned.
    QDialog *editor = DialogTable::make(QStringLiteral("frmJobControl"), modMain::gMainForm, DialogRequest());
    if (!editor)
        return;
    // Left open beside the main window; it goes when it closes.
    base.JobControlForm = editor;
    // WA_DeleteOnClose has Qt delete the editor when it closes, since no launcher code deletes it.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setModal(false);
    editor->show();
}

void DialogLaunchers::ShowTranslate(const cBase &base)
{
    DialogRequest request;
    // The key file is looked up under the executable's languages folder. A missing file is only
    // logged as an error, and the editor still opens.
    request.KeyFile = base.Interface->ExePath + QStringLiteral("/languages/Zaltor.tlq");
    request.Extension = QStringLiteral("lng");
    if (!QFileInfo::exists(request.KeyFile))
        base.Interface->LogMessage(modMain::Localized(QStringLiteral("Translation file not found: %1"),
                                                      {request.KeyFile}),
                                   LogErrors);
    if (!showModal(QStringLiteral("frmTranslation"), request))
        return;
    // The edits take effect, and a language saved as a new file can be chosen.
    if (!modMain::gLocalization)
        return;
    // Reloading the current language makes the strings edited in the dialog take effect without
    // choosing the language again.
    modMain::gLocalization->Load(modMain::gLocalization->Language());
    if (modMain::gMainForm && modMain::gMainForm->Menu()) {
        // The language files are listed again and the menu rebuilt, so a language saved as a new
        // file appears; this only happens when the main window has a menu.
        LanguageFiles::ListFiles(*modMain::gLocalization, LanguageFiles::Folders(base.Interface->ExePath));
        MainMenuTree::listLanguages(*modMain::gMainForm->Menu(), modMain::gLocalization.get());
    }
}

void DialogLaunchers::ShowVirtualFolders()
{
    showModal(QStringLiteral("frmVirtualFolders"), DialogRequest());
}

void DialogLaunchers::ShowRemoveVirtualFolder(const cBase &base, qint32 direction)
{
    const DialogRequest request = selectionRequest(base);
    if (request.Folders->isEmpty())
        return;
    const cFolderPtr folder = request.Folders->item(1);
    // Only a folder mapped on that side has anything to detach.
    if (!(folder->VirtualFolderState & direction) || !folder->Root)
        return;
    const QString question =
        modMain::Localized(QStringLiteral("Do you really want to remove the mapped folder?%b%b'%1' on '%2'"),
                           {ShownPath::of(folder->AbsolutePath(direction)),
                            folder->ParentFolder ? folder->ParentFolder->DisplayPath() : QString()});
    // Any answer other than 0 returns without removing anything.
    if (modMain::ShowMessageBox(question, MessageBoxQuestion | MessageBoxNo | MessageBoxYes) != 0)
        return;
    try {
        // A failed removal is logged as an error and does not propagate to the menu or caller.
        folder->Root->RemoveVirtualFolder(folder, direction);
    } catch (const Error &error) {
        base.Interface->LogMessage(error.description(), LogErrors);
    }
}

void DialogLaunchers::ShowDropMenu()
{
    // The drop menu pops up only while the main window and its menu exist; otherwise the call does
    // nothing.
    if (modMain::gMainForm && modMain::gMainForm->Menu())
        modMain::gMainForm->Menu()->PopupMenu(QStringLiteral("drop"), -1, -1);
}

void DialogLaunchers::ShowNewProject()
{
    // The dialog only hides itself; it goes here.
    DialogRequest request;
    // NewProject makes the frmStart maker retitle the dialog and tick its new project box.
    request.NewProject = true;
    showModal(QStringLiteral("frmStart"), request);
}

void DialogLaunchers::ShowNewConnection(cBase &base)
{
    // While the dialog runs, base.NewConnectionForm names it; afterwards it is cleared.
    showModal(QStringLiteral("frmNewConnection"), DialogRequest(), &base.NewConnectionForm);
}

} // namespace zaltor
