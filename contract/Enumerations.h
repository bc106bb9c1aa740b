#pragma once

#include <QtGlobal>

// The contract's enumerations. Their values are stored in files and exchanged with plug-ins: never
// renumber them.
namespace zaltor {

enum CommandTypes : qint32 {
    CommandTypeOpen = 1,
    CommandTypeGeneral = 2,
    CommandTypeCompare = 4,
    CommandTypeRoot = 16,
    CommandTypeFiles = 32,
    CommandTypeFolders = 64,
    CommandTypePlugin = 256,
    CommandTypeCustom = 512,
    CommandTypeBase = 1024,
    CommandTypeShell = 2048,
    CommandTypeSingleSelection = 4096,
};

// Fixed combinations used across the system.
constexpr qint32 CommandTypeSeparator = 5;
constexpr qint32 CommandTypeUserDefault = CommandTypeOpen | CommandTypeFiles;     // 33
constexpr qint32 CommandTypeLocation = CommandTypePlugin | CommandTypeRoot;       // 272
constexpr qint32 CommandTypeShellVerb = CommandTypeShell | CommandTypeFolders | CommandTypeFiles
                                        | CommandTypeOpen;                        // 2145

enum QLogType : qint32 {
    LogEvents = 1,
    LogDebug = 2,
    LogErrors = 4,
    LogExceptions = 8,
    LogAlerts = 16,
    LogStatus = 128,
};

enum QTimeShifting : qint32 {
    ShiftingNone = 0,
    ShiftingAddSource = 1,
    ShiftingAddTarget = 2,
    ShiftingIgnoreDifferencies = 3,
};

enum QBool : qint32 {
    BoolNotSet = -1,
    BoolFalse = 0,
    BoolTrue = 1,
};

enum QState : qint32 {
    StateNone = 0,
    StateSource = 1,
    StateTarget = 2,
    StateBoth = 3,
    StateUndefined = 4,
    StateUnchecked = 8,
    StateIgnored = 16,
};

enum QDirection : qint32 {
    DirectionNone = 0,
    DirectionSourceToTarget = 1,
    DirectionTargetToSource = 2,
    DirectionUndefined = 4,
};

enum QPluginSettings : qint32 {
    PluginVisual = 1,
    PluginRead = 4,
    PluginWrite = 8,
    PluginDelete = 128,
    PluginBinDelete = 256,
};

enum QDeleteOptions : qint32 {
    DeleteDefault = 0,
    // To the recycle bin, where the connection has PluginBinDelete.
    DeleteToBin = 1,
    // Ours: remove a folder only when it is empty, and fail otherwise. Moves and orphan-folder
    // deletion use it, so nothing left in a folder is ever removed with it.
    DeleteOnlyEmpty = 2,
};

enum QRootType : qint32 {
    RootNone = 0,
    RootVirtual = 1,
    RootDisplay = 2,
    RootSync = 3,
    RootSuspended = 4,
};

enum QTaggingOptions : qint32 {
    TagDefault = 0,
    TagSourceToTarget = 1,
    TagTargetToSource = 2,
    TagRestore = 3,
    TagRecursive = 4,
    TagUnTag = 8,
    TagUseSourceDate = 16,
    TagUseTargetDate = 32,
    TagDateBelow = 64,
    TagFilesUndefined = 256,
    TagFilesIdentical = 512,
    TagFilesDifferent = 1024,
    TagSizeLargerOnSource = 2048,
    TagSizeLargerOnTarget = 4096,
    TagSizeEqual = 8192,
};

// Declared out of numeric order, as stored.
enum QSyncFilter : qint32 {
    SyncFilterNone = 0,
    SyncFilterEqual = 4,
    SyncFilterSync = 3,
    SyncFilterToTarget = 1,
    SyncFilterToSource = 2,
    SyncFilterBinary = 8,
};

enum QExistsFilter : qint32 {
    ExistsFilterNone = 0,
    ExistsFilterBoth = 3,
    ExistsFilterSource = 5,
    ExistsFilterSourceOnly = 1,
    ExistsFilterTarget = 6,
    ExistsFilterTargetOnly = 2,
};

enum FileStreamStatus : qint32 {
    FileStreamOpen = 1,
    FileStreamBinaryDifferencies = 4,
    FileStreamCanceled = 8,
    FileStreamError = 16,
};

enum FileStreamMode : qint32 {
    FileStreamRead = 4,
    FileStreamWrite = 8,
};

enum MessageBoxStyle : qint32 {
    MessageBoxOK = 1,
    MessageBoxCancel = 2,
    MessageBoxYes = 4,
    MessageBoxNo = 8,
    MessageBoxRetry = 16,
    MessageBoxSkip = 32,
    MessageBoxSkipAll = 64,
    MessageBoxUserButtons = 1024,
    MessageBoxInfo = 2048,
    MessageBoxQuestion = 4096,
    MessageBoxCritical = 8192,
    MessageBoxAlert = 16384,
    MessageBoxNoLargeIcon = -32768,
};

// Whether an element with copy direction `direction` passes the file list's direction filter.
constexpr bool syncFilterPasses(qint32 filter, qint32 direction)
{
    switch (filter) {
    case SyncFilterNone:
        return true;
    case SyncFilterEqual:
        return direction == DirectionNone || (direction & DirectionUndefined) != 0;
    case SyncFilterBinary:
        return direction == DirectionUndefined;
    default:
        return (direction & filter) != 0;
    }
}

// Whether an element present on the sides `exists` passes the file list's presence filter.
constexpr bool existsFilterPasses(qint32 filter, qint32 exists)
{
    return filter == ExistsFilterNone || exists == filter || (filter > 4 && (exists & filter) != 0);
}

} // namespace zaltor
