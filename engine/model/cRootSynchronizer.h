#pragma once

#include "contract/iPC.h"
#include "engine/model/CFolderState.h"
#include "engine/model/ModelEnumerations.h"

#include <memory>

namespace zaltor {

class IniFile;
class SyncTaskSettings;
class cRoot;

// The sync settings of one side of a root (direction 1 source, 2 target): what a sync of that side
// does, the connections it uses (its own side, the destination of its copies, its backup location),
// the statistics of that side, the totals the sync will move and the counters of what it did.
class cRootSynchronizer
{
public:
    cRoot *Root = nullptr;
    // The root's connection of this side.
    iPCPtr SourcePlugin;
    // The destination: an alternative location, or after PrepareForSync the root's other side.
    iPCPtr TargetPlugin;
    iPCPtr BackupPlugin;
    qint32 SyncDirection = 0; // QDirection
    // What the sync of this side will move: backups, creations and overwrites.
    qint64 FullFilesSize = 0;
    qint64 FullFilesCount = 0;
    bool BackupEnabled = false;
    bool DeleteOrphans = false;
    bool DeleteOrphanFolders = false;
    bool SyncCreateEnabled = false;
    bool SyncOverwriteEnabled = false;
    bool UseAltDestPath = false;
    // What the sync did.
    qint32 SyncCreatedCount = 0;
    qint64 SyncCreatedSize = 0;
    qint32 SyncOverwrittenCount = 0;
    qint64 SyncOverwrittenSize = 0;
    qint32 DeletedCount = 0;
    qint64 DeletedSize = 0;
    qint32 DeletedFoldersCount = 0;
    qint32 BackupedCount = 0;
    qint64 BackupedSize = 0;
    std::shared_ptr<CFolderState> RootState;

    void AddSyncCreatedFile(qint64 size);
    void AddSyncOverwrittenFile(qint64 size);
    void AddDeletedFile(qint64 size);
    void AddBackupedFile(qint64 size);

    // Takes the options and locations from the project store, else from the task, else none; makes
    // the destination and backup connections without connecting them.
    void Initialize(cRoot *root, qint32 syncDirection, const std::shared_ptr<CFolderState> &rootState,
                    const IniFile *ini, const SyncTaskSettings *task = nullptr);
    // Into the project store, else into the task.
    void SaveSettings(IniFile *ini, SyncTaskSettings *task) const;
    // The six options as QSyncOptions bits.
    qint32 syncOptions() const;
    // Whether the destination is another location than the root's other side.
    bool TargetIsAlternative() const;
    // Whether a sync only copies into this side: it deletes nothing here and copies nothing from
    // here (no two-way sync). Roots of one run may copy into such a side together.
    bool ReceivesOnly() const;
    // A new backup connection of this side for path, not connected; an empty path is the user's
    // default backup folder.
    iPCPtr NewBackupPlugin(QString path) const;
    bool Connected() const;
    // Connects or disconnects the three connections directly, outside the front object's registry.
    void setConnected(bool connected);
    // Connects what the sync will use and sums what it will move; false when a destination or the
    // backup location can't be reached. overwriteEnabled: whether the other side overwrites here.
    bool PrepareForSync(bool overwriteEnabled);

private:
    qint32 otherSide() const { return SyncDirection == 1 ? 2 : 1; }
    // Whether a hidden run makes the backup folder, missing as it is.
    bool makesMissingBackupFolder() const;
};

using cRootSynchronizerPtr = std::shared_ptr<cRootSynchronizer>;

} // namespace zaltor
