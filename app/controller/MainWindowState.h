#pragma once

#include "app/mainwindow/MainWindowHost.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zaltor {

class cBase;
class cFolder;
class cInterface;
class cqListView;
class cqTreeview;
class frmMain;

// Keeps the main window's commands, location bars, filter controls, folder tree and file list in
// step with the engine: the state timer's run, the three states of the commands (no roots, busy,
// enabled), the view filters and the selected root on the bars; the window's host, which gives
// its buttons the controller's looks. It reaches the controller, the engine and the settings
// through modMain, and does nothing while the controller is gone.
class MainWindowState : public MainWindowHost
{
public:
    enum class Commands { NoRoots, Busy, Enabled };
    enum class Control { MainButton, RootButton, Menu, LocationBars };
    struct Switch
    {
        Control control;
        QString key;
        bool enabled;
        bool operator==(const Switch &) const = default;
    };
    // What a state switches, in the order it switches it; a control not listed keeps its state.
    // jobsHaveItems: the "jobs" menu holds an item, or makes its items as it opens.
    static QList<Switch> switches(Commands state, bool jobsHaveItems);
    // Whether a filter control with that tag shows the filters as chosen; none for a tag that names
    // no filter ("fs" and a copy-direction value, "fe" and an existence value).
    static std::optional<bool> filterChosen(const QString &tag, qint32 copyFilter, qint32 existFilter);
    // Whether the node with that key lies in the root of the connection with that ID (a side's
    // letter and the root number).
    static bool inRootOf(const QString &nodeKey, const QString &connectionId);

    explicit MainWindowState(frmMain &window);

    void DisableControl(bool noRoots) override;
    void EnableControl() override;
    void CheckControls() override;
    void SetSyncFilter(qint32 value) override;
    void SetExistsFilter(qint32 value) override;
    void UpdateRootControls(bool buttonOnly) override;
    void UpdateFilterControls() override;
    // One run of the state timer. A run that starts while one is under way (events let in by a
    // fill, the close's check) does nothing.
    void Tick() override;
    // The Jobs menu, which a hidden run doesn't fill.
    void LeftHiddenRun() override;
    std::optional<ButtonLooks> BarButtonLooks() const override;

private:
    void apply(Commands state);
    // Sets one of the controller's view filters; the list and the filter controls follow.
    void setFilter(qint32 cBase::*filter, qint32 value);
    // nested: this run was started by another one, and starts none itself.
    void run(bool nested);
    // The tree and the list follow each other; selected is the folder of the tree's selected node.
    void followViews(cInterface &engine, cqTreeview &tree, cqListView &list,
                     const std::shared_ptr<cFolder> &selected, bool nested);
    // The location bars show the root of the tree's selected node.
    void showSelectedRoot(cInterface &engine, const cqTreeview &tree);

    frmMain &m_window;
    // The window starts without roots.
    Commands m_state = Commands::NoRoots;
    bool m_running = false;
};

} // namespace zaltor
