#include "engine/model/cRoot.h"

#include "contract/ShownPath.h"
#include "engine/model/ModelEnumerations.h"
#include "engine/model/RootNesting.h"
#include "engine/model/SyncTaskSettings.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/model/iUIBase.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/IniFile.h"
#include "platform/FtpLocation.h"

namespace zaltor {

namespace {

// Root keys and connection identifiers carry the number in exactly four digits.
constexpr qint32 FirstRootID = 1000;
constexpr qint32 LastRootID = 9999;

} // namespace

cRoot::cRoot()
    : VirtualFolders(std::make_unique<Collection<cVirtualFolderPtr>>(KeyCompare::Exact))
{}

cRoot::~cRoot()
{
    // Not through the front object, which may be gone by now.
    if (VirtualFolders)
        for (const cVirtualFolderPtr &virtualFolder : *VirtualFolders)
            if (virtualFolder->Plugin && virtualFolder->Plugin->Connected())
                virtualFolder->Plugin->Disconnect();
    for (const iPCPtr &plugin : {SourcePlugin, TargetPlugin})
        if (plugin && plugin->Connected())
            plugin->Disconnect();
    if (RootFolder)
        RootFolder->Dispose();
}

void cRoot::Dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (ID != 0) // a root without a number never made its connections
        Disconnect();
    if (RootFolder)
        RootFolder->Dispose();
    RootFolder.reset();
    VirtualFolders.reset();
    // The synchronisers' destinations and backup locations close with the root: nothing else
    // would, and their descriptors point at it.
    if (ID != 0 && Interface)
        for (const char16_t role : {u'b', u'a', u'd', u'c'})
            if (const iPCPtr plugin = Interface->Plugin(QChar(role) + QString::number(ID)))
                Interface->DisconnectPlugin(plugin);
    SourceSynchonizer.reset();
    TargetSynchronizer.reset();
}

QString cRoot::Key() const
{
    if (ID == 0)
        throw Error(Error::EngineError, QStringLiteral("Key: Root has no ID"));
    return QStringLiteral("r") + QString::number(ID);
}

iPCPtr cRoot::Plugin(qint32 direction) const
{
    return direction == 1 ? SourcePlugin : TargetPlugin;
}

bool cRoot::Connected() const
{
    return SourcePlugin && TargetPlugin && SourcePlugin->Connected() && TargetPlugin->Connected();
}

iPCPtr cRoot::newSide(const QString &location, qint32 direction)
{
    const bool source = direction == 1;
    const iPCPtr plugin = Interface->GetNewPlugin(
        QString(), location, (source ? QStringLiteral("s") : QStringLiteral("t")) + QString::number(ID),
        Interface->Localize(source ? QStringLiteral("Root source") : QStringLiteral("Root target")));
    cPluginProperties &properties = plugin->Properties();
    properties.Root = this;
    properties.Direction = direction;
    return plugin;
}

bool cRoot::Initialize(cInterface *front, qint32 id, qint32 rootType, const QString &sourceLocation,
                       const QString &targetLocation, bool connect)
{
    Interface = front;
    ID = id;
    try {
        if (id < FirstRootID || id > LastRootID)
            throw Error(
                Error::EngineError,
                Interface->Localize(QStringLiteral("Root number %1 is outside 1000 to 9999: no more roots "
                                                   "can be made in this run of the program."),
                                    {id}));
        SourcePlugin = newSide(sourceLocation, 1);
        TargetPlugin = newSide(targetLocation, 2);
        const bool result = connect ? Connect() : true;
        setRootType(rootType);
        return result;
    } catch (const std::exception &error) {
        const auto *engineError = dynamic_cast<const Error *>(&error);
        Interface->LogMessage(Interface->Localize(QStringLiteral("Failed to connect root '%1': %2"),
                                                  {id, engineError ? engineError->description()
                                                                   : QString::fromUtf8(error.what())}),
                              LogEvents);
        return false;
    }
}

