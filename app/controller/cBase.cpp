/*
 * Implements the main controller. Most of its methods forward to static helper classes (selection
 * context, navigation, process launch, dialogs, projects, jobs), passing the controller itself, so
 * those helpers share its views, selection, engine and open forms. It builds the folder tree and
 * file list and wires them to the main window, and it owns the placeholders form. It reaches the
 * main window's menu, status bar and log through the global main form, and each accessor returns
 * null while there is none. Construction and teardown run through ControllerLifecycle, with the
 * host callbacks made first.
 */
#include "app/controller/cBase.h"

#include "app/controller/ContextCommands.h"
#include "app/controller/ControllerLifecycle.h"
#include "app/controller/DialogLaunchers.h"
#include "app/controller/DialogTable.h"
#include "app/controller/HostCallbacks.h"
#include "app/controller/JobExecution.h"
#include "app/controller/LanguageSwitch.h"
#include "app/controller/MainTitle.h"
#include "app/controller/Navigation.h"
#include "app/controller/ProcessForms.h"
#include "app/controller/ProcessLaunch.h"
#include "app/controller/ProgramHelp.h"
#include "app/controller/ProjectFileType.h"
#include "app/controller/ProjectFiles.h"
#include "app/controller/ProjectHistory.h"
#include "app/controller/SelectionContext.h"
#include "app/controller/TemporaryFolder.h"
#include "app/controller/ViewWiring.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/SmartBar.h"
#include "app/dialogs/ProcessForm.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/TaskPictures.h"
#include "app/program/modMain.h"
#include "app/settings/frmPlaceholders.h"
#include "app/views/ListViewEx.h"
#include "app/views/TreeViewEx.h"
#include "app/views/ViewDragDrop.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QStatusBar>

