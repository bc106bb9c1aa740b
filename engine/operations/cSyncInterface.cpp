#include "engine/operations/cSyncInterface.h"

#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "contract/cFileStream.h"
#include "engine/model/CFolderState.h"
#include "engine/model/Place.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/model/cSelection.h"
#include "engine/operations/ListingCheck.h"
#include "engine/operations/RunChanges.h"
#include "engine/operations/RunLeftOut.h"
#include "engine/operations/SyncPlan.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/FileSystemEx.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace zaltor {

namespace {

Error noObject()
{
    return Error(91, QStringLiteral("Object variable or With block variable not set"));
}

// The next name of a path from position on, past empty and "." levels; empty at the end.
QStringView nextName(QStringView path, qsizetype &position)
{
    while (position <= path.size()) {
        qsizetype end = position;
        while (end < path.size() && !EnginePath::isSeparator(path[end]))
            ++end;
        const QStringView name = path.mid(position, end - position);
        position = end + 1;
        if (!name.isEmpty() && name != u".")
            return name;
    }
    return {};
}

// Whether two paths name the same place as the same-file test compares them: names exactly, any
// number of separators between two names, no "." levels. Runs for every file copied, so it
// compares in place instead of building both paths anew.
bool samePath(QStringView a, QStringView b)
{
    // An FTP location's scheme and host ignore case.
    const bool ftp = a.startsWith(u"ftp://", Qt::CaseInsensitive);
    if (ftp && b.startsWith(u"ftp://", Qt::CaseInsensitive)) {
        const QString formA = cInterface::locationForm(a.toString());
        const QString formB = cInterface::locationForm(b.toString());
        return samePath(QStringView(formA).mid(6), QStringView(formB).mid(6));
    }
    if ((!a.isEmpty() && EnginePath::isSeparator(a[0])) != (!b.isEmpty() && EnginePath::isSeparator(b[0])))
        return false; // an absolute path and a relative one
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        const QStringView name = nextName(a, i);
        if (name != nextName(b, j))
            return false;
        if (name.isEmpty())
            return true;
    }
}

// The files and folders present on a side in the loaded lists of folder: its direct children, or
// with recursive everything loaded below.
qint64 elementsOn(cFolder &folder, qint32 side, bool recursive)
{
    qint64 count = 0;
    if (folder.CountFiles() > 0)
        for (const cFilePtr &file : folder.Files())
            count += (file->Exists() & side) ? 1 : 0;
    if (folder.CountFolders() > 0)
        for (const cFolderPtr &child : folder.Folders()) {
            if (!(child->Exists & side))
                continue;
            ++count;
            if (recursive)
                count += elementsOn(*child, side, true);
        }
    return count;
}

// The copy direction that writes a side: source to target writes side 2.
qint32 directionWriting(qint32 side)
{
    return side == 2 ? DirectionSourceToTarget : DirectionTargetToSource;
}

// Throws the location's last failure; one that found the location gone stays that.
[[noreturn]] void failAs(iPC &plugin)
{
    const cPluginProperties &properties = plugin.Properties();
    throw Error(properties.LastErrorLocationGone ? Error::LocationGone : Error::EngineError,
                properties.LastErrorMessage);
}

// The copy direction that takes a file away from a side.
qint32 directionFrom(qint32 side)
{
    return side == 1 ? DirectionSourceToTarget : DirectionTargetToSource;
}

} // namespace

cSyncInterface::cSyncInterface()
    : Status(std::make_shared<cTransactionStatus>())
{}

cSyncInterface::~cSyncInterface() = default;

cInterface &cSyncInterface::front() const
{
    if (!Interface)
        throw noObject();
    return *Interface;
}

bool cSyncInterface::canceled() const
{
    return Task && Task->State == TaskCanceled;
}

auto cSyncInterface::guardRun(const cJobTask &task, qint32 sides)
{
    m_guard.begin(front(), task.Roots(), sides);
    return qScopeGuard([this] { m_guard.end(); });
}

QString cSyncInterface::refusal(const iPCPtr &plugin, const QString &path, qint32 side, bool folder)
{
    return plugin ? m_guard.refusal(*plugin, path, side, folder) : QString();
}

Outcome cSyncInterface::looked(iPC &plugin, const cpFile &listed, bool emptying)
{
    QString failure;
    const Outcome outcome = emptying ? m_folderLook.look(front(), plugin, listed, failure)
                                     : ListingCheck::look(front(), plugin, listed, failure);
    if (outcome == Outcome::Failed && Task)
        Task->RaiseError(failure, false);
    return outcome;
}

bool cSyncInterface::InitializeCopy(const std::shared_ptr<cJobTask> &task, qint32 sourceDirection)
{
    if (!task || !task->Selection)
        throw noObject();
    cInterface &engine = front();
    Task = task;
    Status = std::make_shared<cTransactionStatus>();
    Status->Initialize(&engine);
    m_moved = 0;
    if (engine.Project && engine.Project->SpeedLimitEnabled)
        Status->SpeedLimit = cTransactionStatus::speedLimitFromKBps(engine.Project->SpeedLimit);
    cSelection &selection = *task->Selection;
    selection.GetState((task->CopyOptions & CopyRecursive) != 0, false);
    const std::shared_ptr<CFolderState> &state =
        sourceDirection == 1 ? selection.SourceState : selection.TargetState;
    if (state) {
        Status->FullCount = state->FilesCount;
        Status->FullSize = double(state->FilesSize);
    }
    return true;
}

bool cSyncInterface::CopySelection(const std::shared_ptr<cJobTask> &task, qint32 sourceDirection,
                                   const cFolderPtr &targetFolder, qint32 targetDirection,
                                   iPCPtr targetPlugin)
{
    cInterface &engine = front();
    engine.LogMessage(engine.Localize(QStringLiteral("Starting copy process.")), LogEvents);
    const RunLeftOut leftOut(engine.LeftOut);
    InitializeCopy(task, sourceDirection);
    // A copy reads the side it copies from.
    const auto guarded = guardRun(*task, sourceDirection);
    task->State = TaskStarted;
    task->ErrorID = TaskErrorNone;
    Status->Start();
    m_keptRoots.clear();
    m_folderLook.forget();

    QString basePath;
    if (targetFolder) {
        basePath = targetFolder->AbsolutePath(targetDirection) + u'\\';
        targetPlugin = targetFolder->Plugin(targetDirection);
    } else {
        if (!targetPlugin)
            throw noObject();
        basePath = targetPlugin->Location() + u'\\';
    }
    emit OnCopySelectionStart();

    // The task's own lists; the walk keeps them even if a handler gives the task new ones.
    const std::shared_ptr<cFolder::FolderList> folders = task->Folders();
    const std::shared_ptr<cFolder::FileList> files = task->Files();
    // A folder copied into itself would copy its own copy again at every level, a root whose
    // locations have come to nest holds itself, and one whose mapped folder can't be opened hides
    // a folder of its own: refused before anything is written, the whole selection with it.
    bool refused = !task->RefusedRoots().isEmpty();
    if (folders)
        for (qsizetype i = 1; i <= folders->count(); ++i) {
            const cFolderPtr folder = folders->item(i);
            if ((folder->Exists & sourceDirection) &&
                copiesIntoItself(*folder, sourceDirection, *targetPlugin, basePath + folder->Name)) {
                task->RaiseError(
                    engine.Localize(QStringLiteral("Skipping folder copy: %1 would be copied into "
                                                   "itself (%2)"),
                                    {ShownPath::of(folder->AbsolutePath(sourceDirection)),
                                     ShownPath::of(basePath + folder->Name)}),
                    false);
                refused = true;
            }
        }
    bool result = !refused;
    if (folders && !refused)
        for (qsizetype i = 1; i <= folders->count() && copyGoesOn(); ++i) {
            const cFolderPtr folder = folders->item(i);
            if (folder->Exists & sourceDirection)
                result = CopyFolder(folder, sourceDirection, targetFolder, targetDirection, targetPlugin,
                                    basePath + folder->Name, nullptr, task->CopyOptions) &&
                         result;
        }
    if (files && !refused)
        for (qsizetype i = 1; i <= files->count() && copyGoesOn(); ++i) {
            const cFilePtr file = files->item(i);
            if (file->Exists() & sourceDirection)
                result = CopyFile(file, sourceDirection, nullptr, nullptr, targetFolder, targetDirection,
                                  targetPlugin, basePath + file->Name, nullptr, task->CopyOptions) &&
                         result;
        }
    m_folderLook.forget();

    logResult(leftOut.count());
    // A cancelled run keeps the figures it stood at; only a finished one is counted to its end.
    if (task->State != TaskCanceled) {
        task->State = TaskCompleted;
        Status->Update(Status->CompletedSize);
    }
    emit OnCopySelectionEnd();
    return result;
}

