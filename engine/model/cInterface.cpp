/*
 * Runs the engine's core object, which owns the roots, the connected plug-ins and their templates,
 * the listing caches, the ignore list, and the links to the UI, the settings and the current
 * project. The constructor makes the helpers, Initialize wires in the UI and the project, and
 * Dispose takes everything apart once, whether the owner or the destructor calls it. Roots change
 * only through tellRoots, so the views hear of each insert and removal. Path lookups walk only
 * levels that are already listed. LoadPlugins must run before a plug-in is made without a class
 * name, since the default plug-in is cloned from a template. Plug-ins whose locations nest are
 * paired as friends, so a change read through one is copied into the other roots' loaded trees.
 * Times are ordered by the project's shifting rule.
 */
#include "engine/model/cInterface.h"

#include "contract/EnginePath.h"
#include "engine/model/EventPump.h"
#include "engine/model/ProjectBase.h"
#include "engine/model/cCache.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/model/cVirtualFolder.h"
#include "engine/model/iUIBase.h"
#include "engine/storage/ClipBoardEx.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cFileClass.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/frmEngineAbout.h"
#include "engine/windows/qeltBrowseForFolder.h"
#include "platform/ClassFactory.h"
#include "platform/UserFolder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace zaltor {

// The helpers are made here and owned by the core. Plug-ins and the ignore list get a pointer back
// to it before anything else can reach them.
cInterface::cInterface()
    : FSX(std::make_shared<FileSystemEx>())
    , PluginInterface(std::make_unique<cPluginInterface>())
    , Ignore(std::make_shared<cIgnore>())
    , FileClass(std::make_shared<cFileClass>())
    , m_factory(std::make_unique<ClassFactory>())
{
    // Gives the plug-in side a pointer back to this core.
    PluginInterface->Core = this;
    Ignore->Init(this);
    UserFolder = UserFolder::path();
}

// Dispose returns at once when it has already run, so an explicit Dispose followed by destruction
// tears down only once.
cInterface::~cInterface()
{
    try {
        Dispose();
    } catch (...) {
        // Releasing the object never fails; the teardown is best effort here.
    }
}

// UIBase is the same UI seen through its richer interface. It is null when the UI doesn't
// implement that interface, and every use of it checks for null first.
void cInterface::Initialize(iUI *ui, const QString &exePath, const std::shared_ptr<cLocalization> &localizer,
                            const std::shared_ptr<cSettings> &settings, const ProjectHandle &project)
{
    UI = ui;
    UIBase = dynamic_cast<iUIBase *>(ui);
    PluginInterface->UI = ui;
    ExePath = exePath;
    Localizer = localizer;
    Settings = settings;
    setProject(project);
    // GetAbsolutePath drops the first RootLength - 1 characters of a relative path: "r" and the
    // four ID characters that RootOfPlugin and GetRelativePath put into a root key.
    RootLength = 6;
}

// The old project's signals are cut first, so a project that is no longer current can't call back
// in. The connection is direct, so the UI preloads the project synchronously, before the roots
// connect.
void cInterface::setProject(const ProjectHandle &project)
{
    if (Rules)
        disconnect(Rules, nullptr, this, nullptr);
    Project = project.document;
    Rules = project.base;
    if (Rules)
        connect(Rules, &ProjectBase::OnBeforeConnectRoots, this, &cInterface::onBeforeConnectRoots,
                Qt::DirectConnection);
}

void cInterface::onBeforeConnectRoots()
{
    if (UIBase)
        UIBase->PreloadProject(Project.get());
}

// Order matters. Views are cut off first, roots are disposed while their plug-ins are still
// connected, and caches are saved before the pool is dropped. m_disposed also makes RemoveRoot
// leave Roots alone afterwards.
void cInterface::Dispose()
{
    if (m_disposed)
        return;
    UIBase = nullptr; // nothing reports back during the teardown
    for (const auto &root : Roots)
        root->Dispose();
    for (const iPCPtr &plugin : Plugins)
        plugin->Disconnect();
    for (const auto &cache : m_caches)
        cache->SaveCache(false);
    m_disposed = true;
    m_caches.clear();
    Roots.clear();
    Plugins.clear();
    UpdateFolders.clear();
    TemplatePlugins.clear();
    DisplayedFolder.reset();
    DisplayLoadingFolder.reset();
    setProject(nullptr);
    Settings.reset();
    Localizer.reset();
    DeleteInterface.reset();
    CompareInterface.reset();
    SyncInterface.reset();
    PluginInterface->UI = nullptr;
    UI = nullptr;
}

// Messages that arrive before Initialize or after Dispose are dropped, because there is no UI to
// show them.
void cInterface::LogMessage(const QString &message, qint32 logType, const QString &handler)
{
    if (UI)
        UI->LogMessage(message, logType, handler);
}

void cInterface::ShowAbout()
{
    frmEngineAbout about;
    about.exec();
}

iPCPtr cInterface::Plugin(const QString &id) const
{
    // Unlike item(), callers of value() check the result for null when the id isn't registered.
    return Plugins.value(id);
}

