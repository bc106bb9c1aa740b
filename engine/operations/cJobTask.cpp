/*
 * Carries out the steps of one task run and decides what each failure does. The operations report
 * failures through RaiseError, which takes the job's error mode at the first error and then
 * cancels, goes on or asks; Refuse and RefusedRoots route their failures through it.
 * GetJobSelection or Init fills Selection, which Roots, Files and Folders read, and syncSettings
 * turns the task into what InitializeSyncSettings and PlannedSynchronizers hand to the
 * synchronisers. ExecuteCommandLine expands the command text, per root or once, and runs it
 * through /bin/sh, pumping events while it waits. Every path reaches the engine through front(),
 * which throws when no front object was set.
 */
#include "engine/operations/cJobTask.h"

#include "contract/Error.h"
#include "contract/iUI.h"
#include "engine/model/EventPump.h"
#include "engine/model/SyncTaskSettings.h"
#include "engine/model/cFile.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/model/cSelection.h"
#include "engine/operations/ShellCommand.h"
#include "engine/operations/cJob.h"

#include <QProcess>

namespace zaltor {

namespace {

// The error thrown when a task has no front object, or no job where one is needed.
Error noObject()
{
    return Error(91, QStringLiteral("Object variable or With block variable not set"));
}

// How a shell command ended: not started, or its exit status, or the signal that ended it. An
// asynchronous one counts as ended well once started.
struct CommandEnd
{
    bool started = false;
    bool signaled = false;
    // The exit code, or the signal's number when signaled is set.
    int status = 0;

    // A detached start gives {true} with status 0 and no signal, so it never counts as failed once
    // it started.
    bool failed() const { return !started || signaled || status != 0; }
    // The shell tells with 126 and 127 that it could not find or run the command; any other
    // status but 0 is the command's own failure, which a job takes for one as well.
    QString why(cInterface &engine) const
    {
        if (!started || status == 126 || status == 127)
            return engine.Localize(QStringLiteral("Execution failed"));
        return signaled ? engine.Localize(QStringLiteral("The command was ended by signal %1."), {status})
                        : engine.Localize(QStringLiteral("The command ended with exit status %1."), {status});
    }
};

// Runs a shell command, waiting for it unless asynchronous.
CommandEnd runShellCommand(const QString &command, bool asynchronous)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), command});
    // With its input on the null device, a command that reads input gets end of file at once
    // instead of waiting on the open pipe.
    process.setStandardInputFile(QProcess::nullDevice());
    if (asynchronous)
        return {process.startDetached()};
    // The command's output goes straight to the program's own output and error channels, not into
    // buffers of the process object that nobody reads.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // No timeout; a start that fails returns the default CommandEnd, with started false, which
    // why() reports as "Execution failed".
    if (!process.waitForStarted(-1))
        return {};
    // The wait lets events in as every other run does: the windows stay alive, and what a person
    // does meanwhile is handled now (under the run's process lock), not replayed once it ends.
    while (process.state() != QProcess::NotRunning)
        EventPump::pump(QEventLoop::WaitForMoreEvents);
    // A crash's exit code is the signal's number.
    return {true, process.exitStatus() == QProcess::CrashExit, process.exitCode()};
}

} // namespace

// A task made without Init, or cloned from one, has no Interface, so every method that needs the
// engine fails with error 91.
cInterface &cJobTask::front() const
{
    if (!Interface)
        throw noObject();
    return *Interface;
}

void cJobTask::RemoveBehaviour(qint32 value)
{
    // Checked first because the XOR toggles: for a single flag that is already clear, XOR would
    // set it.
    if (m_behaviour & value)
        m_behaviour ^= value;
}

