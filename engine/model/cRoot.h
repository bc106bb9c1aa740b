#pragma once

#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "contract/Dictionary.h"
#include "contract/Enumerations.h"
#include "contract/iPC.h"
#include "engine/model/cVirtualFolder.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zaltor {

class IniFile;
class SyncTaskSettings;
class cFolder;
class cInterface;
class cRootSynchronizer;

// A root: one source and one target location compared as one tree. It owns the connections of
// its two sides, the top node of the tree and its mapped folders. Its key, "r" and the four-digit
// root number, begins every element path of the engine and names it in the project file.
class cRoot
{
public:
    cRoot();
    // Disconnects what is still connected; the front object's teardown has disposed it already.
    ~cRoot();

    iPCPtr SourcePlugin;
    iPCPtr TargetPlugin;
    // The synchronisers of the two sides; none until CreateSyncRoots.
    std::shared_ptr<cRootSynchronizer> SourceSynchonizer;
    std::shared_ptr<cRootSynchronizer> TargetSynchronizer;
    // The root number, 1000 to 9999.
    qint32 ID = 0;
    cInterface *Interface = nullptr;
    std::shared_ptr<cFolder> RootFolder;
    // Mapped folders by key ("s:" or "t:" and the relative path); none once disposed.
    std::unique_ptr<Collection<cVirtualFolderPtr>> VirtualFolders;
    // The relative paths of the folders that hold mapped folders.
    Dictionary<QString> VirtualParentFolders{KeyCompare::Exact};
    qint32 NextVirtualPluginID = 1000;
    DateTime LastCompleteSync;
    DateTime LastPartialSync;
    bool SyncDisabled = false;

    // Disconnects and takes the tree apart; a second call does nothing.
    void Dispose();
    // Makes the two connections, optionally connects them, and takes the type. A failure is
    // logged and gives false; so does a root number outside 1000 to 9999.
    bool Initialize(cInterface *front, qint32 id, qint32 rootType, const QString &sourceLocation,
                    const QString &targetLocation, bool connect);
    // Puts a new location on one side (1 source, any other value above 0 target). A location
    // that is one place with another location of the root, or lies inside it or around it, is
    // refused and logged.
    bool Update(const QString &location, qint32 direction);
    QString Key() const;
    // A new root folder on both sides, whatever the connections' states.
    void UpdateRootFolder();
    qint32 RootType() const { return m_rootType; }
    void setRootType(qint32 rootType);
    bool Connected() const;
    // Connects both sides and then the mapped folders; a mapped folder that can't connect is left
    // out of the tree (ignored) when it is grafted. Sides that are one folder or lie one inside
    // the other are refused before either connects: that is logged, and the root stays
    // unconnected. A side whose folder is missing, also one gone since it connected, is made
    // only where the user says so when asked (never in a hidden run). ConnectError tells why a
    // connect failed.
    bool Connect();
    QString ConnectError() const { return m_connectError; }
    // Why the root's locations can't make one root: two of them (its two sides and every mapped
    // folder of either side) are one place or lie one inside the other (see RootNesting). Empty
    // when they all lie apart.
    QString NestingReason() const;
    // Why the location of plugin can't be mapped on side direction: it is one place with another
    // location of the root (a side's, the same side's too, or another mapped folder's), lies inside
    // one or holds one, so that a run would delete what it reads as orphans, or overwrite it.
    // Empty when apart.
    QString MappedNestingReason(iPC &plugin, qint32 direction) const;
    // Why no run may touch the root: its locations nest, a mapped folder can't be opened (tried
    // again first, never creating it), or a side or mapped folder is gone from where it was
    // connected. Empty when a run may.
    QString RunRefusal();
    // Why a location of the root can no longer be reached where it was connected (see
    // iPC::LocationGone): a side or a mapped folder, with destinations also a synchroniser's backup
    // folder or alternate destination. Empty while none is gone.
    QString GoneLocation(bool destinations) const;
    // The root is listed whole anew from here on: its connected locations (sides and mapped
    // folders) lie where they lie now, unless a disk is gone from under them (see
    // iPC::ListingAnew).
    void ListingAnew() const;
    // While held, listings of the root's connected locations take no place anew (see
    // iPC::HoldPlaces).
    void HoldPlaces(bool hold) const;
    bool Disconnect();
    // Asks the front object to remove this root.
    void Remove();
    // Counts the loaded tree (or the task's selection in this root) into the statistics of both
    // sides and makes both synchronisers, taking their settings from the store, else the task.
    bool CreateSyncRoots(const SyncTaskSettings *task, const IniFile *ini);
    // Writes the root's locations and switch into the project store, and the synchronisers'
    // settings into the store, else into the task.
    bool SaveSettings(IniFile *ini, SyncTaskSettings *task = nullptr);
    // Maps the location of plugin into the tree as the child name of the folder at path (or of
    // parentFolder) on one side. Never raises: none when the name is refused, the folder is already
    // mapped there or, on a connected root, the location nests with another of the root's (a
    // project's mapped folders are attached before their roots connect, and a root holding such a
    // folder then refuses to connect), and none when no node was grafted yet (the listing of the
    // parent grafts it). A connection that fails gives none too, but the mapped folder is kept:
    // its node is left out, and runs of the root are refused until it opens (see RunRefusal).
    std::shared_ptr<cFolder> AddVirtualFolder(std::shared_ptr<cFolder> parentFolder, QString path,
                                              const QString &name, const iPCPtr &plugin, qint32 direction);
    // Detaches the mapped folder at folder (disconnecting its connection), or with no folder only
    // forgets the mapped folder under virtualFolderKey. Raises for a folder not mapped on that side
    // and for a missing key.
    bool RemoveVirtualFolder(const std::shared_ptr<cFolder> &folder, qint32 direction,
                             const QString &virtualFolderKey = QString());
    // The relative paths under which an absolute location shows on that side: through the root's
    // own connection first, then through each mapped folder of that side.
    QStringList GetRelativePaths(const QString &absolutePath, qint32 direction) const;
    // "Source ¤ Target" by the locations' names, made unique among the roots.
    QString DisplayName(bool skipLoad = false);
    iPCPtr Plugin(qint32 direction) const;

private:
    iPCPtr newSide(const QString &location, qint32 direction);
    QString uniqueDisplayName(const QString &name) const;
    void reportToViews();
    // Whether the folder of a side is missing, not only gone from its device.
    static bool folderMissing(iPC &side);
    // The root's locations that are connected: its sides and mapped folders, with destinations
    // also its synchronisers' backup folders and alternate destinations.
    QList<iPC *> connectedLocations(bool destinations) const;

    qint32 m_rootType = RootNone;
    QString m_displayName;
    bool m_disposed = false;
    QString m_connectError;
};

using cRootPtr = std::shared_ptr<cRoot>;

} // namespace zaltor
