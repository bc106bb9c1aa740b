#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace zaltor {

class cFile;
class cFolder;

// What the host callbacks ask of the folder tree and the file list. The views' adapters answer it;
// while the controller holds none, the callbacks leave the views alone. Nodes are found by the
// folders' engine paths.
class HostViews
{
public:
    virtual ~HostViews() = default;

    // The folder the file list shows; none when it shows none.
    virtual std::shared_ptr<cFolder> listFolder() const = 0;
    virtual void listUpdateFile(cFile *file) = 0;
    virtual void listUpdateFolder(cFolder *folder) = 0;
    // Fills the list anew with the folder's own items.
    virtual void listBuild(const std::shared_ptr<cFolder> &folder) = 0;

    // Refreshes the folder's node, adding it where it is missing.
    virtual void treeUpdateFolder(cFolder *folder) = 0;
    virtual void treeRemove(const QString &path) = 0;
    // Whether the node is expanded; none when there is no node.
    virtual std::optional<bool> treeExpanded(const QString &path) const = 0;
    virtual void treeExpand(const QString &path) = 0;
    virtual void treeSelect(const QString &path) = 0;
};

} // namespace zaltor