bool cRoot::Update(const QString &location, qint32 direction)
{
    if (direction < 1)
        return true;
    const iPCPtr plugin = newSide(location, direction);
    const iPCPtr old = Plugin(direction);
    // The new side lies apart from every other location of the root, as the old one had to.
    QList<RootNesting::Location> others = RootNesting::of(*this);
    others.removeIf([&old](const RootNesting::Location &each) { return each.connection == old.get(); });
    if (const QString nesting = RootNesting::firstNesting(
            *Interface, {RootNesting::location(*plugin, direction, false)}, others);
        !nesting.isEmpty()) {
        Interface->LogMessage(nesting, LogErrors);
        return false;
    }
    if (Connected() && !Interface->ConnectPlugin(plugin, BoolNotSet))
        return false;
    if (old && old != plugin) {
        // Connecting the new side under the same identifier has already replaced the old one in
        // the registry; dropping the old one through the registry then would drop the new entry.
        if (Interface->Plugins.value(plugin->Properties().ID) == plugin) {
            if (old->Connected())
                old->Disconnect();
        } else {
            Interface->DisconnectPlugin(old);
        }
    }
    (direction == 1 ? SourcePlugin : TargetPlugin) = plugin;
    UpdateRootFolder();
    reportToViews();
    return true;
}

void cRoot::UpdateRootFolder()
{
    m_displayName.clear();
    // The new tree grafts the mapped folders again as it lists their parents.
    if (VirtualFolders)
        for (const cVirtualFolderPtr &virtualFolder : *VirtualFolders)
            virtualFolder->Folder.reset();
    if (RootFolder) {
        RootFolder->Exists = 0;
        RootFolder->Dispose();
    }
    RootFolder = std::make_shared<cFolder>();
    RootFolder->Interface = Interface;
    RootFolder->Source = SourcePlugin;
    RootFolder->Target = TargetPlugin;
    RootFolder->Root = this;
    RootFolder->Name = Key();
    RootFolder->Exists = StateBoth;
    if (m_rootType == RootDisplay)
        RootFolder->UpdateState();
}

void cRoot::setRootType(qint32 rootType)
{
    if (rootType == m_rootType)
        return;
    const qint32 oldType = m_rootType;
    if (rootType == RootDisplay) {
        m_rootType = rootType;
        UpdateRootFolder();
        reportToViews();
    } else {
        UpdateRootFolder();
        RootFolder->Exists = StateNone;
        if (oldType == RootDisplay)
            reportToViews();
        m_rootType = rootType;
    }
}

void cRoot::reportToViews()
{
    if (Interface && Interface->UIBase)
        Interface->UIBase->UpdateRoot(this);
}

QString cRoot::NestingReason() const
{
    if (!Interface || !SourcePlugin || !TargetPlugin)
        return QString();
    const QList<RootNesting::Location> locations = RootNesting::of(*this);
    return RootNesting::firstNesting(*Interface, locations, locations);
}

QString cRoot::MappedNestingReason(iPC &plugin, qint32 direction) const
{
    if (!Interface)
        return QString();
    QList<RootNesting::Location> others = RootNesting::of(*this);
    others.removeIf([&plugin](const RootNesting::Location &each) { return each.connection == &plugin; });
    const QString nesting =
        RootNesting::firstNesting(*Interface, {RootNesting::location(plugin, direction, true)}, others);
    return nesting.isEmpty() ? nesting : RootNesting::mappedReason(*Interface, plugin, nesting);
}

QString cRoot::RunRefusal()
{
    if (const QString nesting = NestingReason(); !nesting.isEmpty() || !Interface || !VirtualFolders)
        return nesting;
    // A mapped folder that can't be opened hides the root's own folder of its name: the run would
    // take that folder's elements for its own, and an orphan step would delete them. Its location
    // may be back meanwhile; nothing is made for it.
    for (const cVirtualFolderPtr &mapped : *VirtualFolders) {
        iPC *plugin = mapped->Plugin.get();
        if (!plugin || plugin->Connected())
            continue;
        plugin->Properties().LastErrorMessage.clear();
        if (Interface->ConnectPlugin(mapped->Plugin, BoolFalse))
            continue;
        // A missing folder fails to connect without a word of its own.
        QString why = plugin->Properties().LastErrorMessage;
        if (why.isEmpty())
            why = plugin->LocationGone();
        return Interface->Localize(QStringLiteral("The mapped folder %1 could not be opened: %2"),
                                   {ShownPath::of(FtpLocation::withoutCredentials(plugin->Location())), why});
    }
    // A side or a mapped folder gone since it connected would have the run make its folder again,
    // or read nothing from it.
    return GoneLocation(false);
}

