#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace zaltor {

class MainCommands;
class PluginBar;
class cRoot;
class frmMain;

// What the main window's bars do: the main bar's buttons run the menu's commands or set a view
// filter, the root bar adds, removes, connects and disconnects the list's root, the navigation bar
// moves in the history; a location taken by a location bar replaces that side of its root; the
// log pane collapses when it loses the focus unless locked, and its changes lay the window out
// again; a click on the status bar brings the process window it mirrors to the front.
class BarCommands : public QObject
{
    Q_OBJECT

public:
    // Connects the window's bars, location bars, log pane and status bar; a child of the window.
    BarCommands(frmMain &window, MainCommands &commands);

    void tlbMain_ButtonClick(const QString &key);
    void tlbRoot_ButtonClick(const QString &key);
    void tlbNavigation_ButtonClick(const QString &key);
    // A location about to be taken by the bar of that side (1 source, 2 target). Refused (cancel)
    // when the bar's connection is no side of a root or the root can't take the location: the
    // bar, the root and the last-location settings stay as they were.
    void LocationChange(qint32 side, const QString &location, bool *cancel);
    // A click on a panel (1 to 4) of the status bar.
    void staMain_PanelClick(int panel);
    // Brings a window to the front: restored, shown and focused; nothing for none.
    static void ActivateProcessWindow(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The root of the folder the list shows; none while it shows no folder of a root.
    cRoot *currentRoot() const;
    void focusChanged(QWidget *old, QWidget *now);

    frmMain &m_window;
    MainCommands &m_commands;
};

} // namespace zaltor
