#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace zaltor {

class cFile;
class cFolder;
struct ChildChange;

// What the host callbacks ask of the file list. Its adapter answers it; while the controller holds
// none, the callbacks leave the list alone.
class HostListView
{
public:
    virtual ~HostListView() = default;

    // The folder the file list shows; none when it shows none.
    virtual std::shared_ptr<cFolder> listFolder() const = 0;
    virtual void listUpdateFile(cFile *file) = 0;
    virtual void listUpdateFolder(cFolder *folder) = 0;
    // Fills the list anew with the folder's own items.
    virtual void listBuild(const std::shared_ptr<cFolder> &folder) = 0;
    // A loaded list of children is about to change, and has changed (iUIBase's notices).
    virtual void listChildrenChanging(const ChildChange &) {}
    virtual void listChildrenChanged(const ChildChange &) {}
};

// What the host callbacks ask of the folder tree. Its adapter answers it; while the controller
// holds none, the callbacks leave the tree alone. Nodes are found by the folders' engine paths.
class HostTreeView
{
public:
    virtual ~HostTreeView() = default;

    // Refreshes the folder's node, adding it where it is missing.
    virtual void treeUpdateFolder(cFolder *folder) = 0;
    virtual void treeRemove(const QString &path) = 0;
    // Whether the node is expanded; none when there is no node.
    virtual std::optional<bool> treeExpanded(const QString &path) const = 0;
    virtual void treeExpand(const QString &path) = 0;
    virtual void treeSelect(const QString &path) = 0;
    // A loaded list of children is about to change: nodes of folders about to go go first.
    virtual void treeChildrenChanging(const ChildChange &) {}
};

} // namespace zaltor