// ---- Roots ---------------------------------------------------------------------------------

std::shared_ptr<cRoot> cInterface::GetNewRoot(const QString &sourceLocation, const QString &targetLocation,
                                              bool connect, qint32 rootType)
{
    auto root = std::make_shared<cRoot>();
    // Only a root that initializes is registered and uses up an ID, so registered roots get
    // consecutive IDs. A root that fails is still returned, but unregistered.
    if (root->Initialize(this, NextRootID, rootType, sourceLocation, targetLocation, connect)) {
        // This is the count before the insert, which is also the zero-based row of the new last
        // entry; with three roots the new one is row 3.
        const qsizetype row = Roots.count();
        tellRoots(ChildChange::Insert, row, [&] { Roots.add(root->Key(), root); });
        ++NextRootID;
    }
    return root;
}

template <typename Change>
void cInterface::tellRoots(ChildChange::Action action, qsizetype row, Change &&change)
{
    // One notice, with the same first and last row, brackets the change. Views therefore see the
    // collection only before or after it, never half changed.
    const ChildChange notice{ChildChange::Roots, action, nullptr, row, row};
    if (UIBase)
        UIBase->ChildrenChanging(notice);
    change();
    if (UIBase)
        UIBase->ChildrenChanged(notice);
}

void cInterface::RemoveRoot(cRoot *root)
{
    // This strong reference keeps the root alive after Roots drops it, so its teardown below runs
    // on a live object.
    const std::shared_ptr<cRoot> keep = Roots.value(root->Key());
    // The views let go of the root first, then its tree is taken apart unseen.
    if (!m_disposed && keep)
        tellRoots(ChildChange::Remove, Roots.indexOf(root->Key()) - 1, [&] { Roots.remove(root->Key()); });
    // Once it is no longer RootDisplay, AddUpdateFolder stops queueing its folders and the display
    // counts skip it during the teardown.
    root->setRootType(RootVirtual);
    root->Disconnect();
    root->Dispose();
    if (!m_disposed && !keep)
        Roots.remove(root->Key()); // fails as an unregistered root does
}

std::shared_ptr<cRoot> cInterface::Root(const QString &id) const
{
    return Roots.item(id);
}

qint32 cInterface::DisplayRootsCount() const
{
    return RootsCount(RootDisplay);
}

qint32 cInterface::RootsCount(qint32 rootType) const
{
    qint32 count = 0;
    for (const auto &root : Roots)
        if (root->RootType() == rootType)
            ++count;
    return count;
}

// Roots without a root folder are skipped. The result is keyed by root key.
Collection<cFolderPtr> cInterface::GetDisplayRootFolders() const
{
    Collection<cFolderPtr> folders;
    for (const auto &root : Roots)
        if (root->RootType() == RootDisplay && root->RootFolder)
            folders.add(root->Key(), root->RootFolder);
    return folders;
}

// ---- Views ---------------------------------------------------------------------------------

namespace {

// A folder below one whose subfolders the folder tree hasn't loaded concerns no view, unless the
// file list shows everything below its folder.
bool concernsViews(const cFolder *folder, bool displayIsRecursive)
{
    // A root folder, which has no parent, always concerns the views.
    return !folder->ParentFolder || displayIsRecursive || folder->ParentFolder->TreeSubFoldersLoaded;
}

} // namespace

void cInterface::AddUpdateFolder(cFolder *folder)
{
    // Only folders of displayed roots are queued. Each path is queued at most once however often
    // it changes.
    if (!concernsViews(folder, DisplayIsRecursive) || !folder->Root ||
        folder->Root->RootType() != RootDisplay)
        return;
    try {
        const QString path = folder->Path();
        if (!UpdateFolders.contains(path))
            if (const std::shared_ptr<cFolder> queued = folder->weak_from_this().lock())
                UpdateFolders.add(path, queued);
    } catch (const Error &) {
        // A refresh that can't be queued is only a refresh missed.
    }
}

void cInterface::PumpEvents()
{
    // The first call always pumps. Later calls pump only once PumpInterval ticks have passed since
    // the last pump ended, since m_lastPump is read after the pump.
    const qint64 now = GetTicks();
    if (m_pumped && now - m_lastPump < PumpInterval)
        return;
    EventPump::pump();
    m_pumped = true;
    m_lastPump = GetTicks();
}

void cInterface::Update()
{
    if (UIBase)
        UIBase->Update();
}

void cInterface::UpdateFolder(cFolder *folder)
{
    if (UIBase && concernsViews(folder, DisplayIsRecursive))
        UIBase->UpdateFolder(folder);
}

void cInterface::UpdateFile(cFile *file)
{
    if (!UIBase || !DisplayedFolder)
        return;
    const cFolder *parent = file->ParentFolder;
    const cFolder *displayed = DisplayedFolder.get();
    // A file matters only when its folder is the displayed one, or, while the display is
    // recursive, any folder below it.
    if (parent == displayed || (DisplayIsRecursive && parent && parent->IsSubFolderOf(displayed)))
        UIBase->UpdateFile(file);
}

// ---- Lookups, paths and friends ---------------------------------------------------------------

