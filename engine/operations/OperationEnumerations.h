#pragma once

#include "engine/model/ModelEnumerations.h"

#include <QtGlobal>

// The operations' enumerations; those the compare model uses too are in ModelEnumerations.h. Their
// values are stored in project files: never renumber them.
namespace zaltor {

enum QTaskType : qint32 {
    TaskNone = 0,
    TaskCompare = 1,
    TaskChangeSync = 2,
    TaskTagging = 3,
    TaskSync = 4,
    TaskCommandLine = 5,
    TaskCopy = 6,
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

} // namespace zaltor
