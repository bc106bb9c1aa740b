#include "engine/model/cFolder.h"

#include "contract/EnginePath.h"
#include "contract/ShownPath.h"
#include "engine/model/CFolderState.h"
#include "engine/model/EventPump.h"
#include "engine/model/MinuteTimes.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cVirtualFolder.h"
#include "engine/model/iUIBase.h"
#include "engine/storage/FileSystemEx.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <utility>
#include <vector>

namespace zaltor {

namespace {

qint32 sideOf(qint32 direction)
{
    return direction == 1 ? 1 : 2;
}

void pumpEvents(cInterface *front)
{
    if (front)
        front->PumpEvents();
    else if (QCoreApplication::instance())
        EventPump::pump();
}

// Counts one step of a counter; says whether it passed between 0 and 1.
bool lower(qint32 &counter)
{
    return --counter == 0;
}

bool raise(qint32 &counter)
{
    return ++counter == 1;
}

// Clears InProcess however a listing ends.
class InProcessScope
{
public:
    explicit InProcessScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~InProcessScope() { m_flag = false; }

private:
    bool &m_flag;
};

// Hands out the file nodes of one listing from a single block that they all share: one allocation
// for a folder's files instead of one each, and the nodes lie side by side. Past the block's size
// it makes single nodes.
class NodeBlock
{
public:
    explicit NodeBlock(qsizetype size)
        : m_nodes(size > 0 ? std::make_shared<std::vector<cFile>>(size_t(size)) : nullptr)
    {}
    cFilePtr next()
    {
        if (m_nodes && m_used < m_nodes->size())
            return cFilePtr(m_nodes, &(*m_nodes)[m_used++]);
        return std::make_shared<cFile>();
    }

private:
    std::shared_ptr<std::vector<cFile>> m_nodes;
    size_t m_used = 0;
};

// What both kinds of children have alike in form: the types, the folder's list of them and its
// mark of a reset under way, and the notices that speak of that list.
template <typename C, typename R, std::shared_ptr<Collection<std::shared_ptr<C>>> cFolder::*Loaded,
          bool cFolder::*Quiet, ChildChange::List N>
struct ChildKind
{
    using Child = C;
    using List = Collection<std::shared_ptr<C>>;
    using Record = R;
    static constexpr ChildChange::List Notices = N;

