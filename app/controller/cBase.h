#pragma once

#include "app/controller/FolderHistory.h"
#include "app/controller/RunResult.h"
#include "app/controls/cButtonStyle.h"
#include "app/program/FormHost.h"
#include "app/program/ViewHost.h"
#include "engine/model/cFolder.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

namespace zaltor {

class HostCallbacks;
class ImageButton;
class ProcessForm;
class ProgramHelp;
class cCommand;
class cDragDrop;
class cIgnore;
class cInterface;
class cJob;
class cJobTask;
class cProject;
class cSelection;
class cqListView;
class cqTreeview;
class frmMain;
class frmPlaceholders;

// The controller: one per program, made before the first window; modMain's gBase names it while it
// lives. It makes the engine and the program-wide objects (their order is ControllerLifecycle's),
// is the host the engine and the plug-ins call back (HostCallbacks), holds the shared button looks
// and offers the program's operations to the windows (the forms' part as their FormHost, the
// views' as their ViewHost).
class cBase : public FormHost, public ViewHost
{
public:
    cBase();
    ~cBase() override;
    cBase(const cBase &) = delete;
    cBase &operator=(const cBase &) = delete;

    // The engine front object. The program's start hands it to gInterface; it outlives the
    // controller and is disposed after it.
    std::shared_ptr<cInterface> Interface;
    // The one drag-and-drop exchange of the views and the location bars.
    std::shared_ptr<cDragDrop> DragDrop;
    // Opens the help on F1 in every window; none without a widget application.
    std::unique_ptr<ProgramHelp> Help;
    // An ignore list held for the program's life.
    std::shared_ptr<cIgnore> Ignore;
    // The current selection, filled by the views.
    std::shared_ptr<cSelection> Selection;
    // The folder tree's adapter; none before the start-up made it.
    std::shared_ptr<cqTreeview> TreeView;
    // The file list's adapter, once the main window has its list.
    std::shared_ptr<cqListView> ListView;
    // The file list's view filters (QExistsFilter, QSyncFilter); while an existence filter is set,
    // the copy-direction filter has no effect.
    qint32 ExistFilter = 0;
    qint32 CopyFilter = 0;
    // The looks of every picture button: normal, normal on button bars (square corners), hover,
    // pressed. Made once; they keep the desktop colours of that moment.
    cButtonStylePtr ButtonDefault;
    cButtonStylePtr ButtonDefaultToolBar;
    cButtonStylePtr ButtonHover;
    cButtonStylePtr ButtonPressed;
    // The folders the file list has shown, for back and forward.
    FolderHistory NavigationHistory;
    // The current project, gProject.
    std::shared_ptr<cProject> CurrentProject;
    // The open process window of each kind; empty when none. At most one runs at a time.
    QPointer<ProcessForm> CompareForm;
    QPointer<ProcessForm> BinaryCompareForm;
    QPointer<ProcessForm> SyncProcessForm;
    QPointer<ProcessForm> SimpleCopyForm;
    // The open new-root dialog; empty when none.
    QPointer<QDialog> NewConnectionForm;
    // The open placeholder list; empty when none.
    QPointer<frmPlaceholders> PlaceholdersForm;
    // The job editor last opened, while it is open.
    QPointer<QDialog> JobControlForm;
    // Whether the controller holds its one count of the engine's process lock for them.
    bool ProcessLockHeld = false;
    // The key of the job a project load is to run, set while the file is read so that its
    // pre-load tasks run; and whether one of them failed, which keeps the job from running.
    QString PreloadJobKey;
    bool PreloadCanceled = false;
    // The project a load reads into, and its file, while it does; the window answers meanwhile.
    cProject *LoadingProject = nullptr;
    QString LoadingFile;
    // The main window's close was taken: the program unloads once no work is on the stack, and
    // no project load or job starts meanwhile.
    bool Closing = false;
    // What the last project load and job run came to.
    RunResult LastRun;
    // What the status bar says about a refused close of the main window; it goes once what the
    // close waited for (a run, the open job editor) has ended.
    QString CloseRefusal;

