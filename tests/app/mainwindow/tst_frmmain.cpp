#include "app/controller/HostCallbacks.h"
#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/cSystemtray.h"
#include "app/mainwindow/frmMain.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "engine/storage/cSettings.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

using namespace zaltor;

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void firstForm()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.15"));
        cBase base;
        frmMain window;
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Zaltor 2.0.15"));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(window.statusBar(), window.staMain());
        QCOMPARE(window.findChild<SmartLog *>(QStringLiteral("smlMain")), window.smlMain());

        for (int panel = 1; panel <= 4; ++panel) {
            QVERIFY(window.Panel(panel));
            QCOMPARE(window.Panel(panel)->objectName(), QStringLiteral("staMain_%1").arg(panel));
            QCOMPARE(window.Panel(panel)->text(), QString());
        }
        QVERIFY(!window.Panel(0) && !window.Panel(5));
        QCOMPARE(window.pgbProcess()->parentWidget(), window.Panel(3));
        QVERIFY(window.pgbProcess()->isHidden());

        QVERIFY(!window.imgSplash()->pixmap().isNull());
        QVERIFY(window.imgSplash()->isHidden());

        QVERIFY(window.Menu());
        QCOMPARE(window.Menu()->Localizer, modMain::gLocalization);
        QCOMPARE(window.menuBar()->actions().size(), 8);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The collapsed log pane sits right above the status bar, across the window.
        const QRect pane(window.smlMain()->mapTo(&window, QPoint(0, 0)), window.smlMain()->size());
        QCOMPARE(pane.width(), window.width());
        QCOMPARE(pane.bottom() + 1, window.staMain()->geometry().top());
        QCOMPARE(pane.height(), window.smlMain()->OriginalHeight() + 3);
        window.DisableControl(true);
        window.CheckControls();
    }

    // The left button turns a hidden start into a visible run; other buttons do nothing.
    void trayClick()
    {
        cBase base;
        frmMain window;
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
        window.SystemTray_OnClick(1);
        QVERIFY(!window.isMinimized());

        // Without a hidden start a hidden window stays hidden.
        window.hide();
        window.SystemTray_OnClick(1);
        QVERIFY(!window.isVisible());
    }

    // The tray's clicks reach the window; offscreen there is no tray, and a hidden start goes on
    // without an icon.
    void trayIcon()
    {
        cBase base;
        frmMain window;
        cSystemtray &tray = *window.SystemTray();
        modMain::gSettings->StartupHidden = true;
        tray.setShowInTaskBar(false);
        QVERIFY(!tray.ShowInTaskBar());
        tray.AddToTray(window.windowIcon(), window.windowTitle());
        QCOMPARE(tray.Shown(), QSystemTrayIcon::isSystemTrayAvailable());
        QCOMPARE(tray.ToolTip(), window.windowTitle());
        for (const auto reason :
             {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick})
            tray.activate(reason);
        QVERIFY(!window.isVisible());
        QVERIFY(modMain::gSettings->StartupHidden);
        tray.activate(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        QVERIFY(!modMain::gSettings->StartupHidden);
        QVERIFY(tray.ShowInTaskBar());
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
        cBase base;
        frmMain window;
        QCOMPARE(window.findChild<QTreeView *>(QStringLiteral("trvMain")), window.trvMain());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdTreeCancel")), window.cmdTreeCancel());
        QCOMPARE(window.cmdTreeCancel()->text(), QStringLiteral("Cancel"));
        base.InitializeTreeView(window);
        QCOMPARE(base.TreeView->mTreeView.data(), window.trvMain());
        QCOMPARE(base.Host().Tree, base.TreeView.get());
        QVERIFY(base.TreeView->wTreeView->TrackSelect());
        QCOMPARE(base.TreeView->wTreeView->CheckBoxes(), modMain::gSettings->ViewMainTreeCheckBoxes);
        QCOMPARE(base.TreeView->wTreeView->NodeOverlayIcon(nullptr), 21);
        for (const QSize size : {QSize(836, 531), QSize(300, 200)}) {
            window.resize(size);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect tree = window.trvMain()->geometry();
            QCOMPARE(tree.topLeft(), QPoint(0, 0));
            QCOMPARE(tree.bottom() + 1 + 2, window.smlMain()->geometry().top());
            QVERIFY(window.cmdTreeCancel()->isHidden());
            QCOMPARE(window.cmdTreeCancel()->geometry().bottomRight(), tree.bottomRight());
        }
        base.TreeView->InProcess = true;
        window.cmdTreeCancel()->click();
        QVERIFY(!base.TreeView->InProcess);
    }

    // The file list with its location above it and its cancel button in its lower right corner,
    // right of the folder tree, down as far as the tree; the views' 26 pictures.
    void fileList()
    {
        cBase base;
        frmMain window;
        QCOMPARE(window.findChild<QTreeView *>(QStringLiteral("lvwMain")), window.lvwMain());
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtLocation")), window.txtLocation());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdListCancel")), window.cmdListCancel());
        QCOMPARE(window.cmdListCancel()->text(), QStringLiteral("Cancel"));
        QVERIFY(window.cmdListCancel()->isHidden());
        QCOMPARE(window.FS16()->Count(), 26);
        for (int position = 1; position <= 26; ++position)
            QVERIFY(!window.FS16()->IconAt(position).isNull());

        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect location = window.txtLocation()->geometry();
        const QRect list = window.lvwMain()->geometry();
        QVERIFY(location.bottom() < list.top());
        QCOMPARE(location.left(), list.left());
        QVERIFY(list.left() > window.trvMain()->geometry().right());
        QCOMPARE(list.right() + 1, window.centralWidget()->width());
        QCOMPARE(list.bottom(), window.trvMain()->geometry().bottom());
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
};

ZALTOR_TEST_MAIN(TestMainForm)
#include "tst_frmmain.moc"