bool cSyncInterface::copiesIntoItself(const cFolder &folder, qint32 sourceDirection, iPC &targetPlugin,
                                      const QString &targetFolderPath)
{
    const QString sourcePath = folder.AbsolutePath(sourceDirection);
    const iPCPtr sourcePlugin = folder.Plugin(sourceDirection);
    if (sourcePath.isEmpty() || !sourcePlugin)
        return false;
    // Where the file systems can tell, whether the target's chain of folders holds the source.
    const cpFolderPtr source = sourcePlugin->GetFolder(sourcePath);
    if (source && !source->Deleted && source->Identity.known()) {
        const QList<ElementIdentity> chain = targetPlugin.FolderIdentities(targetFolderPath);
        if (!chain.isEmpty())
            return chain.contains(source->Identity);
    }
    // Elsewhere by the places the paths name (a server by its address, "." and ".." resolved).
    return Place::of(targetPlugin)
        .folder(targetPlugin, targetFolderPath)
        .within(Place::of(*sourcePlugin).folder(*sourcePlugin, sourcePath));
}

void cSyncInterface::logResult(qsizetype leftOut)
{
    cInterface &engine = front();
    const bool wasCanceled = Task->State == TaskCanceled;
    // An element left out is as much a part not done as one that failed.
    const bool errors = Task->ErrorID > 0 || leftOut > 0;
    QString message =
        engine.Localize(wasCanceled ? QStringLiteral("%1 canceled.") : QStringLiteral("%1 completed."),
                        {Task->DisplayName()});
    if (errors)
        message += u' ' + engine.Localize(QStringLiteral("Errors were encountered."));
    engine.LogMessage(message, errors || wasCanceled ? LogAlerts : LogEvents);
    LastResult = message;
    LastLeftOut = leftOut;
}

bool cSyncInterface::CopyFolder(const cFolderPtr &folder, qint32 sourceDirection,
                                const cFolderPtr &targetParentFolder, qint32 targetDirection,
                                iPCPtr targetPlugin, const QString &targetFolderPath,
                                cpFolderPtr *targetPFolder, qint32 options)
{
    bool result = true;
    try {
        // A link moved away goes by its own name before anything it shows is moved.
        if ((options & CopyMove) && (folder->Exists & sourceDirection)) {
            bool removed = false;
            if (!askFirst(folder, sourceDirection, QString(), removed))
                return false;
            if (removed)
                return true;
        }
        if (targetParentFolder)
            targetPlugin = targetParentFolder->Plugin(targetDirection);
        if (!targetPlugin)
            throw noObject();
        cpFolderPtr record = targetPlugin->GetFolder(targetFolderPath);
        if (record && record->Deleted) {
            if (const QString refused = refusal(targetPlugin, targetFolderPath, targetDirection, true);
                !refused.isEmpty())
                Error::fail(refused);
            record = targetPlugin->CreateFolder(targetFolderPath);
        }
        // A folder the location would not reach is left out with all it holds.
        const Outcome made = answered(record != nullptr, *targetPlugin, nullptr);
        if (made == Outcome::LocationGone)
            stopRoot(folder->Root);
        if (made == Outcome::LeftOut || made == Outcome::LocationGone)
            return false;
        if (made == Outcome::Failed || record->Deleted)
            Error::fail(front().Localize(QStringLiteral("Failed to create folder '%1'"),
                                         {ShownPath::of(targetFolderPath)}));
        if (targetPFolder)
            *targetPFolder = record;
        cFolderPtr targetNode;
        if (targetParentFolder)
            targetNode = targetParentFolder->UpdateFolder(*record, targetDirection, BoolFalse, true, false);

        const bool filesListed = folder->CountFiles() != -1;
        if (filesListed) {
            // A moved folder is emptied to be removed.
            const QScopedValueRollback<const cFolder *> emptied(m_movedFolder,
                                                                (options & CopyMove) ? folder.get() : nullptr);
            const cFolder::FileList files = folder->Files();
            for (qsizetype i = 1; i <= files.count() && copyGoesOn(); ++i) {
                const cFilePtr &file = files.item(i);
                if (file->Exists() & sourceDirection)
                    result =
                        CopyFile(file, sourceDirection, nullptr, nullptr, targetNode, targetDirection,
                                 targetPlugin, targetFolderPath + u'\\' + file->Name, nullptr, options) &&
                        result;
            }
        }
        if (!(options & CopyRecursive) || !copyGoesOn())
            return result;
        const bool foldersListed = folder->CountFolders() != -1;
        if (foldersListed) {
            const cFolder::FolderList subfolders = folder->Folders();
            for (qsizetype i = 1; i <= subfolders.count() && copyGoesOn(); ++i) {
                const cFolderPtr &subfolder = subfolders.item(i);
                if (subfolder->Exists & sourceDirection)
                    result = CopyFolder(subfolder, sourceDirection, targetNode, targetDirection, targetPlugin,
                                        targetFolderPath + u'\\' + subfolder->Name, nullptr, options) &&
                             result;
            }
        }
        // A moved folder goes only when everything listed in it went, and only when it is empty
        // then: whatever was never listed, arrived meanwhile or stayed behind keeps its folder.
        if ((options & CopyMove) && result && filesListed && foldersListed && copyGoesOn()) {
            const cpFolderPtr source = folder->PluginFolder(sourceDirection);
            const iPCPtr plugin = folder->Plugin(sourceDirection);
            if (const QString refused = refusal(plugin, source->Path, sourceDirection, true); !refused.isEmpty())
                Error::fail(refused);
            if (plugin->DeleteFolder(*source, DeleteOnlyEmpty))
                folder->MergeFolder(*source, sourceDirection, true);
        }
    } catch (const std::exception &failure) {
        if (Task)
            Task->RaiseError(QStringLiteral("CopyFolder: ") + Error::describe(failure), false);
        return false;
    }
    return result;
}

cpFilePtr cSyncInterface::treeTarget(const cpFile &source, const cFolderPtr &targetParentFolder,
                                     qint32 targetDirection, cFilePtr &targetNode)
{
    cFolder &folder = *targetParentFolder;
    cpFilePtr record;
    bool treeKnows = false;
    if (folder.Root && folder.Root->RootType() == RootDisplay) {
        targetNode = folder.File(source.Name);
        // A list that could not be read says nothing about the file.
        treeKnows = folder.CountFiles() != -1 && !folder.Ignored();
        if (targetNode)
            record = targetNode->PluginFile(targetDirection);
    }
    const iPCPtr plugin = folder.Plugin(targetDirection);
    if (!plugin)
        throw noObject();
    const QString path = folder.AbsolutePath(targetDirection, source.Name);
    if (!record && treeKnows) {
        record = std::make_shared<cpFile>();
        record->Build(path, source.Name, 0, DateTime(), 0, true);
    } else if (!record) {
        // Ask the location itself, so an existing file is never replaced unasked.
        record = plugin->GetFileNow(path);
        if (!record)
            failAs(*plugin);
    }
    if (!(folder.Exists & targetDirection) && folder.ParentFolder)
        folder.ParentFolder->CreateFolder(folder.Name, targetDirection);
    return record;
}

