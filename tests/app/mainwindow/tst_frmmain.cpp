/*
 * Drives the main window class through Qt Test. Most slots build a cBase and a frmMain on the
 * stack. The closing and keyboard slots instead use the fuller StartedProgram or ControllerFixture
 * setups. Each slot triggers the window's build steps, emits signals, sends mouse and key events,
 * and checks object names, geometry, emitted signals and the shared modMain globals. Calls come in
 * a fixed order: ConnectMainWindow, then BuildMainMenu before any menu item is looked up,
 * BuildBars before bar buttons, and CompleteLoad for the timer and filters. Settings such as
 * gSettings->StartupHidden are global and shared by the window and the tray, so each slot sets the
 * values it relies on.
 */
#include "app/controller/HostCallbacks.h"
#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartList.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/mainwindow/MainLayout.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/controls/ImageButton.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cSettings.h"
#include "tests/app/controller/StartedProgram.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

// Qt Test runs each private slot as one test; every slot owns its objects, so they are destroyed
// when the slot returns.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    // Checks a fresh window's identity, status bar panels, progress bar, splash picture and menu
    // bar, then where the collapsed log pane lands once the window is shown.
    void firstForm()
    {
        // Set before the window is built, because the expected title carries this version.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.15"));
        // Declared before the window, so C++ destroys it after the window.
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Zaltor 2.0.15"));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(window.statusBar(), window.staMain());
        QCOMPARE(window.findChild<SmartLog *>(QStringLiteral("smlMain")), window.smlMain());

        // Panels are numbered from 1: indexes 1 to 4 exist and 0 and 5 give null.
        for (int panel = 1; panel <= 4; ++panel) {
            QVERIFY(window.Panel(panel));
            QCOMPARE(window.Panel(panel)->objectName(), QStringLiteral("staMain_%1").arg(panel));
            QCOMPARE(window.Panel(panel)->text(), QString());
        }
        QVERIFY(!window.Panel(0) && !window.Panel(5));
        // The progress bar lives inside the third panel and stays hidden until something shows it.
        QCOMPARE(window.pgbProcess()->parentWidget(), window.Panel(3));
        QVERIFY(window.pgbProcess()->isHidden());

        QVERIFY(!window.imgSplash()->pixmap().isNull());
        QVERIFY(window.imgSplash()->isHidden());

        QVERIFY(window.Menu());
        QCOMPARE(window.Menu()->Localizer, modMain::gLocalization);
        // BuildMainMenu leaves eight top-level entries on the menu bar.
        QCOMPARE(window.menuBar()->actions().size(), 8);

        window.show();
        // Geometry is only final once the window is exposed, so the test waits before measuring.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The collapsed log pane sits right above the status bar, across the window.
        const QRect pane(window.smlMain()->mapTo(&window, QPoint(0, 0)), window.smlMain()->size());
        QCOMPARE(pane.width(), window.width());
        QCOMPARE(pane.bottom() + 1, window.staMain()->geometry().top());
        // Collapsed, the pane is three pixels taller than its OriginalHeight.
        QCOMPARE(pane.height(), window.smlMain()->OriginalHeight() + 3);
        // These two calls are only run, with no result checked, so a crash or failed assertion
        // inside them fails the test.
        window.DisableControl(true);
        window.CheckControls();
    }

    // What the menus, the bars and the close box ask for, the window raises for the controller: the
    // chosen item, a bar button's key, and the close, which a receiver may refuse.
    void raisesRequests()
    {
        frmMain window;
        window.BuildMainMenu();
        window.BuildBars();
        QSignalSpy items(&window, &frmMain::MenuItemClick);
        QSignalSpy popups(&window, &frmMain::MenuPopup);
        MenuItemEx *exit = window.Menu()->Item(QStringLiteral("projectexit"));
        // QTRY_COMPARE keeps the event loop running until the count matches or it times out, so a
        // queued delivery also passes.
        exit->Action()->trigger();
        QTRY_COMPARE(items.count(), 1);
        QCOMPARE(items.at(0).at(0).value<MenuItemEx *>(), exit);
        // The menu's own popup signal, emitted directly without opening anything, must reach the
        // window's MenuPopup once.
        emit window.Menu()->OnMenuPopup(window.Menu()->Item(QStringLiteral("file")));
        QCOMPARE(popups.count(), 1);
        // Pairs each bar with the window signal that must carry its button key, so one loop checks
        // all three bars.
        const std::pair<SmartBar *, void (frmMain::*)(const QString &)> bars[] = {
            {window.tlbMain(), &frmMain::MainButtonClick},
            {window.tlbRoot(), &frmMain::RootButtonClick},
            {window.tlbNavigation(), &frmMain::NavigationButtonClick}};
        for (const auto &[bar, signal] : bars) {
            QSignalSpy clicks(&window, signal);
            // Buttons() is keyed, and constLast takes the last key, so each bar must hold at least
            // one button after BuildBars.
            const QString key = bar->Buttons().keys().constLast();
            emit bar->Button(key)->Click();
            QCOMPARE(clicks.count(), 1);
            QCOMPARE(clicks.at(0).at(0).toString(), key);
        }

        bool refuse = true;
        int asked = 0;
        // The receiver writes its answer through the pointer, and close() returns the opposite.
        // With refuse true, close() returns false and the window stays. With refuse false, it
        // closes. Both attempts reach the receiver, so asked ends at 2.
        connect(&window, &frmMain::CloseRequest, &window, [&](bool *refused) {
            ++asked;
            *refused = refuse;
        });
        window.show();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        refuse = false;
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(asked, 2);
    }

    // The left button turns a hidden start into a visible run; other buttons do nothing.
    // The picture tables hold what the windows name: every key of the main picture list, and the
    // views' list with the states' pictures at their places, then the keyed ones of roots, jobs
    // and tasks.
    void pictureTables()
    {
        // Checks both picture lists by key and by position: the global 16-pixel list, and the
        // views' list built for this window.
        cBase base;
        frmMain window;
        const char *const keys[] = {"openfolder",
                                    "folderquest",
                                    "folderinfo",
                                    "folderinfo_d",
                                    "openfolder_d",
                                    "settings",
                                    "settings_d",
                                    "plugin",
                                    "plugin_d",
                                    "file",
                                    "fileboth",
                                    "fileequal",
                                    "filequestion",
                                    "fileleft",
                                    "filesource",
                                    "fileright",
                                    "filetarget",
                                    "fileall",
                                    "filesourceplus",
                                    "filetargetplus",
                                    "filebackupsource",
                                    "filebackuptarget",
                                    "projectnew",
                                    "projectnew_d",
                                    "open",
                                    "open_d",
                                    "save",
                                    "save_d",
                                    "saveas",
                                    "saveas_d",
                                    "translate",
                                    "simplecopy",
                                    "sync",
                                    "sync_d",
                                    "compare",
                                    "compare_d",
                                    "bug",
                                    "ignore",
                                    "ignore_d",
                                    "delete",
                                    "delete_d",
                                    "new",
                                    "new_d",
                                    "root",
                                    "rootnew",
                                    "rootnew_d",
                                    "rootdelete",
                                    "rootdisconnect",
                                    "rootdisconnect_d",
                                    "rootconnect",
                                    "rootconnect_d",
                                    "rootdelete_d",
                                    "folderboth_capt",
                                    "foldertagging",
                                    "virtualfoldersource",
                                    "virtualfoldertarget",
                                    "virtualfolder",
                                    "copy",
                                    "copyfiles",
                                    "rename",
                                    "exit",
                                    "checked",
                                    "unchecked",
                                    "foldernew",
                                    "folderproperties",
                                    "history",
                                    "ignoreitem",
                                    "readme",
                                    "refresh",
                                    "tagging",
                                    "unignoreitem",
                                    "web",
                                    "bin",
                                    "tasknew",
                                    "tasknew_d",
                                    "task",
                                    "jobnew",
                                    "job",
                                    "arrowup",
                                    "arrowup_d",
                                    "arrowdown",
                                    "arrowdown_d",
                                    "zaltor",
                                    "info",
                                    "info_d",
                                    "help",
                                    "help_d",
                                    "blank",
                                    "clock",
                                    "clock_d",
                                    "clockok",
                                    "clockok_d",
                                    "cmd",
                                    "up",
                                    "up_d",
                                    "back",
                                    "back_d",
                                    "forward",
                                    "forward_d"};
        // Guards the table itself, so adding or dropping a key without updating the count fails
        // here.
        QCOMPARE(std::size(keys), size_t(99));
        for (const char *key : keys)
            QVERIFY2(modMain::Images16->Exists(QLatin1String(key)), key);

        // FS16 holds 34 pictures, and IconAt counts from 1. Positions 1 to 26 must be filled, and
        // positions 27 to 34 hold the eight keyed pictures in table order. For example, "root" is
        // at 27 and "cmd" is at 34.
        const ImageList &views = *window.FS16();
        QCOMPARE(views.Count(), 34);
        const char *const keyed[] = {"root",          "job", "task", "sync", "compare", "folderboth_capt",
                                     "foldertagging", "cmd"};
        for (int i = 0; i < 8; ++i) {
            const QString key = QLatin1String(keyed[i]);
            QVERIFY2(views.Exists(key), keyed[i]);
            // Equal cacheKey values mean the same pixmap data, so the views share the global
            // list's pictures rather than drawing new ones.
            QCOMPARE(views.IconAt(27 + i).cacheKey(), views.Icon(key).cacheKey());
            QCOMPARE(views.Icon(key).cacheKey(), modMain::Images16->Icon(key).cacheKey());
        }
        for (int position = 1; position <= 26; ++position)
            QVERIFY(!views.IconAt(position).isNull());
    }

    // Argument 2 leaves a hidden start hidden and keeps StartupHidden set. Argument 1 shows the
    // window, clears StartupHidden and turns on ShowInTaskBar.
    void trayClick()
    {
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        // Global setting, so it is set here rather than left from an earlier slot.
        modMain::gSettings->StartupHidden = true;
        window.SystemTray_OnClick(2);
        QVERIFY(!window.isVisible());
        QVERIFY(modMain::gSettings->StartupHidden);

        window.SystemTray_OnClick(1);
        QVERIFY(window.isVisible());
        QVERIFY(!modMain::gSettings->StartupHidden);
        QVERIFY(window.SystemTray()->ShowInTaskBar());

        // A visible run's minimised window comes back.
        window.showMinimized();
        // Argument 1 also brings back a minimised window during a visible run.
        window.SystemTray_OnClick(1);
        QVERIFY(!window.isMinimized());

        // Without a hidden start a hidden window stays hidden.
        window.hide();
        // StartupHidden was cleared above, so this click no longer shows the window.
        window.SystemTray_OnClick(1);
        QVERIFY(!window.isVisible());
    }

    // The tray's clicks reach the window; offscreen there is no tray, and a hidden start goes on
    // without an icon.
    void trayIcon()
    {
        // Uses the real tray object and its activation reasons, where trayClick called the
        // window's handler directly.
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        cSystemtray &tray = *window.SystemTray();
        modMain::gSettings->StartupHidden = true;
        // Turned off first, so the check after Trigger shows that the click turns it back on.
        tray.setShowInTaskBar(false);
        QVERIFY(!tray.ShowInTaskBar());
        tray.AddToTray(window.windowIcon(), window.windowTitle());
        // On the offscreen platform no system tray is available, so Shown is false there, and the
        // tooltip is still the window title.
        QCOMPARE(tray.Shown(), QSystemTrayIcon::isSystemTrayAvailable());
        QCOMPARE(tray.ToolTip(), window.windowTitle());
        // None of these three reasons shows the window or clears StartupHidden; only Trigger does.
        for (const auto reason :
             {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick})
            tray.activate(reason);
        QVERIFY(!window.isVisible());
        QVERIFY(modMain::gSettings->StartupHidden);
        tray.activate(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        QVERIFY(!modMain::gSettings->StartupHidden);
        QVERIFY(tray.ShowInTaskBar());
        // Shown in the taskbar, the window does not carry the Qt::Tool flag.
        QVERIFY(!window.windowFlags().testFlag(Qt::Tool));
        tray.RemoveFromTray();
        QVERIFY(!tray.Shown());
        // Not shown: a new tip is not kept.
        tray.setToolTip(QStringLiteral("later"));
        QCOMPARE(tray.ToolTip(), window.windowTitle());
    }

    // The folder tree down the left side above the log pane, its cancel button hidden in its
    // lower right corner until a loading run shows it; the button stops the run.
    void folderTree()
    {
        // Checks the folder tree's names, its wiring to the controller's tree view, its place at
        // two window sizes, and its cancel button.
        cBase base;
        frmMain window;
        // Hooks the window to the controller first; fileList does the same, while the slots that
        // click no cancel button skip it.
        ProgramStart::ConnectMainWindow(window);
        window.BuildMainMenu();
        QCOMPARE(window.findChild<QTreeView *>(QStringLiteral("trvMain")), window.trvMain());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdTreeCancel")), window.cmdTreeCancel());
        QCOMPARE(window.cmdTreeCancel()->text(), QStringLiteral("Cancel"));
        // Wraps trvMain in the controller's tree view, which also becomes the host's Tree.
        base.InitializeTreeView(window);
        QCOMPARE(base.TreeView->mTreeView.data(), window.trvMain());
        QCOMPARE(base.Host().Tree, base.TreeView.get());
        QVERIFY(base.TreeView->wTreeView->TrackSelect());
        QCOMPARE(base.TreeView->wTreeView->CheckBoxes(), modMain::gSettings->ViewMainTreeCheckBoxes);
        // For a null node the overlay index is 21.
        QCOMPARE(base.TreeView->wTreeView->NodeOverlayIcon(nullptr), 21);
        // A roomy size and a cramped one, so the layout rules must hold at both.
        for (const QSize size : {QSize(836, 531), QSize(300, 200)}) {
            window.resize(size);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect tree = window.trvMain()->geometry();
            // Below the two bars, level with the navigation bar.
            QCOMPARE(tree.topLeft(), QPoint(0, window.tlbNavigation()->geometry().top()));
            QVERIFY(tree.top() >= window.tlbRoot()->geometry().bottom());
            // The tree's first row below itself is bottom()+1, and the log pane starts two pixels
            // further down.
            QCOMPARE(tree.bottom() + 1 + 2, window.smlMain()->geometry().top());
            QVERIFY(window.cmdTreeCancel()->isHidden());
            // The hidden button already has its final place, flush with the tree's lower right
            // corner.
            QCOMPARE(window.cmdTreeCancel()->geometry().bottomRight(), tree.bottomRight());
        }
        // Marks a tree run as going; the cancel click must clear it.
        base.TreeView->InProcess = true;
        window.cmdTreeCancel()->click();
        QVERIFY(!base.TreeView->InProcess);
    }

    // The file list with its location above it and its cancel button in its lower right corner,
    // right of the folder tree, down as far as the tree; the views' 26 pictures.
    void fileList()
    {
        // Checks the list's names, its place beside the tree and under the location field, and its
        // cancel button stopping a list run.
        cBase base;
        frmMain window;
        ProgramStart::ConnectMainWindow(window);
        window.BuildMainMenu();
        QCOMPARE(window.findChild<QTreeView *>(QStringLiteral("lvwMain")), window.lvwMain());
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtLocation")), window.txtLocation());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdListCancel")), window.cmdListCancel());
        QCOMPARE(window.cmdListCancel()->text(), QStringLiteral("Cancel"));
        // Hidden from the start, like the tree's cancel button.
        QVERIFY(window.cmdListCancel()->isHidden());

        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect location = window.txtLocation()->geometry();
        const QRect list = window.lvwMain()->geometry();
        const QRect navigation = window.tlbNavigation()->geometry();
        QVERIFY(location.bottom() < list.top());
        QCOMPARE(navigation.left(), list.left());
        QCOMPARE(location.left(), navigation.right() + 1);
        // The location field ends two pixels short of the list's right edge.
        QCOMPARE(location.right() + 1 + 2, list.right() + 1);
        QVERIFY(list.left() > window.trvMain()->geometry().right());
        // The list reaches the central widget's right edge.
        QCOMPARE(list.right() + 1, window.centralWidget()->width());
        QCOMPARE(list.bottom(), window.trvMain()->geometry().bottom());
        // Shown by hand, as a loading run would, so its geometry can be compared with the list's
        // corner.
        window.cmdListCancel()->show();
        const QRect cancel = window.cmdListCancel()->geometry();
        QCOMPARE(cancel.bottomRight(), list.bottomRight());

        // The button stops the list's loading.
        base.InitializeListView(window);
        QCOMPARE(base.ListView->mListView.data(), window.lvwMain());
        base.ListView->InProcess = true;
        window.cmdListCancel()->click();
        QVERIFY(!base.ListView->InProcess);
    }

    // The load's last steps: the bars with their buttons and tooltips, empty location bars, the
    // log pane collapsed, the commands without roots, both "show all" filters chosen, the timer.
    void loadedForm()
    {
        // Runs every load step in order and checks the state CompleteLoad leaves behind.
        cBase base;
        frmMain window;
        ProgramStart::ConnectMainWindow(window);
        window.BuildMainMenu();
        window.BuildBars();
        // Starts tmrMain at 250 milliseconds.
        window.CompleteLoad();
        QVERIFY(window.tmrMain()->isActive());
        QCOMPARE(window.tmrMain()->interval(), 250);
        const SmartBar &bar = *window.tlbMain();
        // 22 buttons, counted without the spacers.
        QCOMPARE(bar.Buttons().count(), 22);
        // Buttons and spacers share the slots: the last button sits in slot 28 after 6 spacers.
        QCOMPARE(bar.slotOf(bar.Button(QStringLiteral("info"))), 28);
        // Compared as images, so the check is on the pixels: fileall2 reuses the fileall picture
        // and ignore shows folderinfo's.
        QCOMPARE(bar.Button(QStringLiteral("fileall2"))->Picture().toImage(),
                 modMain::Images16->Picture(QStringLiteral("fileall")).toImage());
        QCOMPARE(bar.Button(QStringLiteral("ignore"))->Picture().toImage(),
                 modMain::Images16->Picture(QStringLiteral("folderinfo")).toImage());
        QCOMPARE(bar.Button(QStringLiteral("save"))->toolTip(), QStringLiteral("Save project"));
        // The filter button's tooltip is the text of the matching menu item, so the two read the
        // same.
        QCOMPARE(bar.Button(QStringLiteral("filetargetplus"))->toolTip(),
                 window.Menu()->Item(QStringLiteral("filterExistTarget"))->Text());
        // No plugin is loaded on either location bar yet.
        QVERIFY(!window.pbrSource()->Plugin && !window.pbrTarget()->Plugin);
        QVERIFY(!window.smlMain()->Expanded());
        // With no roots, controls stay disabled: compare is off while open stays usable.
        QVERIFY(!window.ControlsEnabled);
        QVERIFY(!bar.Button(QStringLiteral("compare"))->isEnabled());
        QVERIFY(bar.Button(QStringLiteral("open"))->isEnabled());
        QVERIFY(bar.Button(QStringLiteral("fileall"))->Pressed());
        QVERIFY(bar.Button(QStringLiteral("fileall2"))->Pressed());
        // The menu's show-all filter is in state 2 and the no-sync filter in state 0, in line with
        // both pressed show-all buttons.
        QCOMPARE(window.Menu()->Item(QStringLiteral("filterSyncShowAll"))->CheckState(), 2);
        QCOMPARE(window.Menu()->Item(QStringLiteral("filterSyncNo"))->CheckState(), 0);

        // The bars in their rows: the location bars side by side right of the root buttons.
        window.resize(836, 531);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.tlbMain()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(window.tlbRoot()->geometry().top(), window.tlbMain()->geometry().bottom() + 1);
        const QRect source = window.pbrSource()->geometry();
        const QRect target = window.pbrTarget()->geometry();
        // The source bar starts at the fixed LocationBarLeft offset, on the root bar's row.
        QCOMPARE(source.topLeft(), QPoint(MainLayout::LocationBarLeft, window.tlbRoot()->geometry().top()));
        // The target bar begins on the source bar's last column, since right() is the last pixel.
        QCOMPARE(target.left(), source.right());
        // Half the central width less 40, with integer division; a central widget 836 wide would
        // give 836 / 2 - 40 = 378.
        QCOMPARE(source.width(), window.centralWidget()->width() / 2 - 40);
        QVERIFY(source.bottom() <= window.trvMain()->geometry().top());
    }

    // Dragging the splitter widens the tree and moves the list; a drag to the left edge stops.
    void splitterDrag()
    {
        // Sends mouse events straight to the splitter and checks the tree width, the splitter's
        // place and the list's place.
        cBase base;
        frmMain window;
        window.BuildMainMenu();
        window.resize(836, 531);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *splitter = window.imgSplitter();
        QCOMPARE(splitter->cursor().shape(), Qt::SizeHorCursor);
        // Builds each event at height 5 in the splitter's own coordinates, with the matching
        // global point. A release carries no held buttons, and sendEvent delivers it at once.
        const auto mouse = [splitter](QEvent::Type type, int x) {
            QMouseEvent event(type, QPointF(x, 5), splitter->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(splitter, &event);
        };
        // Without a press the pointer only moves over it.
        mouse(QEvent::MouseMove, 40);
        // The tree keeps its starting TreeWidth.
        QCOMPARE(window.trvMain()->width(), MainLayout::TreeWidth);

        // Pressing at x 4 starts a drag.
        mouse(QEvent::MouseButtonPress, 4);
        QVERIFY(window.SplitterDragging);
        // During the drag the tree becomes 300 wide, the splitter sits at 300, and the list starts
        // GapBetweenViews further right.
        mouse(QEvent::MouseMove, 67);
        QCOMPARE(window.trvMain()->width(), 300);
        QCOMPARE(splitter->x(), 300);
        QCOMPARE(window.lvwMain()->x(), 300 + MainLayout::GapBetweenViews);
        // A pointer far past the left edge leaves the width at 300.
        mouse(QEvent::MouseMove, -300);
        QCOMPARE(window.trvMain()->width(), 300);
        mouse(QEvent::MouseButtonRelease, 0);
        QVERIFY(!window.SplitterDragging);
        // After the release, moves no longer resize the tree.
        mouse(QEvent::MouseMove, 50);
        QCOMPARE(window.trvMain()->width(), 300);
    }

    // Every way of closing passes the checks: a busy process window or a held lock refuses at
    // once; then the timer runs once (the queued folders are refreshed) before the project
    // question, which a hidden run never asks.
    void closing_data()
    {
        // busy is "lock", "window" or empty. hidden sets StartupHidden. asked says whether a
        // message box must appear. closed is the expected result of close().
        QTest::addColumn<QString>("busy");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");

        QTest::newRow("lock held") << "lock" << false << false << false;
        QTest::newRow("process window busy") << "window" << false << false << false;
        QTest::newRow("project question cancelled") << "" << false << true << false;
        QTest::newRow("hidden run") << "" << true << false << true;
        // A held lock refuses even in a hidden run.
        QTest::newRow("hidden run, lock held") << "lock" << true << false << false;
    }

    // Builds a started program with a changed project and an optional busy state, closes the
    // window, then checks the box, the queue, the globals and the settings file.
    void closing()
    {
        QFETCH(QString, busy);
        QFETCH(bool, hidden);
        QFETCH(bool, asked);
        QFETCH(bool, closed);

        // Supplies the base, the window, a folder for project files and the settings file path
        // that a finished unload writes.
        const StartedProgram program;
        cBase *base = program.base;
        frmMain *window = program.window;
        const QString &settingsFile = program.settingsFile;
        QVERIFY(base->Initialized());
        modMain::gSettings->StartupHidden = hidden;
        // A loaded project with changes.
        QVERIFY(base->ProjectClear());
        modMain::gProject->Loaded = true;
        modMain::gProject->INI->File = program.folder.absolute(QStringLiteral("Work.zlp"));
        modMain::gProject->setIsChanged(true);
        if (busy == u"lock")
            base->Interface->LockProcess();
        if (busy == u"window") {
            // A process window whose task is in TaskStarted counts as busy; it is parented to the
            // main window, so it goes with it.
            auto *process = new frmSyncProcess(window);
            process->Task = std::make_shared<cJobTask>();
            process->Task->State = TaskStarted;
            base->SyncProcessForm = process;
        }
        // The queue's count afterwards tells which path ran. It is 0 when the timer pass refreshed
        // it before the question. It is 1 when a busy check refused at once.
        auto queued = std::make_shared<cFolder>();
        queued->Name = QStringLiteral("queued");
        base->Interface->UpdateFolders.add(queued->Name, queued);
        window->show();

        // BoxAnswer answers any box with 2 when one is expected, and that row expects close() to
        // fail. Otherwise NoBoxAllowed records any box that appears.
        BoxAnswer box;
        std::optional<NoBoxAllowed> noBox;
        if (asked)
            box.answer(2);
        else
            noBox.emplace();
        QCOMPARE(window->close(), closed);
        QCOMPARE(box.shown, asked);
        QVERIFY(!noBox || !noBox->shown);
        // On refusal the window stays, the globals are untouched and no settings file is written.
        // The test then unloads the program itself.
        if (!closed) {
            QVERIFY(window->isVisible());
            QCOMPARE(modMain::gBase, base);
            QCOMPARE(base->Interface->UpdateFolders.count(), busy.isEmpty() ? 0 : 1);
            QVERIFY(!QFileInfo::exists(settingsFile));
            ProgramStart::Unload();
            return;
        }
        // The unload comes once the event loop is back at its top.
        QCOMPARE(modMain::gBase, base);
        // Running the deferred deletions completes the unload. The main form, base and interface
        // globals are then empty, and the settings file exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(modMain::gMainForm.isNull());
        QCOMPARE(modMain::gBase, nullptr);
        QVERIFY(!modMain::gInterface);
        QVERIFY(QFileInfo::exists(settingsFile));
    }

    // The keyboard reaches everything: the start focus is in the tree, each menu has a letter of
    // its own (Alt and the letter opens it, F10 the first), Tab passes the location bars, the tree
    // and the list, and a location bar showing a root's location leaves the focus where it is.
    void keyboard()
    {
        // Uses the fuller fixture with an engine, so plugins can be loaded onto the location bars.
        ControllerFixture f;
        QVERIFY(f.loaded);
        frmMain &window = *f.window;
        f.base->InitializeTreeView(window);
        f.base->InitializeListView(window);
        window.BuildBars();
        window.CompleteLoad();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // After activation the focus starts in the tree.
        QCOMPARE(QApplication::focusWidget(), window.trvMain());

        QSet<QChar> letters;
        QAction *project = nullptr;
        // Each visible entry needs an '&' followed by a letter. Letters are compared in lower
        // case, so "P" and "p" would clash.
        for (QAction *entry : window.menuBar()->actions()) {
            if (!entry->isVisible())
                continue;
            const QString text = entry->text();
            const qsizetype mark = text.indexOf(u'&');
            QVERIFY2(mark >= 0 && mark + 1 < text.size(), qPrintable(text));
            const QChar letter = text[mark + 1].toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(text));
            letters.insert(letter);
            if (QString(text).remove(u'&') == QStringLiteral("Project"))
                project = entry;
        }
        QVERIFY(project);
        const QChar projectLetter = project->text()[project->text().indexOf(u'&') + 1];
        // Qt's letter keys share their codes with the upper-case letters, so the mnemonic converts
        // straight to a key.
        QTest::keyClick(window.trvMain(), Qt::Key(projectLetter.toUpper().unicode()), Qt::AltModifier);
        // Popups open through the event loop, hence the polling comparison.
        QTRY_COMPARE(QApplication::activePopupWidget(), project->menu());
        QApplication::activePopupWidget()->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // F10 opens the first menu-bar entry's popup.
        QTest::keyClick(&window, Qt::Key_F10);
        QTRY_COMPARE(QApplication::activePopupWidget(), window.menuBar()->actions().first()->menu());
        QApplication::activePopupWidget()->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        // A root's locations on the bars: the focus stays in the tree.
        const iPCPtr fileSystem = f.engine->TemplatePlugins.value(QStringLiteral("File System"));
        // Focus goes back to the tree before the controls are enabled and both bars get a plugin,
        // to check that neither takes it.
        window.trvMain()->setFocus();
        window.EnableControl();
        window.pbrSource()->LoadPlugin(fileSystem);
        window.pbrTarget()->LoadPlugin(fileSystem);
        QCOMPARE(QApplication::focusWidget(), window.trvMain());

        // Round with Tab from the tree: the list, then the location bars' fields, back to the tree.
        QList<QWidget *> passed;
        // Tabs until the focus returns to the tree, with 30 steps as the bound, so a cycle that
        // skips the tree still ends.
        for (int step = 0; step < 30 && (passed.isEmpty() || passed.constLast() != window.trvMain());
             ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            passed.append(QApplication::focusWidget());
        }
        QCOMPARE(passed.constLast(), window.trvMain());
        const auto place = [&passed](QWidget *widget) { return passed.indexOf(widget); };
        // The list is the first stop after the tree, and the source field comes before the target
        // field.
        QVERIFY(place(window.lvwMain()) == 0);
        QVERIFY(place(window.pbrSource()->LocationList()->cboMain()) > 0);
        QVERIFY(place(window.pbrTarget()->LocationList()->cboMain()) >
                place(window.pbrSource()->LocationList()->cboMain()));
        // Only what the user works in: no button of a toolbar or a location bar, which are the
        // mouse's, as in other desktop programs.
        QStringList names;
        // Collects name and class of every stop for the failure message.
        for (const QWidget *stop : passed)
            names.append(stop->objectName() + u':' + QString::fromLatin1(stop->metaObject()->className()));
        QVERIFY2(std::none_of(passed.begin(), passed.end(),
                              [](const QWidget *stop) { return qobject_cast<const ImageButton *>(stop); }),
                 qPrintable(names.join(u' ')));
        // The source field must be among the first three stops.
        QVERIFY2(place(window.pbrSource()->LocationList()->cboMain()) <= 2, qPrintable(names.join(u' ')));
    }
};

// The moc output is included after the class because the Q_OBJECT class is declared in this source
// file.
ZALTOR_TEST_MAIN(TestMainForm)
#include "tst_frmmain.moc"