std::shared_ptr<cJobTask> cJobTask::Clone() const
{
    auto task = std::make_shared<cJobTask>();
    task->TaskType = TaskType;
    task->m_behaviour = m_behaviour;
    task->Settings = Settings;
    task->CompareOptions = CompareOptions;
    task->CompareFilter = CompareFilter;
    task->CopyOptions = CopyOptions;
    task->TaggingOptions = TaggingOptions;
    task->ContextDate1 = ContextDate1;
    task->SourceSyncOptions = SourceSyncOptions;
    task->SourceAltDestDestination = SourceAltDestDestination;
    task->SourceBackupDestination = SourceBackupDestination;
    task->TargetSyncOptions = TargetSyncOptions;
    task->TargetAltDestDestination = TargetAltDestDestination;
    task->TargetBackupDestination = TargetBackupDestination;
    // A run from the job editor runs at the limit the task was given.
    task->SpeedLimit = SpeedLimit;
    task->SpeedLimitSet = SpeedLimitSet;
    task->Validated = Validated;
    task->Name = Name;
    task->Enabled = Enabled;
    task->Asynchronous = Asynchronous;
    task->IsPreLoadTask = IsPreLoadTask;
    // The root keys go with the copy, so an edited copy works on the same roots until its list is
    // changed.
    task->dcTaskRootKeys = cInterface::CloneDictionary(dcTaskRootKeys);
    task->ID = ID;
    task->Interface = Interface;
    return task;
}

void cJobTask::noteError(const QString &message)
{
    cInterface &engine = front();
    // Each new error replaces the stored message, so only the last one remains on the task.
    ErrorMessage = message;
    engine.LeftOut.insert(message);
    engine.LogMessage(engine.Localize(QStringLiteral("Task '%1': "), {DisplayName()}) + message, LogErrors);
}

void cJobTask::RaiseError(const QString &message, bool critical)
{
    cInterface &engine = front();
    noteError(message);
    const QString name = DisplayName();
    // A task of a job follows the mode its run was started with, from its first error on.
    if (Job && ErrorHandlingMode == TaskErrorHandlingPrompt)
        ErrorHandlingMode = Job->ErrorHandlingMode;
    // Abort cancels without any message box, even for a critical error; the pump lets the windows
    // see the new state before the operation polls it.
    if (ErrorHandlingMode == TaskErrorHandlingAbort) {
        State = TaskCanceled;
        ErrorID = TaskErrorCritical;
        EventPump::pump();
        return;
    }
    // Reached in every mode except abort: a critical error gets its own OK box before the mode
    // decides whether to ask.
    if (critical && engine.UI)
        engine.UI->MessageBox(
            engine.Localize(QStringLiteral("Task '%1' encountered a critical error%b%2"), {name, message}),
            MessageBoxOK | MessageBoxCritical, name);
    ErrorID = TaskErrorGeneric;
    if (ErrorHandlingMode == TaskErrorHandlingIgnore) {
        EventPump::pump();
        return;
    }
    // A mode other than the three known ones, or no UI, leaves the error generic and the operation
    // going on, with nobody asked.
    if (ErrorHandlingMode != TaskErrorHandlingPrompt || !engine.UI)
        return;
    // The buttons come in the order Skip, Skip all, Cancel.
    const qint32 answer = engine.UI->MessageBox(
        engine.Localize(QStringLiteral("Task '%1' encountered an error%b%2"), {name, message}),
        MessageBoxSkip | MessageBoxSkipAll | MessageBoxCancel | MessageBoxCritical, name);
    // Skip all turns the rest of this task's errors into ignored ones; Cancel ends it; any other
    // answer leaves the mode at prompt, so the next error asks again.
    if (answer == 1) {
        ErrorHandlingMode = TaskErrorHandlingIgnore;
    } else if (answer == 2) {
        State = TaskCanceled;
        ErrorID = TaskErrorCritical;
    }
}

std::shared_ptr<cFolder::FileList> cJobTask::Files() const
{
    return Selection ? Selection->Files : nullptr;
}

std::shared_ptr<cFolder::FolderList> cJobTask::Folders() const
{
    return Selection ? Selection->Folders : nullptr;
}

const cJobTask::RootList &cJobTask::Roots() const
{
    // A reference is returned, so the empty list has to outlive the call.
    static const RootList none;
    return Selection ? Selection->Roots() : none;
}

bool cJobTask::Synchronizes(const cRoot &root) const
{
    // A root unticked in a window's sync settings stays so for the next window, not for a job.
    return (m_behaviour & TaskJobMode) || !root.SyncDisabled;
}