bool cSyncInterface::CopyFile(const cFilePtr &sourceFile, qint32 sourceDirection, iPCPtr sourcePlugin,
                              cpFilePtr sourcePFile, const cFolderPtr &targetParentFolder,
                              qint32 targetDirection, iPCPtr targetPlugin, const QString &targetFilePath,
                              cpFilePtr targetPFile, qint32 options, const CopyFinished &finished)
{
    const Outcome copied = copyFile(sourceFile, sourceDirection, std::move(sourcePlugin), std::move(sourcePFile),
                                    targetParentFolder, targetDirection, std::move(targetPlugin), targetFilePath,
                                    std::move(targetPFile), options, finished ? &finished : nullptr);
    if (copied == Outcome::Later) {
        takeFinishedCopies(false);
        return true;
    }
    if (copied == Outcome::LocationGone)
        stopRoot(sourceFile ? sourceFile->Root() : targetParentFolder ? targetParentFolder->Root : nullptr);
    if (finished)
        finished(copied);
    return copied == Outcome::Done;
}

struct cSyncInterface::FileCopy
{
    iPCPtr sourcePlugin;
    // As opening the source found it, the time of the content read among it.
    cpFilePtr source;
    // The source's time as listed, and whether it was listed to the minute.
    DateTime listed;
    bool listedToMinute = false;
    qint32 sourceDirection = 0;
    iPCPtr targetPlugin;
    cpFilePtr target;
    qint32 targetDirection = 0;
    // The tree folder the copy goes into, and the target's node there, where the tree has one.
    cFolderPtr targetFolder;
    cFilePtr targetNode;
    cFileStream read;
    cFileStream write;
};

Outcome cSyncInterface::copyFile(const cFilePtr &sourceFile, qint32 sourceDirection, iPCPtr sourcePlugin,
                                 cpFilePtr sourcePFile, const cFolderPtr &targetParentFolder, qint32 targetDirection,
                                 iPCPtr targetPlugin, const QString &targetFilePath, cpFilePtr targetPFile,
                                 qint32 options, const CopyFinished *finished)
{
    FileCopy copy;
    // Whatever becomes of the copy, what it read counts.
    const auto moved = qScopeGuard([this, &copy] { m_moved += double(copy.read.Position); });
    try {
        if (!sourcePFile) {
            sourcePFile = sourceFile->PluginFile(sourceDirection);
            sourcePlugin = sourceFile->Plugin(sourceDirection);
        }
        copy.sourcePlugin = std::move(sourcePlugin);
        copy.source = std::move(sourcePFile);
        copy.listed = copy.source->DateModified;
        copy.listedToMinute = copy.source->TimeToMinute;
        copy.sourceDirection = sourceDirection;
        copy.targetPlugin = std::move(targetPlugin);
        copy.targetDirection = targetDirection;
        copy.targetFolder = targetParentFolder;
        findTarget(copy, targetFilePath, std::move(targetPFile));
        refuseCopy(copy, sourceFile.get(), options);
        if (const Outcome asked = mayOverwrite(copy); asked != Outcome::Done)
            return asked;
        const qint32 blockSize = Status->blockSize(copy.sourcePlugin->Properties().BufferSize,
                                                   copy.targetPlugin->Properties().BufferSize);
        // A move deletes its source once the copy is in place, so it never leaves its end to later.
        if (const Outcome opened = openStreams(copy, blockSize, finished && !(options & CopyMove));
            opened != Outcome::Done)
            return opened;
        if (const Outcome transferred = transfer(copy, blockSize); transferred != Outcome::Done)
            return transferred;
        // Rewritten since its listing, or its time to the second known by now, the source is what
        // the copy holds, and the tree says so.
        if (sourceFile &&
            (copy.source->DateModified != copy.listed || copy.source->TimeToMinute != copy.listedToMinute))
            sourceFile->MergeFile(*copy.source, sourceDirection, true);
        if (const Outcome placed = putInPlace(copy, finished); placed != Outcome::Done)
            return placed;
        copied(copy.targetFolder, targetDirection, *copy.write.File, copy.read.File->Size);
        return options & CopyMove ? removeMoved(copy, sourceFile) : Outcome::Done;
    } catch (const std::exception &failure) {
        // Nothing half-written is put in place.
        if (copy.write.Status & FileStreamOpen)
            copy.write.Status |= FileStreamCanceled;
        copy.read.CloseStream();
        copy.write.CloseStream();
        if (const auto *error = dynamic_cast<const Error *>(&failure); error && error->number() == Error::LocationGone)
            return Outcome::LocationGone;
        if (Task)
            Task->RaiseError(Error::describe(failure), false);
        return Outcome::Failed;
    }
}

void cSyncInterface::findTarget(FileCopy &copy, const QString &targetFilePath, cpFilePtr targetPFile)
{
    if (!targetPFile) {
        if (copy.targetFolder) {
            targetPFile = treeTarget(*copy.source, copy.targetFolder, copy.targetDirection, copy.targetNode);
            copy.targetPlugin = copy.targetFolder->Plugin(copy.targetDirection);
        } else {
            if (!copy.targetPlugin)
                throw noObject();
            // Outside the tree nothing was listed: the location is asked now, never its cache.
            targetPFile = copy.targetPlugin->GetFileNow(targetFilePath);
            if (!targetPFile)
                failAs(*copy.targetPlugin);
        }
    }
    copy.target = std::move(targetPFile);
    if (!copy.sourcePlugin || !copy.targetPlugin)
        throw noObject();
}

void cSyncInterface::refuseCopy(const FileCopy &copy, const cFile *sourceFile, qint32 options)
{
    cInterface &engine = front();
    const cpFile &source = *copy.source;
    // A node that left the tree has no place on its location any more.
    if (source.Path.isEmpty() || copy.target->Path.isEmpty())
        Error::fail(engine.Localize(QStringLiteral("Skipping file copy: %1 is no longer part of the tree"),
                                    {sourceFile ? sourceFile->DisplayPath() : source.Name}));
    if (samePath(copy.target->Path, source.Path))
        Error::fail(engine.Localize(QStringLiteral("Skipping file copy: source and target are identical: %1"),
                                    {ShownPath::of(source.Path)}));
    // Neither the write nor a move's delete may reach into what the run reads.
    for (const QString &refused :
         {refusal(copy.targetPlugin, copy.target->Path, copy.targetDirection, false),
          options & CopyMove ? refusal(copy.sourcePlugin, source.Path, copy.sourceDirection, false) : QString()})
        if (!refused.isEmpty())
            Error::fail(refused);
    // On a target that ignores case one of two names that differ only in case would replace the
    // other: neither is written or removed until the user gives it a direction by hand.
    const cFile *targetNode = copy.targetNode.get();
    if ((targetNode && targetNode->CaseTwin() &&
         targetNode->CopyDirection() != directionWriting(copy.targetDirection)) ||
        ((options & CopyMove) && sourceFile && sourceFile->CaseTwin() &&
         sourceFile->CopyDirection() != directionFrom(copy.sourceDirection)))
        Error::fail(engine.Localize(QStringLiteral("Skipping file copy: %1 and another name differ only in case; "
                                                   "give it a copy direction to copy it"),
                                    {ShownPath::of(source.Path)}));
}

