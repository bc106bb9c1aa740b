#pragma once

#include "app/program/HostViews.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <memory>

class QTreeView;

namespace zaltor {

class ImageList;
class TreeViewEx;
class cFolder;
class cqListView;
struct TreeViewNode;

// The folder pane of the main window: one bold node per shown root and one node per folder below
// it, loaded only as far as the tree is open plus one level, so each shown folder with subfolders
// has its expand button. Every node follows its folder's picture, overlay, ignored state and files
// to copy. Nodes are keyed by the folders' exact engine paths ("a" and "A" are two folders); a
// folder's TreeNode holds its node's key while it has one, and the node's Tag the folder.
//
// The engine's child notices take nodes away before their folders go; new folders come through
// the engine's refresh queue (UpdateFolder), which adds their nodes. Loading passes let the
// window's events run, so everything that may have changed is looked up again by key afterwards.
class cqTreeview : public QObject, public HostTreeView
{
    Q_OBJECT

public:
    explicit cqTreeview(QObject *parent = nullptr);
    ~cqTreeview() override;

    // The tree control and its wrapper, set by Initialize.
    QPointer<QTreeView> mTreeView;
    std::unique_ptr<TreeViewEx> wTreeView;
    // Node loading may go on. A loading run (an expansion, a recursive expansion, an added
    // folder's children) sets it when it starts; the tree's cancel button clears it, which stops
    // the whole run, the passes inside it included.
    bool InProcess = false;
    // The file list the tree's keyboard moves show their folders in; none before it was made.
    std::weak_ptr<cqListView> List;

    void Initialize(QTreeView *control);
    // A move of the user's waits for the list to follow it: the state timer leaves the tree's
    // selection alone meanwhile.
    bool MovePending() const { return m_follow.isActive(); }
    // The tree's pictures, by the positions the engine gives folders.
    void setPictures(std::shared_ptr<const ImageList> pictures);
    // Removes the folder's node and the nodes below; false when there was none.
    bool Remove(const QString &folderPath);
    bool Exists(const QString &folderPath) const;
    TreeViewNode *Node(const QString &folderPath) const;
    // Gives the folder its node below its parent's node; false when the parent has none or a step
    // failed. A failed add is logged and the folder queued for a later refresh, unless its Tag
    // holds another mark than the tree's.
    bool AddFolder(cFolder &folder);
    void SelectNode(const cFolder *folder);
    // Brings the folder's node in step with the folder: adds it where missing, takes it away when
    // the folder left the tree or exists on neither side.
    void UpdateFolder(cFolder *folder);
    // Expands the folder's node and every node below it, loading as it goes, with the tree
    // disabled and its cancel button shown.
    void ExpandRecursive(cFolder *folder);

    // HostTreeView.
    void treeUpdateFolder(cFolder *folder) override { UpdateFolder(folder); }
    void treeRemove(const QString &path) override { Remove(path); }
    std::optional<bool> treeExpanded(const QString &path) const override;
    void treeExpand(const QString &path) override;
    void treeSelect(const QString &path) override;
    void treeChildrenChanging(const ChildChange &change) override;

signals:
    // The file list is to show the folder; with refresh it lists the folder again.
    void ShowInList(const std::shared_ptr<zaltor::cFolder> &folder, bool refresh);
    // A loading run began or ended: while busy the tree's cancel button shows.
    void BusyChanged(bool busy);

private:
    // A loading run: the outermost one sets InProcess; inner passes leave a cancel standing.
    class LoadingRun;
    // The tree disabled and its cancel button shown, for a run that lets events in.
    class BusyShown;

    // The folder's own node: the one its TreeNode names, when it is this folder's.
    TreeViewNode *nodeOf(const cFolder &folder) const;
    // The folder's node found by its path, when it is this folder's: also once the engine has
    // cleared the folder's TreeNode on its way out.
    TreeViewNode *ownNode(const cFolder &folder) const;
    // The folder a node shows; none once that folder is gone.
    static std::shared_ptr<cFolder> folderOf(const TreeViewNode *node);
    // The folder and the loaded folders below it have no node any more.
    static void forgetNodes(cFolder &folder);
    // Puts the subfolders of a folder with a node into the tree.
    void loadChildren(cFolder &folder);
    // One more level below the folder's children: each child's subfolders.
    void expandFolder(cFolder &folder);
    void showBusy(bool busy);
    void pumpEvents();

    void expanded(const QModelIndex &index);
    void collapsed(const QModelIndex &index);
    void focusLost();
    void nodeCheck(const QString &key, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    void nodeSelect(const QString &key, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    // The keyboard moved the tree's current node: the list follows it.
    void currentMoved();
    void followCurrent();
    // Whether the list is filling: a fill of another folder than this one stops, and the list
    // follows the tree's selection once it has.
    bool listBusy(const cFolder &folder);
    // A selected node's folder and one level more below it, as a click on it loads them.
    void loadForSelect(const QString &key);

    bool eventFilter(QObject *watched, QEvent *event) override;

    std::shared_ptr<const ImageList> m_pictures;
    qint32 m_runs = 0;
    qint32 m_busy = 0;
    qint64 m_lastYield = 0;
    QTimer m_follow;
    // A key is being handled: the moves of the current node are the user's.
    bool m_keyHandled = false;
    // A fill of the list was stopped for a move of the user's and the list not filled since.
    bool m_listStopped = false;
};

} // namespace zaltor