    // False when a component the program needs could not be made: the check said so, and the
    // program ends.
    bool Initialized() const { return m_initialized; }
    // The host the engine and the plug-ins call: the engine holds it as UI and UIBase.
    HostCallbacks &Host() const { return *m_host; }

    // Fills the main menu's "file" menu for Selection, whose lists are folders and files: its open
    // submenus and which of its items show and are enabled. False, with nothing changed, when
    // nothing is selected or there is no main menu; a missing menu item fails with Error.
    bool BuildContext(const cFolder::FolderList &folders, const cFolder::FileList &files);
    // Refreshes the folders the engine queued for the views.
    void UpdateFolders();
    // The start-up's list steps: the adapter on the window's list with the views' pictures,
    // showing an empty folder, its columns from the settings and the list's looks from the
    // settings; the host callbacks reach it from then on, and the folder tree made before it
    // shows its folders in it.
    void InitializeListView(frmMain &window);
    // The end's list steps: the columns (where asked) and the list's looks back into the settings.
    void SaveListSettings(bool columns) const;
    // Gives a button the program's looks, vertical gradient and 22 pixels square size and, with a
    // key, its picture and greyed picture (key followed by "_d") from Images16. A missing picture
    // leaves the button's one as it is.
    void PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const override;
    // The start-up's tree steps: the adapter on the window's tree with the saved check-box
    // setting, hot tracking, the tree's pictures and overlays; the host callbacks reach it from
    // then on.
    void InitializeTreeView(frmMain &window);
    // Puts the pictures of the engine's loaded plug-ins into ImagesPlugins; plug-ins there
    // already keep theirs.
    void AddPluginPictures(const cInterface &engine) const;

    // Navigation in the file list (Navigation): the list reports each folder it shows.
    void SetNavigationFolder(const cFolderPtr &folder) override;
    void NavigateBack();
    void NavigateForward();
    void NavigateUp() override;
    void UpdateNavigationBar() const;

    // Process windows (ProcessForms, ProcessLaunch, MainTitle).
    qint32 CheckProcessForms(bool closeForms);
    qint32 CheckProcessForm(QPointer<ProcessForm> &form, bool closeForm);
    void UpdateMainTitle();
    bool ShowCompare(const std::shared_ptr<cSelection> &selection, std::shared_ptr<cJobTask> &task);
    void CompareSelection(const cFolder::FolderList &folders, const cFolder::FileList &files,
                          qint32 compareOptions, qint32 behaviour);
    void ShowSyncSettings(const std::shared_ptr<cSelection> &selection,
                          std::shared_ptr<cJobTask> &task) override;
    bool ShowSyncProcess(const std::shared_ptr<cJobTask> &task);

    // Closes an open placeholder list and shows a new one on top, leaving the focus where it is.
    void ShowPlaceholdersForm() override;
    // Forgets the open placeholder list, closing it first unless releaseOnly.
    void ClosePlaceholdersForm(bool releaseOnly) override;
    // Dialogs (DialogLaunchers): each made through the dialog table and shown modal over the main
    // window, unless it says otherwise. Those on the selection take Selection's lists.
    void ShowAbout();
    void ShowOptions();
    void ShowIgnoreLists();
    void ShowChangeSync();
    void ShowTagging();
    void ShowUnignore();
    void ShowProperties();
    void ShowAddIgnore() override;
    // Renames the one selected file, else the one selected folder that is no root folder.
    void ShowRename() override;
    // Makes a folder in the one selected folder.
    void ShowNewFolder();
    void ShowDelete() override;
    // Attaches a mapped folder at the first selected folder; a list on it or below it is built
    // again afterwards.
    void ShowAttachVirtualFolder();
    // Opens one more job editor beside the main window.
    void ShowJobControl();
    // The translation editor; the current language is loaded again afterwards.
    void ShowTranslate();
    void ShowVirtualFolders();
    // Detaches the mapped folder at the first selected folder from that side (1 source, 2 target),
    // when the user says Yes; nothing when it is not mapped there.
    void ShowRemoveVirtualFolder(qint32 direction);
    // Pops the drop menu up at the pointer.
    void ShowDropMenu() override;
    // The start dialog as "New project", its new project ticked.
    void ShowNewProject();
    // The new-root dialog, held in NewConnectionForm while it shows; the dialog adds the root.
    void ShowNewConnection();