Outcome cSyncInterface::mayOverwrite(FileCopy &copy)
{
    if (copy.target->Deleted)
        return Outcome::Done;
    bool cancel = false;
    bool skip = false;
    emit OnBeforeOverwrite(copy.source.get(), copy.target.get(), &cancel, &skip);
    if (skip)
        return Outcome::Failed;
    if (cancel)
        Task->State = TaskCanceled;
    if (cancel || canceled())
        return Outcome::Failed;
    // A file the tree listed on the target is overwritten only while it is as listed: looked at
    // once the user has answered, just before it is opened.
    return copy.targetNode ? looked(*copy.targetPlugin, *copy.target) : Outcome::Done;
}

Outcome cSyncInterface::openStreams(FileCopy &copy, qint32 blockSize, bool mayFinishLater)
{
    cInterface &engine = front();
    const QString failure = engine.Localize(QStringLiteral("Error opening file stream."));
    // A stream the location left out (it would not reach the file) was logged and counted there.
    const bool read = copy.read.OpenStream(copy.source, copy.sourcePlugin.get(), blockSize, FileStreamRead);
    if (!read) {
        // A source deleted or changed since the listing is left out, as a target changed since is:
        // looked at only once its open failed.
        QString unlooked;
        if (!copy.read.LeftOut && !copy.read.LocationGone)
            if (const Outcome asListed = ListingCheck::look(engine, *copy.sourcePlugin, *copy.source, unlooked);
                asListed == Outcome::LeftOut || asListed == Outcome::LocationGone)
                return asListed;
        return answered(false, copy.read, Task.get(), failure);
    }
    copy.target->Size = copy.read.File->Size;
    copy.write.MayFinishLater = mayFinishLater;
    if (!copy.write.OpenStream(copy.target, copy.targetPlugin.get(), blockSize, FileStreamWrite)) {
        copy.read.CloseStream();
        return answered(false, copy.write, Task.get(), failure);
    }
    // The file system decides whether the target is the source reached another way (a link, "..",
    // a second root over the same folder, a bind mount): writing it would destroy the only copy,
    // and a move would then delete it. Nothing is written yet.
    if (copy.read.File->Identity.known() && copy.read.File->Identity == copy.write.File->Identity)
        Error::fail(engine.Localize(QStringLiteral("Skipping file copy: source and target are identical: %1"),
                                    {ShownPath::of(copy.source->Path)}));
    return Outcome::Done;
}

Outcome cSyncInterface::transfer(FileCopy &copy, qint32 blockSize)
{
    cInterface &engine = front();
    cFileStream &readStream = copy.read;
    cFileStream &writeStream = copy.write;
    QByteArray buffer(blockSize, Qt::Uninitialized);
    bool stopped = false;
    // The read stream closes itself after its last block.
    while (readStream.Status == FileStreamOpen && writeStream.Status == FileStreamOpen) {
        const double done = m_moved + double(readStream.Position);
        if (Status->SpeedLimit > 0)
            Status->CheckSpeedLimit(done);
        if (engine.GetTicks() > LastUpdateTime + UpdateInterval) {
            Status->Update(done);
            emit OnCopyFile(&readStream, &writeStream);
            LastUpdateTime = engine.GetTicks();
        }
        qint32 size = blockSize;
        if (!readStream.ReadData(buffer, size)) {
            if (readStream.SourceChanged)
                break;
            Error::fail(QStringLiteral("Error reading from stream\r\n") + readStream.LastErrorMessage);
        }
        if (!writeStream.WriteData(buffer, size))
            Error::fail(QStringLiteral("Error writing to stream\r\n") + writeStream.LastErrorMessage);
        if (canceled()) {
            stopped = true;
            break;
        }
    }
    if (!stopped && !(readStream.Status & FileStreamError))
        return Outcome::Done;
    // The target plug-in discards the partial copy; the old target stays as it was.
    writeStream.Status |= FileStreamCanceled;
    writeStream.CloseStream();
    if (stopped)
        return Outcome::Failed;
    if (!readStream.SourceChanged)
        Error::fail(QStringLiteral("Error reading from stream\r\n") + readStream.LastErrorMessage);
    // Neither failed nor done: the file is left for a later run to copy whole. A copy written in
    // the old one's place took that with it, as the location's own line says.
    const QString words =
        copy.target->Deleted
            ? QStringLiteral("Left out, the file changed while it was copied; its copy was discarded, and no copy "
                             "was made: %1")
        : writeStream.InPlace
            ? QStringLiteral("Left out, the file changed while it was copied; its copy was discarded: %1")
            : QStringLiteral("Left out, the file changed while it was copied; its copy was discarded and the old "
                             "one kept: %1");
    engine.LogMessage(engine.Localize(words, {ShownPath::of(copy.source->Path)}), LogErrors);
    engine.LeftOut.insert(copy.source->Path);
    return Outcome::LeftOut;
}

Outcome cSyncInterface::putInPlace(FileCopy &copy, const CopyFinished *finished)
{
    cInterface &engine = front();
    const cpFile &source = *copy.source;
    cFileStream &writeStream = copy.write;
    cpFile &written = *writeStream.File;
    written.DateModified = source.DateModified;
    written.Mode = source.Mode;
    // A link in the source's place is no attribute of the copy.
    written.Attributes = engine.Project && engine.Project->CopyFileAttributes
                             ? source.Attributes & ~FileSystemEx::AttributeReparsePoint
                             : 0;
    // The copy is done only once the target plug-in has put it in place.
    if (writeStream.Status & FileStreamOpen)
        writeStream.CloseStream();
    if (writeStream.Status != 0)
        return answered(false, writeStream, Task.get(), engine.Localize(QStringLiteral("Error closing file stream.")));
    if (!writeStream.FinishesLater)
        return Outcome::Done;
    if (std::find(m_finishing.begin(), m_finishing.end(), copy.targetPlugin) == m_finishing.end())
        m_finishing.push_back(copy.targetPlugin);
    m_pending.push_back({copy.targetPlugin, writeStream.File, copy.targetFolder, copy.targetDirection,
                         copy.read.File->Size, *finished});
    return Outcome::Later;
}

void cSyncInterface::copied(const cFolderPtr &targetFolder, qint32 targetDirection, cpFile &written,
                            qint64 size)
{
    if (targetFolder && targetFolder->CountFiles() != -1)
        targetFolder->UpdateFile(written, targetDirection, BoolFalse, true);
    Status->CompletedSize += double(size);
    Status->CompletedCount += 1;
}

Outcome cSyncInterface::removeMoved(FileCopy &copy, const cFilePtr &sourceFile)
{
    iPC &plugin = *copy.sourcePlugin;
    cpFile &source = *copy.source;
    // The source goes only while it is what the copy read and what the listing saw: its size
    // then, its listed time. One changed since it was listed stays, beside its copy.
    cpFile asListed = source;
    asListed.DateModified = copy.listed;
    asListed.TimeToMinute = copy.listedToMinute;
    const bool emptying = sourceFile && m_movedFolder && sourceFile->ParentFolder == m_movedFolder;
    if (const Outcome looks = looked(plugin, asListed, emptying); looks != Outcome::Done)
        return looks;
    const bool deleted = plugin.DeleteFile(source, DeleteDefault);
    if (sourceFile)
        sourceFile->MergeFile(source, copy.sourceDirection, true);
    // The copy is in place either way; only a failure is the task's.
    return answered(deleted, plugin, Task.get()) == Outcome::LeftOut ? Outcome::LeftOut : Outcome::Done;
}

