#include "engine/operations/cCompareInterface.h"

#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "contract/cFileStream.h"
#include "engine/model/CFolderState.h"
#include "engine/model/cFile.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cTransactionStatus.h"
#include "engine/storage/FileSystemEx.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace zaltor {

cCompareInterface::cCompareInterface() = default;
cCompareInterface::~cCompareInterface() = default;

cCompareInterface &cCompareInterface::of(cInterface &front)
{
    if (!front.CompareInterface) {
        front.CompareInterface = std::make_shared<cCompareInterface>();
        front.CompareInterface->Interface = &front;
        front.CompareInterface->Progress = &front.Progress;
    }
    return *front.CompareInterface;
}

namespace {

// Tells the locations of the compared folders that a walk over them lasts as long as this object,
// so they may read ahead of it.
class Walk
{
public:
    explicit Walk(const cFolder::FolderList &folders)
    {
        for (const cFolderPtr &folder : folders)
            for (const iPCPtr &plugin : {folder->Source, folder->Target})
                if (plugin && std::find(m_plugins.begin(), m_plugins.end(), plugin) == m_plugins.end()) {
                    plugin->BeginWalk();
                    m_plugins.push_back(plugin);
                }
    }
    ~Walk()
    {
        for (const iPCPtr &plugin : m_plugins)
            plugin->EndWalk();
    }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

private:
    std::vector<iPCPtr> m_plugins;
};

// The kind of each loaded child of a folder on each side, taken before the folder's lists are
// read anew: a file, a file that a link in its place leads to, or a folder.
class Kinds
{
public:
    explicit Kinds(const cFolder &folder) { take(folder, m_kinds); }
    // The names whose kind on a side is another now than it was, with that side: a file that
    // became a link or a folder, a folder that became a file. A link that became the file it led
    // to follows nothing.
    QHash<QString, qint32> changed(const cFolder &folder) const
    {
        QHash<QString, quint8> now;
        take(folder, now);
        QHash<QString, qint32> names;
        for (auto each = now.cbegin(); each != now.cend(); ++each) {
            const quint8 was = m_kinds.value(each.key());
            for (const qint32 side : {2, 1}) {
                const int shift = side == 1 ? 0 : 2;
                const quint8 before = (was >> shift) & 3;
                const quint8 after = (each.value() >> shift) & 3;
                if (before && after && after != before && !(before == Linked && after == File))
                    names.insert(each.key(), side);
            }
        }
        return names;
    }

private:
    enum : quint8 { File = 1, Linked = 2, Folder = 3 };

    static void take(const cFolder &folder, QHash<QString, quint8> &kinds)
    {
        for (qsizetype row = 0; row < folder.CountFiles(); ++row) {
            const cFilePtr file = folder.fileAt(row);
            quint8 &kind = kinds[file->Name];
            if (file->Exists() & 1)
                kind |= (file->SourceAttributes & FileSystemEx::AttributeReparsePoint) ? Linked : File;
            if (file->Exists() & 2)
                kind |= ((file->TargetAttributes & FileSystemEx::AttributeReparsePoint) ? Linked : File) << 2;
        }
        for (qsizetype row = 0; row < folder.CountFolders(); ++row) {
            const cFolderPtr child = folder.folderAt(row);
            quint8 &kind = kinds[child->Name];
            if (child->Exists & 1)
                kind |= Folder;
            if (child->Exists & 2)
                kind |= Folder << 2;
        }
    }

    QHash<QString, quint8> m_kinds;
};

} // namespace

bool cCompareInterface::canceled() const
{
    return Task && (Task->State & TaskCanceled);
}

void cCompareInterface::log(const QString &text, const QVariantList &values, qint32 logType)
{
    Interface->LogMessage(Interface->Localize(text, values), logType, QString());
}