namespace {

qint32 sideOf(qint32 direction)
{
    // Direction 1 maps to side 1; every other direction maps to side 2.
    return direction == 1 ? 1 : 2;
}

} // namespace

std::shared_ptr<cFolder> cInterface::rootFolderOf(const QString &key) const
{
    // Element paths compare exactly, root keys included.
    const std::shared_ptr<cRoot> root = Roots.value(key);
    // The Key() check refuses any hit whose key isn't exactly the one asked for. Roots with ID 0
    // are refused as well.
    if (!root || root->ID == 0 || root->Key() != key)
        return {};
    return root->RootFolder;
}

// Walks the first count segments from the root named by the first. For ["r1000","docs","a"] with
// count 2 it yields the root folder's "docs".
std::shared_ptr<cFolder> cInterface::loadedFolder(const QStringList &segments, qsizetype count) const
{
    if (segments.isEmpty() || count < 1)
        return {};
    std::shared_ptr<cFolder> folder = rootFolderOf(segments.constFirst());
    for (qsizetype i = 1; i < count && folder; ++i) {
        // A level whose subfolders aren't listed (-1) ends the walk empty, so a lookup never
        // starts a listing.
        if (folder->CountFolders() == -1)
            return {};
        folder = folder->Folder(segments[i]);
    }
    return folder;
}

std::shared_ptr<cFile> cInterface::GetFile(const QString &path)
{
    const QStringList segments = path.split(u'\\');
    // A path needs a root key and at least one name; "r1000" alone has no file.
    if (path.isEmpty() || segments.size() < 2)
        return {};
    try {
        // Walks every segment except the last, which is the file name. The folder must have its
        // files listed.
        const std::shared_ptr<cFolder> folder = loadedFolder(segments, segments.size() - 1);
        if (!folder || folder->CountFiles() == -1)
            return {};
        return folder->File(segments.constLast());
    } catch (const std::exception &) {
        return {};
    }
}

std::shared_ptr<cFolder> cInterface::GetFolder(const QString &path)
{
    const QStringList segments = path.split(u'\\');
    try {
        // Unlike loadedFolder, this steps into levels whose subfolders aren't counted as listed
        // yet.
        std::shared_ptr<cFolder> folder = rootFolderOf(segments.constFirst());
        for (qsizetype i = 1; i < segments.size() && folder; ++i)
            folder = folder->Folder(segments[i]);
        return folder;
    } catch (const std::exception &) {
        // A listing that fails on the way leaves nothing to step from.
        return {};
    }
}

QString cInterface::GetRelativePath(const iPCPtr &plugin, const QString &absolutePath) const
{
    if (!plugin)
        return QString();
    // With location "/data" and path "/data/docs/a" this gives "\docs\a"; the location itself
    // gives "". A path outside the location gives empty.
    const std::optional<QString> below = pathBelow(plugin->Location(), absolutePath);
    if (!below)
        return QString();
    const cPluginProperties &properties = plugin->Properties();
    // A plug-in that has a virtual folder prefixes that folder's path, and gives empty when it has
    // none set.
    if (properties.HasVirtualFolder)
        return properties.VirtualFolder ? properties.VirtualFolder->Path + *below : QString();
    // Builds the same key form as RootOfPlugin: an ID whose characters 1 to 4 are "1000" gives
    // "r1000\docs\a".
    return u'r' + properties.ID.mid(1, 4) + *below;
}

QString cInterface::GetAbsolutePath(const iPCPtr &plugin, const QString &relativePath) const
{
    // Worked case: "r1000\docs\a.txt".mid(5) is "\docs\a.txt", appended to the plug-in's location.
    return plugin->Location() + relativePath.mid(RootLength - 1);
}

std::shared_ptr<cFolder> cInterface::friendFolder(const iPCPtr &plugin, const QString &relativePath) const
{
    const QStringList segments = relativePath.split(u'\\');
    const std::shared_ptr<cFolder> folder = loadedFolder(segments, segments.size());
    // The node at that path may show another location on that side (a mapped folder, or a folder
    // below one): only a node listed through the friend itself takes its change.
    if (folder && folder->Plugin(sideOf(plugin->Properties().Direction)) != plugin)
        return {};
    return folder;
}

void cInterface::UpdateFriendFile(const iPCPtr &plugin, const cpFile &file)
{
    if (!plugin)
        return;
    const Collection<std::weak_ptr<iPC>> &friends = plugin->Properties().FriendPlugins;
    if (friends.isEmpty())
        return;
    // The file is located through its parent folder, which is the level that would list it in each
    // friend's tree.
    const QString parentLocation = EnginePath::parent(file.Path);
    // By position: a replay may change the friends, never the walk's safety.
    for (qsizetype i = 1; i <= friends.count(); ++i) {
        const iPCPtr other = friends.item(i).lock();
        if (!other)
            continue;
        const QString relativePath = GetRelativePath(other, parentLocation);
        if (relativePath.isEmpty())
            continue;
        // Only loaded trees: a level not listed yet reads the location itself when it is listed.
        if (const std::shared_ptr<cFolder> folder = friendFolder(other, relativePath)) {
            // A copy is taken because UpdateFile takes its record by non-const reference.
            cpFile record = file;
            folder->UpdateFile(record, other->Properties().Direction, BoolTrue, false);
        }
    }
}