    static std::shared_ptr<List> &loaded(cFolder &folder) { return folder.*Loaded; }
    static const std::shared_ptr<List> &loaded(const cFolder &folder) { return folder.*Loaded; }
    static bool &quiet(cFolder &folder) { return folder.*Quiet; }
    static bool quiet(const cFolder &folder) { return folder.*Quiet; }
};

} // namespace

// What the work on the children does differently for files and for folders. Everything done per
// child is an inline call: the listing of a million files costs what it did when written twice.
struct cFolder::FileKind
    : ChildKind<cFile, cpFile, &cFolder::m_files, &cFolder::m_quietFiles, ChildChange::Files>
{
    // Makes the new children of one side's listing, size of them in one block.
    class Maker
    {
    public:
        Maker(cFolder &folder, qsizetype size)
            : m_folder(folder)
            , m_nodes(size)
        {}
        cFilePtr make(const QString &name)
        {
            const cFilePtr child = m_nodes.next();
            child->Build(name, &m_folder);
            return child;
        }

    private:
        cFolder &m_folder;
        NodeBlock m_nodes;
    };

    static void load(cFolder &folder) { folder.GetFiles(); }
    static cpFilesPtr records(iPC &plugin, const QString &path) { return plugin.GetFiles(path); }
    static void merge(cFile &child, const cpFile &record, qint32 side, bool updateFriends = true)
    {
        child.MergeFile(record, side, updateFriends);
    }
    // The sides the child exists on.
    static qint32 present(const cFile &child) { return child.Exists(); }
    // Whether a new child joins the list.
    static bool kept(const cFile &child) { return child.Exists() != 0; }
    static void added(cFolder &folder, cFile *child) { folder.m_caseTwins.fileAdded(child); }
    static void merged(cFolder &folder, cFile *child) { folder.m_caseTwins.fileMerged(folder, child); }
    // A file that leaves keeps its ParentFolder until its own merge is done with it.
    static void removed(cFolder &folder, cFile *child) { folder.m_caseTwins.fileRemoved(folder, child); }
    // Whether the side of the child is listed through this folder's connection.
    static bool ownSide(const cFile &, qint32) { return true; }
    static QString path(const cFolder &folder, const cFile &child, qint32 side)
    {
        return folder.AbsolutePath(side, child.Name);
    }
    static qint32 seen(const cFile &child) { return child.m_seen; }
    static void setSeen(cFile &child, qint32 seen) { child.m_seen = seen; }
    static void forgetSeen(cFile &child) { child.m_seen = 0; }
    static void counted(const cFolder &folder, qsizetype count)
    {
        if (folder.Interface)
            folder.Interface->Progress.FilesCount += count;
    }
    static void forgetTwins(cFolder &folder) { folder.m_caseTwins.forgetFiles(); }
    // The listing of the files reads every entry, so it names what is left out, links to folders too.
    static bool leftOut(const cpFile &record) { return record.LeftOut; }
    static QString leadingNowhere(const cpFile &record) { return record.LeadsNowhere ? record.Path : QString(); }
    static bool leftOutCounted(const cpFile &) { return false; }
    static void forgetLeftOut(cFolder &folder) { folder.m_leftOutNames.reset(); }
    // The names it left out are the folder's whole word on them: those it no longer leaves out go.
    static void releaseHeld(cFolder &folder) { folder.releaseHeld(); }
    // Whether the child holds the record's facts on its side already, with the state a listing
    // or a hand gave it.
    static bool unchanged(const cFile &child, const cpFile &record, qint32 side)
    {
        if (child.m_mergedUntagged)
            return false;
        if (bool(child.ListedToMinute() & side) != record.TimeToMinute)
            return false;
        return side == 1 ? (child.Exists() & 1) && child.SourceDate == record.DateModified &&
                               child.SourceSize == record.Size && child.SourceAttributes == record.Attributes
                         : (child.Exists() & 2) && child.TargetDate == record.DateModified &&
                               child.TargetSize == record.Size && child.TargetAttributes == record.Attributes;
    }
    static void listed(cFolder &folder, List &list, Listing how)
    {
        MinuteTimes::settle(list);
        // A fresh list was made to the source's size; names only the target has doubled it.
        if (how == Listing::Fresh)
            list.squeeze();
        folder.m_caseTwins.filesListed(folder);
        // Files kept as they were keep the tags their listing gave them.
        const bool untagged = !(folder.Interface && folder.Interface->TagFiles);
        folder.m_filesUntagged = how == Listing::Changes ? folder.m_filesUntagged || untagged : untagged;
    }
    static void listedAgain(cFolder &) {}
};

struct cFolder::FolderKind
    : ChildKind<cFolder, cpFolder, &cFolder::m_folders, &cFolder::m_quietFolders, ChildChange::Folders>
{
    class Maker
    {
    public:
        Maker(cFolder &folder, qsizetype)
            : m_folder(folder)
        {}
        cFolderPtr make(const QString &name) { return m_folder.newChildFolder(name); }

    private:
        cFolder &m_folder;
    };

    static void load(cFolder &folder) { folder.GetFolders(); }
    static cpFoldersPtr records(iPC &plugin, const QString &path) { return plugin.GetFolders(path); }
    static void merge(cFolder &child, const cpFolder &record, qint32 side, bool updateFriends = true)
    {
        child.MergeFolder(record, side, updateFriends);
    }
    static qint32 present(const cFolder &child) { return child.Exists; }
    static bool kept(const cFolder &child) { return child.Exists != 0 || child.Ignored(); }
    static void added(cFolder &folder, cFolder *child) { folder.m_caseTwins.folderAdded(child); }
    static void merged(cFolder &folder, cFolder *child) { folder.m_caseTwins.folderMerged(folder, child); }
    static void removed(cFolder &folder, cFolder *child)
    {
        child->ParentFolder = nullptr;
        folder.m_caseTwins.folderRemoved(folder, child);
    }
    // A mapped side is listed through its own connection, not through this one.
    static bool ownSide(const cFolder &child, qint32 side) { return !(child.VirtualFolderState & side); }
    static QString path(const cFolder &, const cFolder &child, qint32 side)
    {
        return child.AbsolutePath(side);
    }
    static qint32 seen(const cFolder &child)
    {
        return child.Tag.typeId() == QMetaType::Int ? child.Tag.toInt() : 0;
    }
    static void setSeen(cFolder &child, qint32 seen) { child.Tag = seen; }
    static void forgetSeen(cFolder &child) { child.Tag = QString(); }
    static void counted(const cFolder &, qsizetype) {}
    static void forgetTwins(cFolder &folder) { folder.m_caseTwins.forgetFolders(); }
    // The listing of the subfolders names what it leaves out as the listing of the files does.
    static bool leftOut(const cpFolder &record) { return record.LeftOut; }
    static QString leadingNowhere(const cpFolder &) { return QString(); }
    static bool leftOutCounted(const cpFolder &record) { return record.LeftOutCounted; }
    static void forgetLeftOut(cFolder &folder) { folder.m_leftOutNames.reset(); }
    static void releaseHeld(cFolder &folder) { folder.releaseHeld(); }
    static bool unchanged(const cFolder &child, const cpFolder &record, qint32 side)
    {
        return side == 1 ? (child.Exists & 1) && child.SourceDate == record.DateModified &&
                               child.SourceAttributes == record.Attributes
                         : (child.Exists & 2) && child.TargetDate == record.DateModified &&
                               child.TargetAttributes == record.Attributes;
    }
    static void listed(cFolder &folder, List &, Listing how)
    {
        folder.m_caseTwins.foldersListed(folder);
        if (how == Listing::Fresh)
            folder.attachVirtualFolders();
    }
    // A folder listed again lets the window work, as the walk over a tree lists them one by one.
    static void listedAgain(cFolder &folder) { pumpEvents(folder.Interface); }
};

template <typename Kind, typename Change>
void cFolder::tellChildren(ChildChange::Action action, qsizetype first, qsizetype last, Change &&change)
{
    bool &quiet = Kind::quiet(*this);
    iUIBase *host = quiet || !Interface ? nullptr : Interface->UIBase;
    if (!host) {
        change();
        return;
    }
    ChildChange notice{Kind::Notices, action, this, first, last};
    host->ChildrenChanging(notice);
    const bool reset = action == ChildChange::Reset;
    quiet = reset;
    // Told also when the change fails on its way, so a view never waits for an end.
    const auto after = qScopeGuard([&] {
        quiet = false;
        if (reset) {
            notice.first = 0;
            notice.last = count<Kind>() - 1;
        }
        host->ChildrenChanged(notice);
    });
    change();
}

template <typename Kind, typename Change> void cFolder::reset(Change &&change)
{
    tellChildren<Kind>(ChildChange::Reset, 0, count<Kind>() - 1, std::forward<Change>(change));
}

template <typename Kind> bool cFolder::tellsChildren() const
{
    return !Kind::quiet(*this) && Interface && Interface->UIBase;
}

// ---- Children --------------------------------------------------------------------------------

template <typename Kind> cFolder::ChildPtr<Kind> cFolder::childNamed(const QString &name)
{
    if (!Kind::loaded(*this))
        Kind::load(*this);
    const auto &list = Kind::loaded(*this);
    return list ? list->value(name) : ChildPtr<Kind>();
}

template <typename Kind> typename Kind::List cFolder::children()
{
    if (!Kind::loaded(*this))
        Kind::load(*this);
    const auto &list = Kind::loaded(*this);
    return list ? *list : typename Kind::List(KeyCompare::Exact);
}

template <typename Kind> qint32 cFolder::count() const
{
    const auto &list = Kind::loaded(*this);
    return list ? qint32(list->count()) : -1;
}

template <typename Kind> cFolder::ChildPtr<Kind> cFolder::childAt(qsizetype row) const
{
    const auto &list = Kind::loaded(*this);
    return list && row >= 0 && row < list->count() ? list->item(row + 1) : ChildPtr<Kind>();
}

template <typename Kind> qsizetype cFolder::rowOf(const QString &name) const
{
    const auto &list = Kind::loaded(*this);
    return list ? list->indexOf(name) - 1 : -1;
}

template <typename Kind> void cFolder::add(const ChildPtr<Kind> &child)
{
    const qsizetype row = Kind::loaded(*this)->count();
    tellChildren<Kind>(ChildChange::Insert, row, row, [&] { Kind::loaded(*this)->add(child->Name, child); });
    Kind::added(*this, child.get());
}

template <typename Kind> void cFolder::drop(typename Kind::Child *child)
{
    const auto &list = Kind::loaded(*this);
    if (!list)
        return;
    const ChildPtr<Kind> *found = list->find(child->Name);
    if (!found || found->get() != child)
        return;
    const ChildPtr<Kind> keep = *found;
    // The row is looked up only for someone who keeps rows.
    const qsizetype row = tellsChildren<Kind>() ? rowOf<Kind>(child->Name) : -1;
    tellChildren<Kind>(ChildChange::Remove, row, row, [&] { list->take(child->Name); });
    Kind::removed(*this, child);
}

template <typename Kind> void cFolder::detach(const typename Kind::List &list)
{
    for (const ChildPtr<Kind> &child : list)
        if (child->ParentFolder == this)
            child->ParentFolder = nullptr;
}

template <typename Kind> void cFolder::unload()
{
    // Children are let go inside the reset, so a view still finds them where it holds them.
    if (Kind::loaded(*this))
        reset<Kind>([this] {
            detach<Kind>(*Kind::loaded(*this));
            Kind::loaded(*this).reset();
        });
}

template <typename Kind> void cFolder::startEmpty()
{
    reset<Kind>([this] { Kind::loaded(*this) = std::make_shared<typename Kind::List>(KeyCompare::Exact); });
}

cFolder::cFolder() = default;

cFolder::~cFolder()
{
    // Children that outlive their folder (held by a view or a selection) must not point at it.
    if (m_files)
        detach<FileKind>(*m_files);
    if (m_folders)
        detach<FolderKind>(*m_folders);
}

void cFolder::Build(const QString &name, cInterface *front, cRoot *root, const iPCPtr &source,
                    const iPCPtr &target, cFolder *parentFolder)
{
    Name = name;
    Interface = front;
    Root = root;
    Source = source;
    Target = target;
    ParentFolder = parentFolder;
    if (Interface && Interface->Ignore->Enabled())
        m_ignored = Interface->Ignore->IsIgnored(Name, Path());
}

void cFolder::Dispose()
{
    if (m_folders)
        for (const cFolderPtr &child : *m_folders)
            child->Dispose();
    unload<FolderKind>();
    unload<FileKind>();
    Exists = 0;
    TreeNode = QVariant();
    TreeSubFoldersLoaded = false;
    m_caseTwins.forgetFiles();
    m_caseTwins.forgetFolders();
    // The root may go away while a view still holds this node.
    Root = nullptr;
}

cFilePtr cFolder::File(const QString &name)
{
    return childNamed<FileKind>(name);
}

cFolderPtr cFolder::Folder(const QString &name)
{
    return childNamed<FolderKind>(name);
}

cFolder::FileList cFolder::Files()
{
    return children<FileKind>();
}

cFolder::FolderList cFolder::Folders()
{
    return children<FolderKind>();
}

qint32 cFolder::CountFiles() const
{
    return count<FileKind>();
}

qint32 cFolder::CountFolders() const
{
    return count<FolderKind>();
}

cFilePtr cFolder::fileAt(qsizetype row) const
{
    return childAt<FileKind>(row);
}

cFolderPtr cFolder::folderAt(qsizetype row) const
{
    return childAt<FolderKind>(row);
}

qsizetype cFolder::rowOfFile(const QString &name) const
{
    return rowOf<FileKind>(name);
}

qsizetype cFolder::rowOfFolder(const QString &name) const
{
    return rowOf<FolderKind>(name);
}

cFolderPtr cFolder::newChildFolder(const QString &name)
{
    auto child = std::make_shared<cFolder>();
    child->Build(name, Interface, Root, Source, Target, this);
    return child;
}

// ---- Counters and state ----------------------------------------------------------------------

void cFolder::UpdateState()
{
    const cFolderPtr keep = weak_from_this().lock(); // the parent may drop this folder on the way
    const qint32 oldState = State;
    State =
        (FoldersFromSource + FilesFromSource > 0 ? 1 : 0) | (FoldersFromTarget + FilesFromTarget > 0 ? 2 : 0);
    if (ParentFolder) {
        const qint32 newSides = Exists & ~ParentFolder->Exists;
        if (newSides == 3)
            throw Error(
                Error::EngineError,
                QStringLiteral("UpdateState: '%1' exists on both sides below a folder that exists on neither")
                    .arg(Path()));
        if (newSides != 0 && Plugin(newSides) == ParentFolder->Plugin(newSides)) {
            // The folder came to exist on a side, so its parent did too.
            const cpFolderPtr record = ParentFolder->PluginFolder(newSides);
            record->Deleted = false;
            ParentFolder->MergeFolder(*record, newSides, true);
        }
        if (ParentFolder && (State != oldState || Exists == 0))
            ParentFolder->FolderStateChanged(this, oldState, State);
    }
    m_iconIndex = -1;
    m_subIconIndex = -1;
}

void cFolder::FileStateChanged(cFile *file, qint32 oldDirection, qint32 newDirection, bool oldTagged,
                               bool newTagged)
{
    if (file->Exists() == 0)
        drop<FileKind>(file);
    if (file->Ignored())
        return;
    bool changed = false;
    if (oldDirection != newDirection) {
        if (oldDirection == DirectionSourceToTarget)
            changed |= lower(FilesFromSource);
        else if (oldDirection == DirectionTargetToSource)
            changed |= lower(FilesFromTarget);
        if (newDirection == DirectionSourceToTarget)
            changed |= raise(FilesFromSource);
        else if (newDirection == DirectionTargetToSource)
            changed |= raise(FilesFromTarget);
    }
    if (oldTagged != newTagged)
        changed |= oldTagged ? lower(FilesToCopy) : raise(FilesToCopy);
    if (changed) {
        UpdateState();
        if (Interface)
            Interface->AddUpdateFolder(this);
    }
}

void cFolder::FolderStateChanged(cFolder *folder, qint32 oldState, qint32 newState)
{
    if (folder->Ignored())
        return;
    bool changed = false;
    if (oldState & StateSource)
        changed |= lower(FoldersFromSource);
    if (oldState & StateTarget)
        changed |= lower(FoldersFromTarget);
    if (newState & StateSource)
        changed |= raise(FoldersFromSource);
    if (newState & StateTarget)
        changed |= raise(FoldersFromTarget);
    if (folder->Exists == 0) {
        folder->Dispose();
        drop<FolderKind>(folder);
    }
    if (changed) {
        UpdateState();
        if (Interface)
            Interface->AddUpdateFolder(this);
    }
}

template <typename Kind> void cFolder::cleared()
{
    UpdateState();
    unload<Kind>();
    Kind::forgetTwins(*this);
}

void cFolder::ClearFiles()
{
    if (m_files && Interface && Interface->DisplayedFolder) {
        const cFolder *displayed = Interface->DisplayedFolder.get();
        if (Interface->DisplayIsRecursive ? displayed->IsParentFolderOf(this) : displayed == this) {
            const std::shared_ptr<FileList> list = m_files;
            // Each child is held by value: one that leaves the list on the way empties its entry.
            for (cFilePtr file : *list) {
                file->Reset();
                Interface->UpdateFile(file.get());
            }
        }
    }
    FilesFromSource = 0;
    FilesFromTarget = 0;
    FilesToCopy = 0;
    cleared<FileKind>();
}

void cFolder::ClearFolders()
{
    if (m_folders) {
        const std::shared_ptr<FolderList> list = m_folders;
        // Each child is held by value: one on neither side leaves the list as it is cleared,
        // which empties its entry.
        for (cFolderPtr child : *list) {
            child->ClearChildren();
            if (child->ParentFolder != this)
                continue;
            child->Exists = 0;
            if (Interface)
                Interface->UpdateFolder(child.get());
        }
    }
    FoldersFromSource = 0;
    FoldersFromTarget = 0;
    cleared<FolderKind>();
}

void cFolder::ClearChildren()
{
    ClearFiles();
    ClearFolders();
}

void cFolder::setIgnored(bool ignored)
{
    exclude(ignored, m_held);
}

void cFolder::setHeld(bool held)
{
    exclude(m_ignored, held);
}

void cFolder::exclude(bool ignored, bool held)
{
    if (!held)
        m_listingFailed = false;
    const bool was = Ignored();
    const bool now = ignored || held;
    if (was == now) {
        m_ignored = ignored;
        m_held = held;
        return;
    }
    if (now) {
        ClearFolders();
        ClearFiles();
        startEmpty<FolderKind>();
        startEmpty<FileKind>();
    } else {
        unload<FileKind>();
        unload<FolderKind>();
    }
    // Still under the old marks, so the parent drops a folder that becomes ignored from its counts.
    UpdateState();
    m_ignored = ignored;
    m_held = held;
    // Only the marks kept a folder that is on neither side; without them the folder goes.
    if (!now && Exists == 0 && ParentFolder) {
        const cFolderPtr keep = weak_from_this().lock();
        ParentFolder->FolderStateChanged(this, State, State);
        return;
    }
    if (Interface)
        Interface->UpdateFolder(this);
}

qint32 cFolder::IconIndex()
{
    if (m_iconIndex == -1) {
        if (!ParentFolder && (!Root || !Root->Connected())) {
            m_iconIndex = 26;
        } else {
            const qint32 base = Exists == 1 ? 4 : (Exists == 2 ? 6 : 1);
            m_iconIndex = State == 3 ? 7 : base + State;
        }
    }
    return m_iconIndex;
}

qint32 cFolder::SubIconIndex()
{
    if (m_subIconIndex == -1) {
        static constexpr qint32 mapped[] = {21, 23, 24, 25};
        m_subIconIndex = Ignored() ? 22 : mapped[VirtualFolderState & 3];
    }
    return m_subIconIndex;
}

// ---- Listing ---------------------------------------------------------------------------------

cFolder::SideAccess cFolder::sideAccess(qint32 side) const
{
    if (!(Exists & side))
        return SideAccess::Skip;
    const iPCPtr plugin = Plugin(side);
    return plugin && plugin->Connected() ? SideAccess::Read : SideAccess::Fail;
}

void cFolder::failUnconnected(qint32 side)
{
    // A side that can't be read must never make the other side's elements look like orphans, so
    // the folder is left out as after a failed listing. Of a root whose connect failed, what
    // needs it says why (see cRoot::ConnectError): the views that show it would name a side that
    // is not to blame, again at every look.
    if (Interface && (ParentFolder || !Root || Root->ConnectError().isEmpty()))
        Interface->LogMessage(
            Interface->Localize(QStringLiteral("Location not connected, folder left out: %1"),
                                {ShownPath::of(AbsolutePath(side))}),
            LogErrors);
    leaveOut();
}

void cFolder::leaveOut()
{
    setHeld(true);
    if (Interface)
        Interface->LeftOut.insert(Path());
}

void cFolder::failListing()
{
    leaveOut();
    m_listingFailed = true;
}

void cFolder::readFailedAgain()
{
    // A hold for a name the parent's listing left out is that listing's to lift. The lists are read
    // fresh by whoever asked; a side that still can't be listed holds the folder again before
    // anything of the other side is taken for an orphan.
    if (!m_listingFailed || (ParentFolder && ParentFolder->m_heldNames && ParentFolder->m_heldNames->contains(Name)))
        return;
    setHeld(false);
}

bool cFolder::HoldsLeftOut() const
{
    if (m_leftOutNames || m_heldNames)
        return true;
    if (m_folders)
        for (const cFolderPtr &folder : *m_folders)
            if (folder->Held() || folder->HoldsLeftOut())
                return true;
    return false;
}

void cFolder::noteLeftOut(const QString &name, const QString &nowhere, bool counted)
{
    if (!m_leftOutNames)
        m_leftOutNames = std::make_unique<QHash<QString, LeftOutName>>();
    LeftOutName &noted = (*m_leftOutNames)[name];
    if (!nowhere.isEmpty())
        noted.nowhere = nowhere;
    noted.counted = noted.counted || counted;
}

void cFolder::holdLeftOut()
{
    if (!m_leftOutNames)
        return;
    // A link left out of the files may stand where the other side holds a folder: each name holds
    // a child of either kind. One that was left out already is not counted again.
    // Named at its path on its own side.
    const auto hold = [this](auto &child, qint32 sides, bool counted) {
        const bool told = !child.Ignored();
        child.setHeld(true);
        if (!told || !Interface)
            return;
        Interface->LogMessage(
            Interface->Localize(
                QStringLiteral("Left as it is, because a side holds an element of this name that "
                               "its listing left out: %1"),
                {ShownPath::of(child.AbsolutePath(sides & 1 ? 1 : 2))}),
            LogErrors);
        if (!counted)
            Interface->LeftOut.insert(child.Path());
    };
    for (const auto &[name, noted] : m_leftOutNames->asKeyValueRange()) {
        const cFilePtr file = m_files ? m_files->value(name) : nullptr;
        const cFolderPtr folder = m_folders ? m_folders->value(name) : nullptr;
        if (!file && !folder) {
            if (!noted.nowhere.isEmpty())
                countNowhere(name, noted.nowhere);
            continue;
        }
        if (file)
            hold(*file, FileKind::present(*file), noted.counted);
        if (folder)
            hold(*folder, FolderKind::present(*folder), noted.counted);
        if (!m_heldNames)
            m_heldNames = std::make_unique<QSet<QString>>();
        m_heldNames->insert(name);
    }
}

void cFolder::countNowhere(const QString &name, const QString &path)
{
    // The source's file there can't be copied: the run did not do all it was asked, unless the
    // user ignores the name. It is said once, as each held child is.
    if (!Interface || Interface->LeftOut.contains(path))
        return;
    const cIgnore &ignore = *Interface->Ignore;
    if (ignore.Enabled() && (ignore.IsIgnored(name, Path() + u'\\' + name) || ignore.IsIgnoredAbsolutePath(path)))
        return;
    Interface->LogMessage(
        Interface->Localize(QStringLiteral("Left out of the run, a link that leads nowhere: %1"), {ShownPath::of(path)}),
        LogErrors);
    Interface->LeftOut.insert(path);
}

void cFolder::releaseHeld()
{
    if (!m_heldNames)
        return;
    QStringList released;
    for (const QString &name : std::as_const(*m_heldNames))
        if (!m_leftOutNames || !m_leftOutNames->contains(name))
            released.append(name);
    for (const QString &name : std::as_const(released)) {
        m_heldNames->remove(name);
        if (const cFilePtr file = m_files ? m_files->value(name) : nullptr)
            file->setHeld(false);
        // Its sides were read when it was held: read again first, so that the folder it lists
        // next is what each side holds now. A side it can't read holds it again.
        if (const cFolderPtr folder = m_folders ? m_folders->value(name) : nullptr)
            if (folder->Held() && folder->Recompare())
                folder->setHeld(false);
    }
    if (m_heldNames->isEmpty())
        m_heldNames.reset();
}

bool cFolder::sidesReadable()
{
    for (const qint32 side : {1, 2}) {
        if (sideAccess(side) == SideAccess::Fail) {
            failUnconnected(side);
            return false;
        }
    }
    return true;
}

qint32 cFolder::ReadFilesAhead(const std::function<void()> &ready)
{
    if (m_files || Ignored())
        return 0;
    qint32 started = 0;
    for (const qint32 side : {1, 2})
        if (sideAccess(side) == SideAccess::Read && Plugin(side)->ReadFilesAhead(AbsolutePath(side), ready))
            ++started;
    return started;
}

void cFolder::ForgetFilesAhead()
{
    for (const qint32 side : {1, 2})
        if (sideAccess(side) == SideAccess::Read)
            Plugin(side)->ForgetFilesAhead(AbsolutePath(side));
}

template <typename Kind, typename Use>
bool cFolder::readSides(SideAccess source, SideAccess target, Use &&use)
{
    for (const qint32 side : {1, 2}) {
        if ((side == 1 ? source : target) != SideAccess::Read)
            continue;
        const auto records = Kind::records(*Plugin(side), AbsolutePath(side));
        if (!records) {
            failListing();
            return false;
        }
        use(side, *records);
        Kind::counted(*this, records->count());
    }
    return true;
}

template <typename Kind>
void cFolder::fillList(std::shared_ptr<typename Kind::List> list, SideAccess source, SideAccess target)
{
    Kind::loaded(*this) = list;
    Kind::forgetTwins(*this);
    Kind::forgetLeftOut(*this);
    const bool read = readSides<Kind>(source, target, [&](qint32 side, const auto &records) {
        if (side == 1)
            list->reserve(records.count());
        // Every name is new where the source side was not listed; otherwise few are.
        typename Kind::Maker maker(*this, list->isEmpty() ? records.count() : 0);
        for (const auto &record : records) {
            if (Kind::leftOut(*record)) {
                noteLeftOut(record->Name, side == 1 ? Kind::leadingNowhere(*record) : QString(),
                            Kind::leftOutCounted(*record));
                continue;
            }
            auto child = side == 2 ? list->value(record->Name) : nullptr;
            if (!child) {
                child = maker.make(record->Name);
                Kind::merge(*child, *record, side);
                if (Kind::kept(*child) && Kind::loaded(*this) == list)
                    add<Kind>(child);
            } else {
                Kind::merge(*child, *record, side);
            }
        }
    });
    if (read && Kind::loaded(*this) == list) {
        Kind::listed(*this, *list, Listing::Fresh);
        Kind::releaseHeld(*this);
        holdLeftOut();
    }
}

template <typename Kind>
void cFolder::listAgain(const std::shared_ptr<typename Kind::List> &list, SideAccess source,
                        SideAccess target, Listing how)
{
    typename Kind::Maker maker(*this, 0);
    Kind::forgetLeftOut(*this);
    const bool read = readSides<Kind>(source, target, [&](qint32 side, const auto &records) {
        for (const auto &record : records) {
            // Not seen: a name that a side lists no more as a child leaves that side.
            if (Kind::leftOut(*record)) {
                noteLeftOut(record->Name, side == 1 ? Kind::leadingNowhere(*record) : QString(),
                            Kind::leftOutCounted(*record));
                continue;
            }
            auto child = list->value(record->Name);
            if (!child) {
                child = maker.make(record->Name);
                if (Kind::loaded(*this) == list)
                    add<Kind>(child);
            }
            if (Kind::ownSide(*child, side) &&
                (how != Listing::Changes || !Kind::unchanged(*child, *record, side)))
                Kind::merge(*child, *record, side);
            Kind::setSeen(*child, side == 1 ? 1 : Kind::seen(*child) | 2);
        }
    });
    if (!read)
        return;
    // Every side that was read and no longer lists a name loses that name. A side on which the
    // folder does not exist holds nothing; a side that could not be read never got here. The
    // record names the child, so the change reaches the trees of friend connections too.
    typename Kind::Record gone;
    gone.Deleted = true;
    // A child that leaves the list on the way is skipped by the walk and nothing else moves.
    for (auto child : *list) {
        const qint32 seen = Kind::seen(*child);
        for (const qint32 side : {1, 2})
            if (!(seen & side) && (Kind::present(*child) & side) && Kind::ownSide(*child, side)) {
                gone.Name = child->Name;
                gone.Path = Kind::path(*this, *child, side);
                Kind::merge(*child, gone, side);
            }
        Kind::forgetSeen(*child);
    }
    if (Kind::loaded(*this) == list) {
        Kind::listed(*this, *list, how);
        Kind::releaseHeld(*this);
        holdLeftOut();
    }
    Kind::listedAgain(*this);
}

template <typename Kind> void cFolder::listSides(Listing how)
{
    if (!sidesReadable())
        return;
    const SideAccess source = sideAccess(1);
    const SideAccess target = sideAccess(2);
    if (how != Listing::Fresh) {
        listAgain<Kind>(Kind::loaded(*this), source, target, how);
        return;
    }
    // One reset for the whole listing, however many names it brings.
    const auto list = std::make_shared<typename Kind::List>(KeyCompare::Exact);
    reset<Kind>([&] { fillList<Kind>(list, source, target); });
}

template <typename Kind> bool cFolder::listsNothing()
{
    if (!Ignored())
        return false;
    if (!Kind::loaded(*this))
        startEmpty<Kind>();
    return true;
}

void cFolder::GetFiles(qint32 compareOptions)
{
    const cFolderPtr keep = weak_from_this().lock();
    if (compareOptions & CompareUpdate)
        readFailedAgain();
    if (listsNothing<FileKind>())
        return;
    InProcessScope inProcess(InProcess);
    if ((compareOptions & CompareRecompare) && m_files)
        ClearFiles();
    if (!(compareOptions & (CompareRecompare | CompareUpdate)) && m_files)
        return;
    listSides<FileKind>((compareOptions & CompareUpdate) && m_files ? Listing::Again : Listing::Fresh);
}

void cFolder::GetFolders(qint32 compareOptions, bool recompare)
{
    const cFolderPtr keep = weak_from_this().lock();
    if (compareOptions & CompareUpdate)
        readFailedAgain();
    if (listsNothing<FolderKind>())
        return;
    InProcessScope inProcess(InProcess);
    if (recompare && m_folders) {
        ClearFolders();
        if (Interface)
            Interface->Update();
    }
    if (!(compareOptions & CompareUpdate) && m_folders)
        return;
    listSides<FolderKind>((compareOptions & CompareUpdate) && m_folders ? Listing::Again : Listing::Fresh);
}

void cFolder::ListChanges(bool files, bool folders)
{
    if (Ignored())
        return;
    const cFolderPtr keep = weak_from_this().lock();
    InProcessScope inProcess(InProcess);
    if (files && m_files)
        listSides<FileKind>(Listing::Changes);
    if (folders && m_folders && !Ignored())
        listSides<FolderKind>(Listing::Changes);
}

void cFolder::attachVirtualFolders()
{
    if (!Root || !Root->VirtualFolders)
        return;
    const QString path = Path();
    if (!Root->VirtualParentFolders.exists(path))
        return;
    const auto mapped = *Root->VirtualFolders; // attaching may change what the root holds
    for (const cVirtualFolderPtr &virtualFolder : mapped)
        if (EnginePath::parent(virtualFolder->Path) == path)
            AddVirtualFolder(*virtualFolder, virtualFolder->Direction);
}

bool cFolder::Recompare()
{
    const cFolderPtr keep = weak_from_this().lock();
    // Both sides are read before anything is merged, and a side that has the folder is merged
    // before one that lost it, so a folder that moved from one side to the other stays.
    cpFolderPtr records[2];
    for (const qint32 side : {1, 2}) {
        if (VirtualFolderState & side)
            continue;
        const iPCPtr plugin = Plugin(side);
        if (!plugin || !plugin->Connected()) {
            failUnconnected(side);
            return false;
        }
        records[side - 1] = plugin->GetFolder(AbsolutePath(side));
        if (!records[side - 1]) {
            failListing();
            return false;
        }
    }
    for (const bool deleted : {false, true})
        for (const qint32 side : {1, 2})
            if (records[side - 1] && records[side - 1]->Deleted == deleted)
                MergeFolder(*records[side - 1], side, true);
    return true;
}

void cFolder::MergeFolder(const cpFolder &folder, qint32 direction, bool updateFriends)
{
    const cFolderPtr keep = weak_from_this().lock();
    const qint32 side = sideOf(direction);
    if (updateFriends && Interface)
        Interface->UpdateFriendFolder(Plugin(side), folder);
    if (Interface && Interface->Ignore->Enabled() && Interface->Ignore->IsIgnoredAbsolutePath(folder.Path))
        setIgnored(true);
    if (folder.Deleted) {
        if (!(Exists & side))
            return;
        (side == 1 ? SourceDate : TargetDate) = DateTime();
        ClearFolders();
        ClearFiles();
        Exists &= ~side;
        if (ParentFolder && m_caseGroup)
            ParentFolder->m_caseTwins.folderChanged(*ParentFolder, this);
        UpdateState();
        if (Interface)
            Interface->UpdateFolder(this);
    } else {
        const qint32 oldExists = Exists;
        Exists |= side;
        (side == 1 ? SourceDate : TargetDate) = folder.DateModified;
        (side == 1 ? SourceAttributes : TargetAttributes) = folder.Attributes;
        if (ParentFolder && m_caseGroup && Exists != oldExists)
            ParentFolder->m_caseTwins.folderChanged(*ParentFolder, this);
        UpdateState();
        if (Interface)
            Interface->AddUpdateFolder(this);
    }
}

template <typename Kind> bool cFolder::readyToMerge(typename Kind::Record &record, qint32 skipLoad)
{
    if (InProcess || Ignored())
        return false;
    if (!Kind::loaded(*this)) {
        if (skipLoad == BoolFalse)
            Kind::load(*this);
        else if (skipLoad == BoolTrue)
            return false;
        else
            startEmpty<Kind>();
        if (!Kind::loaded(*this) || Ignored())
            return false;
    }
    if (record.Name.isEmpty())
        record.Name = EnginePath::lastName(record.Path);
    return true;
}

template <typename Kind>
cFolder::ChildPtr<Kind> cFolder::mergeNew(const typename Kind::Record &record, qint32 direction,
                                          bool updateFriends)
{
    const ChildPtr<Kind> child = typename Kind::Maker(*this, 0).make(record.Name);
    Kind::merge(*child, record, direction, updateFriends);
    if (Kind::loaded(*this) && Kind::kept(*child)) {
        add<Kind>(child);
        Kind::merged(*this, child.get());
    }
    return child;
}

cFilePtr cFolder::UpdateFile(cpFile &file, qint32 direction, qint32 skipLoad, bool updateFriends)
{
    const cFolderPtr keep = weak_from_this().lock();
    if (!readyToMerge<FileKind>(file, skipLoad))
        return {};
    const cFilePtr child = m_files->value(file.Name);
    if (!child)
        return file.Deleted ? cFilePtr() : mergeNew<FileKind>(file, direction, updateFriends);
    // A record of what the node already holds changes nothing; a deletion always does, whatever
    // date and size it still carries.
    const bool source = direction == 1;
    if (!file.Deleted && (child->Exists() & (source ? 1 : 2)) &&
        file.DateModified == (source ? child->SourceDate : child->TargetDate) &&
        file.Size == (source ? child->SourceSize : child->TargetSize) &&
        file.TimeToMinute == bool(child->ListedToMinute() & (source ? 1 : 2)))
        return {};
    child->MergeFile(file, direction, updateFriends);
    return child;
}

cFolderPtr cFolder::UpdateFolder(cpFolder &folder, qint32 direction, qint32 skipLoad, bool updateFriends,
                                 bool reload)
{
    const cFolderPtr keep = weak_from_this().lock();
    if (!readyToMerge<FolderKind>(folder, skipLoad))
        return {};
    cFolderPtr child = m_folders->value(folder.Name);
    if (!child) {
        if (folder.Deleted)
            return {};
        child = mergeNew<FolderKind>(folder, direction, updateFriends);
    } else {
        if (reload)
            child->ClearChildren();
        child->MergeFolder(folder, direction, updateFriends);
    }
    if (child->Exists & ~Exists) {
        Exists |= child->Exists;
        m_iconIndex = -1;
        if (Interface)
            Interface->AddUpdateFolder(this);
    }
    return child;
}

// ---- Paths and sides -------------------------------------------------------------------------

QString cFolder::Path() const
{
    qsizetype length = -1;
    for (const cFolder *folder = this; folder; folder = folder->ParentFolder)
        length += folder->Name.size() + 1;
    QString path(length, Qt::Uninitialized);
    QChar *end = path.data() + length;
    for (const cFolder *folder = this; folder; folder = folder->ParentFolder) {
        end -= folder->Name.size();
        std::copy(folder->Name.cbegin(), folder->Name.cend(), end);
        if (end != path.data())
            *--end = u'\\';
    }
    return path;
}

QString cFolder::DisplayPath() const
{
    if (!ParentFolder) {
        if (IsRootFolder())
            return Interface ? Interface->Localize(QStringLiteral("Root: %1"), {Root->DisplayName()})
                             : QStringLiteral("Root: ") + Root->DisplayName();
        return Name;
    }
    return belowTop(Path());
}

QString cFolder::belowTop(const QString &path) const
{
    const cFolder *top = this;
    while (top->ParentFolder)
        top = top->ParentFolder;
    return ShownPath::below(path, top->Name.size());
}

QString cFolder::AbsolutePath(qint32 direction) const
{
    const iPCPtr plugin = Plugin(direction);
    if (!plugin)
        return QString();
    if (!ParentFolder)
        return IsRootFolder() ? plugin->Location() : QString();
    return plugin->Location() + Path().mid(locationPartOfPath(*plugin));
}

qsizetype cFolder::locationPartOfPath(iPC &plugin) const
{
    const cPluginProperties &properties = plugin.Properties();
    return (properties.HasVirtualFolder ? properties.VirtualFolderPathLength
                                        : (Interface ? Interface->RootLength : 6)) -
           1;
}

QString cFolder::AbsolutePath(qint32 direction, QStringView name) const
{
    const iPCPtr plugin = Plugin(direction);
    if (!plugin || !ParentFolder) {
        // A folder dropped from the tree has no place on the location, and nor has its element.
        QString path = AbsolutePath(direction);
        if (path.isEmpty())
            return path;
        path.reserve(path.size() + 1 + name.size());
        return path.append(u'\\').append(name);
    }
    // The location, the relative path without the part the location stands for, as AbsolutePath
    // makes it, then "\" and the name; written from the end.
    qsizetype length = -1;
    for (const cFolder *folder = this; folder; folder = folder->ParentFolder)
        length += folder->Name.size() + 1;
    const qsizetype skip = std::clamp(locationPartOfPath(*plugin), qsizetype(0), length);
    const QString location = plugin->Location();
    QString path(location.size() + (length - skip) + 1 + name.size(), Qt::Uninitialized);
    QChar *const start = path.data() + location.size() - skip; // where the relative path would begin
    std::copy(location.cbegin(), location.cend(), path.data());
    QChar *end = std::copy(name.cbegin(), name.cend(), start + length + 1) - name.size();
    *--end = u'\\';
    for (const cFolder *folder = this; folder && end > start + skip; folder = folder->ParentFolder) {
        for (qsizetype i = folder->Name.size(); i > 0 && end > start + skip;)
            *--end = folder->Name[--i];
        if (end > start + skip)
            *--end = u'\\';
    }
    return path;
}

iPCPtr cFolder::Plugin(qint32 direction) const
{
    return direction == 1 ? Source : Target;
}

cpFolderPtr cFolder::PluginFolder(qint32 direction) const
{
    auto record = std::make_shared<cpFolder>();
    record->Build(AbsolutePath(direction), Name, DateTime(), 0, (Exists & direction) == 0);
    const bool source = direction == 1;
    record->DateModified = source ? SourceDate : TargetDate;
    record->Attributes = source ? SourceAttributes : TargetAttributes;
    return record;
}

bool cFolder::IsRootFolder() const
{
    return Root && Root->RootFolder.get() == this;
}

bool cFolder::IsSubFolderOf(const cFolder *folder) const
{
    if (!folder || folder->Root != Root || !Root)
        return false;
    for (const cFolder *above = ParentFolder; above; above = above->ParentFolder)
        if (above == folder)
            return true;
    return false;
}

bool cFolder::IsParentFolderOf(const cFolder *folder) const
{
    return folder && folder->IsSubFolderOf(this);
}

// ---- Tagging, copy direction and statistics ----------------------------------------------------

bool cFolder::Tagged(bool recursive) const
{
    if (FilesToCopy > 0)
        return true;
    if (recursive && m_folders)
        for (const cFolderPtr &child : *m_folders)
            if (child->Tagged(true))
                return true;
    return false;
}

void cFolder::setTagged(bool tagged, bool recursive)
{
    TagFiles(tagged, recursive ? TagRecursive : TagDefault);
}

qint32 cFolder::TagFiles(bool tagged, qint32 options, DateTime fileDate)
{
    qint32 count = 0;
    if (const std::shared_ptr<FileList> list = m_files) {
        for (qsizetype i = 1; i <= list->count(); ++i)
            if (list->item(i)->TagFile(tagged, options, fileDate))
                ++count;
        if (!tagged && (options & TagRecursive) && list->isEmpty() && Interface)
            Interface->AddUpdateFolder(this);
    }
    if ((options & TagRecursive) && m_folders) {
        const std::shared_ptr<FolderList> list = m_folders;
        for (qsizetype i = 1; i <= list->count(); ++i)
            count += list->item(i)->TagFiles(tagged, options, fileDate);
    }
    return count;
}

void cFolder::TagUntaggedListing()
{
    if (!std::exchange(m_filesUntagged, false))
        return;
    if (const std::shared_ptr<FileList> list = m_files)
        for (qsizetype i = 1; i <= list->count(); ++i) {
            cFile &file = *list->item(i);
            if (file.CopyDirection() == DirectionSourceToTarget || file.CopyDirection() == DirectionTargetToSource)
                file.setTagged(true);
        }
}

qint32 cFolder::SetCopyDirection(qint32 options, DateTime fileDate)
{
    qint32 count = 0;
    if (const std::shared_ptr<FileList> list = m_files) {
        for (qsizetype i = 1; i <= list->count(); ++i)
            if (list->item(i)->SetCopyDirection(options, fileDate))
                ++count;
    }
    if ((options & TagRecursive) && m_folders) {
        const std::shared_ptr<FolderList> list = m_folders;
        for (qsizetype i = 1; i <= list->count(); ++i)
            count += list->item(i)->SetCopyDirection(options, fileDate);
    }
    return count;
}

void cFolder::GetStateInfo(CFolderState &sourceFolderState, CFolderState &targetFolderState, bool recursive,
                           bool forceLoad, bool taggedOnly)
{
    if (sourceFolderState.CancelLoad)
        return;
    if (Ignored()) {
        sourceFolderState.addIgnoredItem();
        targetFolderState.addIgnoredItem();
        return;
    }
    if (Interface)
        Interface->Progress.CurrentFolder = this;
    if (m_folders || forceLoad) {
        if (!m_folders)
            GetFolders();
        if (const std::shared_ptr<FolderList> list = m_folders) {
            for (qsizetype i = 1; i <= list->count(); ++i) {
                const cFolderPtr child = list->item(i);
                if (child->Ignored())
                    continue;
                // A sync neither creates nor deletes a folder whose name differs only in case
                // from one on the other side.
                if (!child->m_caseTwin) {
                    if (child->Exists == 1)
                        sourceFolderState.addOrphanFolder();
                    else if (child->Exists == 2)
                        targetFolderState.addOrphanFolder();
                }
                if (recursive)
                    child->GetStateInfo(sourceFolderState, targetFolderState, true, forceLoad, taggedOnly);
            }
        }
        pumpEvents(Interface);
    }
    if (m_files || forceLoad) {
        if (!m_files)
            GetFiles();
        if (const std::shared_ptr<FileList> list = m_files)
            for (qsizetype i = 1; i <= list->count(); ++i)
                list->item(i)->GetStateInfo(sourceFolderState, targetFolderState, taggedOnly);
        pumpEvents(Interface);
    }
}

// ---- Mapped folders --------------------------------------------------------------------------

cFolderPtr cFolder::AddVirtualFolder(cVirtualFolder &virtualFolder, qint32 direction)
{
    if (!m_folders)
        return {};
    cpFolder record;
    record.Name = virtualFolder.Name;
    record.DateModified = DateTime::currentDateTime();
    cFolderPtr child = m_folders->value(virtualFolder.Name);
    if (!child) {
        child = std::make_shared<cFolder>();
        child->Build(virtualFolder.Name, Interface, Root, direction == 1 ? virtualFolder.Plugin : Source,
                     direction == 2 ? virtualFolder.Plugin : Target, this);
        child->VirtualFolderState |= direction;
        child->MergeFolder(record, direction, false);
        add<FolderKind>(child);
        FolderKind::merged(*this, child.get());
    } else {
        child->ClearChildren();
        (direction == 1 ? child->Source : child->Target) = virtualFolder.Plugin;
        child->VirtualFolderState |= direction;
        child->MergeFolder(record, direction, false);
    }
    cPluginProperties &properties = virtualFolder.Plugin->Properties();
    properties.HasVirtualFolder = true;
    properties.VirtualFolderPathLength = qint32(child->Path().size()) + 1;
    virtualFolder.Path = child->Path();
    virtualFolder.Folder = child;
    if (!virtualFolder.Plugin->Connected())
        child->failUnconnected(direction);
    return child;
}

void cFolder::RemoveVirtualFolder(qint32 direction)
{
    const cFolderPtr keep = weak_from_this().lock();
    VirtualFolderState ^= direction;
    if (Root)
        (direction == 1 ? Source : Target) = Root->Plugin(direction);
    // An unreachable mapped folder held the node; that hold goes with it, so the real folder
    // beneath is listed again. The ignore list's verdict stays, and so does a hold for a name the
    // parent's listing left out.
    if (!(ParentFolder && ParentFolder->m_heldNames && ParentFolder->m_heldNames->contains(Name)))
        setHeld(false);
    const iPCPtr plugin = Plugin(direction);
    const QString path = AbsolutePath(direction);
    const cpFolderPtr record = plugin ? plugin->GetFolder(path) : cpFolderPtr();
    if (!record)
        throw Error(Error::EngineError, QStringLiteral("Cannot read folder: %1").arg(path));
    if (!record->Deleted)
        ClearChildren();
    MergeFolder(*record, direction, true);
}

// ---- Edits through the connections -------------------------------------------------------------

bool cFolder::acceptsName(cInterface *front, const QString &name)
{
    if (FileSystemEx::IsValidFileName(name))
        return true;
    if (front)
        front->LogMessage(
            front->Localize(QStringLiteral("Invalid name: '%1'. A name may not be empty, \".\" or \"..\", "
                                           "nor hold \"/\", \"\\\" or control characters."),
                            {name}),
            LogErrors);
    return false;
}

bool cFolder::CreateFolder(const QString &folderName, qint32 direction)
{
    if (!acceptsName(Interface, folderName))
        return false;
    const cFolderPtr keep = weak_from_this().lock();
    // A side that refuses makes the answer false (its connection's LastErrorMessage says why);
    // the other side is still served, and the tree shows what each location did.
    bool done = true;
    for (const qint32 side : {1, 2}) {
        if (!(direction & side))
            continue;
        const iPCPtr plugin = Plugin(side);
        if (!plugin)
            return false;
        const cpFolderPtr existing = plugin->GetFolder(AbsolutePath(side) + u'\\' + folderName);
        if (!existing)
            return false; // the plug-in has logged why it can't read there
        if (!existing->Deleted)
            continue;
        const cpFolderPtr created = plugin->CreateFolder(existing->Path);
        if (created)
            UpdateFolder(*created, side, BoolTrue, true, false);
        done = done && created && !created->Deleted;
    }
    return done;
}

bool cFolder::RenameFolder(const cFolderPtr &folder, const QString &newName, qint32 direction)
{
    if (!folder || folder->ParentFolder != this || !acceptsName(Interface, newName))
        return false;
    const cFolderPtr keep = weak_from_this().lock();
    const qint32 exists = folder->Exists;
    bool done = true;
    for (const qint32 side : {1, 2}) {
        if (!(direction & exists & side))
            continue;
        const cpFolderPtr record = folder->PluginFolder(side);
        if (const cpFolderPtr renamed = folder->Plugin(side)->RenameFolder(*record, newName)) {
            folder->MergeFolder(*record, side, true);
            UpdateFolder(*renamed, side, BoolFalse, true, true);
        } else {
            done = false;
        }
    }
    return done;
}

bool cFolder::RenameFile(const cFilePtr &file, const QString &newName, qint32 direction)
{
    if (!file || file->ParentFolder != this || !acceptsName(Interface, newName))
        return false;
    const cFolderPtr keep = weak_from_this().lock();
    const qint32 exists = file->Exists();
    bool done = true;
    for (const qint32 side : {1, 2}) {
        if (!(direction & exists & side))
            continue;
        const cpFilePtr record = file->PluginFile(side);
        const iPCPtr plugin = Plugin(side);
        if (const cpFilePtr renamed = plugin->RenameFile(*record, newName)) {
            file->MergeFile(*record, side, true);
            UpdateFile(*renamed, side, BoolFalse, true);
        } else {
            done = false;
        }
    }
    return done;
}

void cFolder::ClearCache(bool recursive, bool virtualLocationOnly)
{
    for (const qint32 side : {1, 2}) {
        const iPCPtr plugin = Plugin(side);
        if (plugin && plugin->Properties().HasDirectoryCache &&
            (!virtualLocationOnly || (VirtualFolderState & side)))
            plugin->ClearFolderCache(AbsolutePath(side), recursive);
    }
}

// ---- Case twins ------------------------------------------------------------------------------
//
bool cFolder::CaseTwin() const
{
    for (const cFolder *folder = this; folder; folder = folder->ParentFolder)
        if (folder->m_caseTwin)
            return true;
    return false;
}

void cFolder::refreshCaseTwinScope()
{
    // The files below decide again, now that this folder became or stopped being a twin.
    if (const std::shared_ptr<FileList> list = m_files)
        for (qsizetype i = 1; i <= list->count(); ++i)
            list->item(i)->UpdateState();
    if (const std::shared_ptr<FolderList> list = m_folders)
        for (qsizetype i = 1; i <= list->count(); ++i)
            list->item(i)->refreshCaseTwinScope();
}

} // namespace zaltor