void cCompareInterface::CompareSelection(const std::shared_ptr<cJobTask> &task)
{
    Task = task;
    Task->State = TaskStarted;
    Task->ErrorID = 0;
    Interface->RestartPump();
    Progress->FilesCount = 0;
    BinaryFilesCount = 0;
    BinaryDifferenciesCount = 0;
    FilesSize = 0;
    SourceFolderState = std::make_shared<CFolderState>();
    TargetFolderState = std::make_shared<CFolderState>();
    const std::shared_ptr<cFolder::FileList> files = Task->Files();
    const std::shared_ptr<cFolder::FolderList> folders = Task->Folders();
    log(QStringLiteral("Starting compare for %1."),
        {Interface->GetSelectionSummary(files.get(), folders.get())}, LogEvents);

    const qint32 options = Task->CompareOptions;
    // In a job's run, what its earlier tasks changed in a root since the root's last compare,
    // unless the compare reads every loaded list anew itself.
    RunChanges *changes = Task->Job ? Task->Job->Changes.get() : nullptr;
    // A job's root read whole, for the first time, all again, or after a command that may have
    // changed anything, is read where its locations lie now: a disk that an earlier task of the
    // run mounted there is the one listed; a disk gone from under it, with nothing mounted in its
    // place, never is (the bare mount point is not the location). From that listing on, a location
    // gone from there keeps the run off the root. The window keeps the places its roots were
    // connected at: a disk gone from under a root is said, not listed.
    if (folders && (Task->Behaviour() & TaskJobMode))
        for (const cFolderPtr &folder : *folders)
            if (const cRoot *root = folder->Root;
                root && root->RootFolder == folder &&
                (readsWhole(*folder, options) || (changes && changes->commandSince(*root))))
                root->ListingAnew();
    // A root that no run may touch is not listed: its tree would hold itself, or take a folder
    // that a mapped folder hides for its own. One that is not connected, or whose folder has gone
    // missing, connects first, as a new root does.
    const QSet<const cRoot *> refused = Task->RefusedRoots(true);
    const bool tagFiles = Interface->TagFiles;
    Interface->TagFiles = Task->CompareOptions & CompareTagFiles;
    bool leftEarly = canceled();
    const bool readsAllAnew =
        (options & CompareRecompare) ||
        ((options & CompareUpdate) && (options & CompareRecursive) && Task->CompareFilter <= 0);
    // A job's compare of a root the window listed, that no task of the run changed, keeps that
    // list: what changed on the disk since stays unseen, and the log says why.
    bool keepsWindowList = false;
    if (changes && folders && !(options & (CompareRecompare | CompareUpdate)))
        for (const cFolderPtr &folder : *folders)
            if (const cRoot *root = folder->Root; root && root->RootFolder == folder && !refused.contains(root) &&
                                                  !readsWhole(*folder, options) && !changes->compared(*root) &&
                                                  !changes->commandSince(*root))
                keepsWindowList = true;
    std::optional<Walk> walk;
    if (folders && (options & CompareRecursive))
        walk.emplace(*folders);
    if (folders && !leftEarly)
        for (const cFolderPtr &folder : cFolder::FolderList(*folders)) {
            if (refused.contains(folder->Root))
                continue;
            if (changes && folder->Root && folder->Root->RootFolder == folder) {
                const RunChanges::Part changed = changes->take(*folder->Root);
                if (!readsAllAnew && !changed.isEmpty())
                    listChanges(*folder, changed, true);
            }
            if (options & (CompareRecompare | CompareUpdate))
                folder->ClearCache(true, false);
            if (options & CompareUpdate)
                folder->Recompare();
            CompareFolder(folder, options & CompareRecompare);
            if (canceled()) {
                leftEarly = true;
                break;
            }
        }
    walk.reset();
    if (keepsWindowList && !leftEarly)
        log(QStringLiteral("Task '%1' compared the list loaded in the window; Update in the compare's options "
                           "reads the folders anew."),
            {Task->DisplayName()}, LogAlerts);
    // A root that could not be listed was compared in nothing: the task did not do what it was
    // for, whatever the lines about its folders said.
    if (folders && !leftEarly)
        for (const cFolderPtr &folder : cFolder::FolderList(*folders))
            if (folder->Ignored() && folder->Root && folder->Root->RootFolder == folder &&
                !refused.contains(folder->Root) && !canceled())
                Task->RaiseError(Interface->Localize(QStringLiteral("Root '%1' was left out: its locations "
                                                                    "could not be listed."),
                                                     {folder->Root->DisplayName()}),
                                 true);
    if (!leftEarly && (options & CompareUpdate) && files)
        for (const cFilePtr &file : cFolder::FileList(*files)) {
            if (refused.contains(file->Root()))
                continue;
            file->Recompare();
            file->GetStateInfo(*SourceFolderState, *TargetFolderState, false);
            if (canceled())
                break;
        }
    // Only the refused roots are left alone; the others are compared byte by byte all the same.
    if (!canceled() && (options & CompareBinary)) {
        const qint64 listed = Progress->FilesCount;
        const QScopedValueRollback leftAlone(m_leftAlone, refused);
        CompareSelectionBinary(task);
        Progress->FilesCount = listed;
    }
    if (canceled())
        log(QStringLiteral("Compare canceled."), {}, LogAlerts);
    else if (Task->ErrorID > 0)
        Interface->LogMessage(
            Interface->Localize(QStringLiteral("Compare completed. %1 files compared."), {Progress->FilesCount}) +
                u' ' + Interface->Localize(QStringLiteral("Errors were encountered.")),
            LogAlerts, QString());
    else
        log(QStringLiteral("Compare completed. %1 files compared."), {Progress->FilesCount}, LogEvents);
    Interface->TagFiles = tagFiles;
    Progress->CurrentFolder = nullptr;
    if (!canceled())
        Task->State = TaskCompleted;
}

