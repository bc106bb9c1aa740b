#include "engine/model/cRoot.h"

#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/iUIBase.h"
#include "engine/storage/IniFile.h"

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

bool cRoot::Connect()
{
    if (Connected())
        return true;
    if (!SourcePlugin || !TargetPlugin)
        return false; // a root that failed to initialise has nothing to connect
    Interface->ConnectPlugin(SourcePlugin, BoolNotSet);
    Interface->ConnectPlugin(TargetPlugin, BoolNotSet);
    const bool connected = Connected();
    if (connected)
        UpdateRootFolder();
    else
        Disconnect();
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

bool cRoot::SaveSettings(IniFile *ini)
{
    if (ini) {
        const QString folder = QStringLiteral("Roots\\") + Key() + u'\\';
        if (SourcePlugin)
            ini->setItem(folder + QStringLiteral("SourcePath"), SourcePlugin->InitialLocation());
        if (TargetPlugin)
            ini->setItem(folder + QStringLiteral("TargetPath"), TargetPlugin->InitialLocation());
        ini->setItem(folder + QStringLiteral("SyncDisabled"),
                     SyncDisabled ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return true;
}

QStringList cRoot::GetRelativePaths(const QString &absolutePath, qint32 direction) const
{
    QStringList paths;
    const iPCPtr plugin = Plugin(direction);
    // Locations contain a path only at an element boundary, with names compared exactly.
    if (plugin && cInterface::LocationContains(plugin->Location(), absolutePath))
        paths.append(Key() + absolutePath.mid(plugin->Location().size()));
    if (VirtualFolders) {
        for (const cVirtualFolderPtr &virtualFolder : *VirtualFolders) {
            if (virtualFolder->Direction != direction || !virtualFolder->Plugin || !virtualFolder->Folder)
                continue;
            const QString location = virtualFolder->Plugin->Location();
            if (cInterface::LocationContains(location, absolutePath))
                paths.append(virtualFolder->Folder->Path() + absolutePath.mid(location.size()));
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
