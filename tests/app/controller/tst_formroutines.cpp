/*
 * Tests the shared form routines of modMain and the small flag, unit, key, cursor and window
 * helpers of qeltGlobal, qeltWindows and qeltCursor, each slot on widgets of its own. PrepareForm
 * and DebugLog read global state: modMain::gSettings, gMainForm, gFormHost and the Images16 and
 * Images32 lists, and slots that use them construct a cBase first. A slot that points a global at
 * a local window or host leaves it null again before the window goes. Data slots feed rows of
 * inputs and expected results through QFETCH.
 */
#include "app/controller/cBase.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/LogModel.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/program/qeltCursor.h"
#include "app/program/qeltGlobal.h"
#include "app/program/qeltWindows.h"
#include "contract/Enumerations.h"
#include "engine/storage/cSettings.h"
#include "tests/support/FakeFormHost.h"
#include "tests/support/TestMain.h"

#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QTabBar>

using namespace zaltor;

namespace {

// Both sides of a picture check go through this, so that equal pixels compare equal whatever
// format each pixmap holds inside.
QImage imageOf(const QPixmap &picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestFormRoutines : public QObject
{
    Q_OBJECT

private slots:
    // Each step needs only its own control; a key the image lists don't hold changes nothing.
    void prepareForm_data()
    {
        // Without controls only the window icon can change; the checks of the tab strip, help
        // button and picture are skipped.
        QTest::addColumn<bool>("controls");
        QTest::addColumn<QString>("imageKey");
        QTest::addColumn<bool>("helpEnabled");
        QTest::newRow("all controls, known key") << true << QStringLiteral("question") << true;
        QTest::newRow("all controls, no help file") << true << QStringLiteral("info") << false;
        QTest::newRow("all controls, unknown key") << true << QStringLiteral("nothing") << true;
        // An empty key counts as unknown, as the known test below has it, so the red icon stays.
        QTest::newRow("all controls, no key") << true << QString() << false;
        QTest::newRow("no controls, known key") << false << QStringLiteral("question") << true;
        QTest::newRow("no controls, no key") << false << QString() << false;
    }
    void prepareForm()
    {
        QFETCH(bool, controls);
        QFETCH(QString, imageKey);
        QFETCH(bool, helpEnabled);
        cBase base;
        // PrepareForm reads the help setting from here, not from the button.
        modMain::gSettings->HelpEnabled = helpEnabled;
        QDialog form;
        QPixmap before(32, 32);
        before.fill(Qt::red);
        const QIcon formIcon(before);
        form.setWindowIcon(formIcon);
        QTabBar *tabs = nullptr;
        ImageButton *help = nullptr;
        QLabel *picture = nullptr;
        if (controls) {
            tabs = new QTabBar(&form);
            tabs->setObjectName(QStringLiteral("TabStrip1"));
            tabs->addTab(QStringLiteral("General"));
            tabs->addTab(QStringLiteral("Log"));
            // Nested as on a real dialog.
            auto *frame = new QWidget(&form);
            // The help button is a grandchild of the form, under frame, and PrepareForm must still
            // find it by name.
            help = new ImageButton(frame);
            help->setObjectName(QStringLiteral("cmdHelp"));
            // It starts in the opposite state, so the check of isEnabled shows that PrepareForm
            // set it.
            help->setEnabled(!helpEnabled);
            picture = new QLabel(&form);
            picture->setObjectName(QStringLiteral("imgMain"));
            picture->setPixmap(before);
        }

        modMain::PrepareForm(&form, imageKey);

        // A key changes the pictures only when it is non-empty and Images16 holds it.
        const bool known = modMain::Images16->Exists(imageKey) && !imageKey.isEmpty();
        // Compared at 16 pixels: the key's image when known, otherwise the red icon set before.
        QCOMPARE(imageOf(form.windowIcon().pixmap(16)),
                 imageOf(known ? modMain::Images16->Icon(imageKey).pixmap(16) : formIcon.pixmap(16)));
        if (!controls)
            return;
        // The tab strip's tabs are all removed.
        QCOMPARE(tabs->count(), 0);
        QCOMPARE(help->StyleDefault(), base.ButtonDefault);
        QCOMPARE(help->size(), QSize(22, 22));
        QCOMPARE(imageOf(help->Picture()),
                 imageOf(modMain::Images16->Picture(helpEnabled ? QStringLiteral("help")
                                                                : QStringLiteral("help_d"))));
        QCOMPARE(help->isEnabled(), helpEnabled);
        QCOMPARE(imageOf(picture->pixmap()), imageOf(known ? modMain::Images32->Picture(imageKey) : before));
    }

    // Debug lines go straight to the pane, while it shows them.
    void debugLog()
    {
        cBase base;
        frmMain window;
        // Reset to null at the end of the slot, before window is destroyed.
        modMain::gMainForm = &window;
        SmartLog *pane = window.smlMain();
        pane->setLogType(LogEvents | LogErrors);
        // The pane shows no debug type, so the line is dropped and no row is added.
        modMain::DebugLog(QStringLiteral("key"), 3);
        QCOMPARE(pane->rows()->rowCount(), 0);

        pane->setLogType(LogDebug);
        // The values are joined with ", " after " » "; a call with nothing still adds a row that
        // ends in " » ".
        modMain::DebugLog(QStringLiteral("key"), 3, 2.5, true);
        modMain::DebugLog();
        QCOMPARE(pane->rows()->rowCount(), 2);
        QVERIFY(pane->rows()->row(0).text.endsWith(QStringLiteral(" » key, 3, 2.5, true")));
        QVERIFY(pane->rows()->row(1).text.endsWith(QStringLiteral(" » ")));
        modMain::gMainForm = nullptr;
        // With no main window the call has no pane to write to; no row count can be checked here.
        modMain::DebugLog(QStringLiteral("no window"));
    }

    // The routines reach the controller and main window only through the form host: the help
    // button's looks and the debug lines are its, and without a host they are left alone.
    void throughTheFormHost()
    {
        QDialog form;
        auto *help = new ImageButton(&form);
        help->setObjectName(QStringLiteral("cmdHelp"));
        SmartLog pane;
        pane.setLogType(LogDebug);
        {
            // While the host is in scope it stands as gFormHost; its end clears it, as checked
            // after the block.
            test::FakeFormHost host;
            host.log = &pane;
            modMain::PrepareForm(&form);
            modMain::DebugLog(QStringLiteral("key"), 3);
            // The host records each call it gets: only the help button was prepared through it.
            QCOMPARE(host.calls, QStringList{QStringLiteral("PrepareButton help")});
            QCOMPARE(pane.rows()->rowCount(), 1);
        }
        QVERIFY(!modMain::gFormHost);
        // Without a host both routines leave the form and the pane alone, so the count stays at 1.
        modMain::PrepareForm(&form);
        modMain::DebugLog(QStringLiteral("no host"));
        QCOMPARE(pane.rows()->rowCount(), 1);
    }

    void cloneDictionary()
    {
        // A null source gives an empty optional.
        QVERIFY(!modMain::CloneDictionary<QString>(nullptr));

        // Text keys match whatever their case: the copy keeps the order "b", "A", finds "A" as
        // "a", holds the same shared pointers as the source, and an add to it leaves the source at
        // 2.
        Dictionary<std::shared_ptr<int>> source(KeyCompare::Text);
        source.add(QStringLiteral("b"), std::make_shared<int>(2));
        source.add(QStringLiteral("A"), std::make_shared<int>(1));
        std::optional<Dictionary<std::shared_ptr<int>>> copy = modMain::CloneDictionary(&source);
        QVERIFY(copy);
        QCOMPARE(copy->keys(), (QStringList{"b", "A"}));
        QVERIFY(copy->exists(QStringLiteral("a")));
        QCOMPARE(copy->item(QStringLiteral("a")), source.item(QStringLiteral("A")));
        copy->add(QStringLiteral("c"), nullptr);
        QCOMPARE(source.count(), 2);

        // A default dictionary compares keys exactly, and its clone keeps that.
        Dictionary<QString> exact;
        exact.add(QStringLiteral("A"), QStringLiteral("x"));
        QVERIFY(!modMain::CloneDictionary(&exact)->exists(QStringLiteral("a")));
    }

    // Clearing takes away exactly the flag's bits, also of a flag of several bits.
    void setFlag_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("state");
        QTest::addColumn<int>("result");
        // 12 is 1100 and flag 4 is 0100: clearing leaves 1000, which is 8.
        QTest::newRow("clear a set bit") << 12 << 4 << false << 8;
        QTest::newRow("set a set bit") << 12 << 4 << true << 12;
        QTest::newRow("set a clear bit") << 8 << 4 << true << 12;
        QTest::newRow("clear a clear bit") << 8 << 4 << false << 8;
        QTest::newRow("clear half of a two-bit flag") << 4 << 6 << false << 0;
        // 7 is 111 and flag 6 is 110: clearing takes both flag bits and leaves 1.
        QTest::newRow("clear all of a two-bit flag") << 7 << 6 << false << 1;
        QTest::newRow("clear a two-bit flag none set") << 9 << 6 << false << 9;
        // Setting sets every bit of the flag: 2 with 6 gives 6.
        QTest::newRow("set half of a two-bit flag") << 2 << 6 << true << 6;
        // -1 holds all 32 bits; clearing the top one leaves 0x7fffffff.
        QTest::newRow("top bit") << -1 << int(0x80000000) << false << 0x7fffffff;
    }
    void setFlag()
    {
        QFETCH(int, value);
        QFETCH(int, flag);
        QFETCH(bool, state);
        QFETCH(int, result);
        QCOMPARE(qeltGlobal::SetFlag(value, flag, state), result);
    }

    void twips_data()
    {
        QTest::addColumn<float>("twips");
        QTest::addColumn<int>("pixels");
        // 15 twips make a pixel, rounded to the nearest: 7/15 gives 0, 8/15 gives 1, 375 gives 25
        // and -30 gives -2; back to twips is an exact product.
        QTest::newRow("one pixel") << 15.0f << 1;
        QTest::newRow("below half") << 7.0f << 0;
        QTest::newRow("above half") << 8.0f << 1;
        QTest::newRow("design height") << 375.0f << 25;
        QTest::newRow("negative") << -30.0f << -2;
    }
    void twips()
    {
        QFETCH(float, twips);
        QFETCH(int, pixels);
        QCOMPARE(qeltWindows::TwipsToPixels(twips), pixels);
        QCOMPARE(qeltWindows::PixelsToTwips(pixels), float(pixels) * 15.0f);
    }

    // Each press flips a key's toggle state; bit 0 says whether it is held.
    void keyStates()
    {
        cBase base;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();
        QCOMPARE(qeltCursor::GetKeyPressState(Qt::Key_F7), 0);
        // Expected states per step: first press 1, its release 2, second press 3, its release 0,
        // so two full presses bring the key back to where it began.
        const QList<QPair<bool, int>> steps{{true, 1}, {false, 2}, {true, 3}, {false, 0}};
        for (const auto &[press, state] : steps) {
            if (press)
                QTest::keyPress(handle, Qt::Key_F7);
            else
                QTest::keyRelease(handle, Qt::Key_F7);
            QCOMPARE(qeltCursor::GetKeyPressState(Qt::Key_F7), state);
            QCOMPARE(qeltCursor::IsKeyDown(Qt::Key_F7), press);
        }
        // Shift was never pressed, so it must not read as held.
        QVERIFY(!qeltCursor::IsKeyDown(Qt::Key_Shift));
    }

    void cursorAndWindows()
    {
        QWidget window;
        window.setGeometry(100, 100, 200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        qint32 x = 0;
        qint32 y = 0;
        // Client point (10, 20) must land where Qt maps it; a null window gives false.
        QVERIFY(qeltWindows::ClientPointToScreen(&window, 10, 20, x, y));
        QCOMPARE(QPoint(x, y), window.mapToGlobal(QPoint(10, 20)));
        QVERIFY(!qeltWindows::ClientPointToScreen(nullptr, 10, 20, x, y));

        QCursor::setPos(window.mapToGlobal(QPoint(50, 50)));
        QVERIFY(qeltCursor::GetCursorPosition(x, y));
        QCOMPARE(QPoint(x, y), window.mapToGlobal(QPoint(50, 50)));
        // The cursor was set inside the window, so that window is the one found under it.
        QCOMPARE(qeltCursor::GetWindowUnderCursor(), &window);
    }

    // Top-most keeps the window where it is and doesn't take the focus; with show it shows.
    void setTopMost()
    {
        QWidget shown;
        shown.setGeometry(120, 140, 200, 100);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const QRect geometry = shown.geometry();
        // With show false a window already shown stays shown, gets the top-most flag and doesn't
        // move.
        qeltWindows::SetTopMost(&shown, false);
        QVERIFY(shown.isVisible());
        QVERIFY(shown.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(shown.testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(shown.geometry(), geometry);

        QWidget hidden;
        // A hidden window stays hidden unless show is true.
        qeltWindows::SetTopMost(&hidden, false);
        QVERIFY(!hidden.isVisible());
        qeltWindows::SetTopMost(&hidden, true);
        QVERIFY(hidden.isVisible());
        QVERIFY(hidden.windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

ZALTOR_TEST_MAIN(TestFormRoutines)
#include "tst_formroutines.moc"