void cInterface::UpdateFriendFolder(const iPCPtr &plugin, const cpFolder &folder)
{
    if (!plugin)
        return;
    const Collection<std::weak_ptr<iPC>> &friends = plugin->Properties().FriendPlugins;
    if (friends.isEmpty())
        return;
    for (qsizetype i = 1; i <= friends.count(); ++i) {
        const iPCPtr other = friends.item(i).lock();
        if (!other)
            continue;
        const QString relativePath = GetRelativePath(other, folder.Path);
        if (relativePath.isEmpty())
            continue;
        const qint32 direction = other->Properties().Direction;
        const QStringList segments = relativePath.split(u'\\');
        // When the folder itself is loaded in the friend's tree, its contents are merged there.
        // This happens only if the node is listed through that friend; otherwise the node is left
        // alone, and its parent isn't tried.
        if (const std::shared_ptr<cFolder> node = loadedFolder(segments, segments.size())) {
            if (node->Plugin(sideOf(direction)) == other)
                node->MergeFolder(folder, direction, false);
            continue;
        }
        // A relative path of just the root key is the friend's root folder, which has no parent to
        // add it to.
        if (segments.size() < 2)
            continue;
        // Otherwise the folder is entered or refreshed as a child of its loaded parent.
        if (const std::shared_ptr<cFolder> parent = friendFolder(other, EnginePath::parent(relativePath))) {
            cpFolder record = folder;
            parent->UpdateFolder(record, direction, BoolTrue, false, false);
        }
    }
}

// ---- Plug-ins and connections ------------------------------------------------------------

bool cInterface::LoadPlugins(const QString &pluginFolder)
{
    // Templates are rebuilt from scratch, so a failed call leaves none.
    TemplatePlugins.clear();
    const QDir folder(pluginFolder);
    if (pluginFolder.isEmpty() || !folder.exists()) {
        LogMessage(Localize(QStringLiteral("Plug-in folder is missing!%b%1"), {pluginFolder}), LogErrors);
        return false;
    }
    m_factory->setFolder(folder.absolutePath());
    // QDir::Name sorts the files, so the "first" plug-in of a name comes from the alphabetically
    // first file.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        if (!fileName.endsWith(QStringLiteral(".zlr"), Qt::CaseInsensitive))
            continue;
        // Each .zlr file holds a class name. A file that can't be read is skipped silently.
        const QString text = Localizer->ReadTextFileU(folder.filePath(fileName), 0);
        if (text == cLocalization::readFailure())
            continue;
        const QString className = text.trimmed();
        iPCPtr plugin;
        try {
            plugin = m_factory->create(className);
        } catch (const Error &) {
            LogMessage(Localize(QStringLiteral("Error loading plug-in %1"), {className}), LogErrors);
            continue;
        }
        cPluginProperties &properties = plugin->Properties();
        properties.ClassName = className;
        if (TemplatePlugins.contains(properties.Name))
            continue; // the first plug-in of a name stays
        TemplatePlugins.add(properties.Name, plugin);
        properties.IniFolderGeneral = QStringLiteral("Plugins\\") + properties.Name;
        // Templates are initialized with the id "template" and no location. They serve only as the
        // source of class names.
        plugin->Init(PluginInterface.get(), QStringLiteral("template"), QString());
    }
    // The result is false when no plug-in could be made.
    return !TemplatePlugins.isEmpty();
}

QString cInterface::GetPluginNameFromPath(const QString &location)
{
    const QString scheme = location.left(6).toUpper();
    if (scheme == u"FTP://")
        return QStringLiteral("File Transfer Protocol");
    if (scheme == u"IMG://")
        return QStringLiteral("Virtual Image");
    return QStringLiteral("File System");
}

iPCPtr cInterface::CreateDefaultPlugin(const QString &location)
{
    // item() looks the template up by name, so the matching template must have been loaded by
    // LoadPlugins.
    const iPCPtr &templatePlugin = TemplatePlugins.item(GetPluginNameFromPath(location));
    // A fresh instance of the template's class is made; the template itself is never handed out.
    return m_factory->create(templatePlugin->Properties().ClassName);
}

iPCPtr cInterface::GetNewPlugin(const QString &className, QString location, const QString &id,
                                const QString &description)
{
    iPCPtr plugin;
    if (!className.isEmpty()) {
        plugin = m_factory->create(className);
    } else {
        // An empty location stays empty and never connects: standing for the home folder, it made
        // a sync without a backup location write its backups over the home folder's own files.
        plugin = CreateDefaultPlugin(location);
    }
    // The description and settings folder are set before Init, so Init already sees them.
    cPluginProperties &properties = plugin->Properties();
    properties.Description = description;
    properties.IniFolderGeneral = QStringLiteral("Plugins\\") + properties.Name;
    plugin->Init(PluginInterface.get(), id, location);
    return plugin;
}