void cSyncInterface::takeFinishedCopies(bool wait)
{
    for (const iPCPtr &plugin : std::vector<iPCPtr>(m_finishing)) {
        bool failed = false;
        bool gone = false;
        const QList<FinishedWrite> writes = plugin->FinishedWrites(wait);
        // A location that has nothing under way any more hands every write back; one it lost
        // counts as failed rather than as done.
        if (wait && writes.isEmpty())
            for (PendingCopy &lost : m_pending)
                if (lost.plugin == plugin) {
                    failed = true;
                    Task->RaiseError(front().Localize(QStringLiteral("Error closing file stream.")) +
                                         QStringLiteral("\r\n") + lost.record->Path,
                                     false);
                    lost.plugin = nullptr;
                    lost.finished(Outcome::Failed);
                }
        std::erase_if(m_pending, [](const PendingCopy &pending) { return !pending.plugin; });
        for (const FinishedWrite &write : writes) {
            const auto found = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingCopy &pending) {
                return pending.plugin == plugin && pending.record == write.File;
            });
            if (found == m_pending.end())
                continue;
            const PendingCopy pending = std::move(*found);
            m_pending.erase(found);
            if (write.Dropped) {
                pending.finished(Outcome::Dropped);
            } else if (write.LocationGone) {
                // Nothing more is written there: the writes waiting are dropped.
                gone = true;
                pending.finished(Outcome::LocationGone);
            } else if (write.LeftOut) {
                // Logged and counted by the location; the other writes go on.
                pending.finished(Outcome::LeftOut);
            } else if (!write.Failure.isEmpty() || !write.Written) {
                // The failure names the file, and the task's error mode says whether the run goes on.
                failed = true;
                Task->RaiseError(front().Localize(QStringLiteral("Error closing file stream.")) +
                                     QStringLiteral("\r\n") + write.Failure,
                                 false);
                pending.finished(Outcome::Failed);
            } else {
                copied(pending.targetFolder, pending.targetDirection, *write.Written, pending.size);
                pending.finished(Outcome::Done);
            }
        }
        if (failed || gone)
            plugin->ContinueWrites(!gone && !canceled());
    }
    std::erase_if(m_finishing, [this](const iPCPtr &plugin) {
        return std::none_of(m_pending.begin(), m_pending.end(),
                            [&plugin](const PendingCopy &pending) { return pending.plugin == plugin; });
    });
}

void cSyncInterface::finishCopies()
{
    // Writes handed over before the run stopped are of files it reached before the stop: they are
    // finished, as they were when every file was written in turn, so that what a stopped run leaves
    // does not hang on the workers' timing. Only a failed write's error mode drops those after it.
    while (!m_pending.empty()) {
        takeFinishedCopies(true);
        front().PumpEvents();
    }
}

// ---- Synchronisation ------------------------------------------------------------------------

bool cSyncInterface::InitializeSync(const std::shared_ptr<cJobTask> &task)
{
    if (!task)
        throw noObject();
    cInterface &engine = front();
    Status = std::make_shared<cTransactionStatus>();
    Status->Initialize(&engine);
    m_moved = 0;
    // The task's own limit first (the sync dialog stores it there, "no limit" too), else the
    // project's, as the copy and the compare take it.
    const qint32 limit =
        task->hasOwnSpeedLimit()
            ? task->SpeedLimit
            : (engine.Project && engine.Project->SpeedLimitEnabled ? engine.Project->SpeedLimit : 0);
    Status->SpeedLimit = cTransactionStatus::speedLimitFromKBps(limit);
    Task = task;
    m_preparedFor = nullptr;
    m_unprepared = nullptr;
    // Decided before a destination is connected, which may make its folder: a refused run makes
    // nothing.
    LastRefusal = SyncPlan::of(*task)->refusal();
    if (!LastRefusal.isEmpty())
        return false;
    for (const std::shared_ptr<cRoot> &root : task->Roots()) {
        if (!task->Synchronizes(*root))
            continue;
        const cRootSynchronizerPtr source = root->SourceSynchonizer;
        const cRootSynchronizerPtr target = root->TargetSynchronizer;
        bool prepared = false;
        try {
            prepared = source && target && source->PrepareForSync(target->SyncOverwriteEnabled) &&
                       target->PrepareForSync(source->SyncOverwriteEnabled);
        } catch (const std::exception &) {
        }
        if (!prepared) {
            m_unprepared = task.get();
            return false;
        }
        Status->FullCount += source->FullFilesCount + target->FullFilesCount;
        Status->FullSize += double(source->FullFilesSize + target->FullFilesSize);
    }
    m_preparedFor = task.get();
    return true;
}

bool cSyncInterface::SyncSelection(const std::shared_ptr<cJobTask> &task)
{
    if (!task || !task->Selection)
        throw noObject();
    cInterface &engine = front();
    const QString summary = engine.GetSelectionSummary(task->Files().get(), task->Folders().get());
    engine.LogMessage(engine.Localize(QStringLiteral("Starting sync for %1."), {summary}), LogEvents);
    const RunLeftOut leftOut(engine.LeftOut);
    // A job's task runs without the settings dialog; each one prepares its own run, also when an
    // earlier task left its totals behind. A run its plan refuses is refused below, as any other.
    const bool unprepared = std::exchange(m_unprepared, nullptr) == task.get();
    if ((task->Behaviour() & TaskJobMode) && (m_preparedFor != task.get() || Status->FullCount == 0) &&
        (unprepared || !InitializeSync(task)) && LastRefusal.isEmpty()) {
        task->RaiseError(engine.Localize(QStringLiteral("Sync initialisation failed for %1."), {summary}),
                         true);
        return false;
    }
    Task = task;
    Status->Start();
    task->State = TaskStarted;
    task->ErrorID = TaskErrorNone;
    m_keptRoots.clear();
    m_folderLook.forget();
    const QSet<const cRoot *> refused = task->RefusedRoots();
    // Decided before anything changes: a job's run once, at its first sync.
    m_plan = SyncPlan::of(*task);
    if (!canceled() && !m_plan->refusal().isEmpty())
        task->Refuse(m_plan->refusal());
    m_plan->guard(m_guard, *task);
    // The run's next compares list anew what this sync changed.
    const std::shared_ptr<RunChanges> runChanges = task->Job ? task->Job->Changes : nullptr;
    if (runChanges)
        m_guard.noteChangedFolders();
    const auto guarded = qScopeGuard([this, runChanges] {
        if (runChanges)
            runChanges->changed(m_guard.changedFolders());
        m_guard.end();
        m_plan.reset();
        m_folderLook.forget();
    });
    for (const std::shared_ptr<cRoot> &root : task->Selection->Roots())
        if (task->Synchronizes(*root) &&
            (refused.contains(root.get()) || !reachable(*root) || !confirmEmptySide(*root)))
            m_keptRoots.emplace_back(root.get(), 0);
    emit OnSyncStart();

    const bool tagFiles = engine.TagFiles;
    engine.TagFiles = false;
    m_failedCopies = false;
    m_unlisted = 0;
    bool result = m_keptRoots.empty();
    const std::shared_ptr<cFolder::FolderList> folders = task->Folders();
    const std::shared_ptr<cFolder::FileList> files = task->Files();
    if (folders)
        for (qsizetype i = 1; i <= folders->count() && !canceled(); ++i) {
            const cFolderPtr folder = folders->item(i);
            if (folder->Root && task->Synchronizes(*folder->Root))
                result = syncFolder(folder) && result;
        }
    if (files && !canceled())
        result = syncFiles(*files, task->Selection->IsMultiselect()) && result;
    finishCopies();
    result = result && !m_failedCopies;
    for (const auto &[root, undone] : m_keptRoots)
        if (undone > 0)
            engine.LogMessage(engine.Localize(QStringLiteral("Root '%1' left %2 files undone that the sync was to "
                                                             "copy or delete."),
                                              {root->DisplayName(), undone}),
                              LogErrors);
    if (m_unlisted > 0)
        engine.LogMessage(engine.Localize(QStringLiteral("%1 folders were never listed: nothing in them was "
                                                         "synchronized."),
                                          {m_unlisted}),
                          LogErrors);
    // A cancelled run keeps the figures it stood at.
    if (!canceled())
        Status->Update(Status->CompletedSize);
    engine.TagFiles = tagFiles;

    if (task->State != TaskCanceled)
        task->State = TaskCompleted;
    emit OnSyncEnd();
    if (task->State == TaskCompleted)
        RecordCompletion(*task);
    logResult(leftOut.count());
    m_preparedFor = nullptr;
    m_keptRoots.clear();
    return result;
}

