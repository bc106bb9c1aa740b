#pragma once

#include <QPointer>

namespace zaltor {

class ProcessForm;
class cBase;

// The controller's watch over its process windows: at most one runs, the finished ones are
// closed before another opens, the running one is mirrored in the main window, and the controller
// holds one count of the engine's process lock while any of them is busy.
class ProcessForms
{
public:
    // What the check of one window found: -1 idle (closed, or nothing to watch), -2 its task
    // completed or was cancelled but the window is still open, 0 busy.
    enum Result : qint32 {
        Idle = -1,
        FinishedOpen = -2,
        Busy = 0,
    };
    struct Verdict
    {
        qint32 result;
        bool unload;
    };
    // The decision for a window: whether it has a task, its task's state and Closed, whether its
    // run has not returned yet (also paused, or cancelled and unwinding), and whether the caller
    // closes every window that doesn't run.
    static Verdict verdict(bool hasTask, qint32 state, bool closed, bool running, bool closeForm);

    // Checks the windows in the order binary compare, compare, sync, copy, up to the first that is
    // not idle; with closeForms every window that doesn't run is closed. An open job editor
    // with enabled controls is busy when the windows are not. Busy: the
    // controller's one lock count is taken. Idle: the main window's mirror is cleared and the
    // count given back. -1 when idle, else 0 or -2.
    static qint32 CheckProcessForms(cBase &base, bool closeForms);
    // Checks one window; a window it closes is unloaded and form emptied. A run that was cancelled
    // leaves no share done in the title.
    static qint32 CheckProcessForm(QPointer<ProcessForm> &form, bool closeForm);
    // A window or the job editor was closed: the controller's lock count goes at once where
    // nothing else holds it, not at the state timer's next check, which may come after the user's
    // next command (a refresh, a key in the file list, a project load) and refuse it. The window
    // itself is unloaded by that check: its launcher may still use it (the copy window of a
    // command's temporary copies copies the next element).
    static void formClosed(cBase &base);
    // Whether a window is busy as the check finds it, the job editor left aside; changes nothing.
    static bool anyBusy(const cBase &base);
    // Whether a count of the engine's process lock other than the controller's own is held: a run
    // under way (a job between its tasks, an operation, a load).
    static bool othersHoldLock(const cBase &base);

private:
    // The verdict for an open window, as its task and run stand.
    static Verdict verdictOf(const ProcessForm &form, bool closeForm);
    static void claimMirror(const ProcessForm &form);
    static void mirrorProgress(const ProcessForm &form);
    // A cancelled run: the progress bar and the title's share go, the window's caption stays.
    static void dropProgress();
    static void clearMirror();
    static void unload(QPointer<ProcessForm> &form);
    // The controller's lock count given back, where it holds one.
    static void releaseLock(cBase &base);
};

} // namespace zaltor