QList<iPC *> cRoot::connectedLocations(bool destinations) const
{
    QList<iPC *> locations{SourcePlugin.get(), TargetPlugin.get()};
    if (VirtualFolders)
        for (const cVirtualFolderPtr &mapped : *VirtualFolders)
            locations.append(mapped->Plugin.get());
    if (destinations)
        for (const cRootSynchronizerPtr &synchronizer : {SourceSynchonizer, TargetSynchronizer})
            if (synchronizer)
                locations << synchronizer->BackupPlugin.get() << synchronizer->TargetPlugin.get();
    locations.removeIf([](const iPC *location) { return !location || !location->Connected(); });
    return locations;
}

QString cRoot::GoneLocation(bool destinations) const
{
    for (iPC *location : connectedLocations(destinations))
        if (const QString gone = location->LocationGone(); !gone.isEmpty())
            return gone;
    return QString();
}

void cRoot::ListingAnew() const
{
    for (iPC *location : connectedLocations(false))
        location->ListingAnew();
}

void cRoot::HoldPlaces(bool hold) const
{
    for (iPC *location : connectedLocations(false))
        location->HoldPlaces(hold);
}

bool cRoot::folderMissing(iPC &side)
{
    if (side.LocationGone().isEmpty())
        return false;
    // Gone, and not only from its device: nothing is there at all.
    const cpFolderPtr folder = side.GetFolder(side.Location());
    return folder && folder->Deleted;
}

bool cRoot::Connect()
{
    m_connectError.clear();
    if (!SourcePlugin || !TargetPlugin)
        return false; // a root that failed to initialise has nothing to connect
    // A side whose folder has gone missing since it connected connects anew: as for a new root,
    // the user is asked whether to make it.
    for (const iPCPtr &side : {SourcePlugin, TargetPlugin})
        if (side->Connected() && folderMissing(*side))
            Interface->DisconnectPlugin(side);
    if (Connected())
        return true;
    // Before either side connects, so that nothing is made for a pair that can't be a root.
    m_connectError = NestingReason();
    if (!m_connectError.isEmpty()) {
        Interface->LogMessage(m_connectError, LogErrors);
        Disconnect();
        return false;
    }
    for (const iPCPtr &side : {SourcePlugin, TargetPlugin}) {
        // A hidden run makes no missing folder: trying would only fail again, and say so again.
        const bool hiddenMissing = Interface->HiddenRun() && !side->Connected() && folderMissing(*side);
        side->Properties().LastErrorMessage.clear();
        if (!hiddenMissing)
            Interface->ConnectPlugin(side, BoolNotSet);
        if (side->Connected() || !m_connectError.isEmpty())
            continue;
        if (hiddenMissing)
            m_connectError = Interface->Localize(QStringLiteral("%1, and a hidden run makes no missing folder"),
                                                 {side->LocationGone()});
        // Missing without a failure of its own: the user would not have it made.
        else if (side->Properties().LastErrorMessage.isEmpty() && folderMissing(*side))
            m_connectError = side->LocationGone();
        else
            m_connectError = Interface->Localize(
                QStringLiteral("The location %1 could not be opened."),
                {FileSystemEx::localPath(FtpLocation::withoutCredentials(side->Location()))});
    }
    const bool connected = Connected();
    if (connected) {
        // Disconnect closed them too; one that doesn't connect is left out when it is grafted.
        if (VirtualFolders)
            for (const cVirtualFolderPtr &virtualFolder : *VirtualFolders)
                Interface->ConnectPlugin(virtualFolder->Plugin, BoolNotSet);
        UpdateRootFolder();
    } else {
        Disconnect();
    }
    if (m_rootType == RootDisplay)
        reportToViews();
    return connected;
}