QSet<const cRoot *> cJobTask::RefusedRoots(bool connect)
{
    QSet<const cRoot *> refused;
    // A person who started the operation on one root is told what is wrong with it, once: there is
    // nothing to skip to, and no task to name.
    const bool oneRootAsked = !(m_behaviour & TaskJobMode) && Roots().count() == 1 &&
                              ErrorHandlingMode == TaskErrorHandlingPrompt && front().UI;
    const auto refuse = [this, oneRootAsked](const QString &message, bool critical) {
        // In that case no Skip/Cancel box is shown and State stays as it was: the error is
        // recorded and an OK box is shown instead.
        if (!oneRootAsked) {
            RaiseError(message, critical);
            return;
        }
        noteError(message);
        ErrorID = TaskErrorGeneric;
        front().UI->MessageBox(message, MessageBoxOK | MessageBoxCritical);
    };
    for (const std::shared_ptr<cRoot> &root : Roots()) {
        if (connect) {
            // Kept to swap the old top folder for the new one in the selection, should Connect
            // rebuild the tree.
            const cFolderPtr before = root->RootFolder;
            const bool connected = root->Connect();
            // Connecting made the root's tree anew: the selection takes its new top folder.
            if (before && before != root->RootFolder && Selection && Selection->Folders)
                for (cFolderPtr &folder : *Selection->Folders)
                    if (folder == before)
                        folder = root->RootFolder;
            // Not critical, so under prompt the user may skip it; continue passes over RunRefusal,
            // because a root that didn't connect is already refused.
            if (!connected) {
                refused.insert(root.get());
                refuse(front().Localize(QStringLiteral("Root '%1' is not connected: %2"),
                                        {root->DisplayName(), root->ConnectError()}),
                       false);
                continue;
            }
        }
        // An empty reason means the root may be run. Example: two roots, the second not
        // connecting; the set then holds the second, and only the first is checked here.
        const QString reason = root->RunRefusal();
        if (reason.isEmpty())
            continue;
        refused.insert(root.get());
        refuse(front().Localize(QStringLiteral("Root '%1' is left alone: %2"), {root->DisplayName(), reason}),
               true);
    }
    return refused;
}

QList<cRoot *> cJobTask::JobRoots() const
{
    QList<cRoot *> roots;
    for (const QString &key : dcTaskRootKeys.keys())
        if (const std::shared_ptr<cRoot> root = key.isEmpty() ? nullptr : front().Roots.value(key))
            roots.append(root.get());
    return roots;
}

std::pair<cRootSynchronizerPtr, cRootSynchronizerPtr> cJobTask::PlannedSynchronizers(cRoot &root) const
{
    // Built from the task alone, like any job run; the root's own synchronisers and connection
    // stay untouched.
    SyncTaskSettings settings = syncSettings();
    // As the job's run will have it.
    settings.Behaviour |= TaskJobMode;
    std::pair<cRootSynchronizerPtr, cRootSynchronizerPtr> planned{std::make_shared<cRootSynchronizer>(),
                                                                   std::make_shared<cRootSynchronizer>()};
    planned.first->Initialize(&root, 1, nullptr, nullptr, &settings);
    planned.second->Initialize(&root, 2, nullptr, nullptr, &settings);
    return planned;
}

void cJobTask::Refuse(const QString &message)
{
    cInterface &engine = front();
    // The mode the error would have been handled with, found before abort is forced.
    const qint32 mode = Job && ErrorHandlingMode == TaskErrorHandlingPrompt ? Job->ErrorHandlingMode : ErrorHandlingMode;
    // Forcing abort makes RaiseError cancel without asking, whatever the mode was.
    ErrorHandlingMode = TaskErrorHandlingAbort;
    RaiseError(message, true);
    // RaiseError's abort branch shows nothing, so the critical box is shown here once, only where
    // the run would have asked. Under ignore the error is only logged, and the task is cancelled.
    if (mode == TaskErrorHandlingPrompt && engine.UI)
        engine.UI->MessageBox(engine.Localize(QStringLiteral("Task '%1' encountered a critical error%b%2"),
                                              {DisplayName(), message}),
                              MessageBoxOK | MessageBoxCritical, DisplayName());
}

