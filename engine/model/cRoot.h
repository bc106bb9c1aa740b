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
class cFolder;
class cInterface;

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
    // Puts a new location on one side (1 source, any other value above 0 target).
    bool Update(const QString &location, qint32 direction);
    QString Key() const;
    // A new root folder on both sides, whatever the connections' states.
    void UpdateRootFolder();
    qint32 RootType() const { return m_rootType; }
    void setRootType(qint32 rootType);
    bool Connected() const;
    bool Connect();
    bool Disconnect();
    // Asks the front object to remove this root.
    void Remove();
    // Writes the root's locations and switch into the project store.
    bool SaveSettings(IniFile *ini);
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

    qint32 m_rootType = RootNone;
    QString m_displayName;
    bool m_disposed = false;
};

using cRootPtr = std::shared_ptr<cRoot>;

} // namespace zaltor
