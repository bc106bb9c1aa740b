#pragma once

#include <QtGlobal>

// The engine's own enumerations. Their values are stored in project files: never renumber them.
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

enum QTaskType : qint32 {
    TaskNone = 0,
    TaskCompare = 1,
    TaskChangeSync = 2,
    TaskTagging = 3,
    TaskSync = 4,
    TaskCommandLine = 5,
    TaskCopy = 6,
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

enum QTaskState : qint32 {
    TaskInitialized = 0,
    TaskStarted = 1,
    TaskCompleted = 2,
    // Set by the windows to stop a running operation, which polls it between elements.
    TaskCanceled = 8,
    TaskInvalidArguments = 16,
    TaskPaused = 32,
};

enum QTaskError : qint32 {
    TaskErrorNone = 0,
    TaskErrorGeneric = 1,
    TaskErrorCritical = 2,
};

enum TaskErrorHandlingModes : qint32 {
    TaskErrorHandlingPrompt = 0,
    TaskErrorHandlingAbort = 1,
    TaskErrorHandlingIgnore = 2,
};

// Bits. The engine acts on CopyMove and CopyRecursive; the program sets the other two.
enum QCopyOptions : qint32 {
    CopyDefault = 0,
    // Delete the source once its copy is in place.
    CopyMove = 1,
    CopyRecursive = 2,
    CopyTemporary = 4,
    CopyTo = 8,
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
