/*
 * Watches the controller's four process-window fields and the job editor. For each window it
 * judges, from the task's state and the window's run, whether the window is busy, finished but
 * open, or idle. It closes the windows that verdict says to unload. CheckProcessForms combines the
 * windows' results, takes or gives back the controller's single count of the engine's process lock
 * through cBase::ProcessLockHeld, and makes the main window's status panel, process picture and
 * progress bar mirror the window being checked. formClosed, anyBusy and othersHoldLock use the
 * same verdict but leave the mirror alone.
 */
#include "app/controller/ProcessForms.h"

#include "app/controller/MainTitle.h"
#include "app/controller/cBase.h"
#include "app/dialogs/ProcessForm.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"

#include <QLabel>
#include <QProgressBar>

#include <array>

namespace zaltor {

namespace {

// The controller's process windows, in the order they are looked at.
template <typename Base> auto processWindows(Base &base)
{
    // The array holds pointers to the QPointer fields, not to the windows, so a check that unloads
    // a window can empty the controller's field itself.
    return std::array{&base.BinaryCompareForm, &base.CompareForm, &base.SyncProcessForm, &base.SimpleCopyForm};
}

// The job editor counts as a process while its controls are enabled; while it runs a job the
// process windows it opens take over.
bool jobEditorBusy(const cBase &base)
{
    // The value is read as a dynamic property; a property never set reads false, so such an editor
    // is not busy.
    return base.JobControlForm && base.JobControlForm->property("ControlEnabled").toBool();
}

} // namespace

ProcessForms::Verdict ProcessForms::verdict(bool hasTask, qint32 state, bool closed, bool running,
                                           bool closeForm)
{
    // A window whose run has not returned is never closed here: the run waits in it (in a pause,
    // a question) and goes on with it.
    if (running || (hasTask && state == TaskStarted))
        return {Busy, false};
    // A window with no task has nothing to watch: it counts as idle and is closed.
    if (!hasTask)
        return {Idle, true};
    // Example: a completed task, not closed and not running, gives FinishedOpen and stays open;
    // with closeForm it gives Idle and is unloaded.
    if (closed || closeForm)
        return {Idle, true};
    if (state == TaskCompleted || state == TaskCanceled)
        return {FinishedOpen, false};
    return {Busy, false};
}

qint32 ProcessForms::CheckProcessForms(cBase &base, bool closeForms)
{
    qint32 idle = Idle;
    for (QPointer<ProcessForm> *field : processWindows(base)) {
        // The loop stops at the first window that is not idle, so later windows are neither
        // checked nor closed in that pass.
        if (idle != Idle)
            break;
        // idle starts at -1, which has all bits set, so the AND yields the window's own result: -1
        // & -2 is -2, and -1 & 0 is 0.
        if (*field)
            idle &= CheckProcessForm(*field, closeForms);
    }
    if (idle == Idle && jobEditorBusy(base))
        idle = Busy;
    cInterface *engine = base.Interface.get();
    if (idle != Idle) {
        // ProcessLockHeld keeps the controller at one count, however many checks find a window
        // busy.
        if (!base.ProcessLockHeld && engine) {
            engine->LockProcess();
            base.ProcessLockHeld = true;
        }
        return idle;
    }
    // The mirror is cleared only while some window holds it (StatusTag set); this test is also
    // what makes gMainForm non-null for clearMirror.
    if (modMain::gMainForm && !modMain::gMainForm->StatusTag.isEmpty()) {
        clearMirror();
        MainTitle::Update();
    }
    releaseLock(base);
    return Idle;
}

qint32 ProcessForms::CheckProcessForm(QPointer<ProcessForm> &form, bool closeForm)
{
    if (!form)
        return Idle;
    // The window is mirrored before its verdict, so even a window closed below names itself in the
    // panel first.
    claimMirror(*form);
    const cJobTask *task = form->Task.get();
    const Verdict found = verdictOf(*form, closeForm);
    // A completed task still has its progress mirrored, so the bar shows its final value.
    if (task && (task->State == TaskStarted || task->State == TaskCompleted))
        mirrorProgress(*form);
    else if (task && task->State == TaskCanceled)
        dropProgress();
    if (found.unload) {
        // The task is marked Closed before its window goes, so any later verdict on that task
        // finds it closed.
        if (form->Task)
            form->Task->Closed = true;
        unload(form);
    }
    return found.result;
}

void ProcessForms::formClosed(cBase &base)
{
    if (jobEditorBusy(base))
        return;
    // A window that is finished but still open also keeps the lock until the state timer's check
    // closes it.
    for (const QPointer<ProcessForm> *field : processWindows(base))
        if (*field && verdictOf(**field, false).result != Idle)
            return;
    releaseLock(base);
}

void ProcessForms::releaseLock(cBase &base)
{
    if (base.ProcessLockHeld && base.Interface) {
        base.Interface->UnlockProcess();
        base.ProcessLockHeld = false;
    }
}

bool ProcessForms::anyBusy(const cBase &base)
{
    for (const QPointer<ProcessForm> *field : processWindows(base))
        if (*field && verdictOf(**field, false).result == Busy)
            return true;
    return false;
}

bool ProcessForms::othersHoldLock(const cBase &base)
{
    // The engine's count includes the controller's own count while ProcessLockHeld is set.
    // Example: a count of 1 while held gives false, and a count of 2 gives true.
    return base.Interface && base.Interface->ProcessLockCount() > (base.ProcessLockHeld ? 1 : 0);
}

ProcessForms::Verdict ProcessForms::verdictOf(const ProcessForm &form, bool closeForm)
{
    const cJobTask *task = form.Task.get();
    // With no task, TaskInitialized stands in as the state, and verdict ignores it once hasTask is
    // false.
    return verdict(task, task ? task->State : TaskInitialized, task && task->Closed, form.running(), closeForm);
}

void ProcessForms::claimMirror(const ProcessForm &form)
{
    frmMain *window = modMain::gMainForm;
    // Another window's claim stands only while its progress bar is showing; a claim whose bar is
    // hidden is taken over.
    if (!window || (!window->StatusTag.isEmpty() && !window->pgbProcess()->isHidden()))
        return;
    window->StatusTag = form.objectName();
    window->setProcessPicture(form.windowIcon());
    window->Panel(4)->setText(form.windowTitle());
}

void ProcessForms::mirrorProgress(const ProcessForm &form)
{
    frmMain *window = modMain::gMainForm;
    const QProgressBar *source = form.pgbMain();
    if (!window || !source)
        return;
    QProgressBar *mirror = window->pgbProcess();
    // The maximum is copied only when the bar first appears; after that, only the value follows
    // the window's bar.
    if (mirror->isHidden()) {
        mirror->show();
        mirror->setMaximum(source->maximum());
    }
    mirror->setValue(source->value());
    MainTitle::Update();
}

void ProcessForms::dropProgress()
{
    // A run given up has no share done: the title names the project again.
    frmMain *window = modMain::gMainForm;
    if (!window || window->pgbProcess()->isHidden())
        return;
    window->pgbProcess()->hide();
    window->pgbProcess()->setValue(0);
    MainTitle::Update();
}

void ProcessForms::clearMirror()
{
    frmMain *window = modMain::gMainForm;
    window->StatusTag.clear();
    window->pgbProcess()->hide();
    window->pgbProcess()->setValue(0);
    window->setProcessPicture(QIcon());
    window->Panel(4)->clear();
}

void ProcessForms::unload(QPointer<ProcessForm> &form)
{
    ProcessForm *closing = form;
    // The field is emptied before the window is hidden, so the controller no longer reaches a
    // window that is about to be deleted.
    form = nullptr;
    closing->hide();
    // The window may be the one whose handler asked for the check.
    closing->deleteLater();
}

} // namespace zaltor