bool cCompareInterface::readsWhole(const cFolder &folder, qint32 options)
{
    const bool neverListed = folder.CountFiles() == -1 && folder.CountFolders() == -1;
    return neverListed || ((options & CompareRecursive) && (options & (CompareRecompare | CompareUpdate)));
}

void cCompareInterface::CompareFolder(const cFolderPtr &folder, bool recompare)
{
    if (canceled())
        return;
    const qint32 filter = Task->CompareFilter;
    if (filter > 0 && folder->ParentFolder && folder->Exists != filter)
        return;
    if (!folder->Ignored())
        Progress->CurrentFolder = folder.get();
    if (LastUpdateTime + UpdateInterval < Interface->GetTicks()) {
        emit OnUpdate();
        LastUpdateTime = Interface->GetTicks();
    }
    const qint32 options = Task->CompareOptions;
    if (folder->VirtualFolderState > 0 && (options & (CompareRecompare | CompareUpdate)))
        folder->ClearCache(true, true);
    Interface->PumpEvents();
    folder->GetFiles(options);
    // A loaded list stays as it is, with the user's choices on it. Only files listed while tagging
    // was off (the user's option for the window, an earlier compare's) take a job's tagging: else
    // the job would synchronise nothing of them.
    if ((Task->Behaviour() & TaskJobMode) && (options & CompareTagFiles))
        folder->TagUntaggedListing();
    Interface->PumpEvents();
    // Subfolders listed before the walk (the folder tree lists two levels of them) are not asked
    // of the locations again.
    const bool known = folder->CountFolders() != -1 && !recompare && !(options & CompareUpdate);
    folder->GetFolders(options, recompare);
    if (options & CompareRecursive) {
        if (known)
            walkKnown(*folder);
        for (const cFolderPtr &child : folder->Folders())
            CompareFolder(child, false);
    }
    folder->GetStateInfo(*SourceFolderState, *TargetFolderState, false, false, false);
}

