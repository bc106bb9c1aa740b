/*
 * Tests a tooltip window, frmTooltip, that shows after a delay for an owner widget. ShowToolTip
 * takes the owner, a point in the owner's coordinates, the text, a delay for the tmrMain timer and
 * an interval for the tmrRetrace pointer check. The tests cover the delay, the position and size,
 * staying on the screen, restarting and cancelling the delay, and hiding once the pointer leaves
 * both the owner and the tip. The Fixture shows a window whose list is the owner and puts the
 * pointer over the list.
 */
#include "app/controls/frmTooltip.h"
#include "tests/support/TestMain.h"

#include <QCursor>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

using namespace zaltor;

namespace {

// A window with a list as the tip's owner, shown, and the pointer over the list.
struct Fixture
{
    QWidget window;
    QListWidget *list = new QListWidget(&window);
    frmTooltip *tip = new frmTooltip(&window);

    Fixture()
    {
        window.setGeometry(100, 100, 300, 200);
        list->setGeometry(10, 10, 200, 150);
        window.show();
        // The pointer starts over the list, so a running pointer check finds it over the owner.
        QCursor::setPos(list->mapToGlobal(QPoint(20, 20)));
    }
};

} // namespace

class TestTooltip : public QObject
{
    Q_OBJECT

private slots:
    void showsAfterTheDelayAtThePoint()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QString text = QStringLiteral("Project: Backup\nRoots: 2");
        // The delay is 20 ms and the check interval is 0; the tip stays hidden until tmrMain
        // fires.
        f.tip->ShowToolTip(f.list, 5, 40, text, 20, 0);
        QVERIFY(!f.tip->isVisible());
        QVERIFY(f.tip->tmrMain()->isActive());
        QCOMPARE(f.tip->tmrMain()->interval(), 20);
        QTRY_VERIFY(f.tip->isVisible());
        QVERIFY(!f.tip->tmrMain()->isActive());

        // The tip is the text's size plus 10 pixels each way, placed at the owner's point 5,40 in
        // screen coordinates, and the text box fills it.
        const QSize size = f.tip->txtTooltip()->fontMetrics().size(0, text) + QSize(10, 10);
        QCOMPARE(f.tip->geometry(), QRect(f.list->mapToGlobal(QPoint(5, 40)), size));
        QCOMPARE(f.tip->txtTooltip()->toPlainText(), text);
        QCOMPARE(f.tip->txtTooltip()->geometry(), QRect(QPoint(0, 0), size));
        // On top, and the owner's window keeps the focus.
        QVERIFY(f.tip->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(f.tip->windowType(), Qt::ToolTip);
        QVERIFY(f.tip->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!f.tip->isActiveWindow());
        QCOMPARE(f.tip->txtTooltip()->focusPolicy(), Qt::NoFocus);
        // Without a check interval the pointer check never runs.
        QVERIFY(!f.tip->tmrRetrace()->isActive());

        // A call while shown moves and fills the tip at once, without a new delay.
        f.tip->ShowToolTip(f.list, 5, 60, QStringLiteral("Other"), 5000, 0);
        QVERIFY(f.tip->isVisible());
        QVERIFY(!f.tip->tmrMain()->isActive());
        QCOMPARE(f.tip->pos(), f.list->mapToGlobal(QPoint(5, 60)));
        QCOMPARE(f.tip->txtTooltip()->toPlainText(), QStringLiteral("Other"));
    }