bool cJobTask::GetJobSelection()
{
    try {
        cInterface &engine = front();
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(&engine, std::make_shared<cFolder::FolderList>(KeyCompare::Exact),
                              std::make_shared<cFolder::FileList>(KeyCompare::Exact));
        // Set before the roots are added: after a failure below, the task keeps the part already
        // built.
        Selection = selection;
        for (const QString &key : dcTaskRootKeys.keys()) {
            if (key.isEmpty())
                continue;
            const std::shared_ptr<cRoot> root = cInterface::GetCollectionItem(engine.Roots, key);
            if (!root)
                throw Error(Error::EngineError,
                            engine.Localize(QStringLiteral("Failed to open root '%1'"), {key}));
            // A pre-load task runs before the roots are shown, so it needs neither the display
            // type nor a tree.
            if (!IsPreLoadTask && (root->RootType() != RootDisplay || !root->RootFolder))
                throw Error(Error::EngineError,
                            engine.Localize(QStringLiteral("Unconnected root detected: %1"), {root->ID}));
            // A side that is not open lists as empty: the task would do nothing on the root and
            // call that done. An earlier task may have mounted it meanwhile.
            if (TaskType != TaskCommandLine && !root->Connected() && !root->Connect())
                throw Error(Error::EngineError,
                            engine.Localize(QStringLiteral("Root '%1' is not connected: %2"),
                                            {root->DisplayName(), root->ConnectError()}));
            if (root->RootFolder)
                selection->Folders->add(root->RootFolder);
        }
        // A command-line task may run with no roots at all; any other task needs a folder to work
        // on.
        if (TaskType != TaskCommandLine && selection->Folders->isEmpty())
            throw Error(Error::EngineError, engine.Localize(QStringLiteral("Task has no selection")));
        return true;
    } catch (const std::exception &failure) {
        RaiseError(front().Localize(QStringLiteral("Root initialization failed: %1"), {Error::describe(failure)}),
                   true);
        return false;
    }
}

std::shared_ptr<cJobTask> cJobTask::GetNewTask(cInterface &front, qint32 taskType,
                                               const cFolder::FolderList *folders,
                                               const cFolder::FileList *files, qint32 behaviour)
{
    auto task = std::make_shared<cJobTask>();
    // The result of Init is not checked; a failure there has already been raised on the task.
    task->Init(&front, taskType, folders, files);
    task->AddBehaviour(behaviour);
    return task;
}

QString cJobTask::GetTaskName(cInterface &front, qint32 taskType)
{
    switch (taskType) {
    case TaskCompare:
        return front.Localize(QStringLiteral("Compare"));
    case TaskChangeSync:
        return front.Localize(QStringLiteral("Change sync direction"));
    case TaskTagging:
        return front.Localize(QStringLiteral("Tagging"));
    case TaskSync:
        return front.Localize(QStringLiteral("Sync"));
    case TaskCommandLine:
        return front.Localize(QStringLiteral("Command line"));
    case TaskCopy:
        return front.Localize(QStringLiteral("Copy"));
    default:
        // Not localized, unlike the known types.
        return QStringLiteral("unknown");
    }
}

bool cJobTask::Init(cInterface *engine, qint32 taskType, const cFolder::FolderList *folders,
                    const cFolder::FileList *files)
{
    TaskType = taskType;
    // Set before the try so that RaiseError in the catch can reach the engine.
    Interface = engine;
    try {
        // Without folders no selection is made: Roots is empty, Files and Folders are null, and
        // the files given are dropped.
        if (folders) {
            auto selection = std::make_shared<cSelection>();
            selection->Initialize(engine, std::make_shared<cFolder::FolderList>(KeyCompare::Exact),
                                  std::make_shared<cFolder::FileList>(KeyCompare::Exact));
            if (files)
                for (const cFilePtr &file : *files)
                    selection->Files->add(file);
            for (const cFolderPtr &folder : *folders)
                selection->Folders->add(folder);
            Selection = selection;
        }
        return true;
    } catch (const std::exception &failure) {
        RaiseError(
            front().Localize(QStringLiteral("Error initializing task elements: %1"), {Error::describe(failure)}),
            true);
        return false;
    }
}