void cSyncInterface::RecordCompletion(const cJobTask &task)
{
    if (!task.Selection)
        return;
    const bool wholeRoots = task.Selection->IsRootSelection();
    const DateTime now = DateTime::currentDateTime();
    for (const std::shared_ptr<cRoot> &root : task.Selection->Roots())
        if (task.Synchronizes(*root))
            (wholeRoots ? root->LastCompleteSync : root->LastPartialSync) = now;
}

bool cSyncInterface::LeavesRootAlone(const cJobTask &task)
{
    if (!(task.Behaviour() & TaskJobMode))
        return false;
    for (const std::shared_ptr<cRoot> &root : task.Roots()) {
        const cFolder *folder = root->RootFolder.get();
        if (folder && task.Synchronizes(*root) && !folder->Ignored() &&
            (folder->CountFiles() == -1 || folder->CountFolders() == -1 || !root->GoneLocation(false).isEmpty()))
            return true;
    }
    return false;
}

bool cSyncInterface::keeps(const cRoot *root) const
{
    return std::any_of(m_keptRoots.begin(), m_keptRoots.end(),
                       [root](const auto &kept) { return kept.first == root; });
}

bool cSyncInterface::copyGoesOn() const
{
    return !canceled() && m_keptRoots.empty();
}

void cSyncInterface::stopRoot(cRoot *root)
{
    if (keeps(root))
        return;
    m_keptRoots.emplace_back(root, 0);
    cInterface &engine = front();
    QString why = root ? root->GoneLocation(true) : QString();
    if (why.isEmpty())
        why = engine.Localize(QStringLiteral("a location of it is no longer where it was connected"));
    Task->RaiseError(engine.Localize(QStringLiteral("Root '%1' was stopped, nothing more of it is changed: %2"),
                                     {root ? root->DisplayName() : QString(), why}),
                     true);
}

bool cSyncInterface::reachable(cRoot &root)
{
    for (const iPCPtr &side : {root.SourcePlugin, root.TargetPlugin})
        if (!side || !side->Connected()) {
            cInterface &engine = front();
            Task->RaiseError(engine.Localize(QStringLiteral("Root '%1' was not synchronized: the location %2 "
                                                            "could not be reached."),
                                             {root.DisplayName(), side ? side->Location() : QString()}),
                             false);
            return false;
        }
    return true;
}

bool cSyncInterface::confirmEmptySide(cRoot &root)
{
    const cFolderPtr folder = root.RootFolder;
    if (!folder || folder->CountFiles() == -1 || folder->CountFolders() == -1)
        return true;
    for (const qint32 empty : {1, 2}) {
        const qint32 full = empty == 1 ? 2 : 1;
        const cRootSynchronizerPtr &deleting = full == 2 ? root.TargetSynchronizer : root.SourceSynchonizer;
        if (!deleting || !(deleting->DeleteOrphans || deleting->DeleteOrphanFolders) ||
            elementsOn(*folder, empty, false) > 0)
            continue;
        const qint64 count = elementsOn(*folder, full, true);
        if (count == 0)
            continue;
        cInterface &engine = front();
        const QVariantList values{root.DisplayName(), count};
        const QString question = engine.Localize(
            empty == 1
                ? QStringLiteral("The source of root '%1' is empty, while its target holds %2 files and "
                                 "folders that the sync would delete.%b%bIs the source meant to be empty "
                                 "(its disk may not be mounted)? Do you want to synchronize anyway?")
                : QStringLiteral("The target of root '%1' is empty, while its source holds %2 files and "
                                 "folders that the sync would delete.%b%bIs the target meant to be empty "
                                 "(its disk may not be mounted)? Do you want to synchronize anyway?"),
            values);
        // Yes is the first of Yes and No.
        if (engine.UI && engine.UI->MessageBox(question, MessageBoxYes | MessageBoxNo | MessageBoxAlert,
                                               engine.Localize(QStringLiteral("Empty side"))) == 0)
            continue;
        Task->RaiseError(
            engine.Localize(empty == 1 ? QStringLiteral("Root '%1' was not synchronized: its source is empty "
                                                        "and the sync would delete %2 files and folders "
                                                        "from its target.")
                                       : QStringLiteral("Root '%1' was not synchronized: its target is empty "
                                                        "and the sync would delete %2 files and folders "
                                                        "from its source."),
                            values),
            false);
        return false;
    }
    return true;
}

bool cSyncInterface::syncFolder(const cFolderPtr &folder)
{
    // A root kept from the run, or stopped on the way, is walked all the same, to count what it
    // leaves undone.
    if (folder->Ignored())
        return false;
    if (folder->CountFolders() == -1 || folder->CountFiles() == -1) {
        ++m_unlisted;
        front().LeftOut.insert(folder->Path());
    }
    if (!keeps(folder->Root)) {
        bool removed = false;
        if (!askOrphanFolder(folder, removed))
            return false;
        if (removed)
            return true;
    }
    bool result = true;
    if (folder->CountFolders() >= 1) {
        const cFolder::FolderList subfolders = folder->Folders();
        for (qsizetype i = 1; i <= subfolders.count(); ++i) {
            result = syncFolder(subfolders.item(i)) && result;
            if (canceled())
                return false;
        }
    }
    if (folder->CountFiles() > 0) {
        result = syncFiles(folder->Files(), false) && result;
        if (canceled())
            return false;
    }
    if (keeps(folder->Root))
        return false;
    deleteOrphanFolder(folder, 2);
    if (!canceled())
        deleteOrphanFolder(folder, 1);
    return result;
}

cRootSynchronizer *cSyncInterface::orphanOf(const cFolder &folder, qint32 side) const
{
    // Exists reads 1 or 2 only for a folder on that side alone. A twin of a name on the other side
    // waits for the user.
    const cRoot *root = folder.Root;
    if (!root)
        return nullptr;
    const cRootSynchronizerPtr &synchronizer = side == 2 ? root->TargetSynchronizer : root->SourceSynchonizer;
    if (!synchronizer || !synchronizer->DeleteOrphanFolders || folder.Exists != side || folder.CaseTwin())
        return nullptr;
    // What a listing left out in it was told already, and keeps it: nothing is removed through it.
    return folder.HoldsLeftOut() ? nullptr : synchronizer.get();
}

QString cSyncInterface::orphanFailure(const QString &path, qint32 side)
{
    return front().Localize(side == 2 ? QStringLiteral("Error while deleting orphan folder from target. %b%b%1")
                                      : QStringLiteral("Error while deleting orphan folder from source. %b%b%1"),
                            {ShownPath::of(path)});
}

bool cSyncInterface::askOrphanFolder(const cFolderPtr &folder, bool &removed)
{
    removed = false;
    const qint32 side = folder->Exists;
    cRootSynchronizer *synchronizer = side == 1 || side == 2 ? orphanOf(*folder, side) : nullptr;
    // Whatever keeps it from being deleted is told when the sync reaches its end.
    if (!synchronizer || folder->CountFiles() == -1 || folder->CountFolders() == -1)
        return true;
    if (!askFirst(folder, side, orphanFailure(folder->AbsolutePath(side), side), removed))
        return false;
    if (removed)
        synchronizer->DeletedFoldersCount += 1;
    return true;
}

