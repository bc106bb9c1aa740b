/*
 * Opens the controller's process windows for compare, sync (the settings dialog first, then the
 * sync process) and simple copy. Each launch except showCopy first calls CheckProcessForms with
 * closing, and stops unless the result is idle, so finished windows are closed and a busy one
 * blocks a second launch. The new window is stored in the controller's field, where later checks
 * find it, and is given its task. It is then shown, unless the run was started hidden or the task
 * asks to stay hidden, and started when its task carries TaskStart. selectionTask builds a task
 * from a selection, or from the engine's displayed roots when no folders are selected.
 */
#include "app/controller/ProcessLaunch.h"

#include "app/controller/ProcessForms.h"
#include "app/controller/HostCallbacks.h"
#include "app/controller/cBase.h"
#include "app/dialogs/SyncStatusModel.h"
#include "app/dialogs/frmCompare.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSync.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "contract/Error.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cSyncInterface.h"
#include "engine/storage/cSettings.h"

namespace zaltor {

std::shared_ptr<cJobTask>
ProcessLaunch::selectionTask(cBase &base, const std::shared_ptr<cSelection> &selection, qint32 taskType)
{
    cInterface &engine = *base.Interface;
    // A selection without files gets this empty list, so Init always receives a file list.
    const cFolder::FileList noFiles(KeyCompare::Exact);
    const cFolder::FolderList shownRoots = engine.GetDisplayRootFolders();
    const bool selected = selection && selection->Folders;
    auto task = std::make_shared<cJobTask>();
    const bool made = task->Init(&engine, taskType, selected ? selection->Folders.get() : &shownRoots,
                                 selected && selection->Files ? selection->Files.get() : &noFiles);
    // When Init fails no task comes back, and every caller stops there.
    return made ? task : nullptr;
}

void ProcessLaunch::present(QWidget *form)
{
    // Shown, it opens over the main window it belongs to (WindowPlacement).
    if (!modMain::gSettings || !modMain::gSettings->StartupHidden)
        form->show();
}

bool ProcessLaunch::ShowCompare(cBase &base, const std::shared_ptr<cSelection> &selection,
                                std::shared_ptr<cJobTask> &task)
{
    // False tells the caller nothing opened, because a process window is still busy or finished
    // but open.
    if (ProcessForms::CheckProcessForms(base, true) != ProcessForms::Idle)
        return false;
    if (!task) {
        task = selectionTask(base, selection, TaskCompare);
        if (!task)
            return false;
        // A task made here runs with default options; a task passed in keeps its own behaviour.
        task->AddBehaviour(TaskUseDefaultOptions);
    }
    QPointer<frmCompare> form = new frmCompare(modMain::gMainForm);
    // The QPointer turns null if the window is deleted before the start, and the start is then
    // skipped.
    base.CompareForm = form.data();
    if (modMain::gMainForm)
        modMain::gMainForm->DisableControl(false);
    form->Initialize(task);
    present(form);
    if (form && (task->Behaviour() & TaskStart))
        form->StartProcess();
    return true;
}

void ProcessLaunch::CompareSelection(cBase &base, const cFolder::FolderList &folders,
                                     const cFolder::FileList &files, qint32 compareOptions, qint32 behaviour)
{
    if (ProcessForms::CheckProcessForms(base, true) != ProcessForms::Idle)
        return;
    QPointer<frmCompare> form = new frmCompare(modMain::gMainForm);
    base.CompareForm = form.data();
    if (modMain::gMainForm)
        modMain::gMainForm->DisableControl(false);
    const std::shared_ptr<cJobTask> task =
        cJobTask::GetNewTask(*base.Interface, TaskCompare, &folders, &files);
    // The caller's options and behaviour apply as given. TaskHidden alone decides whether the
    // window is shown, unlike present, which goes by StartupHidden.
    task->CompareOptions = compareOptions;
    task->AddBehaviour(behaviour);
    form->Initialize(task);
    if (!(behaviour & TaskHidden))
        form->show();
    if (form && (behaviour & TaskStart))
        form->StartProcess();
}

void ProcessLaunch::ShowSyncSettings(cBase &base, const std::shared_ptr<cSelection> &selection,
                                     std::shared_ptr<cJobTask> &task)
{
    if (ProcessForms::CheckProcessForms(base, true) != ProcessForms::Idle)
        return;
    if (!task) {
        // A task that could not be made has recorded its own error.
        const std::shared_ptr<cJobTask> made = selectionTask(base, selection, TaskSync);
        if (!made)
            return;
        // A settings failure that returns false shows nothing more; one that throws is logged as
        // an error, and nothing opens either.
        try {
            if (!made->InitializeSyncSettings(base.CurrentProject ? base.CurrentProject->INI.get() : nullptr))
                return;
        } catch (const std::exception &error) {
            base.Interface->LogMessage(Error::describe(error), LogErrors);
            return;
        }
        // The caller's task is set only once its settings are made, so a failed attempt leaves it
        // empty.
        task = made;
    }
    frmSync dialog(modMain::gMainForm);
    // Clearing TaskStart means the sync window starts the run only if TaskStart is set again
    // before ShowSyncProcess reads it.
    task->RemoveBehaviour(TaskStart);
    dialog.Initialize(task);
    dialog.exec();
    // On cancel the task keeps its selection but loses its sync settings.
    if (dialog.Canceled)
        task->ClearSyncSettings();
    else
        ShowSyncProcess(base, task);
}

bool ProcessLaunch::ShowSyncProcess(cBase &base, const std::shared_ptr<cJobTask> &task)
{
    // The dialog was modal, so the windows are checked again before the process window opens.
    if (ProcessForms::CheckProcessForms(base, true) != ProcessForms::Idle)
        return false;
    // The window opens only when there is work, or when the sync does not leave the root alone.
    // True means the request was dealt with, even though no window opened.
    if (!SyncStatusModel::hasWork(*task) && !cSyncInterface::LeavesRootAlone(*task)) {
        nothingToSync(base, *task);
        return true;
    }
    QPointer<frmSyncProcess> form = new frmSyncProcess(modMain::gMainForm);
    base.SyncProcessForm = form.data();
    form->Initialize(task);
    present(form);
    if (task->Behaviour() & TaskStart) {
        // Pending events are handled before the start, and the window may be closed among them, so
        // it is checked again.
        EventPump::pump();
        if (form)
            form->StartProcess();
    }
    return true;
}

void ProcessLaunch::nothingToSync(cBase &base, cJobTask &task)
{
    cInterface &engine = *base.Interface;
    const QString summary = engine.GetSelectionSummary(task.Files().get(), task.Folders().get());
    // The summary is a path, a root's name or words of its own ("From various locations"): in
    // brackets it reads right whichever it is.
    const QString message = engine.Localize(QStringLiteral("Nothing to synchronize (%1)."), {summary});
    // Outside job mode the message is both logged and shown in a box.
    if (!(task.Behaviour() & TaskJobMode)) {
        // The person who chose the settings is told, instead of shown an empty window.
        engine.LogMessage(message, LogEvents);
        base.Host().MessageBox(message, MessageBoxOK | MessageBoxInfo, engine.Localize(QStringLiteral("Sync")),
                               QString(), nullptr, QIcon(), QString());
        return;
    }
    // A job never asks: its log names the task. Its run completed, with nothing left to do.
    task.State = TaskCompleted;
    // The run is recorded as complete, just as a finished sync would be.
    cSyncInterface::RecordCompletion(task);
    engine.LogMessage(engine.Localize(QStringLiteral("Task '%1': "), {task.DisplayName()}) + message, LogEvents);
}

frmSimpleCopy *ProcessLaunch::showCopy(cBase &base, const cFolder::FolderList *folders, const cFolder::FileList *files,
                                       qint32 copyOptions, qint32 sourceDirection, const cFolderPtr &targetFolder,
                                       qint32 targetDirection, const iPCPtr &targetPlugin)
{
    // Unlike the other launches, this does not check the windows and shows nothing: the caller
    // gets the window and decides when to show or start it.
    const std::shared_ptr<cJobTask> task = cJobTask::GetNewTask(*base.Interface, TaskCopy, folders, files);
    if (!task)
        return nullptr;
    task->CopyOptions = copyOptions;
    auto *form = new frmSimpleCopy(modMain::gMainForm);
    // The window goes into the controller's field, where the state timer's checks find it like any
    // other process window.
    base.SimpleCopyForm = form;
    form->Initialize(task, sourceDirection, targetFolder, targetDirection, targetPlugin);
    return form;
}

} // namespace zaltor
