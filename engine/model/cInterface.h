#pragma once

#include "contract/Collection.h"
#include "contract/Dictionary.h"
#include "contract/cCommands.h"
#include "contract/cPluginInterface.h"
#include "contract/iCore.h"
#include "contract/iPC.h"
#include "contract/iUI.h"
#include "engine/model/ChildChange.h"
#include "engine/model/CompareProgress.h"
#include "engine/model/ProjectHandle.h"
#include "engine/model/TickClock.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

namespace zaltor {

class ClassFactory;
class FileSystemEx;
class ProjectBase;
class cCache;
class cCompareInterface;
class cDeleteInterface;
class cFile;
class cFileClass;
class cFolder;
class cIgnore;
class cLocalization;
class cProject;
class cRoot;
class cSettings;
class cSyncInterface;
class iUIBase;

// The engine's front object: the one object through which the program works with the compare
// model, and the way back from every engine object to the program. It owns the plug-in registry,
// the roots and the host handle every connection receives, and serves the plug-ins as iCore.
class cInterface : public QObject, public iCore
{
    Q_OBJECT

public:
    cInterface();
    // Runs the teardown unless Dispose did.
    ~cInterface() override;

    QString UserFolder;
    QString ExePath;
    std::shared_ptr<cLocalization> Localizer;
    qint32 RootLength = 0;
    std::shared_ptr<FileSystemEx> FSX;
    bool TagFiles = true;
    std::shared_ptr<cSettings> Settings;
    qint32 CurrentRootID = 0;
    qint32 NextRootID = 1000;
    // Connected connections by ID.
    Collection<iPCPtr> Plugins;
    // One template connection per loaded plug-in, by its Name.
    Collection<iPCPtr> TemplatePlugins;
    // Registered roots by key ("r" and the number).
    Collection<std::shared_ptr<cRoot>> Roots;
    // Folders waiting for the program to refresh them, by relative path.
    Collection<std::shared_ptr<cFolder>> UpdateFolders{KeyCompare::Exact};
    // What the program's file list shows, set by the program.
    std::shared_ptr<cFolder> DisplayedFolder;
    bool DisplayIsRecursive = false;
    std::shared_ptr<cFolder> DisplayLoadingFolder;
    qint32 LogType = 0; // QLogType
    // A delete operation a caller may keep here; the program's delete dialog makes its own.
    std::shared_ptr<cDeleteInterface> DeleteInterface;
    // The compare operation, made by cCompareInterface::of when first needed.
    std::shared_ptr<cCompareInterface> CompareInterface;
    // How far the listing of a compare has come, carried by the compare operation.
    CompareProgress Progress;
    std::unique_ptr<cPluginInterface> PluginInterface;
    iUI *UI = nullptr;
    iUIBase *UIBase = nullptr;
    std::shared_ptr<cIgnore> Ignore;
    // The current project, and the same object as the model reads it.
    std::shared_ptr<cProject> Project;
    ProjectBase *Rules = nullptr;
    std::shared_ptr<cFileClass> FileClass;
    // The copy and sync operation, made by the program's sync windows when they first need it.
    std::shared_ptr<cSyncInterface> SyncInterface;
    // The clock of elapsed times and waits: monotonic, 64-bit. A test may give its own, which
    // must outlive the object.
    TickClock *Clock = &TickClock::system();
    // Elements left out and failures met, each also logged at LogErrors (which a log file keeps at
    // the default settings), by what names them: a task's error, a folder that could not be listed,
    // case twins left without a direction, what the locations report through ElementLeftOut. An element met again (a second listing) counts once. A job's
    // run empties it when it begins and counts it when it ends.
    QSet<QString> LeftOut;

    // ui must implement iUIBase as well.
    void Initialize(iUI *ui, const QString &exePath, const std::shared_ptr<cLocalization> &localizer,
                    const std::shared_ptr<cSettings> &settings, const ProjectHandle &project);
    // Replaces the current project.
    void setProject(const ProjectHandle &project);
    // Tears the engine down; a second call does nothing.
    void Dispose();
    bool isDisposed() const { return m_disposed; }

    void LogMessage(const QString &message, qint32 logType = LogEvents, const QString &handler = QString());
    // Shows the engine's About box until it is clicked.
    void ShowAbout();

    // The connected connection with that ID, none when there is none.
    iPCPtr Plugin(const QString &id) const;

