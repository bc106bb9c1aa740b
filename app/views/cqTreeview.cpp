#include "app/views/cqTreeview.h"

#include "app/program/ViewHost.h"
#include "app/program/modMain.h"
#include "app/views/FolderNodeRules.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "contract/Error.h"
#include "engine/model/ChildChange.h"
#include "engine/model/EventPump.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/storage/cSettings.h"

#include <QFocusEvent>
#include <QTreeView>

#include <functional>

namespace zaltor {

namespace {

const QString RefreshMark = QStringLiteral("tvwrefresh");

// A folder still in its root's tree; one taken out (by a new listing or a new top) is not.
bool inLiveTree(const cFolder &folder)
{
    const cFolder *top = &folder;
    while (top->ParentFolder)
        top = top->ParentFolder;
    return top->Root && top->Root->RootFolder.get() == top;
}

} // namespace

class cqTreeview::LoadingRun
{
public:
    explicit LoadingRun(cqTreeview &tree)
        : m_tree(tree)
    {
        if (m_tree.m_runs++ == 0)
            m_tree.InProcess = true;
    }
    ~LoadingRun() { --m_tree.m_runs; }
    LoadingRun(const LoadingRun &) = delete;
    LoadingRun &operator=(const LoadingRun &) = delete;

private:
    cqTreeview &m_tree;
};

class cqTreeview::BusyShown
{
public:
    explicit BusyShown(cqTreeview &tree)
        : m_tree(tree)
    {}
    ~BusyShown()
    {
        if (m_shown)
            m_tree.showBusy(false);
    }
    BusyShown(const BusyShown &) = delete;
    BusyShown &operator=(const BusyShown &) = delete;
    void show()
    {
        if (!m_shown)
            m_tree.showBusy(true);
        m_shown = true;
    }

private:
    cqTreeview &m_tree;
    bool m_shown = false;
};

cqTreeview::cqTreeview(QObject *parent)
    : QObject(parent)
{}

cqTreeview::~cqTreeview()
{
    if (mTreeView)
        mTreeView->removeEventFilter(this);
}

void cqTreeview::Initialize(QTreeView *control)
{
    mTreeView = control;
    wTreeView = std::make_unique<TreeViewEx>();
    wTreeView->setTreeView(control);
    wTreeView->Nodes()->Sorted = true;
    connect(control, &QTreeView::expanded, this, &cqTreeview::expanded);
    connect(control, &QTreeView::collapsed, this, &cqTreeview::collapsed);
    connect(wTreeView.get(), &TreeViewEx::OnBeforeNodeCheck, this, &cqTreeview::nodeCheck);
    connect(wTreeView.get(), &TreeViewEx::OnNodeSelect, this, &cqTreeview::nodeSelect);
    connect(control->selectionModel(), &QItemSelectionModel::currentChanged, this, &cqTreeview::currentMoved);
    m_follow.setSingleShot(true);
    m_follow.setInterval(0);
    connect(&m_follow, &QTimer::timeout, this, &cqTreeview::followCurrent);
    control->installEventFilter(this);
}

void cqTreeview::setPictures(std::shared_ptr<const ImageList> pictures)
{
    m_pictures = std::move(pictures);
    if (wTreeView && wTreeView->Nodes())
        wTreeView->Nodes()->SetImages(m_pictures.get());
}

bool cqTreeview::Remove(const QString &folderPath)
{
    return wTreeView && wTreeView->Remove(folderPath);
}

bool cqTreeview::Exists(const QString &folderPath) const
{
    return Node(folderPath) != nullptr;
}

TreeViewNode *cqTreeview::Node(const QString &folderPath) const
{
    return wTreeView ? wTreeView->Node(folderPath) : nullptr;
}

TreeViewNode *cqTreeview::nodeOf(const cFolder &folder) const
{
    TreeViewNode *node = folder.TreeNode.isValid() ? Node(folder.TreeNode.toString()) : nullptr;
    return node && folderOf(node).get() == &folder ? node : nullptr;
}

TreeViewNode *cqTreeview::ownNode(const cFolder &folder) const
{
    TreeViewNode *node = Node(folder.Path());
    return node && folderOf(node).get() == &folder ? node : nullptr;
}

cFolderPtr cqTreeview::folderOf(const TreeViewNode *node)
{
    return node ? node->Tag.value<std::weak_ptr<cFolder>>().lock() : nullptr;
}

void cqTreeview::forgetNodes(cFolder &folder)
{
    // Nothing below a folder without a node has one.
    if (!folder.TreeNode.isValid() && !folder.TreeSubFoldersLoaded)
        return;
    folder.TreeNode = QVariant();
    folder.TreeSubFoldersLoaded = false;
    for (qsizetype row = 0; row < folder.CountFolders(); ++row)
        if (const cFolderPtr child = folder.folderAt(row); child && child->TreeNode.isValid())
            forgetNodes(*child);
}

bool cqTreeview::AddFolder(cFolder &folder)
{
    if (!wTreeView || !wTreeView->Nodes())
        return false;
    TreeNodeModel &nodes = *wTreeView->Nodes();
    const bool root = !folder.ParentFolder;
    TreeViewNode *parent = root ? nullptr : nodeOf(*folder.ParentFolder);
    if (!root && !parent)
        return false;
    QString failure;
    const auto step = [&failure](const auto &run) {
        try {
            run();
        } catch (const std::exception &error) {
            failure = Error::describe(error);
        }
    };
    FolderNodeRules::Look look;
    TreeViewNode *node = nullptr;
    step([&] {
        look = FolderNodeRules::look(folder);
        node = nodes.Add(parent, look.key, look.caption, look.image);
    });
    if (node) {
        node->Tag = QVariant::fromValue(folder.weak_from_this());
        wTreeView->setNodeBold(node, look.bold);
        if (root) {
            pumpEvents();
            node = nodes.Node(look.key);
        }
    }
    if (node) {
        wTreeView->setNodeGhosted(node, look.ghosted);
        wTreeView->setNodeOverlayIcon(node, look.overlay);
        wTreeView->setNodeChecked(node, look.checked);
        folder.TreeNode = look.key;
        // A new node has no children yet.
        folder.TreeSubFoldersLoaded = false;
        // Below the root only what shows gets its children: the children of an open node.
        if (root || wTreeView->NodeExpanded(nodeOf(*folder.ParentFolder))) {
            pumpEvents();
            loadChildren(folder);
        }
        node = nodeOf(folder);
        if (node && FolderNodeRules::expandsAdded(nodes.Count()))
            wTreeView->setNodeExpanded(node, true);
    } else {
        folder.TreeNode = QVariant();
    }
    if (failure.isEmpty())
        return true;
    // Tried again from the refresh queue, unless someone else marks the folder.
    if (folder.Tag.toString() == RefreshMark)
        folder.Tag = QString();
    if (folder.Tag.toString().isEmpty() && folder.Interface) {
        folder.Tag = RefreshMark;
        folder.Interface->AddUpdateFolder(&folder);
    }
    if (folder.Interface)
        folder.Interface->LogMessage(QStringLiteral("cqTreeView AddFolder: ") + folder.Path() +
                                         QStringLiteral("# ") + failure,
                                     LogDebug, QString());
    return false;
}

void cqTreeview::loadChildren(cFolder &folder)
{
    LoadingRun run(*this);
    if (!nodeOf(folder))
        return;
    folder.TreeSubFoldersLoaded = true;
    // A copy of the list: a pass may let events in that change it.
    for (const cFolderPtr &child : folder.Folders()) {
        if (!nodeOf(*child))
            AddFolder(*child);
        if (!InProcess)
            break;
    }
}

void cqTreeview::expandFolder(cFolder &folder)
{
    LoadingRun run(*this);
    BusyShown busy(*this);
    pumpEvents();
    const cInterface *engine = modMain::gInterface.get();
    for (const cFolderPtr &sub : folder.Folders()) {
        if (!InProcess)
            break;
        loadChildren(*sub);
        if (engine && FolderNodeRules::yields(engine->GetTicks(), m_lastYield)) {
            // A long pass can be cancelled while it lets events in.
            busy.show();
            pumpEvents();
        }
    }
}

void cqTreeview::pumpEvents()
{
    EventPump::pump();
    if (const cInterface *engine = modMain::gInterface.get())
        m_lastYield = engine->GetTicks();
}

void cqTreeview::showBusy(bool busy)
{
    if (busy ? m_busy++ > 0 : --m_busy > 0)
        return;
    emit BusyChanged(busy);
}

void cqTreeview::SelectNode(const cFolder *folder)
{
    if (folder && wTreeView)
        wTreeView->setSelectedNode(Node(folder->Path()));
}

void cqTreeview::UpdateFolder(cFolder *folder)
{
    if (!folder || !wTreeView)
        return;
    // Only the folder's own node goes: another folder may have its path by now.
    if (folder->Exists == 0 || !inLiveTree(*folder)) {
        if (TreeViewNode *node = nodeOf(*folder))
            wTreeView->Nodes()->Remove(node);
        forgetNodes(*folder);
        return;
    }
    TreeViewNode *node = nodeOf(*folder);
    if (!node) {
        // A node already made for this path (an add that failed as a duplicate) is the folder's.
        node = Node(folder->Path());
        if (node) {
            folder->TreeNode = node->Key;
            node->Tag = QVariant::fromValue(folder->weak_from_this());
        }
    }
    if (!node) {
        AddFolder(*folder);
        return;
    }
    try {
        const FolderNodeRules::Look look = FolderNodeRules::look(*folder);
        wTreeView->Nodes()->SetImage(node, look.image);
        wTreeView->setNodeOverlayIcon(node, look.overlay);
        wTreeView->setNodeChecked(node, look.checked);
        wTreeView->setNodeGhosted(node, look.ghosted);
    } catch (const std::exception &) {
        return;
    }
    // The engine reports the subfolders it finds; their nodes come with those reports.
    if (FolderNodeRules::listsSubfolders(wTreeView->NodeVisible(node), *folder))
        folder->GetFolders(0, false);
}

void cqTreeview::ExpandRecursive(cFolder *folder)
{
    if (!folder || !mTreeView)
        return;
    mTreeView->setEnabled(false);
    showBusy(true);
    {
        LoadingRun run(*this);
        InProcess = true;
        const std::function<void(cFolder &)> expand = [&](cFolder &current) {
            TreeViewNode *node = nodeOf(current);
            if (!node)
                return;
            if (wTreeView->NodeExpanded(node))
                expandFolder(current);
            else
                wTreeView->setNodeExpanded(node, true);
            for (const cFolderPtr &sub : current.Folders()) {
                if (!InProcess)
                    break;
                expand(*sub);
            }
        };
        expand(*folder);
    }
    InProcess = false;
    showBusy(false);
    if (mTreeView)
        mTreeView->setEnabled(true);
}

std::optional<bool> cqTreeview::treeExpanded(const QString &path) const
{
    const TreeViewNode *node = Node(path);
    return node ? std::optional<bool>(wTreeView->NodeExpanded(node)) : std::nullopt;
}

void cqTreeview::treeExpand(const QString &path)
{
    if (TreeViewNode *node = Node(path))
        wTreeView->setNodeExpanded(node, true);
}

void cqTreeview::treeSelect(const QString &path)
{
    if (TreeViewNode *node = Node(path))
        wTreeView->setSelectedNode(node);
}

void cqTreeview::treeChildrenChanging(const ChildChange &change)
{
    if (!wTreeView || !wTreeView->Nodes() || change.action == ChildChange::Insert)
        return;
    TreeNodeModel &nodes = *wTreeView->Nodes();
    if (change.list == ChildChange::Roots) {
        const cInterface *engine = modMain::gInterface.get();
        for (qsizetype row = change.first; engine && row <= change.last; ++row)
            if (const cFolderPtr top = engine->Roots.item(row + 1)->RootFolder) {
                nodes.Remove(ownNode(*top));
                forgetNodes(*top);
            }
        return;
    }
    if (change.list != ChildChange::Folders || !change.folder)
        return;
    // A reset takes every child at once.
    // The folders are still in place here, with their paths; a folder on its way out may have
    // lost its TreeNode already.
    const bool reset = change.action == ChildChange::Reset;
    if (reset)
        nodes.RemoveChildren(ownNode(*change.folder));
    for (qsizetype row = change.first; row <= change.last; ++row)
        if (const cFolderPtr child = change.folder->folderAt(row)) {
            if (!reset)
                nodes.Remove(ownNode(*child));
            forgetNodes(*child);
        }
}

void cqTreeview::expanded(const QModelIndex &index)
{
    if (const cFolderPtr folder = folderOf(wTreeView->Nodes()->Node(index)))
        expandFolder(*folder);
}

void cqTreeview::collapsed(const QModelIndex &index)
{
    TreeViewNode *node = wTreeView->Nodes()->Node(index);
    const TreeViewNode *selected = wTreeView->SelectedNode();
    if (!node || !selected || !FolderNodeRules::collapseShows(selected->Key, node->Key))
        return;
    const cFolderPtr folder = folderOf(node);
    // The selection can't stay out of sight: it moves up to the collapsed node.
    wTreeView->setSelectedNode(node);
    if (folder)
        emit ShowInList(folder, false);
}

void cqTreeview::focusLost()
{
    // The folder the file list shows, as it told the engine.
    const cInterface *engine = modMain::gInterface.get();
    if (engine && modMain::gSettings && modMain::gSettings->ViewMainTreeNodeFollowsList)
        SelectNode(engine->DisplayedFolder.get());
}

void cqTreeview::nodeCheck(const QString &key, Qt::MouseButton, Qt::KeyboardModifiers shift, QPoint)
{
    cInterface *engine = modMain::gInterface.get();
    const cFolderPtr folder = folderOf(Node(key));
    if (!engine || !folder)
        return;
    const auto tagging = FolderNodeRules::checkClick(
        engine->ProcessLocked(), wTreeView->NodeChecked(Node(key)), shift.testFlag(Qt::ControlModifier));
    if (tagging)
        folder->setTagged(tagging->tagged, tagging->recursive);
}

void cqTreeview::nodeSelect(const QString &key, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint)
{
    cInterface *engine = modMain::gInterface.get();
    TreeViewNode *node = Node(key);
    const cFolderPtr folder = folderOf(node);
    if (!engine || !folder)
        return;
    loadForSelect(key);
    if (!(node = Node(key)))
        return;
    if (button == Qt::LeftButton) {
        if (wTreeView->SelectedNode() != node)
            wTreeView->setSelectedNode(node);
        if (!listBusy(*folder))
            emit ShowInList(folder, true);
        node = Node(key);
        if (node && !wTreeView->NodeExpanded(node))
            wTreeView->setNodeExpanded(node, true);
        return;
    }
    if (!modMain::gViewHost)
        return;
    modMain::gViewHost->SelectFolder(folder);
    if (!engine->ProcessLocked())
        modMain::gViewHost->PopupFileMenu();
}

void cqTreeview::loadForSelect(const QString &key)
{
    const TreeViewNode *node = Node(key);
    const cFolderPtr folder = folderOf(node);
    if (folder && FolderNodeRules::loadsOnSelect(qsizetype(node->Children.size()), folder->CountFolders()))
        expandFolder(*folder);
}

void cqTreeview::currentMoved()
{
    // Only the user's keys move the list: a click answers itself when it is released, and the
    // program's own selections (roots loading, a root refreshed, the state timer) leave the list
    // on what the user chose.
    if (m_keyHandled)
        m_follow.start();
}

bool cqTreeview::listBusy(const cFolder &folder)
{
    const std::shared_ptr<cqListView> list = List.lock();
    if (!list || !list->InProcess)
        return false;
    if (list->Folder.get() != &folder) {
        // The list is filling for a folder the user has moved past: that fill stops, and the
        // list follows the tree's selection once it has.
        list->InProcess = false;
        m_listStopped = true;
        m_follow.start();
    }
    return true;
}

void cqTreeview::followCurrent()
{
    const TreeViewNode *node = wTreeView ? wTreeView->SelectedNode() : nullptr;
    const QString key = node ? node->Key : QString();
    const std::shared_ptr<cqListView> list = List.lock();
    const cFolderPtr folder = folderOf(node);
    if (!list || !folder || listBusy(*folder))
        return;
    // Back on the folder whose fill was stopped: it fills again, all of it.
    if (list->Folder == folder && !m_listStopped)
        return;
    m_listStopped = false;
    loadForSelect(key);
    // Loading let events in: the node may be gone.
    if (const cFolderPtr shown = folderOf(Node(key)))
        emit ShowInList(shown, true);
}

bool cqTreeview::eventFilter(QObject *watched, QEvent *event)
{
    // A key moves the view's current node while the view handles it, before the loop turns again.
    if (event->type() == QEvent::KeyPress && watched == mTreeView && !m_keyHandled) {
        m_keyHandled = true;
        QMetaObject::invokeMethod(this, [this] { m_keyHandled = false; }, Qt::QueuedConnection);
    }
    // The tree still gets events while it is destroyed (it gives up the focus then); by then it
    // is a tree no more, and neither it nor the nodes may be used.
    if (event->type() == QEvent::FocusOut && qobject_cast<QTreeView *>(watched) && watched == mTreeView) {
        // A menu or another window taking the focus for a while is no leaving of the tree.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            focusLost();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zaltor
