#pragma once

#include "app/controller/CommandLine.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zaltor {

class cBase;
class cInterface;
class frmMain;

// The program's start and end: the controller and the main window come up, the settings, the
// plug-ins and the command line are read, a project opens (and with it the start-up job runs),
// and a hidden run ends on its own. The closing checks and the unloading are the same for every
// way the window closes.
class ProgramStart
{
public:
    // What a run tells whoever started it; RunEventLoop when the program goes on in its window.
    enum ExitStatus : int {
        RunEventLoop = -1,
        ExitDone = 0,
        // The project named did not load (also when the last used one loaded instead), or none.
        ExitProjectNotLoaded = 1,
        // The project has no such job, or the job has no task to run.
        ExitNoSuchJob = 2,
        // A task of the job, or a pre-load task, was cancelled or failed.
        ExitJobStopped = 3,
        // The hidden run's close was refused; it ended all the same.
        ExitCloseRefused = 4,
        // No plug-ins, no display for a start that shows its window, a component missing.
        ExitStartFailed = 5,
        // The job ran to its end, but left elements out or met errors.
        ExitLeftOut = 6,
    };

    // The program's start with its command line's tokens.
    static int Main(const QStringList &tokens);
    // A hidden run without a display (from cron) takes the offscreen platform, unless one is
    // chosen; called before the application object exists.
    static void selectPlatform(bool hidden);

    // Gives a new main window the controller's side of it (MainWindowState), stops the views'
    // loading at its cancel buttons, and answers its close requests: the closing checks, then the
    // unload once the event loop is back at its top, so that no run that let events in loses the
    // window under it.
    static void ConnectMainWindow(frmMain &window);
    // The window's load: its title, an empty project, the settings file of the user folder, the
    // languages listed, then the menus, which the settings make plain or owner-drawn.
    static void LoadMainWindow(cBase &base, frmMain &window);
    // The window's part of the start; false when the program ended there (no plug-ins, or the
    // uninstall switch), with the status to end with. commandLine tells what the tokens held.
    static bool InitializeMainWindow(cBase &base, frmMain &window, const QStringList &tokens,
                                     CommandLine::Outcome &commandLine, int &status);
    // Shows the main window, or for a hidden start only the notification-area icon, without a task
    // bar entry.
    static void presentWindow(frmMain &window, bool hidden);
    // Opens the project the command line names (saying so when it names one that doesn't exist),
    // else the last one used when the settings say so, else (in a window) offers the start dialog,
    // unless the window closed meanwhile; whether a project loaded, and in namedLoaded whether the
    // named one did.
    static bool openProject(cBase &base, frmMain &window, const QString &missingProject,
                            bool *namedLoaded = nullptr);
    // Copies the window's, the filters' and the log pane's state into the settings and writes
    // them; a failure is shown, and the window closes all the same.
    static void SaveMainSettings(cBase &base, frmMain &window);
    // The checks before the window closes: no process window busy, no process lock held, the
    // project's changes saved or let go (not in a hidden run); then the settings are saved.
    // False when the close is refused; one refused for a run says why on the status bar and in
    // the log pane. A project load that is all that runs is asked to stop instead, and the close
    // taken.
    static bool QueryUnload(cBase &base, frmMain &window);
    // The window's unloading: the log file closes, the controller goes, the engine is disposed.
    static void Unload();
    // Unloads the main window after the closing checks (under a running pump, once the stack is
    // back at the event loop's top); false when they refused it.
    static bool EndProgram();
    // The end of a hidden run that reached the status: the closing checks and the unload. A close
    // they refuse (a process lock count left over) is logged, and the program unloads all the same
    // with ExitCloseRefused instead of living on unseen. A status other than ExitDone is reported
    // with the reason (RunReport).
    static int EndHiddenRun(int status, const QString &reason = QString());
    // Once what a refused close waited for has ended (the run, the open job editor), the status
    // bar's word about it goes, unless something said more since.
    static void dropRefusal(cBase &base, frmMain &window);

    // Whether the closing writes the settings: not before the start has put the saved ones on the
    // window (a start that ends earlier, without plug-ins, would overwrite them with values it
    // never read), nor after the uninstall removed them.
    static bool WritesSettings;
    // The status of a hidden run that a question made visible: the program ends with it once the
    // window closes, as the hidden run would have.
    static int VisibleRunStatus;

private:
    // Asks the work that lets events in to stop, and unloads once none is on the stack any more,
    // nor a modal dialog open; ModalRetry milliseconds between the looks at a modal dialog.
    static void unloadAtTop();
    static constexpr int ModalRetry = 100;
    // Why the window stays: a process runs, or the job editor is open; and what to do about it.
    static void sayRefused(cBase &base, frmMain &window);
    // The word for a refused close: the open job editor's, else with running a run's; empty when
    // neither holds the window.
    static QString refusal(const cBase &base, bool running);
    static void restoreWindow(cBase &base, frmMain &window);
    static void uninstall(cBase &base);
    // The hidden run's status and, for one other than ExitDone, why.
    static int runStatus(cBase &base, bool projectNamed, bool namedLoaded, bool anyLoaded, const QString &jobKey,
                         QString &reason);
    static void restoreLog(cBase &base, frmMain &window);
    // Says in the log, once it is open, what became of a settings file that could not be read.
    static void sayUnreadableSettings(cInterface &engine);
};

} // namespace zaltor
