#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "contract/Dictionary.h"
#include "engine/model/cFolder.h"
#include "engine/operations/OperationEnumerations.h"

#include <QSet>
#include <QString>

#include <memory>
#include <utility>

namespace zaltor {

class IniFile;
class SyncTaskSettings;
class cInterface;
class cJob;
class cRoot;
class cRootSynchronizer;
class cSelection;

// One run of one operation: a one-off compare, copy, sync, tagging or copy-direction change started
// from a window, or a step of a job. It carries what the operation needs (type, behaviour, options,
// selection, sync settings, command text) and what the operation reports back (state, error).
// The operations poll State between elements and report every failure through RaiseError, which
// applies the error-handling mode.
class cJobTask
{
public:
    using RootList = Collection<std::shared_ptr<cRoot>>;

    // The job that holds the task; none for a one-off task.
    cJob *Job = nullptr;
    std::shared_ptr<cSelection> Selection;
    cInterface *Interface = nullptr;
    qint32 TaskType = TaskNone;
    // The windows set TaskCanceled to stop a running operation.
    qint32 State = TaskInitialized;
    // Set by the windows that show the task when they close.
    bool Closed = false;
    // The command text of a command-line task; may hold several lines and placeholders.
    QString Settings;
    // Command-line task: don't wait for the started command.
    bool Asynchronous = false;
    qint32 CompareOptions = 0;
    qint32 CompareFilter = 0;
    qint32 CopyOptions = CopyDefault;
    qint32 TaggingOptions = 0;
    // A command-line task run before the project's roots are connected.
    bool IsPreLoadTask = false;
    // The root whose synchronisers a job or virtual sync task uses.
    std::shared_ptr<cRoot> SyncRoot;
    qint32 SourceSyncOptions = 0;
    QString SourceBackupDestination;
    QString SourceAltDestDestination;
    qint32 TargetSyncOptions = 0;
    QString TargetBackupDestination;
    QString TargetAltDestDestination;
    // KB per second; below 1 means no limit.
    qint32 SpeedLimit = 0;
    // The task carries its own limit even below 1, where it runs unlimited; without it, a limit
    // below 1 leaves the run to the project's.
    bool SpeedLimitSet = false;
    // The date tagging and copy-direction options compare with.
    DateTime ContextDate1;
    // The root keys a job task works on.
    Dictionary<QString> dcTaskRootKeys;
    bool Validated = false;
    QString Name;
    qint32 ID = 0;
    bool Enabled = false;
    QString ErrorMessage;
    qint32 ErrorID = TaskErrorNone;
    qint32 ErrorHandlingMode = TaskErrorHandlingPrompt;

    qint32 Behaviour() const { return m_behaviour; }
    void AddBehaviour(qint32 value) { m_behaviour |= value; }
    // Clears the flag given.
    void RemoveBehaviour(qint32 value);
    // A task with the same settings (its speed limit too), root keys, ID and front object; no job,
    // selection, run state or error.
    std::shared_ptr<cJobTask> Clone() const;
    // Whether the task's own limit governs its runs rather than the project's.
    bool hasOwnSpeedLimit() const { return SpeedLimitSet || SpeedLimit >= 1; }

    // Records, logs and handles one failure of the running operation as ErrorHandlingMode says:
    // abort cancels, ignore goes on, prompt asks whether to skip this error, all of them, or cancel.
    void RaiseError(const QString &message, bool critical);

    // The selection's lists; none without a selection.
    std::shared_ptr<cFolder::FileList> Files() const;
    std::shared_ptr<cFolder::FolderList> Folders() const;
    // The selection's roots; empty without a selection.
    const RootList &Roots() const;
    // Whether a sync of the task works on the root: a job's task on every root it names, a
    // window's sync on those its settings left ticked.
    bool Synchronizes(const cRoot &root) const;

    // A selection of the root folders of dcTaskRootKeys, for a job run; each root connected (an
    // unconnected one connects again, or the task fails).
    bool GetJobSelection();
    // The roots of the selection that no run may touch (see cRoot::RunRefusal): their locations
    // have come to be one place or to lie one inside another since they connected (a folder moved,
    // a link changed), or a mapped folder of theirs can't be opened. Each is refused through
    // RaiseError: the operation leaves them alone. With connect, a root that is not connected, or
    // whose side's folder has gone missing, connects first (see cRoot::Connect: the user is asked
    // whether to make a missing folder); one that can't is refused once, as an error the user may
    // skip. A person who started the operation on one root is only told what is wrong with it.
    QSet<const cRoot *> RefusedRoots(bool connect = false);
    // Whether the task runs when its job runs: enabled, its settings confirmed, no pre-load task.
    bool RunsWithJob() const { return Enabled && Validated && !IsPreLoadTask; }
    // The roots of its root keys, which a job's run of the task works on.
    QList<cRoot *> JobRoots() const;
    // The synchronisers of both sides that a job's run of the task makes for root, from the
    // task's own settings, with nothing connected; the root's own are left as they are.
    std::pair<std::shared_ptr<cRootSynchronizer>, std::shared_ptr<cRootSynchronizer>>
    PlannedSynchronizers(cRoot &root) const;
    // Refuses the run before it changes anything: the failure is logged and counted as RaiseError
    // does and shown where someone looks, but no answer makes it go on: the task ends cancelled.
    void Refuse(const QString &message);
    // A one-off task over the items (QTaskType, QTaskBehaviour).
    static std::shared_ptr<cJobTask> GetNewTask(cInterface &front, qint32 taskType,
                                                const cFolder::FolderList *folders,
                                                const cFolder::FileList *files, qint32 behaviour = 0);
    // The shown name of a task type (QTaskType).
    static QString GetTaskName(cInterface &front, qint32 taskType);
    // Prepares a one-off task; with folders a new selection holds the files and folders.
    bool Init(cInterface *front, qint32 taskType, const cFolder::FolderList *folders,
              const cFolder::FileList *files);
    void ClearSyncSettings();
    // Makes the roots' synchronisers for this task: a job or virtual task's from the task alone, on
    // its first root; any other task's from the store, on every root of the selection.
    bool InitializeSyncSettings(const IniFile *ini);

    QString Key() const { return u't' + QString::number(ID); }
    // "j", the job's ID, "|t" and the task's ID.
    QString Path() const;
    QString DisplayName() const;
    // The 1-based position in the job's tasks; the number of tasks when it is not among them.
    qint32 Index() const;

    // The copy-direction and tagging requests on the task's nodes; the number of files changed.
    qint32 ChangeCopyDirection();
    qint32 TagSelection();

    // Runs the command with /bin/sh -c: once per root of the selection when it names %SOURCE% or
    // %TARGET%, else once. A run that can't start, or that the task waits for and that ends with
    // a status other than 0 or by a signal, is the task's error, and no later root's run is made;
    // an asynchronous command is only started. False when the task got canceled.
    bool ExecuteCommandLine();

private:
    cInterface &front() const;
    // Records and logs a failure, counted among what the run left out.
    void noteError(const QString &message);
    // What the synchronisers read of the task.
    SyncTaskSettings syncSettings() const;
    QString ExpandCommandLine(const cRoot *root);
    // The run of command failed, for the reason why: the task's error.
    void failedToRun(const QString &command, const QString &why);

    qint32 m_behaviour = TaskDefault;
};

using cJobTaskPtr = std::shared_ptr<cJobTask>;

} // namespace zaltor