bool cSyncInterface::askFirst(const cFolderPtr &folder, qint32 side, const QString &context, bool &removed)
{
    removed = false;
    const iPCPtr plugin = folder->Plugin(side);
    if (!plugin)
        return true;
    const cpFolderPtr record = folder->PluginFolder(side);
    // What the guard refuses there is told where it would be deleted.
    if (!refusal(plugin, record->Path, side, true).isEmpty())
        return true;
    const Outcome asked = answered(plugin->RemoveIfLink(*record), *plugin, Task.get(), context);
    if (asked == Outcome::LocationGone)
        stopRoot(folder->Root);
    if (asked != Outcome::Done)
        return false;
    removed = record->Deleted;
    if (removed)
        folder->MergeFolder(*record, side, true);
    return true;
}

void cSyncInterface::deleteOrphanFolder(const cFolderPtr &folder, qint32 side)
{
    cRootSynchronizer *synchronizer = orphanOf(*folder, side);
    if (!synchronizer)
        return;
    cRoot *root = folder->Root;
    const cpFolderPtr record = folder->PluginFolder(side);
    const QString message = orphanFailure(record->Path, side);
    // Removed only once both its lists were read and handled, and only when nothing is left in it:
    // whatever is ignored, untagged or was never listed keeps its folder.
    const iPCPtr plugin = folder->Plugin(side);
    if (folder->CountFiles() == -1 || folder->CountFolders() == -1 || !plugin) {
        Task->RaiseError(message, false);
        return;
    }
    if (const QString refused = refusal(plugin, record->Path, side, true); !refused.isEmpty()) {
        Task->RaiseError(message + QStringLiteral("\r\n") + refused, false);
        return;
    }
    if (const Outcome deleted = answered(plugin->DeleteFolder(*record, DeleteOnlyEmpty), *plugin, Task.get(), message);
        deleted != Outcome::Done) {
        if (deleted == Outcome::LocationGone)
            stopRoot(root);
        return;
    }
    if (record->Deleted) {
        folder->MergeFolder(*record, side, true);
        synchronizer->DeletedFoldersCount += 1;
    }
}

bool cSyncInterface::syncFiles(const cFolder::FileList &files, bool multiselect)
{
    bool result = true;
    FolderFlags shared;
    for (qsizetype i = 1; i <= files.count(); ++i) {
        const cFilePtr &file = files.item(i);
        const cRoot *root = file->Root();
        if (file->Tagged() && !file->Ignored() && root && Task->Synchronizes(*root)) {
            FolderFlags own;
            if (!keeps(root))
                result = syncFile(file, multiselect ? own : shared) && result;
            else if (changes(*file))
                leaveUndone(*file);
        }
        if (canceled())
            break;
    }
    return result;
}

bool cSyncInterface::syncFile(const cFilePtr &file, FolderFlags &flags)
{
    cInterface &engine = front();
    // Whether the file's sync goes on after a step: only a step done lets it; a failed one ends it
    // false, one left out true, one whose location is gone false (the root's run stops).
    const auto goesOn = [](Outcome outcome, bool &result) {
        result = outcome != Outcome::Failed && outcome != Outcome::LocationGone;
        return outcome == Outcome::Done;
    };
    bool result = true;
    try {
        cRoot *root = file->Root();
        if (!root || !root->SourceSynchonizer || !root->TargetSynchronizer || !file->ParentFolder)
            throw noObject();
        cRootSynchronizer &S = *root->SourceSynchonizer;
        cRootSynchronizer &T = *root->TargetSynchronizer;
        const cFolderPtr parent = file->ParentFolder->shared_from_this();

        // Backups of every copy about to be overwritten or deleted.
        qint32 exists = file->Exists();
        const qint32 direction = file->CopyDirection();
        for (const qint32 side : {1, 2}) {
            cRootSynchronizer &own = side == 1 ? S : T;
            const cRootSynchronizer &other = side == 1 ? T : S;
            const qint32 overwritingDirection = side == 1 ? DirectionTargetToSource : DirectionSourceToTarget;
            if (!(exists & side) || !own.BackupEnabled ||
                !((parent->Exists == side && own.DeleteOrphanFolders) ||
                  (direction == overwritingDirection && other.SyncOverwriteEnabled) ||
                  (exists == side && own.DeleteOrphans)))
                continue;
            // Without its backup nothing of the file changes: a backup left out leaves the file out.
            // Only a file still as listed is backed up, looked at first: one changed since, or
            // turned into a link, is left out before anything of it is read.
            const char *backupFailure =
                side == 1 ? "Failed to copy backup file from source." : "Failed to copy backup file from target.";
            const iPCPtr plugin = file->Plugin(side);
            if (!plugin || !own.BackupPlugin)
                throw noObject();
            const cpFilePtr listed = file->PluginFile(side);
            const QString backupPath = engine.GetAbsolutePath(own.BackupPlugin, file->Path());
            // Roots may back up into one folder, but no backup replaces one that the run made.
            if (const QString before = m_plan ? m_plan->backedUpAt(*own.BackupPlugin, backupPath) : QString();
                !before.isEmpty()) {
                engine.LogMessage(engine.Localize(QStringLiteral("Left out, its backup would replace the backup of %1 "
                                                                 "that this run made at %2; the file was left as it "
                                                                 "is: %3"),
                                                  {before, ShownPath::of(backupPath), ShownPath::of(listed->Path)}),
                                  LogErrors);
                engine.LeftOut.insert(listed->Path);
                return result;
            }
            if (!goesOn(tally(looked(*plugin, *listed), *file, backupFailure), result))
                return result;
            bool &folderMade = side == 1 ? flags.sourceBackup : flags.targetBackup;
            if (!folderMade) {
                const Outcome made =
                    tally(CreatePluginFolder(engine.GetAbsolutePath(own.BackupPlugin, parent->Path()),
                                             own.BackupPlugin, side),
                          *file,
                          side == 1 ? "Failed to create source backup folder." : "Failed to create target backup folder.");
                if (!goesOn(made, result))
                    return result;
                folderMade = true;
            }
            // Counted by the size as listed, read before the step may merge a new record.
            const Count count{&own, &cRootSynchronizer::AddBackupedFile,
                              side == 1 ? file->SourceSize : file->TargetSize};
            const Outcome backedUp = tally(copyFile(file, side, plugin, listed, nullptr, side, own.BackupPlugin,
                                                    backupPath, nullptr, CopyDefault, nullptr),
                                           *file, backupFailure, count);
            if (!goesOn(backedUp, result))
                return result;
            if (m_plan)
                m_plan->backedUp(*own.BackupPlugin, backupPath, ShownPath::of(listed->Path));
        }

        // The copy along the file's direction, by the synchroniser of the side it comes from.
        if (const CopyStep step = copyStep(*file, S, T); step.from) {
            const bool fromSource = step.from == 1;
            cRootSynchronizer &by = fromSource ? S : T;
            const qint32 from = step.from;
            const qint32 to = fromSource ? 2 : 1;
            const bool create = step.create;
            bool &folderMade = fromSource ? flags.target : flags.source;
            const bool elsewhere = by.UseAltDestPath;
            if (!folderMade) {
                const Outcome made =
                    tally(elsewhere ? CreatePluginFolder(engine.GetAbsolutePath(by.TargetPlugin, parent->Path()),
                                                         by.TargetPlugin, to)
                                    : CreateFolder(parent, to),
                          *file,
                          fromSource ? QT_TR_NOOP("Failed to create folder on sync target.")
                                     : QT_TR_NOOP("Failed to create folder on sync source."));
                if (!goesOn(made, result))
                    return result;
                folderMade = true;
            }
            // The file counts once its copy is in place; a failed one is logged with its name.
            const cRootSynchronizerPtr counter = fromSource ? root->SourceSynchonizer : root->TargetSynchronizer;
            const Count count{counter.get(),
                              create ? &cRootSynchronizer::AddSyncCreatedFile
                                     : &cRootSynchronizer::AddSyncOverwrittenFile,
                              fromSource ? file->SourceSize : file->TargetSize};
            const CopyFinished ended = [this, file, counter, count, fromSource](Outcome outcome) {
                if (tally(outcome, *file,
                          fromSource ? "Failed to copy file to target." : "Failed to copy file to source.",
                          count) == Outcome::Failed)
                    m_failedCopies = true;
            };
            if (!elsewhere) {
                // The target's location may end the copy on a thread of its own. Either way the
                // file is no orphan of the side it comes from: the tree holds it on both sides
                // once the copy is in place, and a failed copy leaves it alone.
                CopyFile(file, from, nullptr, nullptr, parent, to, nullptr, QString(), nullptr, CopyDefault,
                         ended);
                return true;
            }
            // A copy outside the tree leaves the tree as it is, and the file to the orphan step;
            // one left out leaves the file as it is.
            const Outcome copied =
                copyFile(file, from, nullptr, nullptr, nullptr, to, by.TargetPlugin,
                         engine.GetAbsolutePath(by.TargetPlugin, file->Path()), nullptr, CopyDefault, nullptr);
            ended(copied);
            if (!goesOn(copied, result))
                return result;
        }

        // Orphans: what still exists on one side only.
        exists = file->Exists();
        cRootSynchronizer &orphanSide = exists == 1 ? S : T;
        if (deletesOrphan(*file, S, T)) {
            // Its size is read before the delete merges the deleted record into the file.
            const Count count{&orphanSide, &cRootSynchronizer::AddDeletedFile,
                              exists == 1 ? file->SourceSize : file->TargetSize};
            goesOn(tally(DeleteFile(file, exists), *file,
                         exists == 1 ? "Failed to delete file from source." : "Failed to delete file from target.",
                         count),
                   result);
        }
        return result;
    } catch (const std::exception &failure) {
        if (Task)
            Task->RaiseError(Error::describe(failure), false);
        return false;
    }
}

