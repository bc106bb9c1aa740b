#include "app/controller/JobExecution.h"

#include "app/controller/ProcessLaunch.h"
#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/mainwindow/frmMain.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>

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

} // namespace

bool JobExecution::ExecuteJob(cBase &base, const QString &jobKey, std::shared_ptr<cJob> &job,
                              qint32 errorHandlingMode)
{
    cInterface &engine = *base.Interface;
    try {
        if (!job && base.CurrentProject)
            job = base.CurrentProject->Jobs.value(jobKey);
        if (!job)
            throw failure(engine, QStringLiteral("The specified job can't be found: %1"), {jobKey});
        engine.LogMessage(engine.Localize(QStringLiteral("Starting job execution: '%1'"), {job->Name}),
                          LogEvents);
        job->ErrorHandlingMode = errorHandlingMode;
        job->LastStarted = DateTime::currentDateTime();
        // The tasks run with window messages in between, which may change the list.
        const auto tasks = job->Tasks;
        for (const std::shared_ptr<cJobTask> &task : tasks) {
            if (!task->Enabled || !task->Validated || task->IsPreLoadTask)
                continue;
            QCoreApplication::processEvents();
            if (!ExecuteTask(base, task)) {
                engine.LogMessage(engine.Localize(QStringLiteral("Job execution canceled.")), LogAlerts);
                return false;
            }
        }
        job->LastCompleted = DateTime::currentDateTime();
    } catch (const std::exception &error) {
        engine.LogMessage(engine.Localize(QStringLiteral("ExecuteJob: ")) + Error::describe(error),
                          LogErrors);
        return false;
    }
    engine.LogMessage(engine.Localize(QStringLiteral("Job execution finished.")), LogEvents);
    return true;
}

bool JobExecution::ExecuteTask(cBase &base, const std::shared_ptr<cJobTask> &task)
{
    cInterface &engine = *base.Interface;
    bool result = false;
    try {
        result = runTask(base, task);
    } catch (const std::exception &error) {
        engine.LogMessage(engine.Localize(QStringLiteral("Error while executing task '%1': %2"),
                                          {displayName(*task), Error::describe(error)}),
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
    if (!task->GetJobSelection())
        throw failure(engine, QStringLiteral("Error loading roots"));
    task->State = TaskInitialized;
    task->AddBehaviour(TaskStart | TaskJobMode);
    task->ErrorHandlingMode = TaskErrorHandlingPrompt;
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
        engine.ChangeCopyDirection(*task);
        break;
    case TaskTagging:
        engine.TagSelection(*task);
        break;
    case TaskSync:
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
        if (!ExecuteTask(base, task)) {
            base.PreloadCanceled = true;
            return;
        }
    }
}

QString JobExecution::GetTaskIconKey(qint32 taskType)
{
    switch (taskType) {
    case TaskCompare:
        return QStringLiteral("compare");
    case TaskChangeSync:
        return QStringLiteral("folderboth_capt");
    case TaskTagging:
        return QStringLiteral("foldertagging");
    case TaskSync:
        return QStringLiteral("sync");
    case TaskCommandLine:
        return QStringLiteral("cmd");
    default:
        return QStringLiteral("task");
    }
}

void JobExecution::ProjectUpdateJobMenu(cBase &base)
{
    const frmMain *window = modMain::gMainForm;
    MenuItemEx *jobs = window && window->Menu() ? window->Menu()->Item(QStringLiteral("jobs")) : nullptr;
    if (!jobs)
        return;
    jobs->ClearItems();
    if (base.CurrentProject)
        for (const std::shared_ptr<cJob> &job : base.CurrentProject->Jobs) {
            if (job->Tasks.isEmpty())
                continue;
            MenuItemEx *item =
                jobs->AddItem(QStringLiteral("executejob") + QString::number(job->ID), job->Name);
            item->Tag = job->Key();
        }
    jobs->setEnabled(jobs->HasSubItems() && !(base.Interface && base.Interface->ProcessLocked()));
}

} // namespace zaltor
