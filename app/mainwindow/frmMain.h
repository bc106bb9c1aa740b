#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeView;

namespace zaltor {

class ImageList;
class ListViewEx;
class MainMenuEx;
class MainWindowHost;
class MenuItemEx;
class PluginBar;
class SmartBar;
class SmartLog;
class cSystemtray;

// The program's main window: the main and root button bars with the source and target location
// bars, the folder tree on the left with its cancel button, the file list on the right with the
// navigation bar and the location of the folder it shows above it and its cancel button, the
// splitter between them, the log pane above the status bar, the status bar with its four panels
// and the progress bar over the third, the About picture, the views' pictures, the caption, the
// menu tree and the state timer. What its menus, bars and close box ask for it raises; the
// controller decides.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Hands the window the controller's side of it, which it keeps; the log pane takes its button
    // looks at once, the bars when they are built.
    void setHost(std::unique_ptr<MainWindowHost> host);

    SmartLog *smlMain() const { return m_smlMain; }
    // The button bars: main commands and view filters, roots, back / forward / up.
    SmartBar *tlbMain() const { return m_tlbMain; }
    SmartBar *tlbRoot() const { return m_tlbRoot; }
    SmartBar *tlbNavigation() const { return m_tlbNavigation; }
    // The selected root's source and target locations.
    PluginBar *pbrSource() const { return m_pbrSource; }
    PluginBar *pbrTarget() const { return m_pbrTarget; }
    // The handle between the tree and the list.
    QWidget *imgSplitter() const { return m_imgSplitter; }
    // The state timer, every 250 ms from the start.
    QTimer *tmrMain() const { return m_tmrMain; }
    // Adds the buttons of the three bars with their pictures and group tags, and gives them the
    // controller's looks; once, after the language load of the start.
    void BuildBars();
    // The load's last steps, after the bars: the location bars empty, the tooltips, the log pane
    // collapsed with the bars' looks, the commands in their no-roots state, the filter controls,
    // and the state timer running.
    void CompleteLoad();
    // Whether the window's commands are in their enabled state.
    bool ControlsEnabled = false;
    // Whether the splitter is being dragged.
    bool SplitterDragging = false;
    // Whether the window has shown at any time: a hidden run's never does, and knows nothing of
    // its size, its panes or its columns but what it read.
    bool WasShown() const { return m_wasShown; }
    QStatusBar *staMain() const { return m_staMain; }
    // Panels 1 to 4 of the status bar: the list's counts, status messages, the place of the
    // progress bar, the running process window.
    QLabel *Panel(int index) const;
    // Hidden while no process runs.
    QProgressBar *pgbProcess() const { return m_pgbProcess; }
    // Holds the About picture; never shown in the window.
    QLabel *imgSplash() const { return m_imgSplash; }
    MainMenuEx *Menu() const { return m_menu.get(); }
    // Makes the menu system and its tree, once, after the settings were read (they choose plain
    // or owner-drawn menus) and the languages were listed: the window's load calls it.
    void BuildMainMenu();
    // The folder tree, and the button that stops its loading while it shows.
    QTreeView *trvMain() const { return m_trvMain; }
    QPushButton *cmdTreeCancel() const { return m_cmdTreeCancel; }
    // The status bar's tag: the name of the process window whose caption and icon panel 4 shows,
    // and whose progress pgbProcess mirrors; empty when none.
    QString StatusTag;
    // The picture in front of panel 4's text; a null icon takes it away.
    void setProcessPicture(const QIcon &icon);
    QIcon processPicture() const { return m_processIcon; }
    // The file list, the display path of its folder, and the button that stops its loading.
    QTreeView *lvwMain() const { return m_lvwMain; }
    QLineEdit *txtLocation() const { return m_txtLocation; }
    QPushButton *cmdListCancel() const { return m_cmdListCancel; }
    // The pictures of the folder tree's nodes and the file list's rows, by position: the states of folders
    // and files, the overlay marks at 22 to 25 (ignored, mapped on the source side, the target side, both
    // sides) and the root that isn't connected at 26.
    const std::shared_ptr<ImageList> &FS16() const { return m_fs16; }
    static constexpr int FirstOverlay = 22;
    static constexpr int LastOverlay = 25;
    // Gives the file list's wrapper the views' pictures and their overlay marks.
    void PrepareListView(ListViewEx &wrapper) const;

    // The commands in their no-roots (true) or busy (false) state, all enabled, and back to what
    // applies now; these and the next ones are the host's (nothing without one).
    void DisableControl(bool noRoots);
    void EnableControl();
    void CheckControls();
    // The file list's copy-direction and existence filters, mirrored on the menu and the bar.
    void SetSyncFilter(qint32 value);
    void SetExistsFilter(qint32 value);
    // The selected root's locations on the bars (unless buttonOnly) and its connection on the
    // connect button.
    void UpdateRootControls(bool buttonOnly);
    void UpdateFilterControls();
    // The bars' tooltips in the current language.
    void SetDynLanguage();
    // One run of the state timer.
    void tmrMain_Timer();
    // Lays out the bars and panes again, after one of them was shown or hidden.
    void Form_Resize();
    // A click on the notification-area icon: the left button (1) turns a hidden start into a
    // visible run, showing the window and taking the focus.
    void SystemTray_OnClick(qint32 button);
    // The notification-area icon; it shows only at a hidden start, till the window unloads.
    cSystemtray *SystemTray() const { return m_systemTray; }

signals:
    // A chosen item of the menu bar or of a popup; its key says the command.
    void MenuItemClick(MenuItemEx *item);
    // A menu about to open.
    void MenuPopup(MenuItemEx *item);
    // A button of the main, the root and the navigation bar, by its key.
    void MainButtonClick(const QString &key);
    void RootButtonClick(const QString &key);
    void NavigationButtonClick(const QString &key);
    // The window is asked to close, in any way; a receiver that sets *refused keeps it open.
    void CloseRequest(bool *refused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every way of closing raises CloseRequest, until one is let through; after it the window
    // closes without asking again.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void openFirstMenu();
    // The log pane's buttons in the host's looks, and its height with them.
    void styleLog();
    // The splitter's mouse: a press starts a drag, a release ends it, a move during it gives the
    // tree its new width.
    bool splitterEvent(QEvent *event);

    SmartLog *m_smlMain;
    SmartBar *m_tlbMain;
    SmartBar *m_tlbRoot;
    SmartBar *m_tlbNavigation;
    PluginBar *m_pbrSource;
    PluginBar *m_pbrTarget;
    QWidget *m_imgSplitter;
    QTimer *m_tmrMain;
    QTreeView *m_trvMain;
    QPushButton *m_cmdTreeCancel;
    QStatusBar *m_staMain;
    QList<QLabel *> m_panels;
    QProgressBar *m_pgbProcess;
    QLabel *m_imgSplash;
    QLabel *m_processPicture;
    QIcon m_processIcon;
    QTreeView *m_lvwMain;
    QLineEdit *m_txtLocation;
    QPushButton *m_cmdListCancel;
    std::shared_ptr<ImageList> m_fs16;
    std::unique_ptr<MainMenuEx> m_menu;
    cSystemtray *m_systemTray;
    std::unique_ptr<MainWindowHost> m_host;
    bool m_closing = false;
    bool m_wasShown = false;
};

namespace modMain {
// The main window while it lives.
extern QPointer<frmMain> gMainForm;
} // namespace modMain

} // namespace zaltor