void cJobTask::ClearSyncSettings()
{
    // Only the roots of the selection; a job's roots that are not selected keep their
    // synchronisers.
    for (const std::shared_ptr<cRoot> &root : Roots()) {
        root->SourceSynchonizer.reset();
        root->TargetSynchronizer.reset();
    }
}

SyncTaskSettings cJobTask::syncSettings() const
{
    SyncTaskSettings settings;
    settings.Behaviour = m_behaviour;
    if (const auto folders = Folders())
        settings.Folders = *folders;
    if (const auto files = Files())
        settings.Files = *files;
    settings.SourceSyncOptions = SourceSyncOptions;
    settings.TargetSyncOptions = TargetSyncOptions;
    settings.SourceBackupDestination = SourceBackupDestination;
    settings.TargetBackupDestination = TargetBackupDestination;
    settings.SourceAltDestDestination = SourceAltDestDestination;
    settings.TargetAltDestDestination = TargetAltDestDestination;
    return settings;
}

bool cJobTask::InitializeSyncSettings(const IniFile *ini)
{
    const SyncTaskSettings settings = syncSettings();
    if (m_behaviour & (TaskVirtual | TaskJobMode)) {
        const QStringList keys = dcTaskRootKeys.keys();
        // The first root key's root; with no keys, or a first key the engine doesn't hold, error
        // 91 is thrown.
        SyncRoot = keys.isEmpty() ? nullptr : cInterface::GetCollectionItem(front().Roots, keys.constFirst());
        if (!SyncRoot)
            throw noObject();
        // The task's settings hold for each of its roots: a root left without synchronisers
        // would fail every run of the task.
        bool created = true;
        for (const QString &key : keys)
            if (const std::shared_ptr<cRoot> root = cInterface::GetCollectionItem(front().Roots, key))
                created = root->CreateSyncRoots(&settings, nullptr) && created;
        return created;
    }
    bool created = true;
    for (const std::shared_ptr<cRoot> &root : Roots())
        created = root->CreateSyncRoots(&settings, ini) && created;
    return created;
}

QString cJobTask::Path() const
{
    if (!Job)
        throw noObject();
    // Example: task 12 of job 3 gives "j3|t12".
    return u'j' + QString::number(Job->ID) + QStringLiteral("|t") + QString::number(ID);
}

QString cJobTask::DisplayName() const
{
    const QString typeName = GetTaskName(front(), TaskType);
    if (Name.isEmpty())
        return typeName;
    // Example: a sync task named Nightly shows as "Nightly (Sync)".
    return Name + QStringLiteral(" (") + typeName + u')';
}

qint32 cJobTask::Index() const
{
    if (!Job)
        throw noObject();
    const auto &tasks = Job->Tasks;
    for (qsizetype i = 1; i <= tasks.count(); ++i)
        if (tasks.item(i).get() == this)
            return qint32(i);
    // Example: a task missing from a job of four tasks gives 4, the same as the last task.
    return qint32(tasks.count());
}

QString cJobTask::ExpandCommandLine(const cRoot *root)
{
    cInterface &engine = front();
    // Taken once, so every date placeholder in one command shows the same moment.
    DateTime now = DateTime::currentDateTime();
    // One pass over the user's text: a location is never searched for placeholders itself, and
    // every value is escaped for the shell where it stands.
    return fillShellPlaceholders(Settings, [&](const QString &placeholder) -> std::optional<QString> {
        // Without a root these two names fall through to the engine's expansion like any other
        // placeholder.
        if (root && placeholder == u"%SOURCE%")
            return root->SourcePlugin ? root->SourcePlugin->Location() : QString();
        if (root && placeholder == u"%TARGET%")
            return root->TargetPlugin ? root->TargetPlugin->Location() : QString();
        const QString value = engine.iCore_PreProcessInitialLocation(placeholder, now);
        // Unchanged by the engine means the text is no placeholder it knows.
        if (value == placeholder)
            return std::nullopt;
        return value;
    });
}

