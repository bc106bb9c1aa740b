#pragma once

#include <QString>

#include <memory>

class QDialog;
class QLabel;
class QMainWindow;
class QStatusBar;
class QWidget;

namespace zaltor {

class HostListView;
class ImageButton;
class ListViewEx;
class MainMenuEx;
class ProcessForm;
class SmartBar;
class SmartLog;
class TreeViewEx;
class cInterface;
class cJob;
class cJobTask;
class cProject;
class cSelection;

// What the dialogs and the settings forms ask of the controller, which answers it while it lives
// (modMain's gFormHost). The main window comes as its controls; what a form asks while there is
// no such control is none.
class FormHost
{
public:
    virtual ~FormHost() = default;

    // Gives a button the program's looks and, with a key, its pictures from Images16.
    virtual void PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const = 0;
    // Gives a form's button bar the looks of the main window's bars.
    virtual void prepareToolBar(SmartBar *bar) const = 0;

    // The placeholder list: a new one over the window that asks; forgetting it (closing it first
    // unless releaseOnly); the open one, none when none is open.
    virtual void ShowPlaceholdersForm() = 0;
    virtual void ClosePlaceholdersForm(bool releaseOnly) = 0;
    virtual QWidget *placeholdersForm() const = 0;

    // The project: cleared (false when the user keeps the old one), loaded (a new one with
    // openNew), the current one and the engine it belongs to.
    virtual bool ProjectClear() = 0;
    virtual bool ProjectLoad(bool openNew, const QString &projectFilePath, const QString &startupJobKey) = 0;
    virtual cProject *project() const = 0;
    virtual cInterface *engine() const = 0;

    // The open process windows and job editor the controller holds; none when none is open.
    virtual ProcessForm *compareForm() const = 0;
    virtual ProcessForm *binaryCompareForm() const = 0;
    virtual void setBinaryCompareForm(ProcessForm *form) = 0;
    virtual QDialog *jobControlForm() const = 0;
    virtual void setJobControlForm(QDialog *form) = 0;
    // A process window was closed: the process lock the controller held for it goes now, so that
    // the user's next command is not refused.
    virtual void processFormClosed() = 0;
    // Closes the running sync's window and opens the settings of the task.
    virtual void ShowSyncSettings(const std::shared_ptr<cSelection> &selection,
                                  std::shared_ptr<cJobTask> &task) = 0;

    // Runs a job or one task the way the job menu does; and fills that menu again.
    virtual bool ExecuteJob(const QString &jobKey, std::shared_ptr<cJob> &job, qint32 errorHandlingMode) = 0;
    virtual bool ExecuteTask(const std::shared_ptr<cJobTask> &task) = 0;
    virtual void ProjectUpdateJobMenu() = 0;
    // The settings dialog of that form name ("frmSync") for the task, owned by owner, not shown;
    // none when there is no such form. The caller deletes it.
    virtual QDialog *makeTaskDialog(const QString &formName, QWidget *owner,
                                    const std::shared_ptr<cJobTask> &task) = 0;

    // The main window's folder tree and file list, and what the list shows; none before the
    // main window has them.
    virtual TreeViewEx *folderTree() const = 0;
    virtual ListViewEx *fileList() const = 0;
    virtual HostListView *listHost() const = 0;

    // Registers project files with the desktop, or gives them back.
    virtual void registerProjectFiles(bool registered) = 0;

    // The main window, its log pane, menu, status bar and status panel (1-based, as the window
    // counts them); and its layout done again after a pane was shown or hidden.
    virtual QMainWindow *mainWindow() const = 0;
    virtual SmartLog *logPane() const = 0;
    virtual MainMenuEx *mainMenu() const = 0;
    virtual QStatusBar *mainStatusBar() const = 0;
    virtual QLabel *statusPanel(int index) const = 0;
    virtual void arrangeMainWindow() = 0;
};

} // namespace zaltor