void cCompareInterface::listChanges(cFolder &folder, const RunChanges::Part &part, bool top, RunChanges *kinds)
{
    if (canceled() || folder.Ignored())
        return;
    // As an update reads them: the locations' cached listings go first, and a root folder's
    // own record is read again.
    if (top)
        folder.ClearCache(part.whole, false);
    if (top && part.whole && folder.IsRootFolder())
        folder.Recompare();
    std::optional<Kinds> before;
    // Before a sync, the subfolders that were never listed, which the sync leaves out.
    QSet<QString> unlisted;
    if (kinds) {
        before.emplace(folder);
        for (qsizetype row = 0; row < folder.CountFolders(); ++row)
            if (const cFolderPtr child = folder.folderAt(row); !listed(*child))
                unlisted.insert(child->Name);
    }
    folder.ListChanges(part.whole || part.here, true);
    if (before)
        if (const QHash<QString, qint32> changed = before->changed(folder); !changed.isEmpty())
            holdChangedKinds(folder, changed, *kinds);
    if (folder.CountFolders() <= 0)
        return;
    for (const cFolderPtr &child : folder.Folders()) {
        if (child->ParentFolder != &folder)
            continue;
        // Before a sync, a subfolder new since, or one whose lists went with a side it left, is
        // listed whole, as the compare's walk would list it.
        if (kinds && !listed(*child) && !unlisted.contains(child->Name))
            listWhole(*child);
        else if (const RunChanges::Part *below = part.child(child->Name))
            listChanges(*child, *below, !part.whole, kinds);
    }
}

bool cCompareInterface::listed(const cFolder &folder)
{
    return folder.CountFiles() != -1 && folder.CountFolders() != -1;
}

void cCompareInterface::listWhole(cFolder &folder)
{
    if (canceled() || folder.Ignored())
        return;
    folder.GetFiles();
    folder.GetFolders();
    if (folder.CountFolders() > 0)
        for (const cFolderPtr &child : folder.Folders())
            if (child->ParentFolder == &folder)
                listWhole(*child);
}

void cCompareInterface::holdChangedKinds(cFolder &folder, const QHash<QString, qint32> &changed,
                                         RunChanges &changes)
{
    // What is ignored, or left out already, is not counted again.
    QSet<QString> held;
    const auto hold = [&](const auto &node) {
        if (changed.contains(node->Name) && !node->Ignored()) {
            node->setHeld(true);
            changes.heldKind(*folder.Root, node);
            held.insert(node->Name);
        }
    };
    for (qsizetype row = 0; row < folder.CountFiles(); ++row)
        hold(folder.fileAt(row));
    for (qsizetype row = 0; row < folder.CountFolders(); ++row)
        hold(folder.folderAt(row));
    // Named once, at its path on the side whose kind changed.
    for (const QString &name : std::as_const(held))
        if (const QString path = folder.AbsolutePath(changed.value(name), name); !Interface->LeftOut.contains(path)) {
            log(QStringLiteral("Left out, it is not the kind of element it was at the compare (a file that became a "
                               "link or a folder, or a folder that became a file), and nothing of it is followed: "
                               "%1"),
                {ShownPath::of(path)}, LogErrors);
            Interface->LeftOut.insert(path);
        }
}

void cCompareInterface::ListBeforeSync(const std::shared_ptr<cJobTask> &sync)
{
    RunChanges *changes = sync->Job ? sync->Job->Changes.get() : nullptr;
    if (!changes)
        return;
    // The listings stop as the sync's task is cancelled.
    const QScopedValueRollback running(Task, sync);
    for (const std::shared_ptr<cRoot> &root : sync->Roots()) {
        const cFolderPtr folder = root->RootFolder;
        // A root never listed in the run is left out by the sync; one whose location is gone from
        // where its last compare took it is refused by the sync.
        if (!folder || !sync->Synchronizes(*root) || !changes->commandSince(*root) || folder->Ignored() ||
            (folder->CountFiles() == -1 && folder->CountFolders() == -1) || !root->GoneLocation(false).isEmpty())
            continue;
        const RunChanges::Part part = changes->takeForSync(*root);
        root->HoldPlaces(true);
        const auto held = qScopeGuard([&root] { root->HoldPlaces(false); });
        listChanges(*folder, part, true, changes);
    }
}