bool cRoot::Disconnect()
{
    if (Interface) {
        if (VirtualFolders)
            for (const cVirtualFolderPtr &virtualFolder : *VirtualFolders)
                Interface->DisconnectPlugin(virtualFolder->Plugin);
        Interface->DisconnectPlugin(SourcePlugin);
        Interface->DisconnectPlugin(TargetPlugin);
    }
    UpdateRootFolder();
    if (m_rootType == RootDisplay)
        reportToViews();
    return true;
}

void cRoot::Remove()
{
    Interface->RemoveRoot(this);
}

bool cRoot::CreateSyncRoots(const SyncTaskSettings *task, const IniFile *ini)
{
    auto sourceState = std::make_shared<CFolderState>();
    auto targetState = std::make_shared<CFolderState>();
    if (!task) {
        if (!RootFolder)
            throw Error(Error::EngineError, QStringLiteral("CreateSyncRoots: Root has no tree"));
        const cFolderPtr keep = RootFolder;
        keep->GetStateInfo(*sourceState, *targetState, true, false, true);
    } else if (!(task->Behaviour & TaskVirtual)) {
        for (const cFolderPtr &folder : task->Folders)
            if (folder && folder->Root == this)
                folder->GetStateInfo(*sourceState, *targetState, true, false, true);
        for (const cFilePtr &file : task->Files)
            if (file && file->Root() == this)
                file->GetStateInfo(*sourceState, *targetState, true);
    }
    if (ini)
        SyncDisabled =
            ini->ItemValue(QStringLiteral("Roots\\") + Key() + QStringLiteral("\\SyncDisabled")) != 0;
    auto sourceSynchronizer = std::make_shared<cRootSynchronizer>();
    sourceSynchronizer->Initialize(this, 1, sourceState, ini, task);
    auto targetSynchronizer = std::make_shared<cRootSynchronizer>();
    targetSynchronizer->Initialize(this, 2, targetState, ini, task);
    SourceSynchonizer = sourceSynchronizer;
    TargetSynchronizer = targetSynchronizer;
    return true;
}

bool cRoot::SaveSettings(IniFile *ini, SyncTaskSettings *task)
{
    if (ini) {
        const QString folder = QStringLiteral("Roots\\") + Key() + u'\\';
        if (SourcePlugin)
            ini->setItem(folder + QStringLiteral("SourcePath"), SourcePlugin->InitialLocation());
        if (TargetPlugin)
            ini->setItem(folder + QStringLiteral("TargetPath"), TargetPlugin->InitialLocation());
        ini->setFlag(folder + QStringLiteral("SyncDisabled"), SyncDisabled);
    }
    if (SourceSynchonizer)
        SourceSynchonizer->SaveSettings(ini, task);
    if (TargetSynchronizer)
        TargetSynchronizer->SaveSettings(ini, task);
    return true;
}

// ---- Mapped folders --------------------------------------------------------------------------

cFolderPtr cRoot::AddVirtualFolder(cFolderPtr parentFolder, QString path, const QString &name,
                                   const iPCPtr &plugin, qint32 direction)
{
    cFolderPtr grafted;
    try {
        if (name.isEmpty() || !plugin || !VirtualFolders || !Interface)
            return {};
        // A name the tree can't hold is refused before any connection is called.
        if (!cFolder::acceptsName(Interface, name))
            return {};
        const qint32 side = direction == 1 ? 1 : 2;
        if (!parentFolder)
            parentFolder = Interface->GetFolder(path);
        if (parentFolder)
            path = parentFolder->Path();
        const QString childPath = path + u'\\' + name;
        if (VirtualFolders->contains((side == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) + childPath)) {
            Interface->LogMessage(
                Interface->Localize(
                    QStringLiteral("The specified virtual folder already exists. Please detach it "
                                   "before adding a new one. (%1)"),
                    {ShownPath::inRoot(childPath)}),
                LogErrors, QStringLiteral("f:") + childPath);
            return {};
        }
        if (Connected())
            if (const QString nesting = MappedNestingReason(*plugin, side); !nesting.isEmpty()) {
                Interface->LogMessage(nesting, LogErrors);
                return {};
            }
        // One that can't connect is kept all the same: it holds its place, so that the root's own
        // folder of its name is never taken for it, and every run of the root is refused until it
        // opens (see RunRefusal). A root not connected yet connects it with its sides, and asks
        // only then whether to make it.
        const bool opened = Connected() && Interface->ConnectPlugin(plugin, BoolNotSet);
        auto virtualFolder = std::make_shared<cVirtualFolder>();
        virtualFolder->Plugin = plugin;
        virtualFolder->Name = name;
        virtualFolder->Direction = side;
        // Also for a parent not in the tree yet (a project's roots are not connected while their
        // mapped folders are restored): its listing grafts the mapped folder.
        if (!VirtualParentFolders.exists(path))
            VirtualParentFolders.add(path, QString());
        if (parentFolder)
            grafted = parentFolder->AddVirtualFolder(*virtualFolder, side);
        virtualFolder->Path = childPath;
        VirtualFolders->add(virtualFolder->Key(), virtualFolder);
        cPluginProperties &properties = plugin->Properties();
        properties.VirtualFolder = virtualFolder.get();
        properties.HasVirtualFolder = true;
        properties.Direction = side;
        ++NextVirtualPluginID;
        return opened ? grafted : cFolderPtr();
    } catch (const std::exception &) {
        // Nothing of a mapped folder that failed halfway reaches the caller.
        return grafted;
    }
}

