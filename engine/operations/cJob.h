#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "engine/operations/OperationEnumerations.h"

#include <QString>

#include <memory>

namespace zaltor {

class RunChanges;
class SyncPlan;
class cJobTask;
class cProject;

// A named, ordered list of tasks of one project, with how an unattended run goes: priority,
// hidden window and what a failing task does.
class cJob
{
public:
    // The project that holds the job.
    cProject *Project = nullptr;
    DateTime LastCompleted;
    DateTime LastStarted;
    QString Name;
    qint32 ID = 0;
    bool Hidden = false;
    // The system's priority class value (above normal held as -32768).
    qint32 Priority = 0;
    // The mode of the current run, which the tasks take when they fail; not stored.
    qint32 ErrorHandlingMode = TaskErrorHandlingPrompt;
    // The mode chosen for the job, stored and written into its command line.
    qint32 CommandLineErrorHandlingMode = TaskErrorHandlingPrompt;
    // In run order, each under its key ("t" and its ID).
    Collection<std::shared_ptr<cJobTask>> Tasks;
    // What the syncs of the current run write and read, made by its first sync (see SyncPlan);
    // none between runs. Not stored.
    std::shared_ptr<const SyncPlan> RunPlan;
    // What the tasks of the current run changed since each root's last compare in it; none
    // between runs. Not stored.
    std::shared_ptr<RunChanges> Changes;

    QString Key() const { return u'j' + QString::number(ID); }

    // Drops the tasks; the project disposes its jobs when it is disposed.
    void Dispose();
    // A detached copy for editing: the same values and cloned tasks that belong to the copy. The
    // mode of the current run is not copied.
    std::shared_ptr<cJob> Clone() const;
    // A new compare task with the next free ID, placed at insertIndex (1-based; 0 or beyond the
    // last position appends). Needs the project.
    std::shared_ptr<cJobTask> AddNewTask(qint32 insertIndex = 0);
    // The shell command that runs this job unattended: the program and the project file quoted for
    // a POSIX shell, then the job, priority, error mode and hidden switches. A project never saved
    // gives a message instead. Needs the project and its front object.
    QString GetCommandLine() const;

    // The number a job folder name or a task's ID stands for: a whole decimal number in the 32-bit
    // range, written as the program writes it (no sign, blank or leading zero).
    static bool idFromText(const QString &text, qint32 &id);
};

using cJobPtr = std::shared_ptr<cJob>;

} // namespace zaltor