void cCompareInterface::walkKnown(cFolder &folder)
{
    if (folder.Ignored() || folder.CountFolders() <= 0)
        return;
    const qint32 filter = Task->CompareFilter;
    for (const qint32 side : {1, 2}) {
        const iPCPtr plugin = folder.Plugin(side);
        if (!(folder.Exists & side) || !plugin)
            continue;
        QStringList paths;
        for (qsizetype row = 0; row < folder.CountFolders(); ++row) {
            const cFolderPtr child = folder.folderAt(row);
            // Only where the walk goes: on this side, through the same location, not left out.
            if ((child->Exists & side) && !child->Ignored() && child->Plugin(side) == plugin &&
                (filter <= 0 || child->Exists == filter))
                paths.append(child->AbsolutePath(side));
        }
        plugin->WalkKnown(folder.AbsolutePath(side), paths);
    }
}

bool cCompareInterface::IsBinaryCandidate(const cFile &file) const
{
    return file.Exists() == 3 && !file.Ignored() && file.SourceSize == file.TargetSize &&
           ((Task->CompareOptions & CompareBinaryIgnoreDate) ||
            file.CompareTimes() == 0);
}

void cCompareInterface::collectCandidates(cFolder &folder, std::vector<cFilePtr> &pairs) const
{
    // Only what is loaded: the binary compare never lists.
    if (folder.CountFiles() >= 0)
        for (qsizetype row = 0; row < folder.CountFiles(); ++row)
            if (const cFilePtr file = folder.fileAt(row); IsBinaryCandidate(*file))
                pairs.push_back(file);
    if ((Task->CompareOptions & CompareRecursive) && folder.CountFolders() >= 0)
        for (qsizetype row = 0; row < folder.CountFolders(); ++row)
            collectCandidates(*folder.folderAt(row), pairs);
}

void cCompareInterface::CompareSelectionBinary(const std::shared_ptr<cJobTask> &task, bool getSettingsOnly)
{
    Progress->FilesCount = 0;
    BinaryFilesCount = 0;
    BinaryDifferenciesCount = 0;
    FilesSize = 0;
    Status = std::make_shared<cTransactionStatus>();
    Status->Initialize(Interface);
    if (Interface->Project && Interface->Project->SpeedLimitEnabled)
        Status->SpeedLimit = cTransactionStatus::speedLimitFromKBps(Interface->Project->SpeedLimit);
    emit OnCompareBinaryInitialize(task);
    if (task->State & TaskCanceled)
        return;
    Task = task;
    const std::shared_ptr<cFolder::FileList> files = Task->Files();
    const std::shared_ptr<cFolder::FolderList> folders = Task->Folders();
    // The pairs in the order they are compared: the task's files, then (recursive) each folder's
    // files and its subfolders', depth first.
    std::vector<cFilePtr> pairs;
    if (files)
        for (const cFilePtr &file : *files)
            if (!m_leftAlone.contains(file->Root()) && IsBinaryCandidate(*file))
                pairs.push_back(file);
    if ((Task->CompareOptions & CompareRecursive) && folders)
        for (const cFolderPtr &folder : *folders)
            if (!m_leftAlone.contains(folder->Root))
                collectCandidates(*folder, pairs);
    for (const cFilePtr &file : pairs) {
        Status->FullCount += 1;
        Status->FullSize += double(file->SourceSize);
    }
    emit OnCompareBinaryStart();
    if (getSettingsOnly)
        return;

    log(QStringLiteral("Starting binary compare for %1."),
        {Interface->GetSelectionSummary(files.get(), folders.get())}, LogEvents);
    Task->State = TaskStarted;
    Status->Start();
    compareCandidates(pairs);
    m_sourceBuffer = QByteArray();
    m_targetBuffer = QByteArray();
    // A cancelled run keeps the figures it stood at.
    if (!canceled())
        Status->Update(FilesSize);
    emit OnCompareBinaryEnd(Task);

    QString text = canceled() ? Interface->Localize(QStringLiteral("Binary compare canceled."))
                              : Interface->Localize(QStringLiteral("Binary compare completed."));
    if (BinaryDifferenciesCount > 0)
        text += u' ' + Interface->Localize(QStringLiteral("%1 files with binary differencies found."),
                                           {BinaryDifferenciesCount});
    if (Task->ErrorID > 0)
        text += u' ' + Interface->Localize(QStringLiteral("Errors were encountered."));
    const bool quiet = !canceled() && BinaryDifferenciesCount == 0 && Task->ErrorID < 1;
    Interface->LogMessage(text, quiet ? LogEvents : LogAlerts, QString());
    if (Task->State == TaskStarted)
        Task->State = TaskCompleted;
}