    void staysOnTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("at");
        // A single line far wider than any screen, then 2000 lines, then a point far right of the
        // screen, then one far below it.
        QTest::newRow("a line wider than the screen") << QStringLiteral("Jobs: Job 1").repeated(2000) << QPoint(5, 40);
        QTest::newRow("more lines than the screen holds") << QStringLiteral("Root\n").repeated(2000) << QPoint(5, 40);
        QTest::newRow("at the screen's right edge") << QStringLiteral("Jobs: Nightly, Weekly") << QPoint(5000, 40);
        QTest::newRow("below the screen") << QStringLiteral("Root 1:\nRoot 2:") << QPoint(5, 5000);
    }

    // Whatever the text and the point, the whole tip stands on the screen; a line too long for it
    // breaks.
    void staysOnTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // With a delay of 0 the tip shows on the first timer run.
        f.tip->ShowToolTip(f.list, at.x(), at.y(), text, 0, 0);
        QTRY_VERIFY(f.tip->isVisible());
        const QRect screen = f.window.screen()->availableGeometry();
        QVERIFY2(screen.contains(f.tip->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(f.tip->x())
                                                                         .arg(f.tip->y())
                                                                         .arg(f.tip->width())
                                                                         .arg(f.tip->height())));
        // A text counts as wide when its width plus the 10-pixel margin exceeds the available
        // screen width; only then does the text wrap at the widget's width.
        const bool wide = f.tip->txtTooltip()->fontMetrics().size(0, text).width() + 10 > screen.width();
        QCOMPARE(f.tip->txtTooltip()->lineWrapMode(),
                 wide ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        QCOMPARE(f.tip->txtTooltip()->toPlainText(), text);
    }

    void aNewCallRestartsTheDelay()
    {
        Fixture f;
        f.tip->ShowToolTip(f.list, 0, 0, QStringLiteral("First"), 5000, 0);
        QVERIFY(f.tip->tmrMain()->isActive());
        f.tip->ShowToolTip(f.list, 0, 0, QStringLiteral("Second"), 60000, 0);
        QVERIFY(f.tip->tmrMain()->isActive());
        QCOMPARE(f.tip->tmrMain()->interval(), 60000);
        // More than 5000 ms left shows that the timer restarted with the new 60000 delay instead
        // of keeping the first one.
        QVERIFY(f.tip->tmrMain()->remainingTime() > 5000);
        QVERIFY(!f.tip->isVisible());

        // An empty text changes nothing: the pending delay keeps running.
        f.tip->ShowToolTip(f.list, 30, 30, QString(), 10, 0);
        QCOMPARE(f.tip->tmrMain()->interval(), 60000);
        QCOMPARE(f.tip->txtTooltip()->toPlainText(), QStringLiteral("Second"));

        // Hiding cancels the delay.
        f.tip->HideTooltip();
        QVERIFY(!f.tip->tmrMain()->isActive());
        QVERIFY(!f.tip->isVisible());
    }

    void hidesWhenThePointerLeavesOwnerAndTip()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // A check interval of 10 ms starts tmrRetrace once the tip shows.
        f.tip->ShowToolTip(f.list, 20, 40, QStringLiteral("Summary"), 0, 10);
        QTRY_VERIFY(f.tip->isVisible());
        QVERIFY(f.tip->tmrRetrace()->isActive());
        QCOMPARE(f.tip->tmrRetrace()->interval(), 10);

        // Over the owner (its viewport, a child) and over the tip itself it stays.
        QSignalSpy checks(f.tip->tmrRetrace(), &QTimer::timeout);
        // The tip must survive at least two checks with the pointer over the list.
        QTRY_VERIFY(checks.count() >= 2);
        QVERIFY(f.tip->isVisible());
        QCursor::setPos(f.tip->geometry().center());
        checks.clear();
        QTRY_VERIFY(checks.count() >= 2);
        QVERIFY(f.tip->isVisible());

        // Elsewhere it hides, and the check stops.
        QCursor::setPos(f.window.mapToGlobal(QPoint(280, 180)));
        QTRY_VERIFY(!f.tip->isVisible());
        QVERIFY(!f.tip->tmrRetrace()->isActive());
    }

    void withoutRetraceItStays()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // With an interval of 0 no pointer check runs, so the tip stays after the pointer leaves,
        // until HideTooltip is called.
        f.tip->ShowToolTip(f.list, 20, 40, QStringLiteral("Summary"), 0, 0);
        QTRY_VERIFY(f.tip->isVisible());
        QCursor::setPos(f.window.mapToGlobal(QPoint(280, 180)));
        QVERIFY(!f.tip->tmrRetrace()->isActive());
        QVERIFY(f.tip->isVisible());
        f.tip->HideTooltip();
        QVERIFY(!f.tip->isVisible());
    }
};

ZALTOR_TEST_MAIN(TestTooltip)
#include "tst_tooltip.moc"
