#pragma once

#include "engine/model/ChangeGuard.h"
#include "engine/model/cFolder.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zaltor {

class cInterface;

// Deletes folders and files of the compare tree on the chosen sides through the sides'
// connections, and merges what the connections report back into the tree. One object per delete
// window; the window watches OnUpdate and stops a run by setting Canceled.
class cDeleteInterface : public QObject
{
    Q_OBJECT

public:
    // Deletions the connections reported done in the current run; both sides of an item count.
    qint64 ItemsDeleted = 0;
    // What the run would delete on each side, as the last Initialize counted it.
    qint64 SourceCount = 0;
    qint64 TargetCount = 0;
    // Absolute path of the item being deleted; empty once the run has ended.
    QString CurrentItem;
    // Set by the caller to stop the run; read after each file and each folder, never reset here.
    bool Canceled = false;
    std::shared_ptr<cFolder::FileList> Files;
    std::shared_ptr<cFolder::FolderList> Folders;
    // Side mask: 1 source, 2 target, 3 both.
    qint32 Direction = 0;
    // QDeleteOptions, handed to the connections unchanged.
    qint32 Options = 0;
    // Optional: where a failure of the run is logged.
    cInterface *Interface = nullptr;

    // Files are deleted before folders, so a selected file inside a selected folder goes on its own.
    // A delete reads nothing: it deletes what was chosen on the sides chosen, and other roots of the
    // selection have no say in it. An item that lies inside another location of its own root (a
    // link or a bind mount leading there, see ChangeGuard) is refused and logged as an error.
    void Delete();
    void Initialize();

signals:
    // Before each single deletion and once at the end, with CurrentItem empty.
    void OnUpdate();

private:
    // Deletes the node on one side when it takes part there.
    template <typename Node> void deleteSide(Node &node, qint32 side);
    // The two runs over the lists; false when canceled.
    bool deleteFiles();
    bool deleteFolders();

    // The locations of each item's root: nothing is deleted through one that lies in another.
    ChangeGuard m_guard;
};

} // namespace zaltor
