#pragma once

#include <QString>

#include <memory>

namespace zaltor {

class MenuItemEx;
class cBase;
class cJob;
class cJobTask;
class cProject;

// Runs the jobs of the current project and their tasks through the process windows, the
// pre-load tasks of the job a project load is about to start, and keeps the main menu's list of
// jobs. Everything is logged; nothing here asks the user.
class JobExecution
{
public:
    // Runs every enabled, validated task of the job in order, the job looked up by key when none
    // is given (and handed back). An enabled task whose settings were never confirmed is passed
    // over with a line, counted among what the run left out, whatever the error mode; an enabled
    // pre-load task is passed over with a line when no project load started the job. False when
    // the job was not found or a task did not run to its end; only then is LastCompleted left as
    // it was. The controller's LastRun keeps whether it ran to its end and how many tasks it ran.
    // The job and each task hold one count of the process lock while they run.
    static bool ExecuteJob(cBase &base, const QString &jobKey, std::shared_ptr<cJob> &job,
                           qint32 errorHandlingMode);
    // Runs one task of a job. False when it was cancelled or failed, and when it never ran: its
    // window could not open because another process window is busy, or it ended with invalid
    // arguments.
    static bool ExecuteTask(cBase &base, const std::shared_ptr<cJobTask> &task);
    // The enabled pre-load tasks, validated or not, of the job a project load is to run, in the
    // mode the job runs in; the first that fails cancels the job.
    static void PreloadProject(cBase &base, cProject *project);
    // The "jobs" menu after the project or its jobs changed: its items go, and it makes them as it
    // opens next (FillJobMenu). Enabled when a job has tasks, except in a hidden run and while
    // the process lock is held.
    static void ProjectUpdateJobMenu(cBase &base);
    // The "jobs" menu about to open: one item per job that has tasks, in the project's order,
    // made once after each update.
    static void FillJobMenu(cBase &base);

private:
    // The main window's "jobs" menu; none without one.
    static MenuItemEx *jobMenu();
    // The task's run; throws what keeps it from running.
    static bool runTask(cBase &base, const std::shared_ptr<cJobTask> &task);
};

} // namespace zaltor
