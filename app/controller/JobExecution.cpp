#include "app/controller/JobExecution.h"

#include "app/controller/ProcessLaunch.h"
#include "app/controller/cBase.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/ProcessLockScope.h"
#include "app/program/modMain.h"
#include "contract/Error.h"
#include "engine/model/EventPump.h"
#include "engine/model/cInterface.h"
#include "engine/operations/RunChanges.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QScopeGuard>

#include <QScopedValueRollback>

#include <utility>

namespace zaltor {

namespace {

Error failure(cInterface &engine, const QString &text, const QVariantList &values = {})
{
    return Error(Error::EngineError, engine.Localize(text, values));
}

// The task's name for a message; its own name where it has no engine to name its type.
QString displayName(const cJobTask &task)
{
    try {
        return task.DisplayName();
    } catch (const std::exception &) {
        return task.Name;
    }
}

// Why the job stopped at the task: text with the job's name, the task's and the task's error.
QString stopReason(cInterface &engine, const QString &text, const cJob &job, const cJobTask &task)
{
    return engine.Localize(text,
                           {job.Name, displayName(task),
                            task.ErrorMessage.isEmpty() ? engine.Localize(QStringLiteral("it was canceled."))
                                                        : task.ErrorMessage});
}

// An enabled task whose settings were never confirmed (the job editor made it, its settings
// dialog was cancelled) is passed over whatever the error mode: the job goes on with its next
// task, and the run counts it among what it left out.
void skipUnconfirmed(cInterface &engine, const cJobTask &task)
{
    const QString message = engine.Localize(
        QStringLiteral("Task '%1' is skipped: its settings were never confirmed."), {displayName(task)});
    engine.LeftOut.insert(message);
    engine.LogMessage(message, LogErrors);
}

// Whether the menu would offer a job: one has a task. Mostly the first job says.
bool hasJobWithTasks(const cProject &project)
{
    for (const std::shared_ptr<cJob> &job : project.Jobs)
        if (!job->Tasks.isEmpty())
            return true;
    return false;
}

} // namespace

bool JobExecution::ExecuteJob(cBase &base, const QString &jobKey, std::shared_ptr<cJob> &job,
                              qint32 errorHandlingMode)
{
    cInterface &engine = *base.Interface;
    // Held from the first task to the last: the program can't close, nor another process start,
    // while the job lets window messages through between its tasks.
    const ProcessLockScope lock(&engine);
    // A job that a project load started counts from its pre-load tasks on.
    const bool loading = std::exchange(base.LastRun.jobLoading, false);
    if (!loading) {
        engine.LeftOut.clear();
        base.LastRun.tasksRun = 0;
    }
    base.LastRun.leftOut = 0;
    base.LastRun.completed = false;
    try {
        if (!job && base.CurrentProject)
            job = base.CurrentProject->Jobs.value(jobKey);
        if (!job)
            throw failure(engine, QStringLiteral("The specified job can't be found: %1"), {jobKey});
        engine.LogMessage(engine.Localize(QStringLiteral("Starting job execution: '%1'"), {job->Name}),
                          LogEvents);
        job->ErrorHandlingMode = errorHandlingMode;
        job->LastStarted = DateTime::currentDateTime();
        // The run's first sync plans the run's syncs; the plan lives as long as the run, and so
        // does what its tasks changed, which its compares list anew.
        job->RunPlan.reset();
        const auto changes = std::make_shared<RunChanges>();
        job->Changes = changes;
        const auto planned = qScopeGuard([&job, &changes] {
            changes->end();
            job->RunPlan.reset();
            job->Changes.reset();
        });
        // The tasks run with window messages in between, which may change the list.
        const auto tasks = job->Tasks;
        for (const std::shared_ptr<cJobTask> &task : tasks) {
            if (!task->Enabled)
                continue;
            // A pre-load task ran before the roots connected when a project load started the job;
            // any other run passes it over, and says so.
            if (task->IsPreLoadTask) {
                if (!loading)
                    engine.LogMessage(engine.Localize(QStringLiteral("Task '%1' is skipped: it runs only before "
                                                                     "the roots connect, when the job starts "
                                                                     "with its project."),
                                                      {displayName(*task)}),
                                      LogAlerts);
                continue;
            }
            if (!task->Validated) {
                skipUnconfirmed(engine, *task);
                continue;
            }
            EventPump::pump();
            ++base.LastRun.tasksRun;
            const bool completed = ExecuteTask(base, task);
            changes->ran(*task);
            if (!completed) {
                base.LastRun.failure = stopReason(
                    engine, QStringLiteral("The job '%1' stopped at its task '%2': %3"), *job, *task);
                engine.LogMessage(engine.Localize(QStringLiteral("Job execution canceled.")), LogAlerts);
                return false;
            }
        }
        job->LastCompleted = DateTime::currentDateTime();
        base.LastRun.completed = true;
    } catch (const std::exception &error) {
        base.LastRun.failure = Error::describe(error);
        engine.LogMessage(engine.Localize(QStringLiteral("ExecuteJob: ")) + base.LastRun.failure, LogErrors);
        return false;
    }
    // Every left-out element and error was logged as it came; the last line counts them, at the
    // level of errors, so a log file that keeps only errors holds it too.
    base.LastRun.leftOut = engine.LeftOut.size();
    if (base.LastRun.leftOut > 0)
        engine.LogMessage(
            engine.Localize(QStringLiteral("Job execution finished. Items left out or failed: %1; "
                                           "the lines above name them."),
                            {base.LastRun.leftOut}),
            LogErrors);
    else
        engine.LogMessage(engine.Localize(QStringLiteral("Job execution finished.")), LogEvents);
    return true;
}

bool JobExecution::ExecuteTask(cBase &base, const std::shared_ptr<cJobTask> &task)
{
    cInterface &engine = *base.Interface;
    const ProcessLockScope lock(&engine);
    // A file a task gives a direction is tagged, whatever the user chose for the window's
    // listings; a compare decides by its own options.
    const QScopedValueRollback tagging(engine.TagFiles, true);
    bool result = false;
    try {
        result = runTask(base, task);
    } catch (const std::exception &error) {
        task->ErrorMessage = Error::describe(error);
        engine.LogMessage(engine.Localize(QStringLiteral("Error while executing task '%1': %2"),
                                          {displayName(*task), task->ErrorMessage}),
                          LogErrors);
        result = false;
    }
    task->RemoveBehaviour(TaskStart);
    return result;
}

bool JobExecution::runTask(cBase &base, const std::shared_ptr<cJobTask> &task)
{
    cInterface &engine = *base.Interface;
    task->Closed = false;
    task->State = TaskInitialized;
    task->ErrorHandlingMode = TaskErrorHandlingPrompt;
    task->ErrorMessage.clear();
    // A root that can't be had fails the task as its error mode says: the job stops, or goes on
    // without this task.
    if (!task->GetJobSelection())
        return task->State != TaskCanceled;
    task->AddBehaviour(TaskStart | TaskJobMode);
    // A window that could not open because another process runs leaves the task undone.
    const auto opened = [&engine](bool windowOpened) {
        if (!windowOpened)
            throw failure(engine, QStringLiteral("Another process is running."));
    };
    switch (task->TaskType) {
    case TaskCompare: {
        std::shared_ptr<cJobTask> compared = task;
        opened(ProcessLaunch::ShowCompare(base, nullptr, compared));
        break;
    }
    case TaskChangeSync:
        task->ChangeCopyDirection();
        break;
    case TaskTagging:
        task->TagSelection();
        break;
    case TaskSync:
        // What a command of the run may have changed since the compare is listed first.
        cCompareInterface::of(engine).ListBeforeSync(task);
        task->InitializeSyncSettings(nullptr);
        opened(ProcessLaunch::ShowSyncProcess(base, task));
        break;
    case TaskCommandLine:
        if (!task->ExecuteCommandLine())
            return false;
        break;
    default:
        throw failure(engine, QStringLiteral("Unknown task type"));
    }
    if (task->State == TaskInvalidArguments)
        throw failure(engine, QStringLiteral("The task's arguments are invalid."));
    return task->State != TaskCanceled;
}

void JobExecution::PreloadProject(cBase &base, cProject *project)
{
    if (base.PreloadJobKey.isEmpty() || !project)
        return;
    const std::shared_ptr<cJob> job = project->Jobs.value(base.PreloadJobKey);
    if (!job)
        return;
    // The pre-load tasks fail in the mode the job is about to run in.
    if (modMain::gSettings)
        job->ErrorHandlingMode = modMain::gSettings->StartupErrorHandlingMode;
    const auto tasks = job->Tasks;
    for (const std::shared_ptr<cJobTask> &task : tasks) {
        if (!task->IsPreLoadTask || !task->Enabled)
            continue;
        ++base.LastRun.tasksRun;
        if (!ExecuteTask(base, task)) {
            base.PreloadCanceled = true;
            base.LastRun.failure =
                stopReason(*base.Interface,
                           QStringLiteral("The job '%1' stopped at its pre-load task '%2': %3"), *job, *task);
            return;
        }
    }
}

MenuItemEx *JobExecution::jobMenu()
{
    const frmMain *window = modMain::gMainForm;
    return window && window->Menu() ? window->Menu()->Item(QStringLiteral("jobs")) : nullptr;
}

void JobExecution::ProjectUpdateJobMenu(cBase &base)
{
    MenuItemEx *jobs = jobMenu();
    if (!jobs)
        return;
    // Items made at an earlier opening name what may be gone: they go, and the next opening
    // makes them anew. Their letters are given once at the end, not again at each one gone.
    MainMenuEx &menu = *jobs->Menu;
    menu.HoldLabels();
    jobs->ClearItems();
    menu.ReleaseLabels();
    // Nobody opens the menu of a hidden run: it offers jobs when the window comes.
    const bool offered = base.CurrentProject && !(modMain::gSettings && modMain::gSettings->StartupHidden) &&
                         hasJobWithTasks(*base.CurrentProject);
    jobs->setItemsOnOpen(offered);
    jobs->setEnabled(offered && !(base.Interface && base.Interface->ProcessLocked()));
}

void JobExecution::FillJobMenu(cBase &base)
{
    MenuItemEx *jobs = jobMenu();
    if (!jobs || !jobs->ItemsOnOpen())
        return;
    // An entry for each job with tasks; those of a project of thousands are made as they come
    // into view.
    QList<std::shared_ptr<cJob>> offered;
    if (base.CurrentProject)
        for (const std::shared_ptr<cJob> &job : base.CurrentProject->Jobs)
            if (!job->Tasks.isEmpty())
                offered.append(job);
    jobs->Menu->SetRows(jobs, qint32(offered.size()), [offered](qint32 row) {
        const cJob &job = *offered[row];
        return MenuRow{QStringLiteral("executejob") + QString::number(job.ID), job.Name, job.Key()};
    });
    jobs->setItemsOnOpen(false);
}

} // namespace zaltor