namespace zaltor {

cBase *modMain::gBase = nullptr;

// m_host is made in the initializer list so that it exists before construct receives it;
// m_initialized keeps whether construct reported success.
cBase::cBase()
    : m_host(std::make_unique<HostCallbacks>())
{
    m_initialized = ControllerLifecycle::construct(*this, *m_host);
}

cBase::~cBase()
{
    ClosePlaceholdersForm(false);
    // The placeholders form is deleted first, while everything else the controller holds is still
    // in place for teardown.
    ControllerLifecycle::teardown(*this, *m_host);
}

bool cBase::BuildContext(const cFolder::FolderList &folders, const cFolder::FileList &files)
{
    MainMenuEx *menu = mainMenu();
    // Without a main menu or a selection, false is returned before SelectionContext is asked.
    // Otherwise its result is returned, which is also false when nothing is selected.
    if (!menu || !Selection)
        return false;
    return SelectionContext::BuildContext(*menu, *Selection, folders, files);
}

std::shared_ptr<cSelection> cBase::NewSelection() const
{
    // Null while there is no engine, so callers must check before using the selection.
    return Interface ? SelectionContext::emptySelection(Interface.get()) : nullptr;
}

void cBase::SelectFolder(const cFolderPtr &folder)
{
    SelectionContext::selectFolder(*this, folder);
}

void cBase::PopupFileMenu()
{
    SelectionContext::PopupFileMenu(*this);
}

bool cBase::StartDropCopy(const cFolder::FolderList *folders, const cFolder::FileList *files,
                          qint32 copyOptions, qint32 sourceDirection, const cFolderPtr &targetFolder,
                          qint32 targetDirection, const iPCPtr &targetPlugin)
{
    // A copy from a drop starts only when CheckProcessForms, asked to close finished forms,
    // reports Idle. True only when a copy window was actually shown.
    if (CheckProcessForms(true) != ProcessForms::Idle)
        return false;
    return ProcessLaunch::showCopy(*this, folders, files, copyOptions, sourceDirection, targetFolder,
                                   targetDirection, targetPlugin) != nullptr;
}

void cBase::UpdateFolders()
{
    m_host->UpdateFolders();
}

void cBase::InitializeListView(frmMain &window)
{
    // A fresh list view replaces any earlier one. The host callbacks are pointed at it, and it
    // starts with an empty folder so that it never works on a null folder.
    ListView = std::make_shared<cqListView>();
    ListView->Initialize(window.lvwMain());
    window.PrepareListView(*ListView->wListView);
    m_host->List = ListView.get();
    ListView->Folder = std::make_shared<cFolder>();
    // The folder tree's clicks, collapses and keyboard moves show their folders here.
    if (TreeView) {
        TreeView->List = ListView;
        QObject::connect(TreeView.get(), &cqTreeview::ShowInList, TreeView.get(),
                         [list = std::weak_ptr<cqListView>(ListView)](const cFolderPtr &folder, bool refresh) {
                             if (const std::shared_ptr<cqListView> shown = list.lock())
                                 shown->BuildList(folder, refresh, false);
                         });
    }
    ViewWiring::connectList(*ListView, window);
    // Columns are built before the header is configured and the drag hook is attached.
    ListView->BuildColumns();
    ListViewEx &wrapper = *ListView->wListView;
    wrapper.setHeaderDragDrop(true);
    wrapper.setLabelTip(true);
    wrapper.setCheckBoxes(true);
    ViewWiring::connectDrag(*ViewDragDrop::attach(*ListView), window);
    // Without settings, the wrapper keeps its own defaults for row selection, grid lines and
    // single-click tracking.
    if (const cSettings *settings = modMain::gSettings.get()) {
        wrapper.setFullRowSelect(settings->BehaviourFullRowSelect);
        wrapper.setGridLines(settings->ViewGridLines);
        wrapper.setTrackSelect(settings->BehaviourSingleClick);
    }
}

// Mirrors InitializeListView by writing the wrapper's current flags back to the settings. The
// column layout is saved only when columns is true, and nothing happens without a list or
// settings.
void cBase::SaveListSettings(bool columns) const
{
    cSettings *settings = modMain::gSettings.get();
    if (!ListView || !settings)
        return;
    if (columns)
        ListView->SaveColumnSettings();
    const ListViewEx &wrapper = *ListView->wListView;
    settings->BehaviourFullRowSelect = wrapper.FullRowSelect();
    settings->BehaviourSingleClick = wrapper.TrackSelect();
    settings->ViewGridLines = wrapper.GridLines();
}

// Applies the shared button styles at 22 pixels. Pictures come from Images16 under imageKey and
// imageKey + "_d"; an empty key leaves the button's pictures as they are.
void cBase::PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const
{
    button->setFillStyle(ImageButton::FillVertical);
    button->setStyleDefault(alternative ? ButtonDefaultToolBar : ButtonDefault);
    button->setStyleHover(ButtonHover);
    button->setStylePressed(ButtonPressed);
    button->SetPixelSize(22);
    if (!imageKey.isEmpty())
        button->setPicturesFrom(*modMain::Images16, imageKey, imageKey + QStringLiteral("_d"));
}

void cBase::InitializeTreeView(frmMain &window)
{
    // Must run before InitializeListView so that the list can attach to the tree's ShowInList
    // signal. Check boxes are off when there are no settings.
    TreeView = std::make_shared<cqTreeview>();
    TreeView->Initialize(window.trvMain());
    TreeViewEx &wrapper = *TreeView->wTreeView;
    wrapper.setCheckBoxes(modMain::gSettings && modMain::gSettings->ViewMainTreeCheckBoxes);
    wrapper.setTrackSelect(true);
    TreeView->setPictures(window.FS16());
    wrapper.InitializeOverlayIcons(frmMain::FirstOverlay, frmMain::LastOverlay);
    ViewWiring::connectTree(*TreeView, window);
    ViewWiring::connectDrag(*ViewDragDrop::attach(*TreeView), window);
    m_host->Tree = TreeView.get();
}

// For each template plugin, adds two pictures to ImagesPlugins: "L" + name with the location icon
// and "P" + name with the small icon. A plugin named Ftp gives LFtp and PFtp. Keys already present
// are kept, so calling this again adds nothing twice.
void cBase::AddPluginPictures(const cInterface &engine) const
{
    for (const iPCPtr &plugin : engine.TemplatePlugins) {
        const cPluginProperties &properties = plugin->Properties();
        const QString location = QStringLiteral("L") + properties.Name;
        if (!modMain::ImagesPlugins->Exists(location))
            modMain::ImagesPlugins->Add(location, properties.LocationIcon);
        const QString own = QStringLiteral("P") + properties.Name;
        if (!modMain::ImagesPlugins->Exists(own))
            modMain::ImagesPlugins->Add(own, properties.SmallIcon);
    }
}

void cBase::SetNavigationFolder(const cFolderPtr &folder)
{
    Navigation::SetNavigationFolder(*this, folder);
}

void cBase::NavigateBack()
{
    Navigation::NavigateBack(*this);
}

void cBase::NavigateForward()
{
    Navigation::NavigateForward(*this);
}

void cBase::NavigateUp()
{
    Navigation::NavigateUp(*this);
}

void cBase::UpdateNavigationBar() const
{
    Navigation::UpdateNavigationBar(*this);
}

// Returns ProcessForms' state for all process windows; StartDropCopy proceeds only on
// ProcessForms::Idle.
qint32 cBase::CheckProcessForms(bool closeForms)
{
    return ProcessForms::CheckProcessForms(*this, closeForms);
}

qint32 cBase::CheckProcessForm(QPointer<ProcessForm> &form, bool closeForm)
{
    return ProcessForms::CheckProcessForm(form, closeForm);
}

void cBase::UpdateMainTitle()
{
    MainTitle::Update();
}

bool cBase::ShowCompare(const std::shared_ptr<cSelection> &selection, std::shared_ptr<cJobTask> &task)
{
    return ProcessLaunch::ShowCompare(*this, selection, task);
}

void cBase::CompareSelection(const cFolder::FolderList &folders, const cFolder::FileList &files,
                             qint32 compareOptions, qint32 behaviour)
{
    ProcessLaunch::CompareSelection(*this, folders, files, compareOptions, behaviour);
}

void cBase::ShowSyncSettings(const std::shared_ptr<cSelection> &selection, std::shared_ptr<cJobTask> &task)
{
    ProcessLaunch::ShowSyncSettings(*this, selection, task);
}

bool cBase::ShowSyncProcess(const std::shared_ptr<cJobTask> &task)
{
    return ProcessLaunch::ShowSyncProcess(*this, task);
}

void cBase::ShowAbout()
{
    DialogLaunchers::ShowAbout();
}

void cBase::ShowOptions()
{
    DialogLaunchers::ShowOptions();
}

void cBase::ShowIgnoreLists()
{
    DialogLaunchers::ShowIgnoreLists();
}

void cBase::ShowChangeSync()
{
    DialogLaunchers::ShowChangeSync(*this);
}

void cBase::ShowTagging()
{
    DialogLaunchers::ShowTagging(*this);
}

void cBase::ShowUnignore()
{
    DialogLaunchers::ShowUnignore(*this);
}

void cBase::ShowProperties()
{
    DialogLaunchers::ShowProperties(*this);
}

void cBase::ShowAddIgnore()
{
    DialogLaunchers::ShowAddIgnore(*this);
}

void cBase::ShowRename()
{
    DialogLaunchers::ShowRename(*this);
}

void cBase::ShowNewFolder()
{
    DialogLaunchers::ShowNewFolder(*this);
}

void cBase::ShowDelete()
{
    DialogLaunchers::ShowDelete(*this);
}

void cBase::ShowAttachVirtualFolder()
{
    DialogLaunchers::ShowAttachVirtualFolder(*this);
}

void cBase::ShowJobControl()
{
    DialogLaunchers::ShowJobControl(*this);
}

void cBase::ShowTranslate()
{
    DialogLaunchers::ShowTranslate(*this);
}

void cBase::ShowVirtualFolders()
{
    DialogLaunchers::ShowVirtualFolders();
}

void cBase::ShowRemoveVirtualFolder(qint32 direction)
{
    DialogLaunchers::ShowRemoveVirtualFolder(*this, direction);
}

void cBase::ShowDropMenu()
{
    DialogLaunchers::ShowDropMenu();
}

void cBase::ShowNewProject()
{
    DialogLaunchers::ShowNewProject();
}

void cBase::ShowNewConnection()
{
    DialogLaunchers::ShowNewConnection(*this);
}

void cBase::ExecuteSelectionCommand(const std::shared_ptr<cSelection> &selection, cCommand &command, qint32 side)
{
    ContextCommands::ExecuteSelectionCommand(*this, selection, command, side);
}

void cBase::ExecuteItemOpenCommand(const QString &path, const cCommand &command)
{
    ContextCommands::ExecuteItemOpenCommand(path, command);
}

void cBase::ExecuteItemCompareCommand(const QString &path1, const QString &path2, cCommand &command)
{
    ContextCommands::ExecuteItemCompareCommand(path1, path2, command);
}

bool cBase::CopyItemsToClipboard(const std::shared_ptr<cSelection> &selection, qint32 side)
{
    // A null selection gives false without ContextCommands being asked.
    return selection && ContextCommands::CopyItemsToClipboard(*selection, side);
}

bool cBase::ProjectClear()
{
    return ProjectFiles::ProjectClear(*this);
}

bool cBase::ProjectLoad(bool openNew, const QString &projectFilePath, const QString &startupJobKey)
{
    return ProjectFiles::ProjectLoad(*this, openNew, projectFilePath, startupJobKey);
}

bool cBase::ProjectSave(bool saveNew, const QString &projectFilePath, bool beforeClose)
{
    return ProjectFiles::ProjectSave(*this, saveNew, projectFilePath, beforeClose);
}

bool cBase::ProjectCheckChanges(bool beforeClose)
{
    return ProjectFiles::ProjectCheckChanges(*this, beforeClose);
}

QString cBase::GetProjectPath(bool makeDefault)
{
    return ProjectHistory::GetProjectPath(makeDefault);
}

void cBase::BuildProjectHistory(const QString &newProjectPath)
{
    ProjectHistory::BuildProjectHistory(newProjectPath);
}

void cBase::LoadLanguage(const QString &languageName)
{
    LanguageSwitch::LoadLanguage(languageName);
}

bool cBase::ClearTempFolder()
{
    // True only when the temporary folder was trashed; a refused folder is logged and left as it
    // is.
    return TemporaryFolder::ClearTempFolder(*this);
}

bool cBase::ExecuteJob(const QString &jobKey, std::shared_ptr<cJob> &job, qint32 errorHandlingMode)
{
    return JobExecution::ExecuteJob(*this, jobKey, job, errorHandlingMode);
}

bool cBase::ExecuteTask(const std::shared_ptr<cJobTask> &task)
{
    return JobExecution::ExecuteTask(*this, task);
}

void cBase::PreloadProject(cProject *project)
{
    JobExecution::PreloadProject(*this, project);
}

QString cBase::GetTaskIconKey(qint32 taskType)
{
    return TaskPictures::Key(taskType);
}

void cBase::ProjectUpdateJobMenu()
{
    JobExecution::ProjectUpdateJobMenu(*this);
}

void cBase::ShowPlaceholdersForm()
{
    // The window that asks for the list: a modal dialog blocks every window but its own, so the
    // list is the dialog's, to be read and closed beside it.
    QWidget *opener = QApplication::activeModalWidget();
    // Without a modal dialog, the active window opens the list.
    if (!opener)
        opener = QApplication::activeWindow();
    // When the placeholders form itself is active, its parent becomes the opener. Otherwise the
    // new form would be parented to the form that is deleted just below.
    if (opener && opener == PlaceholdersForm)
        opener = opener->parentWidget();
    ClosePlaceholdersForm(false);
    // With no active window at all, the main form owns the list.
    PlaceholdersForm = new frmPlaceholders(opener ? opener : modMain::gMainForm.data());
    if (opener)
        PlaceholdersForm->placeBeside(*opener);
    PlaceholdersForm->handOverTo(modMain::gMainForm);
    PlaceholdersForm->show();
}

// With releaseOnly, the controller only forgets the form and leaves its deletion to others;
// otherwise the form is deleted here.
void cBase::ClosePlaceholdersForm(bool releaseOnly)
{
    if (!PlaceholdersForm)
        return;
    frmPlaceholders *form = PlaceholdersForm;
    // The member is cleared before the delete so that, while the form is being destroyed, the
    // controller no longer points to it.
    PlaceholdersForm = nullptr;
    if (!releaseOnly)
        delete form;
}

void cBase::prepareToolBar(SmartBar *bar) const
{
    bar->UpdateButtonStyle(ButtonDefaultToolBar, ButtonHover, ButtonPressed, 22);
}

QWidget *cBase::placeholdersForm() const
{
    return PlaceholdersForm;
}

cProject *cBase::project() const
{
    return CurrentProject.get();
}

cInterface *cBase::engine() const
{
    return Interface.get();
}

ProcessForm *cBase::compareForm() const
{
    return CompareForm;
}

ProcessForm *cBase::binaryCompareForm() const
{
    return BinaryCompareForm;
}

void cBase::setBinaryCompareForm(ProcessForm *form)
{
    BinaryCompareForm = form;
}

QDialog *cBase::jobControlForm() const
{
    return JobControlForm;
}

void cBase::setJobControlForm(QDialog *form)
{
    // Null means the job editor closed, which ProcessForms counts like a process window closing.
    JobControlForm = form;
    // The editor counted as a process while it was open.
    if (!form)
        ProcessForms::formClosed(*this);
}

void cBase::processFormClosed()
{
    ProcessForms::formClosed(*this);
}

QDialog *cBase::makeTaskDialog(const QString &formName, QWidget *owner, const std::shared_ptr<cJobTask> &task)
{
    // Only the task is set in the request; DialogTable picks the dialog by formName and returns
    // null for a name it does not know.
    DialogRequest request;
    request.Task = task;
    return DialogTable::make(formName, owner, request);
}

TreeViewEx *cBase::folderTree() const
{
    return TreeView ? TreeView->wTreeView.get() : nullptr;
}

ListViewEx *cBase::fileList() const
{
    return ListView ? ListView->wListView.get() : nullptr;
}

HostListView *cBase::listHost() const
{
    return m_host->List;
}

void cBase::registerProjectFiles(bool registered)
{
    // Needs the engine and its FileClass; without either, nothing is registered or unregistered.
    if (modMain::gInterface && modMain::gInterface->FileClass)
        ProjectFileType(*modMain::gInterface->FileClass)
            .Register(registered ? ExtensionRegister : ExtensionUnregister);
}

QMainWindow *cBase::mainWindow() const
{
    return modMain::gMainForm;
}

SmartLog *cBase::logPane() const
{
    // Each main-window accessor returns null while there is no main form, so callers must check.
    return modMain::gMainForm ? modMain::gMainForm->smlMain() : nullptr;
}

MainMenuEx *cBase::mainMenu() const
{
    return modMain::gMainForm ? modMain::gMainForm->Menu() : nullptr;
}

QStatusBar *cBase::mainStatusBar() const
{
    return modMain::gMainForm ? modMain::gMainForm->staMain() : nullptr;
}

QLabel *cBase::statusPanel(int index) const
{
    return modMain::gMainForm ? modMain::gMainForm->Panel(index) : nullptr;
}

void cBase::arrangeMainWindow()
{
    // Re-runs the main form's resize layout, if there is a main form.
    if (modMain::gMainForm)
        modMain::gMainForm->Form_Resize();
}

} // namespace zaltor