void cJobTask::failedToRun(const QString &command, const QString &why)
{
    // The quoted command on one line, the reason on the next, as a non-critical error.
    RaiseError(u'\'' + command + QStringLiteral("'\r\n") + why, false);
}

qint32 cJobTask::ChangeCopyDirection()
{
    cInterface &engine = front();
    qint32 count = 0;
    if (const std::shared_ptr<cFolder::FileList> files = Files())
        for (qsizetype i = 1; i <= files->count(); ++i)
            if (files->item(i)->SetCopyDirection(TaggingOptions, ContextDate1))
                ++count;
    if (const std::shared_ptr<cFolder::FolderList> folders = Folders())
        for (qsizetype i = 1; i <= folders->count(); ++i)
            count += folders->item(i)->SetCopyDirection(TaggingOptions, ContextDate1);
    // Completed even when nothing changed.
    State = TaskCompleted;
    engine.LogMessage(engine.Localize(QStringLiteral("Copy direction of %1 files changed"), {count}),
                      LogEvents);
    return count;
}

qint32 cJobTask::TagSelection()
{
    cInterface &engine = front();
    // TagUnTag in the options turns the run into removing tags.
    const bool untag = (TaggingOptions & TagUnTag) != 0;
    qint32 count = 0;
    if (const std::shared_ptr<cFolder::FolderList> folders = Folders())
        for (qsizetype i = 1; i <= folders->count(); ++i)
            count += folders->item(i)->TagFiles(!untag, TaggingOptions, ContextDate1);
    if (const std::shared_ptr<cFolder::FileList> files = Files())
        for (qsizetype i = 1; i <= files->count(); ++i)
            if (files->item(i)->TagFile(!untag, TaggingOptions, ContextDate1))
                ++count;
    // The count goes to the window's status line only when there is a UI; the summary below is
    // logged in every case.
    if (engine.UI)
        engine.UI->LogMessage(
            engine.Localize(untag ? QStringLiteral("%1 files untagged") : QStringLiteral("%1 files tagged"),
                            {count}),
            LogStatus, QString());
    State = TaskCompleted;
    const QString summary =
        Selection ? Selection->GetSummary() : engine.GetSelectionSummary(nullptr, nullptr);
    engine.LogMessage(engine.Localize(QStringLiteral("Tagging completed for %1"), {summary}), LogEvents);
    return count;
}

bool cJobTask::ExecuteCommandLine()
{
    try {
        // A plain substring test: either name anywhere in the text makes the run once per root.
        const bool perRoot =
            Settings.contains(QStringLiteral("%SOURCE%")) || Settings.contains(QStringLiteral("%TARGET%"));
        const RootList &roots = Roots();
        bool ran = true;
        // A failure of any run ends the loop: the later roots are not run.
        const auto run = [&](const QString &command) {
            const CommandEnd end = runShellCommand(command, Asynchronous);
            if (end.failed()) {
                failedToRun(command, end.why(front()));
                ran = false;
            }
            return ran;
        };
        // With placeholders but no roots, the command still runs once, with no root to expand
        // them.
        if (perRoot && !roots.isEmpty()) {
            for (const std::shared_ptr<cRoot> &root : roots)
                if (!run(ExpandCommandLine(root.get())))
                    break;
        } else {
            run(ExpandCommandLine(nullptr));
        }
        // A command that ran leaves no other trace in the log.
        if (ran) {
            cInterface &engine = front();
            engine.LogMessage(engine.Localize(Asynchronous ? QStringLiteral("Task '%1' started its command.")
                                                           : QStringLiteral("Task '%1' ran its command."),
                                              {DisplayName()}),
                              LogEvents);
        }
    } catch (const std::exception &failure) {
        // Reported as a non-critical error, so the task's error mode decides whether it goes on.
        RaiseError(Error::describe(failure), false);
    }
    // A failed run that was ignored or skipped still returns true; only a cancel gives false.
    return State != TaskCanceled;
}

} // namespace zaltor
