#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "engine/operations/OperationEnumerations.h"

#include <QString>

#include <memory>

namespace zaltor {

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
    qint32 Priority = 0;
    // The mode of the current run, which the tasks take when they fail; not stored.
    qint32 ErrorHandlingMode = TaskErrorHandlingPrompt;
    // The mode chosen for the job, stored and written into its command line.
    qint32 CommandLineErrorHandlingMode = TaskErrorHandlingPrompt;
    // In run order, each under its key ("t" and its ID).
    Collection<std::shared_ptr<cJobTask>> Tasks;

    QString Key() const { return u'j' + QString::number(ID); }
};

using cJobPtr = std::shared_ptr<cJob>;

} // namespace zaltor