    // Roots. A new root takes NextRootID and is registered only when it initialised; numbers end
    // at 9999, beyond which a root fails to initialise.
    std::shared_ptr<cRoot> GetNewRoot(const QString &sourceLocation, const QString &targetLocation,
                                      bool connect, qint32 rootType);
    // Disposes the root and unregisters it; an unregistered root fails with the missing-key error.
    void RemoveRoot(cRoot *root);
    // The root under key id; an unknown key fails with the missing-key error.
    std::shared_ptr<cRoot> Root(const QString &id) const;
    qint32 DisplayRootsCount() const;

    // The views: folders and files whose state changed, passed on to the program when it shows
    // them.
    void AddUpdateFolder(cFolder *folder);
    void Update();
    void UpdateFolder(cFolder *folder);
    void UpdateFile(cFile *file);

    // Lookups by relative path ("r1000\docs\a.txt"); names and root keys compare exactly. Both answer
    // none for anything missing. GetFile walks only loaded lists; GetFolder lists the folders on the
    // way that are not loaded yet.
    std::shared_ptr<cFile> GetFile(const QString &path);
    std::shared_ptr<cFolder> GetFolder(const QString &path);
    // The member under a key or a 1-based position, none when there is none.
    template <typename T> static T GetCollectionItem(const Collection<T> &collection, const QString &key)
    {
        return collection.value(key);
    }
    template <typename T> static T GetCollectionItem(const Collection<T> &collection, qsizetype position)
    {
        return position >= 1 && position <= collection.count() ? collection.item(position) : T();
    }

    // The relative path under which a location shows through a connection: its root's key (or its
    // mapped folder's relative path) and the names below the connection's location. Empty for a
    // location not at or below the connection's location.
    QString GetRelativePath(const iPCPtr &plugin, const QString &absolutePath) const;
    // The connection's location and the names of a relative path below its root key.
    QString GetAbsolutePath(const iPCPtr &plugin, const QString &relativePath) const;

    // A change made through a connection, replayed into the loaded trees of its friend connections
    // where they show the same place through that friend.
    void UpdateFriendFile(const iPCPtr &plugin, const cpFile &file);
    void UpdateFriendFolder(const iPCPtr &plugin, const cpFolder &folder);

    // Plug-ins and connections.
    bool LoadPlugins(const QString &pluginFolder);
    static QString GetPluginNameFromPath(const QString &location);
    // A new, initialised, unconnected connection of className, or with no class name of the
    // plug-in the location's scheme selects.
    iPCPtr GetNewPlugin(const QString &className, QString location, const QString &id,
                        const QString &description);
    // Connects plugin; asked to, it makes a missing location after asking the user (with create
    // BoolNotSet), and never in a hidden run, where nobody answers.
    bool ConnectPlugin(const iPCPtr &plugin, qint32 create = BoolNotSet);
    bool DisconnectPlugin(const iPCPtr &plugin);
    // A hidden run: nobody answers a question.
    bool HiddenRun() const;
    // The registered root a connection belongs to, from the four digits after its role letter.
    std::shared_ptr<cRoot> RootOfPlugin(const iPC &plugin) const;
    // Whether path lies at or below location, ending at an element boundary. Names compare
    // exactly; only an FTP location's scheme and host ignore case; "\" and "/" separate alike.
    static bool LocationContains(const QString &location, const QString &path);
    // The names of path below location in the engine's form, "\" before each name ("" for the
    // location itself); none when path doesn't lie at or below location.
    static std::optional<QString> pathBelow(const QString &location, const QString &path);
    // A location as locations are compared: an FTP location's scheme and host in lower case.
    static QString locationForm(const QString &location);

