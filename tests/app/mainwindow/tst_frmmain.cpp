#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "engine/storage/cSettings.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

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
        QVERIFY(window.menuBar()->actions().isEmpty());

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

        // A visible run's minimised window comes back.
        window.showMinimized();
        window.SystemTray_OnClick(1);
        QVERIFY(!window.isMinimized());

        // Without a hidden start a hidden window stays hidden.
        window.hide();
        window.SystemTray_OnClick(1);
        QVERIFY(!window.isVisible());
    }
};

ZALTOR_TEST_MAIN(TestMainForm)
#include "tst_frmmain.moc"