cpFilePtr cCompareInterface::pluginFile(const cFile &file, qint32 side, const QString &folderPath,
                                        cpFilePtr &spare)
{
    if (!spare || spare.use_count() > 1)
        spare = std::make_shared<cpFile>();
    // Refilled in place: the path keeps its capacity for the next file's.
    spare->Path.resize(0);
    spare->Path.append(folderPath).append(file.Name);
    file.fillPluginFile(side, *spare);
    return spare;
}

void cCompareInterface::compareCandidates(const std::vector<cFilePtr> &pairs)
{
    // The locations read the next files ahead on their own threads while a pair is compared; not
    // under a speed limit, whose waits hold every read, and the workers' would pass them by.
    constexpr size_t ReadAhead = 64;
    const bool readAhead = Status->SpeedLimit <= 0;
    std::vector<iPCPtr> readingAhead;
    const auto announce = [&readingAhead](const cFile &file) {
        for (const qint32 side : {1, 2}) {
            const iPCPtr plugin = file.Plugin(side);
            if (!plugin)
                continue;
            if (std::find(readingAhead.begin(), readingAhead.end(), plugin) == readingAhead.end())
                readingAhead.push_back(plugin);
            plugin->ReadFileAhead(file.AbsolutePath(side), side == 1 ? file.SourceSize : file.TargetSize);
        }
    };
    size_t announced = 0;
    // Files of one folder share its location paths: made once for them, not once per file.
    const cFolder *folder = nullptr;
    quint64 pathsMadeAt = 0;
    QString sourceFolder;
    QString targetFolder;
    cpFilePtr sourceSpare;
    cpFilePtr targetSpare;
    for (size_t at = 0; at < pairs.size(); ++at) {
        if (canceled())
            break;
        // Named half a window at a time, so that the locations wake their workers for a batch.
        if (readAhead && announced <= at + ReadAhead / 2)
            for (; announced < pairs.size() && announced <= at + ReadAhead; ++announced)
                if (pairs[announced]->ParentFolder)
                    announce(*pairs[announced]);
        const cFilePtr &file = pairs[at];
        // A handler of an earlier pair may have changed the tree.
        if (!file->ParentFolder || !IsBinaryCandidate(*file))
            continue;
        if (file->ParentFolder != folder || pathsMadeAt != m_signalsRaised) {
            folder = file->ParentFolder;
            pathsMadeAt = m_signalsRaised;
            sourceFolder = folder->AbsolutePath(1) + u'\\';
            targetFolder = folder->AbsolutePath(2) + u'\\';
        }
        const qint32 result =
            CompareFilePair(pluginFile(*file, 1, sourceFolder, sourceSpare), file->Source(),
                            pluginFile(*file, 2, targetFolder, targetSpare), file->Target());
        if (result == -1) {
            file->setCopyDirection(DirectionNone);
        } else if (result == 0) {
            if (file->CopyDirection() == DirectionNone)
                file->setCopyDirection(DirectionUndefined);
            ++BinaryDifferenciesCount;
        }
        if (canceled())
            break;
        ++BinaryFilesCount;
    }
    for (const iPCPtr &plugin : readingAhead)
        plugin->EndFileReadAhead();
}