bool cInterface::HiddenRun() const
{
    return Settings && Settings->StartupHidden;
}

bool cInterface::ConnectPlugin(const iPCPtr &plugin, qint32 create)
{
    const bool hidden = HiddenRun();
    // Nobody is there to answer, and a missing folder is no reason to make one: an unmounted
    // source made anew would look empty, and a mirror would wipe its target.
    if (create == BoolNotSet && hidden)
        create = BoolFalse;
    if (!plugin->Connected())
        plugin->Connect(create);
    if (plugin->Connected()) {
        const QString id = plugin->Properties().ID;
        const iPCPtr registered = Plugins.value(id);
        // A different instance registered under the same ID is disconnected and unregistered
        // first, so the new one takes its place.
        if (registered && registered != plugin)
            DisconnectPlugin(registered);
        if (!Plugins.contains(id))
            Plugins.add(id, plugin);
        AddFriendPlugins(plugin);
        if (Settings) {
            // Taking and adding again moves the location to the newest end of the history.
            Settings->HistoryLocations.take(plugin->InitialLocation());
            Settings->HistoryLocations.add(plugin->InitialLocation(), QString());
        }
    } else if (hidden) {
        LogMessage(Localize(QStringLiteral("Error connecting to plugin: %1"), {plugin->Location()}),
                   LogErrors);
        if (create == BoolFalse)
            LogMessage(Localize(QStringLiteral("A hidden run creates no missing location: %1"),
                                {plugin->Location()}),
                       LogEvents);
    }
    // Over the limit, the oldest key is dropped. This removes one entry per call.
    if (Settings && Settings->HistoryLocations.count() > Settings->HistoryMaxLocations)
        Settings->HistoryLocations.remove(Settings->HistoryLocations.keys().constFirst());
    return plugin->Connected();
}

bool cInterface::DisconnectPlugin(const iPCPtr &plugin)
{
    if (!plugin)
        return false;
    const QString id = plugin->Properties().ID;
    // Friend links are dropped only if it was connected. The plug-in is unregistered in any case,
    // and any non-null plug-in gives true.
    if (plugin->Connected()) {
        plugin->Disconnect();
        RemoveFriendPlugin(id);
    }
    Plugins.take(id);
    return true;
}

std::shared_ptr<cRoot> cInterface::RootOfPlugin(const iPC &plugin) const
{
    // const_cast is used because Properties() is reached only through a non-const reference.
    return Roots.value(QStringLiteral("r") + const_cast<iPC &>(plugin).Properties().ID.mid(1, 4));
}

QString cInterface::locationForm(const QString &location)
{
    // An FTP location's scheme and host ignore case; everything else of a location is exact.
    if (!location.startsWith(QStringLiteral("ftp://"), Qt::CaseInsensitive))
        return location;
    const qsizetype pathStart = location.indexOf(u'/', 6);
    const qsizetype hostEnd = pathStart < 0 ? location.size() : pathStart;
    return location.left(hostEnd).toLower() + location.mid(hostEnd);
}

bool cInterface::LocationContains(const QString &location, const QString &path)
{
    const QString outer = locationForm(location);
    const QString inner = locationForm(path);
    if (outer.isEmpty() || inner.size() < outer.size())
        return false;
    // "\" (the engine's joins) and "/" (a location in the system's form) separate alike.
    for (qsizetype i = 0; i < outer.size(); ++i)
        if (outer[i] != inner[i] && !(EnginePath::isSeparator(outer[i]) && EnginePath::isSeparator(inner[i])))
            return false;
    // The match must end at a boundary: "/data" contains "/data" and "/data/docs" but not
    // "/database". A location ending in a separator contains everything that starts with it.
    return inner.size() == outer.size() || EnginePath::isSeparator(outer.back()) ||
           EnginePath::isSeparator(inner[outer.size()]);
}

std::optional<QString> cInterface::pathBelow(const QString &location, const QString &path)
{
    if (!LocationContains(location, path))
        return std::nullopt;
    // A location given in the plug-in's own form ("/data/docs" inside "/data") leaves its own
    // separators in what follows; relative paths join every level with "\".
    QString below = path.mid(location.size());
    below.replace(u'/', u'\\');
    qsizetype names = 0;
    while (names < below.size() && below[names] == u'\\')
        ++names;
    if (names == below.size())
        return QString();
    // Leading separators collapse into one "\". "/data/" with "/data/docs" leaves "docs", which
    // becomes "\docs"; "/data" with "/data//docs" also gives "\docs".
    below.replace(0, names, QStringLiteral("\\"));
    return below;
}

void cInterface::AddFriendPlugins(const iPCPtr &plugin)
{
    if (!plugin->Connected())
        return;
    cPluginProperties &properties = plugin->Properties();
    for (const iPCPtr &other : Plugins) {
        // Only plug-ins that belong to a registered root become friends.
        if (!RootOfPlugin(*other))
            continue;
        cPluginProperties &otherProperties = other->Properties();
        if (otherProperties.ID == properties.ID)
            continue;
        // Locations nesting in either direction pair the plug-ins. The link is made both ways,
        // keyed by ID, so repeats add nothing.
        if (!LocationContains(plugin->Location(), other->Location()) &&
            !LocationContains(other->Location(), plugin->Location()))
            continue;
        if (!properties.FriendPlugins.contains(otherProperties.ID))
            properties.FriendPlugins.add(otherProperties.ID, other);
        if (!otherProperties.FriendPlugins.contains(properties.ID))
            otherProperties.FriendPlugins.add(properties.ID, plugin);
    }
}