    // Selections. One line for a set of items: the single item's path, "From: " their shared
    // parent, or "From various locations".
    QString GetSelectionSummary(const Collection<std::shared_ptr<cFile>> *files,
                                const Collection<std::shared_ptr<cFolder>> *folders);
    // The desktop's verbs for a file extension, or for folders with "_folder_".
    cCommandsPtr GetShellCommands(const QString &extension);
    // The names, or with paths the locations on one side (1 source, else target), one a line; with
    // paths also as a list of locations for file managers. Only where the program has a clipboard.
    void CopyNamesToClipboard(const Collection<std::shared_ptr<cFolder>> *folders,
                              const Collection<std::shared_ptr<cFile>> *files, bool paths = false,
                              qint32 direction = 1);
    // Reads the items again on both sides; false when any could not be read.
    bool QuickRecompare(const Collection<std::shared_ptr<cFolder>> *folders,
                        const Collection<std::shared_ptr<cFile>> *files);
    // The process lock keeps long operations from overlapping; it nests.
    void LockProcess();
    void UnlockProcess();
    bool ProcessLocked() const { return m_processLocks > 0; }
    // The number of counts taken and not yet given back.
    qint32 ProcessLockCount() const { return m_processLocks; }
    // The root folders of the shown roots, by root key.
    Collection<std::shared_ptr<cFolder>> GetDisplayRootFolders() const;
    qint32 RootsCount(qint32 rootType) const;
    // A copy with exact keys, in the same order.
    template <typename V> static Dictionary<V> CloneDictionary(const Dictionary<V> &dictionary)
    {
        Dictionary<V> copy;
        const QStringList keys = dictionary.keys();
        for (const QString &key : keys)
            copy.add(key, dictionary.item(key));
        return copy;
    }
    // Milliseconds of the monotonic clock; only differences mean anything.
    qint64 GetTicks() const { return Clock->ticks(); }
    // Lets the window work (the message pump runs once) when PumpInterval milliseconds have passed
    // since it last did so here: long runs call it at every step, and the window answers and paints
    // meanwhile without painting its views again for every folder.
    void PumpEvents();
    // The next PumpEvents lets the window work at once: a run the user may stop calls it as it
    // starts, so that what the user did just before (a close, a click) is not held back to its end.
    void RestartPump() { m_pumped = false; }
    qint32 PumpInterval = 40;

    // Time stamps and display texts.
    qint32 CompareTimeStamps(DateTime date1, DateTime date2) const;
    // The same where a time listed to the minute (minute1, minute2) stands for any time of the
    // minute it begins: 0 where some time of each takes them for equal.
    qint32 CompareTimeSpans(DateTime date1, bool minute1, DateTime date2, bool minute2) const;
    // Whether a side's file as it is now is the one its listing recorded, by the rule the compare
    // takes two files for the same by: present alike, listed through a link in their place alike
    // (FileSystemEx::AttributeReparsePoint), the same size and times that compare equal
    // (within the project's tolerance where it ignores differences; a shift between the two
    // sides' clocks moves both times of one side alike; a time listed to the minute stands for any
    // time of its minute). reframed: the location learnt its time frame since it gave some of its
    // times (TimesReframed), so a time may read a zone's offset away.
    bool SameAsListed(const cpFile &listed, const cpFile &now, bool reframed) const;
    static QString GetDisplayTime(qint32 seconds);
    static QString GetDisplayTimeMS(qint32 milliseconds);
    QString GetDisplaySize(double size, qint32 sizeFormat = -1) const;

    // iCore.
    QString Localize(const QString &text, const QVariantList &values = {}) override;
    QString PreProcessInitialLocation(const QString &value, DateTime dateValue = DateTime()) override;
    void ElementLeftOut(const QString &what) override { LeftOut.insert(what); }
    // The same; a zero dateValue is set to the current time, which the caller receives.
    QString iCore_PreProcessInitialLocation(const QString &value, DateTime &dateValue);

    // The pooled listing cache of a base name (one per base name, any case, for the front object's
    // life); a cache that can't be opened is logged and returned unpooled.
    std::shared_ptr<cCache> GetPoolCache(iPC &plugin, const QString &baseName, const QString &baseLocation);

private:
    iPCPtr CreateDefaultPlugin(const QString &location);
    void AddFriendPlugins(const iPCPtr &plugin);
    void RemoveFriendPlugin(const QString &id);
    void onBeforeConnectRoots();
    // Runs change of the roots, telling the program before and after it.
    template <typename Change> void tellRoots(ChildChange::Action action, qsizetype row, Change &&change);
    // The folder at a relative path through loaded lists only; none where a list is not loaded.
    std::shared_ptr<cFolder> loadedFolder(const QStringList &segments, qsizetype count) const;
    std::shared_ptr<cFolder> rootFolderOf(const QString &key) const;
    // The loaded folder a friend connection shows at a relative path, none when it shows another.
    std::shared_ptr<cFolder> friendFolder(const iPCPtr &plugin, const QString &relativePath) const;

    bool m_disposed = false;
    qint32 m_processLocks = 0;
    // The tick of the last turn PumpEvents made, and whether it made one.
    qint64 m_lastPump = 0;
    bool m_pumped = false;
    std::unique_ptr<ClassFactory> m_factory;
    Collection<std::shared_ptr<cCache>> m_caches;
};

} // namespace zaltor