Outcome cSyncInterface::tally(Outcome outcome, const cFile &file, const char *failure, const Count &count)
{
    if (outcome == Outcome::Done && count.by) {
        (count.by->*count.add)(count.size);
    } else if (outcome == Outcome::LocationGone) {
        stopRoot(file.Root());
        leaveUndone(file);
    } else if (outcome == Outcome::Failed) {
        cInterface &engine = front();
        engine.LogMessage(engine.Localize(QStringLiteral("Error while synchronizing file. %b%b %1 %b%b %2"),
                                          {file.DisplayPath(), engine.Localize(QString::fromLatin1(failure))}),
                          LogExceptions);
    }
    return outcome;
}

cSyncInterface::CopyStep cSyncInterface::copyStep(const cFile &file, const cRootSynchronizer &S,
                                                  const cRootSynchronizer &T)
{
    const qint32 direction = file.CopyDirection();
    if (direction != DirectionSourceToTarget && direction != DirectionTargetToSource)
        return {};
    const qint32 from = direction == DirectionSourceToTarget ? 1 : 2;
    const cRootSynchronizer &by = from == 1 ? S : T;
    const qint32 exists = file.Exists();
    const bool create = exists == from && by.SyncCreateEnabled;
    if (!create && !(exists == 3 && by.SyncOverwriteEnabled))
        return {};
    return {from, create};
}

bool cSyncInterface::deletesOrphan(const cFile &file, const cRootSynchronizer &S, const cRootSynchronizer &T)
{
    const qint32 exists = file.Exists();
    return (exists == 1 || exists == 2) && (exists == 1 ? S : T).DeleteOrphans;
}

bool cSyncInterface::changes(const cFile &file)
{
    const cRoot *root = file.Root();
    if (!root || !root->SourceSynchonizer || !root->TargetSynchronizer)
        return false;
    const cRootSynchronizer &S = *root->SourceSynchonizer;
    const cRootSynchronizer &T = *root->TargetSynchronizer;
    return copyStep(file, S, T).from || deletesOrphan(file, S, T);
}

void cSyncInterface::leaveUndone(const cFile &file)
{
    const cRoot *root = file.Root();
    const auto kept = std::find_if(m_keptRoots.begin(), m_keptRoots.end(),
                                   [root](const auto &each) { return each.first == root; });
    if (kept == m_keptRoots.end())
        return;
    // Named by where it lies: on the source, else on the target.
    cInterface &engine = front();
    const qsizetype before = engine.LeftOut.size();
    engine.LeftOut.insert(file.AbsolutePath(file.Exists() & 1 ? 1 : 2));
    kept->second += engine.LeftOut.size() - before;
}

Outcome cSyncInterface::DeleteFile(const cFilePtr &file, qint32 direction)
{
    const cpFilePtr record = file->PluginFile(direction);
    const iPCPtr plugin = file->Plugin(direction);
    if (!plugin)
        throw noObject();
    if (const QString refused = refusal(plugin, record->Path, direction, false); !refused.isEmpty()) {
        Task->RaiseError(refused, false);
        return Outcome::Failed;
    }
    // An orphan folder is emptied to be removed.
    const bool emptying = file->ParentFolder && orphanOf(*file->ParentFolder, direction);
    if (const Outcome asListed = looked(*plugin, *record, emptying); asListed != Outcome::Done)
        return asListed;
    const bool deleted = plugin->DeleteFile(*record, DeleteDefault);
    const Outcome outcome = answered(deleted, *plugin, Task.get());
    file->MergeFile(*record, direction, true);
    return outcome;
}

Outcome cSyncInterface::CreatePluginFolder(const QString &folderPath, const iPCPtr &plugin, qint32 side)
{
    if (!plugin)
        throw noObject();
    if (const QString refused = refusal(plugin, folderPath, side, true); !refused.isEmpty()) {
        Task->RaiseError(refused, false);
        return Outcome::Failed;
    }
    const cpFolderPtr record = plugin->CreateFolder(folderPath);
    return answered(record && !record->Deleted, *plugin, Task.get());
}

Outcome cSyncInterface::CreateFolder(const cFolderPtr &folder, qint32 direction)
{
    // A folder the tree knows on that side needs no call: on a server each would cost a refusal
    // and a listing of its parent.
    if (folder->Exists & direction)
        return Outcome::Done;
    // The tree learns of every folder made on the way, so none of them looks like an orphan.
    if (folder->ParentFolder && !(folder->ParentFolder->Exists & direction))
        if (const Outcome made = CreateFolder(folder->ParentFolder->shared_from_this(), direction);
            made != Outcome::Done)
            return made;
    const iPCPtr plugin = folder->Plugin(direction);
    if (!plugin)
        throw noObject();
    if (const QString refused = refusal(plugin, folder->AbsolutePath(direction), direction, true);
        !refused.isEmpty()) {
        Task->RaiseError(refused, false);
        return Outcome::Failed;
    }
    const cpFolderPtr record = plugin->CreateFolder(folder->AbsolutePath(direction));
    if (const Outcome made = answered(record != nullptr, *plugin, Task.get()); made != Outcome::Done)
        return made;
    folder->MergeFolder(*record, direction, true);
    if (!record->Deleted)
        return Outcome::Done;
    Task->RaiseError(plugin->Properties().LastErrorMessage, false);
    return Outcome::Failed;
}

} // namespace zaltor