    // Context commands on the selection (ContextCommands). side: 1 source, 2 target, 3 both (a
    // compare command). A command may change: "Open with..." keeps the chosen program, a compare
    // command its default arguments.
    void ExecuteSelectionCommand(const std::shared_ptr<cSelection> &selection, cCommand &command, qint32 side);
    void ExecuteItemOpenCommand(const QString &path, const cCommand &command);
    void ExecuteItemCompareCommand(const QString &path1, const QString &path2, cCommand &command);
    // The paths on that side (1 or 2) as a file list on the clipboard; false when there are none.
    bool CopyItemsToClipboard(const std::shared_ptr<cSelection> &selection, qint32 side);

    // Projects (ProjectFiles, ProjectHistory), language and temporary folder.
    bool ProjectClear() override;
    bool ProjectLoad(bool openNew, const QString &projectFilePath, const QString &startupJobKey) override;
    bool ProjectSave(bool saveNew, const QString &projectFilePath, bool beforeClose);
    bool ProjectCheckChanges(bool beforeClose);
    static QString GetProjectPath(bool makeDefault = false);
    static void BuildProjectHistory(const QString &newProjectPath);
    static void LoadLanguage(const QString &languageName);
    bool ClearTempFolder();

    // Jobs (JobExecution).
    bool ExecuteJob(const QString &jobKey, std::shared_ptr<cJob> &job, qint32 errorHandlingMode) override;
    bool ExecuteTask(const std::shared_ptr<cJobTask> &task) override;
    void PreloadProject(cProject *project);
    static QString GetTaskIconKey(qint32 taskType);
    void ProjectUpdateJobMenu() override;

    // The rest of what the forms ask of it as their FormHost: what it holds, and the main window's
    // controls.
    void prepareToolBar(SmartBar *bar) const override;
    QWidget *placeholdersForm() const override;
    cProject *project() const override;
    cInterface *engine() const override;
    ProcessForm *compareForm() const override;
    ProcessForm *binaryCompareForm() const override;
    void setBinaryCompareForm(ProcessForm *form) override;
    QDialog *jobControlForm() const override;
    void setJobControlForm(QDialog *form) override;
    void processFormClosed() override;
    QDialog *makeTaskDialog(const QString &formName, QWidget *owner,
                            const std::shared_ptr<cJobTask> &task) override;
    TreeViewEx *folderTree() const override;
    ListViewEx *fileList() const override;
    HostListView *listHost() const override;
    void registerProjectFiles(bool registered) override;
    QMainWindow *mainWindow() const override;
    SmartLog *logPane() const override;
    MainMenuEx *mainMenu() const override;
    QStatusBar *mainStatusBar() const override;
    QLabel *statusPanel(int index) const override;
    void arrangeMainWindow() override;

    // ViewHost: what the views ask, answered from the members above.
    std::shared_ptr<cSelection> CurrentSelection() const override { return Selection; }
    void SetSelection(const std::shared_ptr<cSelection> &selection) override { Selection = selection; }
    std::shared_ptr<cSelection> NewSelection() const override;
    void SelectFolder(const cFolderPtr &folder) override;
    qint32 ViewExistFilter() const override { return ExistFilter; }
    qint32 ViewCopyFilter() const override { return CopyFilter; }
    void PopupFileMenu() override;
    cDragDrop *DragAndDrop() const override { return DragDrop.get(); }
    bool StartDropCopy(const cFolder::FolderList *folders, const cFolder::FileList *files, qint32 copyOptions,
                       qint32 sourceDirection, const cFolderPtr &targetFolder, qint32 targetDirection,
                       const iPCPtr &targetPlugin) override;

private:
    std::unique_ptr<HostCallbacks> m_host;
    bool m_initialized = false;
};

namespace modMain {
// The controller while it lives.
extern cBase *gBase;
} // namespace modMain

} // namespace zaltor
