/*
 * Keeps the main window's buttons, menus and location bars in step with the engine. There are
 * three command states: Enabled, Busy and NoRoots. switches turns a state into a list of control
 * changes, and apply writes them and remembers the state in m_state. Tick drives run, which
 * compares the engine and process windows with that state. It also brings the tree's selection and
 * the list's folder back in line, and reloads the root controls. Filter controls reflect cBase's
 * CopyFilter and ExistFilter, and each view step is wrapped so that one failure does not stop the
 * rest.
 */
#include "app/controller/MainWindowState.h"

#include "app/controller/HostCallbacks.h"
#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartBar.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Enumerations.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/iUIBase.h"
#include "engine/storage/cSettings.h"

#include <QScopedValueRollback>
#include <QTreeView>

#include <exception>

namespace zaltor {

namespace {

// A step whose failure is passed over: the next one runs.
template <typename Step> void attempt(const Step &step)
{
    try {
        // Only std::exception is caught; other throws still propagate.
        step();
    } catch (const std::exception &) {
    }
}

// The engine's folder under the path of a folder the list shows; none for a bare one.
std::shared_ptr<cFolder> liveFolder(cInterface &engine, const cFolder &folder)
{
    const QString path = folder.Path();
    // A bare folder has an empty path, as CheckControls creates one, so it never maps to an engine
    // folder.
    return path.isEmpty() ? nullptr : engine.GetFolder(path);
}

} // namespace

MainWindowState::MainWindowState(frmMain &window)
    : m_window(window)
{}

QList<MainWindowState::Switch> MainWindowState::switches(Commands state, bool jobsHaveItems)
{
    const bool on = state == Commands::Enabled;
    const bool noRoots = state == Commands::NoRoots;
    // With no roots projects can still be opened and settings changed; nothing can be compared.
    const bool open = on || noRoots;
    QList<Switch> list;
    // In NoRoots, the "projectnew" button gets no entry and keeps whatever state it had.
    if (state != Commands::NoRoots)
        list.append({Control::MainButton, QStringLiteral("projectnew"), on});
    for (const char *key : {"open", "save", "saveas", "settings", "ignore"})
        list.append({Control::MainButton, QLatin1String(key), open});
    for (const char *key : {"compare", "sync"})
        list.append({Control::MainButton, QLatin1String(key), on});
    for (const char *key : {"rootnew", "rootdelete", "rootconnect"})
        list.append({Control::RootButton, QLatin1String(key), open});
    static const char *const disabling[] = {"tools", "project", "toolscompare", "projectjobcontrol", "toolssync",
                                            "file"};
    static const char *const enabling[] = {"tools", "file", "toolssync", "toolscompare", "projectjobcontrol",
                                           "project"};
    // Like the buttons, the roots' compare and sync need a root.
    for (const char *key : on ? enabling : disabling) {
        const QLatin1String menu(key);
        const bool rootsNeeded = menu == QLatin1String("toolscompare") || menu == QLatin1String("toolssync");
        list.append({Control::Menu, menu, rootsNeeded ? on : open});
    }
    // In Busy, the jobs menu is off; in Enabled, it is on only if it currently opens a menu.
    list.append({Control::Menu, QStringLiteral("jobs"), noRoots || (on && jobsHaveItems)});
    list.append({Control::LocationBars, QString(), on});
    return list;
}

std::optional<bool> MainWindowState::filterChosen(const QString &tag, qint32 copyFilter, qint32 existFilter)
{
    if (tag.startsWith(QLatin1String("fs")))
        return tag == QStringLiteral("fs") + QString::number(copyFilter);
    if (tag.startsWith(QLatin1String("fe")))
        return tag == QStringLiteral("fe") + QString::number(existFilter);
    return std::nullopt;
}

bool MainWindowState::inRootOf(const QString &nodeKey, const QString &connectionId)
{
    if (connectionId.isEmpty())
        return false;
    // The prefix is 'r' followed by the characters at positions 1 to 5 of the id: "abcdefgh" gives
    // "rbcdef", compared without regard to case.
    return nodeKey.startsWith(u'r' + connectionId.mid(1, 5), Qt::CaseInsensitive);
}

void MainWindowState::DisableControl(bool noRoots)
{
    apply(noRoots ? Commands::NoRoots : Commands::Busy);
}

void MainWindowState::EnableControl()
{
    apply(Commands::Enabled);
}

void MainWindowState::apply(Commands state)
{
    m_state = state;
    // run tests ControlsEnabled to decide whether a switch is still needed.
    m_window.ControlsEnabled = state == Commands::Enabled;
    MainMenuEx *menu = m_window.Menu();
    const MenuItemEx *jobs = menu ? menu->Item(QStringLiteral("jobs")) : nullptr;
    for (const Switch &change : switches(state, jobs && jobs->OpensMenu())) {
        switch (change.control) {
        case Control::MainButton:
        case Control::RootButton: {
            const SmartBar *bar = change.control == Control::MainButton ? m_window.tlbMain() : m_window.tlbRoot();
            // A key with no button on the bar is skipped.
            if (ImageButton *button = bar->Button(change.key))
                button->setEnabled(change.enabled);
            break;
        }
        case Control::Menu:
            if (MenuItemEx *item = menu ? menu->Item(change.key) : nullptr)
                item->setEnabled(change.enabled);
            break;
        case Control::LocationBars:
            m_window.pbrSource()->setEnabled(change.enabled);
            m_window.pbrTarget()->setEnabled(change.enabled);
            break;
        }
    }
}

void MainWindowState::CheckControls()
{
    cBase *base = modMain::gBase;
    cInterface *engine = modMain::gInterface.get();
    if (!base || !engine)
        return;
    // Without roots, the controls drop to what NoRoots allows and the list is disabled.
    if (engine->DisplayRootsCount() == 0) {
        DisableControl(true);
        // A bare folder: the timer finds no folder of the engine's left in the list.
        if (base->ListView) {
            base->ListView->FreeItems();
            base->ListView->Folder = std::make_shared<cFolder>();
        }
        m_window.lvwMain()->setEnabled(false);
    } else {
        // With roots present but the engine locked, the controls keep their state, and the next
        // run disables them.
        if (!engine->ProcessLocked())
            EnableControl();
        m_window.lvwMain()->setEnabled(true);
    }
    UpdateRootControls(true);
}

void MainWindowState::SetSyncFilter(qint32 value)
{
    setFilter(&cBase::CopyFilter, value);
}

void MainWindowState::SetExistsFilter(qint32 value)
{
    setFilter(&cBase::ExistFilter, value);
}

void MainWindowState::setFilter(qint32 cBase::*filter, qint32 value)
{
    if (cBase *base = modMain::gBase) {
        // The pointer to member picks which of cBase's two filters is set, and the list is then
        // redrawn under it.
        base->*filter = value;
        if (base->ListView)
            base->ListView->UpdateList();
    }
    UpdateFilterControls();
}

void MainWindowState::UpdateFilterControls()
{
    const cBase *base = modMain::gBase;
    if (!base)
        return;
    if (MainMenuEx *menu = m_window.Menu())
        if (MenuItemEx *filter = menu->Item(QStringLiteral("filter")))
            for (const auto &item : filter->Items)
                if (const auto chosen = filterChosen(item->Tag.toString(), base->CopyFilter, base->ExistFilter))
                    item->setCheckState(*chosen ? 2 : 0);
    for (ImageButton *button : m_window.tlbMain()->Buttons())
        if (const auto chosen = filterChosen(button->TagA.toString(), base->CopyFilter, base->ExistFilter))
            button->setPressed(*chosen);
}

void MainWindowState::UpdateRootControls(bool buttonOnly)
{
    const cBase *base = modMain::gBase;
    cInterface *engine = modMain::gInterface.get();
    if (!base || !engine || !base->TreeView || !base->TreeView->wTreeView)
        return;
    const TreeViewNode *node = base->TreeView->wTreeView->SelectedNode();
    const std::shared_ptr<cFolder> folder = node ? engine->GetFolder(node->Key) : nullptr;
    // Nothing is updated until the tree's selection resolves to a folder of a root.
    if (!folder || !folder->Root)
        return;
    const cRoot &root = *folder->Root;
    // Only a full update reloads the location bars' plugins; buttonOnly updates the connect button
    // alone.
    if (!buttonOnly) {
        m_window.pbrSource()->LoadPlugin(root.SourcePlugin);
        m_window.pbrTarget()->LoadPlugin(root.TargetPlugin);
    }
    ImageButton *connect = m_window.tlbRoot()->Button(QStringLiteral("rootconnect"));
    if (!connect)
        return;
    // The button keeps its key; its click decides by the root's state.
    const QString picture = root.Connected() ? QStringLiteral("rootdisconnect") : QStringLiteral("rootconnect");
    if (modMain::Images16)
        connect->setPicturesFrom(*modMain::Images16, picture, picture + QStringLiteral("_d"));
    connect->setToolTip(modMain::Localized(root.Connected() ? QStringLiteral("Disconnect")
                                                            : QStringLiteral("Connect")));
}

std::optional<MainWindowHost::ButtonLooks> MainWindowState::BarButtonLooks() const
{
    const cBase *base = modMain::gBase;
    if (!base)
        return std::nullopt;
    return ButtonLooks{base->ButtonDefaultToolBar, base->ButtonHover, base->ButtonPressed};
}

void MainWindowState::LeftHiddenRun()
{
    if (cBase *base = modMain::gBase) {
        base->ProjectUpdateJobMenu();
        base->Host().ShowWaitingRoots();
    }
}

void MainWindowState::Tick()
{
    // Skips a tick that arrives while a run is still going, for example through events let in by a
    // view.
    if (m_running)
        return;
    run(false);
}

void MainWindowState::run(bool nested)
{
    // The rollback puts m_running back when run returns, also after an early return. A nested
    // run(true) therefore leaves it true for the outer run.
    const QScopedValueRollback<bool> running(m_running, true);
    cBase *base = modMain::gBase;
    const std::shared_ptr<cInterface> engine = modMain::gInterface;
    if (!base || !engine || engine->isDisposed())
        return;

    // A nonzero CheckProcessForms result counts as idle.
    const bool idle = base->CheckProcessForms(false) != 0;
    // The call may have replaced or removed the controller, and this run then stops.
    if (base != modMain::gBase)
        return;
    ProgramStart::dropRefusal(*base, m_window);
    // A busy process window or the engine lock disables the controls. Roots with nothing running
    // enable them. With no roots and nothing running, only a Busy state is changed, back to
    // NoRoots.
    if (!idle || engine->ProcessLocked()) {
        if (m_window.ControlsEnabled)
            DisableControl(false);
    } else if (engine->DisplayRootsCount() > 0) {
        base->Host().ShowWaitingRoots();
        if (!m_window.ControlsEnabled)
            EnableControl();
    } else if (m_state == Commands::Busy) {
        // A process window opened without roots (a compare of nothing, a project that did not
        // load) has gone: back to what no roots allow.
        DisableControl(true);
    }

    // The views' work lets events in, which may take the controller away: each step looks again.
    const std::shared_ptr<cqTreeview> tree = base->TreeView;
    const std::shared_ptr<cqListView> list = base->ListView;
    TreeViewEx *nodes = tree ? tree->wTreeView.get() : nullptr;
    // A tree without a selected node gets its first row selected. An empty tree instead disables
    // the controls, but only if they are still enabled.
    if (nodes && nodes->Nodes() && !nodes->SelectedNode()) {
        TreeNodeModel &model = *nodes->Nodes();
        if (model.rowCount() > 0)
            nodes->setSelectedNode(model.Node(model.index(0, 0)));
        else if (m_window.ControlsEnabled)
            DisableControl(true);
    }
    const TreeViewNode *selected = nodes ? nodes->SelectedNode() : nullptr;
    if (selected && list) {
        const QString selectedKey = selected->Key;
        std::shared_ptr<cFolder> folder;
        attempt([&] { folder = engine->GetFolder(selectedKey); });
        const MenuItemEx *fileMenu = m_window.Menu() ? m_window.Menu()->Item(QStringLiteral("file")) : nullptr;
        const bool contextOpen = fileMenu && fileMenu->Tag.toString() == QStringLiteral("valid");
        // A move of the user's that the list has yet to follow is not undone.
        if (modMain::gBase == base && list->Folder != folder && !contextOpen && !tree->MovePending())
            attempt([&] { followViews(*engine, *tree, *list, folder, nested); });
        if (modMain::gBase == base)
            attempt([&] { showSelectedRoot(*engine, *tree); });
    }
    if (list && list->Folder && modMain::gBase == base)
        attempt([&] {
            // A list folder the engine no longer has loses its items.
            if (!liveFolder(*engine, *list->Folder))
                list->FreeItems();
        });
    // Folder updates queued by the engine are applied once the controller is known to be
    // unchanged.
    if (engine->UpdateFolders.count() > 0 && modMain::gBase == base)
        base->UpdateFolders();
}

void MainWindowState::followViews(cInterface &engine, cqTreeview &tree, cqListView &list,
                                  const std::shared_ptr<cFolder> &selected, bool nested)
{
    TreeViewEx &nodes = *tree.wTreeView;
    const std::shared_ptr<cFolder> shown = list.Folder;
    const QString shownPath = shown ? shown->Path() : QString();
    bool failed = false;
    // With the setting on, the tree follows the list; without a node for the list's folder, the
    // code below tries to add one.
    if (modMain::gSettings && modMain::gSettings->ViewMainTreeNodeFollowsList) {
        TreeViewNode *node = shownPath.isEmpty() ? nullptr : tree.Node(shownPath);
        if (node)
            nodes.setSelectedNode(node);
        else
            failed = true;
    }
    if (failed || !nodes.SelectedNode()) {
        // A folder the list opened below the tree's loaded nodes gets its node, and the run once
        // more selects it; that run adds no more nodes of its own.
        const std::shared_ptr<cFolder> live = shown ? liveFolder(engine, *shown) : nullptr;
        // The nested flag limits this to one extra run. That run does not call run again even if
        // it adds a node.
        if (live && tree.AddFolder(*live) && !nested)
            run(true);
        if (const TreeViewNode *node = nodes.SelectedNode())
            list.BuildList(engine.GetFolder(node->Key), true, false);
    } else if (selected && shown && selected->Path() == shownPath) {
        // The list holds an outdated object of the same folder.
        if (const TreeViewNode *node = nodes.SelectedNode())
            list.BuildList(engine.GetFolder(node->Key), true, false);
    }
}

void MainWindowState::showSelectedRoot(cInterface &engine, const cqTreeview &tree)
{
    const TreeViewNode *node = tree.wTreeView->SelectedNode();
    if (!node)
        return;
    PluginBar &source = *m_window.pbrSource();
    // With no plugin chosen, the source bar takes the first template plugin, at index 1.
    if (!source.Plugin && engine.TemplatePlugins.count() > 0)
        source.Plugin = engine.TemplatePlugins.item(1);
    const QString id = source.Plugin ? source.Plugin->Properties().ID : QString();
    // The root controls, including the location bars' plugins, are reloaded only when the selected
    // node lies outside the source plugin's connection.
    if (!inRootOf(node->Key, id))
        UpdateRootControls(false);
}

} // namespace zaltor