void cInterface::RemoveFriendPlugin(const QString &id)
{
    // Removes the ID from every registered plug-in's friend list.
    for (const iPCPtr &plugin : Plugins)
        plugin->Properties().FriendPlugins.take(id);
}

// ---- Selections, tasks and the process lock --------------------------------------------------

QString cInterface::GetSelectionSummary(const cFolder::FileList *files, const cFolder::FolderList *folders)
{
    const qsizetype fileCount = files ? files->count() : 0;
    const qsizetype folderCount = folders ? folders->count() : 0;
    // A single item shows its own path; otherwise the summary names a shared parent when there is
    // one.
    if (fileCount == 0 && folderCount == 0)
        return Localize(QStringLiteral("No items selected"));
    if (fileCount == 1 && folderCount == 0)
        return files->item(1)->DisplayPath();
    if (folderCount == 1 && fileCount == 0)
        return folders->item(1)->DisplayPath();
    // A root folder has no parent, so items that include one come from various locations.
    const cFolder *parent = fileCount > 0 ? files->item(1)->ParentFolder : folders->item(1)->ParentFolder;
    // A root folder has no parent, so it is never "shared" and the summary falls back to
    // "various".
    bool shared = parent != nullptr;
    if (shared && files)
        for (const cFilePtr &file : *files)
            if (file->ParentFolder != parent) {
                shared = false;
                break;
            }
    if (shared && folders)
        for (const cFolderPtr &folder : *folders)
            if (folder->ParentFolder != parent) {
                shared = false;
                break;
            }
    if (shared)
        return Localize(QStringLiteral("From: %1"), {parent->DisplayPath()});
    return Localize(QStringLiteral("From various locations"));
}

cCommandsPtr cInterface::GetShellCommands(const QString &extension)
{
    // The verbs of the class the extension is registered to, its default verb first, and the
    // desktop's own "open" where the class has none. On Linux the desktop opens every file and
    // folder with the program the user chose for its type, so "open" is offered for types that
    // have no class of their own as well. FileClass keeps the class looked up last.
    static const QString openVerb = QStringLiteral("open");
    auto commands = std::make_shared<cCommands>();
    cFileClass &fileClass = *FileClass;
    // The pseudo extension "_folder_" stands for folders. FileClass keeps the class set here for
    // the calls below.
    fileClass.setClassName(extension == u"_folder_" ? QStringLiteral("folder")
                                                    : fileClass.ClassOf(extension));
    const QString className = fileClass.ClassName();
    QStringList verbs;
    if (!className.isEmpty())
        verbs = fileClass.GetCommandNames();
    // The check ignores case, so a class that already offers "Open" doesn't get a second one.
    if (!verbs.contains(openVerb, Qt::CaseInsensitive))
        verbs.append(openVerb);
    qint32 id = 0;
    for (const QString &verb : std::as_const(verbs)) {
        QString caption;
        if (!className.isEmpty())
            caption = fileClass.CommandDescription(verb);
        else
            caption = fileClass.Aliases() ? fileClass.Aliases()->item(verb, verb) : verb;
        const cCommandPtr command =
            commands->Add(++id, caption, QString(), extension, QString(), CommandTypeShellVerb);
        command->Tag1 = className;
        command->Tag2 = verb;
    }
    return commands;
}

