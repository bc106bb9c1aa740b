#pragma once

#include <QtGlobal>

// The engine's enumerations that the compare model uses as well as the operations. Their values are
// stored in project files: never renumber them.
namespace zaltor {

enum QCompareOptions : qint32 {
    CompareRecursive = 1,
    // Drop the listings and read them again from scratch.
    CompareRecompare = 2,
    // Read the listings again into the existing nodes.
    CompareUpdate = 4,
    CompareTagFiles = 8,
    CompareBinary = 16,
    CompareBinaryIgnoreDate = 32,
};

// Bits. The engine reads only TaskJobMode and TaskVirtual; the others belong to the program.
enum QTaskBehaviour : qint32 {
    TaskDefault = 0,
    // The user confirmed the operation's dialog.
    TaskStart = 1,
    TaskHidden = 2,
    TaskModal = 4,
    TaskUseDefaultOptions = 8,
    // A step of a job: sync settings come from the task, and a sync prepares itself.
    TaskJobMode = 32,
    // Sync settings are built from the task alone.
    TaskVirtual = 256,
};

// The sync options of one side, as tasks carry them and project files store them.
enum QSyncOptions : qint32 {
    SyncNone = 0,
    SyncCreateFiles = 1,
    SyncOverwriteFiles = 2,
    SyncDeleteOrphanFiles = 4,
    SyncDeleteOrphanFolders = 8,
    SyncBackupFiles = 16,
    SyncUseAltDestPath = 32,
    SyncRootMode = 256,
};

} // namespace zaltor
