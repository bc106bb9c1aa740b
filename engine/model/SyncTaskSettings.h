#pragma once

#include "contract/Collection.h"

#include <QString>

#include <memory>

namespace zaltor {

class cFile;
class cFolder;

// What a sync task gives the synchronisers of its roots, and what they write back into it: the
// task's behaviour, its selection and the options and locations of each side. The task (cJobTask)
// carries these as its own members; roots and synchronisers know a task only through them.
class SyncTaskSettings
{
public:
    // QTaskBehaviour; a task with TaskVirtual counts nothing into the statistics.
    qint32 Behaviour = 0;
    // The selected nodes, of any roots.
    Collection<std::shared_ptr<cFolder>> Folders;
    Collection<std::shared_ptr<cFile>> Files;
    // QSyncOptions of each side, and its locations; empty means none given.
    qint32 SourceSyncOptions = 0;
    qint32 TargetSyncOptions = 0;
    QString SourceBackupDestination;
    QString TargetBackupDestination;
    QString SourceAltDestDestination;
    QString TargetAltDestDestination;
};

} // namespace zaltor
