#pragma once

#include <QString>

namespace zaltor {

// What the last project load and job run came to, for the exit status and the report of a run
// that a scheduler started.
struct RunResult
{
    // A project load is starting a job: the job's count of what it left out begins with the load
    // (its pre-load tasks, the first listings of its roots).
    bool jobLoading = false;
    // What the last job run left out or failed on; 0 when it did all it planned.
    qint64 leftOut = 0;
    // The last job run went through all its tasks: none failed or was cancelled.
    bool completed = false;
    // The tasks the last job run ran, its pre-load tasks among them.
    qint64 tasksRun = 0;
    // Why the last load or job run failed, as the log says it.
    QString failure;
};

} // namespace zaltor