bool cRoot::RemoveVirtualFolder(const cFolderPtr &folder, qint32 direction, const QString &virtualFolderKey)
{
    if (!VirtualFolders)
        throw Error(Error::EngineError, QStringLiteral("RemoveVirtualFolder: Root is disposed"));
    if (!folder) {
        VirtualFolders->remove(virtualFolderKey);
        return true;
    }
    const qint32 side = direction == 1 ? 1 : 2;
    if (folder->Plugin(side) == Plugin(side))
        throw Error(Error::EngineError,
                    QStringLiteral("RemoveVirtualFolder: '%1' is not a mapped folder on that side")
                        .arg(folder->Path()));
    const QString key = (side == 1 ? QStringLiteral("s:") : QStringLiteral("t:")) + folder->Path();
    const cVirtualFolderPtr virtualFolder = VirtualFolders->item(key);
    Interface->DisconnectPlugin(virtualFolder->Plugin);
    folder->RemoveVirtualFolder(side);
    VirtualFolders->remove(virtualFolder->Key());
    return true;
}

QStringList cRoot::GetRelativePaths(const QString &absolutePath, qint32 direction) const
{
    QStringList paths;
    const iPCPtr plugin = Plugin(direction);
    // Locations contain a path only at an element boundary, with names compared exactly.
    if (plugin)
        if (const std::optional<QString> below = cInterface::pathBelow(plugin->Location(), absolutePath))
            paths.append(Key() + *below);
    if (VirtualFolders) {
        const qint32 side = direction == 1 ? 1 : 2;
        for (const cVirtualFolderPtr &virtualFolder : *VirtualFolders) {
            if (virtualFolder->Direction != side || !virtualFolder->Plugin)
                continue;
            if (const std::optional<QString> below =
                    cInterface::pathBelow(virtualFolder->Plugin->Location(), absolutePath))
                paths.append(virtualFolder->Path + *below);
        }
    }
    return paths;
}

QString cRoot::DisplayName(bool skipLoad)
{
    if (!m_displayName.isEmpty() || skipLoad)
        return m_displayName;
    const QString name = (SourcePlugin ? SourcePlugin->LocationName() : QString()) +
                         QStringLiteral(" \u00a4 ") +
                         (TargetPlugin ? TargetPlugin->LocationName() : QString());
    m_displayName = uniqueDisplayName(name);
    return m_displayName;
}

QString cRoot::uniqueDisplayName(const QString &name) const
{
    for (qint32 counter = 0;; ++counter) {
        const QString candidate =
            counter == 0 ? name : name + QStringLiteral(" (") + QString::number(counter) + u')';
        bool taken = false;
        if (Interface) {
            for (const cRootPtr &other : Interface->Roots) {
                if (other.get() != this && other->DisplayName(true) == candidate) {
                    taken = true;
                    break;
                }
            }
        }
        if (!taken)
            return candidate;
    }
}

} // namespace zaltor
