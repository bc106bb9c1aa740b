#pragma once

#include <QString>

#include <optional>

namespace zaltor {

class cFolder;

// What the folder tree shows of a folder, and how it answers the user, apart from any window.
class FolderNodeRules
{
public:
    struct Look
    {
        // The folder's exact engine path: "a" and "A" are two folders.
        QString key;
        QString caption;
        // Entries of the tree's image list.
        qint32 image = 0;
        qint32 overlay = 0;
        bool checked = false;
        bool ghosted = false;
        bool bold = false;
    };
    // A root folder's node: its root's display name in bold. Every node: the folder's picture and
    // overlay, ghosted while the folder is ignored, ticked while it has files to copy.
    static Look look(cFolder &folder);

    // Collapsing a node shows its folder in the list when the selected node is that node or lies
    // below it; a sibling whose key merely begins with the node's key does not count.
    static bool collapseShows(const QString &selectedKey, const QString &collapsedKey);
    // A node added as the tree's only node (a first root without subfolders) is expanded.
    static bool expandsAdded(qsizetype nodeCount) { return nodeCount == 1; }
    // A click on a node loads one more level first when its child nodes are not the folder's
    // subfolders (never listed, or changed since).
    static bool loadsOnSelect(qsizetype childNodes, qint32 countFolders)
    {
        return childNodes != countFolders;
    }
    // A refreshed node that shows lists its folder's subfolders when they were never listed and
    // the folder is not being processed.
    static bool listsSubfolders(bool nodeVisible, const cFolder &folder);

    struct Tagging
    {
        bool tagged = false;
        bool recursive = false;
    };
    // A click on a node's check box turns its state round (with Ctrl for the loaded folders below
    // too); nothing while the process lock is held, which a running sync walks under.
    static std::optional<Tagging> checkClick(bool processLocked, bool nodeChecked, bool control);

    // A loading pass lets the window's events run when more than this many milliseconds passed
    // since they last ran.
    static constexpr qint64 YieldInterval = 200;
    static bool yields(qint64 now, qint64 lastYield) { return now - lastYield > YieldInterval; }
};

} // namespace zaltor
