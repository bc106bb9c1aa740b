#pragma once

#include "contract/iPC.h"
#include "engine/model/cFolder.h"

#include <memory>

namespace zaltor {

class cBase;
class cJobTask;
class cSelection;
class frmSimpleCopy;

// Opens the compare and sync windows for a task, or for a task made from the selection (every
// shown root without one). Each first closes the finished process windows and gives up while one
// is busy. A started program's hidden run makes and runs the windows without showing them.
class ProcessLaunch
{
public:
    // True when a compare window was opened; task receives the task it runs.
    static bool ShowCompare(cBase &base, const std::shared_ptr<cSelection> &selection,
                            std::shared_ptr<cJobTask> &task);
    // A compare with options and behaviour of the caller's; TaskHidden keeps the window unseen,
    // TaskStart starts it.
    static void CompareSelection(cBase &base, const cFolder::FolderList &folders,
                                 const cFolder::FileList &files, qint32 compareOptions, qint32 behaviour);
    // The sync settings dialog for the task; accepted, the sync window opens for it, cancelled,
    // the roots lose the task's synchronisers again.
    static void ShowSyncSettings(cBase &base, const std::shared_ptr<cSelection> &selection,
                                 std::shared_ptr<cJobTask> &task);
    // True when a sync window was opened, or when the task has nothing to synchronise, which is
    // said instead; with TaskStart the window synchronises at once.
    static bool ShowSyncProcess(cBase &base, const std::shared_ptr<cJobTask> &task);
    // A copy window, kept as the controller's, for a copy of the folders and files with the
    // options; the target is taken or offered as frmSimpleCopy::Initialize has it. The caller has
    // made sure no process window is busy. None when no task could be made.
    static frmSimpleCopy *showCopy(cBase &base, const cFolder::FolderList *folders, const cFolder::FileList *files,
                                   qint32 copyOptions, qint32 sourceDirection, const cFolderPtr &targetFolder,
                                   qint32 targetDirection, const iPCPtr &targetPlugin);

private:
    // A task over the selection's folders and files, or over every shown root.
    static std::shared_ptr<cJobTask> selectionTask(cBase &base, const std::shared_ptr<cSelection> &selection,
                                                   qint32 taskType);
    // The window shown over the main window, unless the start was hidden.
    static void present(QWidget *form);
    // A sync with no work: logged, and told to a person.
    static void nothingToSync(cBase &base, cJobTask &task);
};

} // namespace zaltor