void cInterface::CopyNamesToClipboard(const cFolder::FolderList *folders, const cFolder::FileList *files,
                                      bool paths, qint32 direction)
{
    // qobject_cast gives null when the application isn't a GUI one.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return; // no clipboard without the program's windows
    const qint32 side = direction == 1 ? 1 : 2;
    QString text;
    QList<QUrl> locations;
    const auto add = [&](const QString &name, const QString &location) {
        if (!paths) {
            // Each entry, the last too, ends with CRLF. Folders come before files.
            text += name + QStringLiteral("\r\n");
            return;
        }
        text += ClipBoardEx::systemText(location) + QStringLiteral("\r\n");
        // With paths, each location also goes in as a URL, so the paste target can take them as
        // files.
        locations.append(ClipBoardEx::locationUrl(location));
    };
    if (folders)
        for (const cFolderPtr &folder : *folders)
            add(folder->Name, paths ? folder->AbsolutePath(side) : QString());
    if (files)
        for (const cFilePtr &file : *files)
            add(file->Name, paths ? file->AbsolutePath(side) : QString());
    auto *data = new QMimeData;
    data->setText(text);
    if (!locations.isEmpty())
        data->setUrls(locations);
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool cInterface::QuickRecompare(const cFolder::FolderList *folders, const cFolder::FileList *files)
{
    bool result = true;
    if (folders)
        for (qsizetype i = 1; i <= folders->count(); ++i)
            result = folders->item(i)->Recompare() && result;
    if (files)
        for (qsizetype i = 1; i <= files->count(); ++i)
            result = files->item(i)->Recompare() && result;
    return result;
}

void cInterface::LockProcess()
{
    // The count is left unchanged and an Error 6 is thrown rather than letting it wrap.
    if (m_processLocks == std::numeric_limits<qint32>::max())
        throw Error(6, QStringLiteral("Overflow"));
    ++m_processLocks;
}

void cInterface::UnlockProcess()
{
    // Mirrors LockProcess: a decrement past the type's minimum throws instead of wrapping.
    if (m_processLocks == std::numeric_limits<qint32>::min())
        throw Error(6, QStringLiteral("Overflow"));
    --m_processLocks;
}

// ---- Time stamps and display texts -------------------------------------------------------

namespace {

qint32 sign(qint64 value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

QString twoDigits(qint64 value)
{
    // Pads to at least two digits without cutting: 5 becomes "05", 123 stays "123".
    return QString::number(value).rightJustified(2, u'0');
}

// The order of two times difference seconds apart by the project's rule of that type: a shift
// between the two sides' clocks, or a tolerance for differences.
qint32 timeOrder(qint64 difference, qint32 type, qint64 shift)
{
    // difference is the first time minus the second. With ShiftingIgnoreDifferencies and shift 2,
    // 1 orders as 0 and 2 as 1, because the test is strict. Unknown types order as equal.
    switch (type) {
    case ShiftingNone:
        return sign(difference);
    case ShiftingAddSource:
        return sign(difference + shift);
    case ShiftingAddTarget:
        return sign(difference - shift);
    case ShiftingIgnoreDifferencies:
        return std::abs(difference) < shift ? 0 : sign(difference);
    default:
        return 0;
    }
}

// The order of two spans of time by the same rule, from the differences between their nearest
// ends (low) and their farthest (high): 0 where some difference between them is taken for none.
qint32 spanOrder(qint64 low, qint64 high, qint32 type, qint64 shift)
{
    // Worked case: date1 listed to the minute and 30 s earlier than exact date2 gives low -30 and
    // high 29, so neither test fires and the order is 0.
    if (timeOrder(low, type, shift) > 0)
        return 1;
    if (timeOrder(high, type, shift) < 0)
        return -1;
    return 0;
}

// The last second of a minute listed without its seconds, from its start.
constexpr qint64 MinuteEnd = 59;

} // namespace

qint32 cInterface::CompareTimeStamps(DateTime date1, DateTime date2) const
{
    // secondsTo gives date1 minus date2, which is positive when date1 is later. Without a project,
    // times compare plainly.
    return timeOrder(date2.secondsTo(date1), Rules ? Rules->TimeShiftingType : ShiftingNone,
                     Rules ? Rules->TimeShiftingSeconds : 0);
}

qint32 cInterface::CompareTimeSpans(DateTime date1, bool minute1, DateTime date2, bool minute2) const
{
    const qint64 difference = date2.secondsTo(date1);
    // A time listed to the minute may lie up to 59 s past its start. minute2 lowers the low end,
    // and minute1 raises the high end.
    return spanOrder(difference - (minute2 ? MinuteEnd : 0), difference + (minute1 ? MinuteEnd : 0),
                     Rules ? Rules->TimeShiftingType : ShiftingNone, Rules ? Rules->TimeShiftingSeconds : 0);
}

bool cInterface::SameAsListed(const cpFile &listed, const cpFile &now, bool reframed) const
{
    // Two deleted records are the same. A deleted one and a live one never are.
    if (listed.Deleted || now.Deleted)
        return listed.Deleted == now.Deleted;
    // A link that took a file's place, or a file that took a link's, is another element there,
    // whatever its size and time.
    if (listed.Size != now.Size || ((listed.Attributes ^ now.Attributes) & FileSystemEx::AttributeReparsePoint))
        return false;
    const qint64 difference = now.DateModified.secondsTo(listed.DateModified);
    // Where the location learnt its time frame since, times listed before read a zone's offset
    // away from those read after: whole quarter hours (between the minutes they lie in, where one
    // was listed to the minute), at most 14 of them.
    constexpr qint64 QuarterHour = 15 * 60;
    constexpr qint64 Minute = MinuteEnd + 1;
    // When either side is minute-precise, minute indices are compared. Listed 10:07 against now
    // 09:52:40 gives 15 minutes, i.e. 900 s, one quarter hour.
    const qint64 apart = listed.TimeToMinute || now.TimeToMinute
                             ? Minute * (listed.DateModified.seconds() / Minute - now.DateModified.seconds() / Minute)
                             : difference;
    // Worked case: exact times one hour apart give -3600, a whole multiple of 900 within 50400, so
    // a reframed listing counts as unchanged.
    if (reframed && apart % QuarterHour == 0 && std::abs(apart) <= 14 * 3600)
        return true;
    // A shift between the sides' clocks moves both times of one side alike; a tolerance holds.
    const qint32 type = Rules ? Rules->TimeShiftingType : ShiftingNone;
    return spanOrder(difference - (now.TimeToMinute ? MinuteEnd : 0),
                     difference + (listed.TimeToMinute ? MinuteEnd : 0),
                     type == ShiftingIgnoreDifferencies ? type : ShiftingNone,
                     Rules ? Rules->TimeShiftingSeconds : 0) == 0;
}

QString cInterface::GetDisplayTime(qint32 seconds)
{
    if (seconds < 0)
        return QStringLiteral("---");
    // 125 s gives "02:05"; minutes aren't capped, so 6000 s gives "100:00".
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString cInterface::GetDisplayTimeMS(qint32 milliseconds)
{
    if (milliseconds < 0)
        return QStringLiteral("---");
    // Minutes and whole seconds only: 65432 ms gives "01:05".
    return twoDigits(milliseconds / 60000) + u':' + twoDigits(milliseconds % 60000 / 1000);
}

QString cInterface::GetDisplaySize(double size, qint32 sizeFormat) const
{
    if (size < 0)
        return QStringLiteral("---");
    // -1 picks the settings' format, or format 0 when there are no settings.
    if (sizeFormat == -1)
        sizeFormat = Settings ? Settings->ViewSizeFormat : 0;
    return FSX->GetDisplaySize(size, FileSizeFormat(sizeFormat));
}

// ---- iCore ---------------------------------------------------------------------------------

QString cInterface::Localize(const QString &text, const QVariantList &values)
{
    // Before Initialize and after the teardown nothing is translated, but the values still show.
    return Localizer ? Localizer->ItemB(text, values) : cLocalization::fill(text, values);
}

QString cInterface::PreProcessInitialLocation(const QString &value, DateTime dateValue)
{
    // Passes a copy, so the moment that gets chosen isn't written back to the caller here.
    return iCore_PreProcessInitialLocation(value, dateValue);
}

QString cInterface::iCore_PreProcessInitialLocation(const QString &value, DateTime &dateValue)
{
    // A zero date is replaced by now and written back, so a caller that reuses dateValue fills
    // later placeholders with the same moment.
    if (dateValue.isZero())
        dateValue = DateTime::currentDateTime();
    // With placeholders switched off, the value comes back untouched, though dateValue is still
    // set.
    if (Rules && Rules->BehaviourDisablePlaceHolders)
        return value;
    QString result = value;
    // The replacements are case-sensitive, which is what tells %M% (month) apart from %m%
    // (minute). Each occurrence is replaced.
    result.replace(QStringLiteral("%Y%"), QString::number(dateValue.year()));
    result.replace(QStringLiteral("%M%"), twoDigits(dateValue.month()));
    result.replace(QStringLiteral("%D%"), twoDigits(dateValue.day()));
    result.replace(QStringLiteral("%h%"), twoDigits(dateValue.hour()));
    result.replace(QStringLiteral("%m%"), twoDigits(dateValue.minute()));
    result.replace(QStringLiteral("%s%"), twoDigits(dateValue.second()));
    using namespace qeltBrowseForFolder;
    static constexpr struct
    {
        const char16_t *placeholder;
        SpecialFolder folder;
    } folders[] = {
        {u"%DESKTOPDIR%", SpecialFolderDesktopDirectory},
        {u"%PERSONALDIR%", SpecialFolderPersonal},
        {u"%SYSTEMDIR%", SpecialFolderSystem},
        {u"%WINDOWSDIR%", SpecialFolderWindows},
        {u"%PROGRAMFILESDIR%", SpecialFolderProgramFiles},
        {u"%PROFILEDIR%", SpecialFolderProfile},
        {u"%MYPICTURESDIR%", SpecialFolderMyPictures},
    };
    for (const auto &entry : folders) {
        const QString placeholder = QString::fromUtf16(entry.placeholder);
        if (!result.contains(placeholder))
            continue;
        // A folder this system doesn't have leaves its placeholder, so the location stays
        // relative and is refused rather than pointing somewhere unintended.
        const QString path = SpecialFolderPath(entry.folder);
        if (!path.isEmpty())
            result.replace(placeholder, path);
    }
    return result;
}

// ---- Listing caches ------------------------------------------------------------------------

std::shared_ptr<cCache> cInterface::GetPoolCache(iPC &plugin, const QString &baseName,
                                                 const QString &baseLocation)
{
    // Caches are pooled by base name alone. Once one is pooled, later calls get it whatever
    // plug-in or base location they pass.
    if (const auto *pooled = m_caches.find(baseName))
        return *pooled;
    const QString filePath = cCache::CacheFilePath(plugin.Properties().Name, baseName);
    // The cache file's folder is created first, so initialization can write there.
    FSX->CreateFolder(QFileInfo(filePath).absolutePath());
    auto cache = std::make_shared<cCache>();
    if (!cache->InitializeCache(filePath, baseLocation)) {
        LogMessage(cache->LastError(), LogErrors);
        return cache; // not pooled: the next call tries again
    }
    m_caches.add(baseName, cache);
    return cache;
}

} // namespace zaltor