qint32 cCompareInterface::CompareFilePair(const cpFilePtr &sourceFile, const iPCPtr &sourcePlugin,
                                          const cpFilePtr &targetFile, const iPCPtr &targetPlugin)
{
    qint32 result = -1;
    // The 1-based offset of the first byte that differs; 0 when the sizes differ.
    qint64 difference = 0;
    cFileStream source;
    cFileStream target;
    QString failure;
    bool failed = false;
    try {
        const qint32 blockSize =
            Status->blockSize(sourcePlugin->Properties().BufferSize, targetPlugin->Properties().BufferSize);
        if (!source.OpenStream(sourceFile, sourcePlugin.get(), blockSize, FileStreamRead))
            throw Error(Error::EngineError, source.LastErrorMessage);
        if (!target.OpenStream(targetFile, targetPlugin.get(), source.BufferSize(), FileStreamRead))
            throw Error(Error::EngineError, target.LastErrorMessage);
        // Sizes that differ decide without reading a byte.
        if (source.File->Size != target.File->Size) {
            result = 0;
        } else if (source.File->Size > 0) {
            const qint32 block = source.BufferSize();
            // Kept from pair to pair; ReadData grows them when a block is larger.
            QByteArray &sourceBuffer = m_sourceBuffer;
            QByteArray &targetBuffer = m_targetBuffer;
            while ((source.Status & FileStreamOpen) && (target.Status & FileStreamOpen)) {
                if (Status->SpeedLimit > 0)
                    Status->CheckSpeedLimit(FilesSize + double(source.Position));
                if (LastUpdateTime + UpdateInterval < Interface->GetTicks()) {
                    Status->Update(FilesSize + double(source.Position));
                    ++m_signalsRaised;
                    emit OnCompareFileBinary(&source);
                    LastUpdateTime = Interface->GetTicks();
                }
                qint32 sourceRead = block;
                if (!source.ReadData(sourceBuffer, sourceRead))
                    throw Error(Error::EngineError, source.LastErrorMessage);
                qint32 targetRead = block;
                if (!target.ReadData(targetBuffer, targetRead))
                    throw Error(Error::EngineError, target.LastErrorMessage);
                const qint32 common = qMin(sourceRead, targetRead);
                if (sourceRead != targetRead ||
                    memcmp(sourceBuffer.constData(), targetBuffer.constData(), size_t(common)) != 0) {
                    qint32 j = 0;
                    while (j < common && sourceBuffer[j] == targetBuffer[j])
                        ++j;
                    result = 0;
                    // Kept apart from the stream, which stays open so that it is closed below.
                    difference = source.Position - sourceRead + j + 1;
                    break;
                }
                if (canceled()) {
                    result = -2;
                    break;
                }
            }
        }
        if (result != -2)
            FilesSize += double(source.File->Size);
    } catch (const Error &error) {
        failed = true;
        failure = error.description();
    } catch (const std::exception &error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    }
    if (result == 0)
        log(QStringLiteral("Binary difference found at position: %1 in %2"), {difference, source.File->Path},
            LogEvents);
    if (source.Status & FileStreamOpen)
        source.CloseStream();
    if (target.Status & FileStreamOpen)
        target.CloseStream();
    if (failed) {
        source.Status = FileStreamError;
        Task->RaiseError(failure, false);
        result = -2;
        ++m_signalsRaised;
        emit OnCompareFileBinary(&source);
    }
    return result;
}

} // namespace zaltor
