/*
 * Tests a log pane widget and the helpers that plan its text and its motion. The SmartLogPlan
 * functions are checked alone: flattening a message onto one line, building a dated log line and
 * computing each expand or collapse step. The widget tests drive a SmartLog inside a Pane fixture,
 * which is a shown window with the pane collapsed at its bottom. They check which messages become
 * rows and file lines, how the timer animates the height, what the splitter and the buttons do,
 * where the children lie, and how the pane handles a log file that cannot be opened or that is
 * cleared.
 */
#include "app/controls/ImageButton.h"
#include "app/controls/LogModel.h"
#include "app/controls/SmartLog.h"
#include "app/controls/SmartLogPlan.h"
#include "contract/Enumerations.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/UrlCatcher.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using namespace zaltor;
using zaltor::test::TreeFixture;

namespace {

// A pane near the bottom of a shown window, collapsed: 25 pixels high with its bottom at 325. A
// field above it has the focus.
struct Pane
{
    // The window is the Qt parent of the field and of the pane, so both are deleted with it when
    // the fixture goes out of scope.
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    SmartLog *log = new SmartLog(&window);

    Pane()
    {
        window.resize(400, 400);
        field->setGeometry(10, 10, 200, 25);
        log->setGeometry(0, 300, 400, 25);
        // The fixed height of 25 is the collapsed height; expected geometries below such as
        // 0,300,400,25 start from it.
        log->setFixedHeight(25);
        window.show();
        // The field holds the focus so that moving the focus to the pane's list is a real change,
        // as focusOnTheListExpands needs.
        field->setFocus();
        // In a constructor QVERIFY would only return from the constructor and let the test go on,
        // so a window that never shows ends the run with qFatal.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("The window did not show");
    }
};

} // namespace

// Each private slot is a QtTest test function. A slot ending in _data fills a table, and the slot
// of the same name without the suffix runs once per row, reading it through QFETCH.
class TestSmartLog : public QObject
{
    Q_OBJECT

private slots:
    // A message stays one line: nothing in it can start a line of its own.
    void oneLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        // Each CR and each LF turns into one blank, so CR LF leaves two blanks. A tab turns into
        // two blanks, which gives "x  y  z".
        QTest::newRow("CR LF and TAB") << "x\r\ny\tz"
                                       << "x  y  z";
        QTest::newRow("lone CR") << "a\rb"
                                 << "a b";
        QTest::newRow("lone LF") << "a\nb"
                                 << "a b";
        QTest::newRow("LF CR") << "a\n\rb"
                               << "a  b";
        // The literal is split after each escape because b, c, d and e are hex digits that a \x
        // escape would otherwise swallow. SOH, ESC, DEL and NEL each become one blank.
        QTest::newRow("control characters") << QStringLiteral("a\x01"
                                                              "b\x1b"
                                                              "c\x7f"
                                                              "d\u0085"
                                                              "e")
                                            << "a b c d e";
        QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c") << "a b c";
        // The newline becomes a blank, so the text shaped like a log entry stays inside this
        // message and cannot show as a second entry.
        QTest::newRow("forged line") << "name\n14.12.26 16:20:05 \u00bb OK"
                                     << "name 14.12.26 16:20:05 \u00bb OK";
        // Non-ASCII letters, the » separator and other symbols pass unchanged; only characters
        // that break lines or control the terminal are replaced.
        QTest::newRow("other text stays") << QStringLiteral("Gr\u00fc\u00dfe \u00bb \u2713")
                                          << QStringLiteral("Gr\u00fc\u00dfe \u00bb \u2713");
    }
    void oneLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, line);
        QCOMPARE(SmartLogPlan::oneLine(message), line);
    }

    // The locale's short date and long time, without the time zone the long format adds.
    void logLine_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        // Each expected line is the short date, the long time, " » " and the message as oneLine
        // flattens it; the tab becomes the two blanks in "a  b".
        QTest::newRow("de") << "de_DE" << QStringLiteral("01.06.24 16:20:05 \u00bb a  b");
        QTest::newRow("en_US") << "en_US" << QStringLiteral("6/1/24 4:20:05\u202fPM \u00bb a  b");
        QTest::newRow("C") << "C" << QStringLiteral("1 Jun 2024 16:20:05 \u00bb a  b");
    }
    void logLine()
    {
        QFETCH(QString, locale);
        QFETCH(QString, line);
        // A fixed local date and time make the expected text independent of the clock. 1 June 2024
        // at 16:20:05 shows as 01.06.24 in de_DE and as 6/1/24 with 4:20:05 PM in en_US.
        const QDateTime now(QDate(2024, 6, 1), QTime(16, 20, 5));
        const QString made = SmartLogPlan::logLine(QStringLiteral("a\tb"), now, QLocale(locale));
        // Locale data differ in the blank before AM and PM.
        QCOMPARE(QString(made).replace(u'\u202f', u' '), QString(line).replace(u'\u202f', u' '));
    }

    // Which messages show, with which picture, what reaches the file and what expands the pane.
    void typesAndMasks_data()
    {
        QTest::addColumn<qint32>("type");
        QTest::addColumn<qint32>("shown");
        QTest::addColumn<qint32>("filed");
        QTest::addColumn<bool>("expandOnError");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("expanded");
        // Columns are the message type, the list mask, the file mask, the expand-on-error switch,
        // the expected picture key (empty means no row), whether the file gets the line and
        // whether the pane expands. In these rows a row appears when the type shares a bit with
        // the list mask. The file gets the line only when the type also shares a bit with the file
        // mask. A mask of -1 passes every type and 0 passes none.
        QTest::newRow("nothing shown yet") << 1 << 0 << -1 << true << "" << false << false;
        QTest::newRow("info, not filed") << 1 << 5 << 4 << true << "info" << false << false;
        // Types 4 and 8 take the critical picture, types 12, 16 and 2 take alert, and type 1 takes
        // info.
        QTest::newRow("error expands") << 4 << -1 << -1 << true << "critical" << true << true;
        QTest::newRow("error, no expanding") << 4 << -1 << -1 << false << "critical" << true << false;
        QTest::newRow("exception") << 8 << -1 << -1 << true << "critical" << true << false;
        // Only type 4 with the switch on expands the pane; type 12 also holds bit 4 but leaves the
        // pane collapsed.
        QTest::newRow("error and exception") << 12 << -1 << -1 << true << "alert" << true << false;
        QTest::newRow("alert") << 16 << 16 << 16 << true << "alert" << true << false;
        QTest::newRow("debug") << 2 << 2 << 0 << true << "alert" << false << false;
        // Type 16 passes the file mask but not the list mask, and nothing reaches the file: a
        // message that is not listed is not filed either.
        QTest::newRow("outside the mask, also for the file") << 16 << 1 << 16 << true << "" << false << false;
    }
    void typesAndMasks()
    {
        QFETCH(qint32, type);
        QFETCH(qint32, shown);
        QFETCH(qint32, filed);
        QFETCH(bool, expandOnError);
        QFETCH(QString, icon);
        QFETCH(bool, written);
        QFETCH(bool, expanded);

        TreeFixture dir;
        Pane pane;
        SmartLog &log = *pane.log;
        log.setAnimated(false);
        log.setLogType(shown);
        log.setFileLogType(filed);
        log.setExpandOnError(expandOnError);
        QVERIFY(log.OpenFile(dir.absolute(QStringLiteral("Zaltor.log"))));
        // The message carries CR LF and a tab, so the row must show the flattened form.
        const QString message = QStringLiteral("Copy failed:\r\nx\ty");
        log.Log(message, type);
        // An empty expected picture stands for no row, so the list holds either one row or none.
        QCOMPARE(log.rows()->rowCount(), icon.isEmpty() ? 0 : 1);
        QCOMPARE(log.Expanded(), expanded);
        QByteArray expectedFile;
        if (!icon.isEmpty()) {
            const LogModel::Row &row = log.rows()->row(0);
            QCOMPARE(row.iconKey, icon);
            // The row text starts with a blank, then has the date and time, and ends with the
            // flattened message " » Copy failed:  x  y".
            QVERIFY2(row.text.startsWith(u' ') &&
                         row.text.endsWith(QStringLiteral(" \u00bb Copy failed:  x  y")),
                     qPrintable(row.text));
            if (written)
                expectedFile = row.text.mid(1).toUtf8() + "\r\n";
        }
        // The file is closed before it is read back, so the comparison reads it after the pane is
        // done with it.
        log.CloseFile();
        QCOMPARE(dir.readFile(QStringLiteral("Zaltor.log")), expectedFile);
        // The file exists only when a line was written; opening it did not create it.
        QCOMPARE(dir.exists(QStringLiteral("Zaltor.log")), written);
    }

    void taggedRows()
    {
        Pane pane;
        SmartLog &log = *pane.log;
        // A mask of -1 lists every type.
        log.setLogType(-1);
        // The third argument is the row's tooltip and the fourth is its tag; a double-click hands
        // the tag to OnContext.
        log.Log(QStringLiteral("Sync canceled."), 16, QStringLiteral("Show the task"), QStringLiteral("t1"));
        log.Log(QStringLiteral("Plain"), 1, QStringLiteral("not shown without a tag"));
        // The tagged row is drawn in navy (RGB 0,0,128). The untagged row has no foreground
        // colour, and its tooltip text is dropped.
        QCOMPARE(log.rows()->data(log.rows()->index(0), Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 128));
        QVERIFY(!log.rows()->data(log.rows()->index(1), Qt::ForegroundRole).isValid());
        QCOMPARE(log.toolTipOf(0), QStringLiteral("Show the task"));
        QCOMPARE(log.toolTipOf(1), QString());
        // A row wider than the list shows whole as the tooltip.
        log.Log(QString(300, u'w'), 1);
        QCOMPARE(log.toolTipOf(2), log.rows()->row(2).text);

        // The pane is made taller and moved up so that the first rows lie in the visible list and
        // can be clicked.
        log.setFixedHeight(100);
        log.move(0, 200);
        QSignalSpy context(&log, &SmartLog::OnContext);
        QWidget *viewport = log.lvwMain()->viewport();
        // A press, a release and then the double-click event follow the order a real double-click
        // sends.
        const auto doubleClick = [&](int row) {
            const QPoint at = log.lvwMain()->visualRect(log.rows()->index(row)).center();
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        };
        // A double-click on the untagged row emits nothing; a double-click on the tagged row then
        // emits OnContext once with its tag "t1".
        doubleClick(1);
        QCOMPARE(context.count(), 0);
        doubleClick(0);
        QCOMPARE(context.count(), 1);
        QCOMPARE(context.first().first().toString(), QStringLiteral("t1"));
    }

    void animationSteps_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<QList<int>>("heights");
        // Each step adds 15 to the height and raises the top by 15, so from 25 the heights are 40,
        // 55, 70, 85 and 100. With a maximum of 95 the fifth step stops at 95, with its top at
        // 230.
        QTest::newRow("expand to 100") << 1 << true << 300 << 25 << 100 << QList<int>{285, 270, 255, 240, 225}
                                       << QList<int>{40, 55, 70, 85, 100};
        QTest::newRow("expand to 95") << 1 << true << 300 << 25 << 95 << QList<int>{285, 270, 255, 240, 230}
                                      << QList<int>{40, 55, 70, 85, 95};
        // Collapsing takes 15 off per step. From 100 the height lands exactly on 25; from 95 it
        // goes 80, 65, 50, 35 and the last step clamps to 25.
        QTest::newRow("collapse from 100")
            << -1 << true << 225 << 100 << 100 << QList<int>{240, 255, 270, 285, 300}
            << QList<int>{85, 70, 55, 40, 25};
        QTest::newRow("collapse from 95")
            << -1 << true << 230 << 95 << 95 << QList<int>{245, 260, 275, 290, 300}
            << QList<int>{80, 65, 50, 35, 25};
        // Without animation a single step reaches the end height and reports done.
        QTest::newRow("expand at once")
            << 1 << false << 300 << 25 << 100 << QList<int>{225} << QList<int>{100};
        QTest::newRow("collapse at once")
            << -1 << false << 225 << 100 << 100 << QList<int>{300} << QList<int>{25};
        // A pane already taller than the maximum (125 against 100) drops to 100 in one step even
        // when expanding. Its top goes from 200 to 225, so the bottom stays at 325.
        QTest::newRow("taller than a smaller maximum")
            << 1 << true << 200 << 125 << 100 << QList<int>{225} << QList<int>{100};
    }
    void animationSteps()
    {
        QFETCH(int, direction);
        QFETCH(bool, animated);
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(int, maxHeight);
        QFETCH(QList<int>, tops);
        QFETCH(QList<int>, heights);
        // Each step's result feeds the next call, and only the last expected step may report done.
        for (int i = 0; i < tops.size(); ++i) {
            const SmartLogPlan::Step step =
                SmartLogPlan::step(top, height, direction, animated, maxHeight, 25);
            QCOMPARE(step.top, tops[i]);
            QCOMPARE(step.height, heights[i]);
            QCOMPARE(step.done, i == tops.size() - 1);
            // The bottom edge stays.
            QCOMPARE(step.top + step.height, top + height);
            top = step.top;
            height = step.height;
        }
    }

    // The pane's timer runs the steps; the events come once the end height is reached.
    // The pane lies over the views: nothing of what lies under it shows, beside its buttons either.
    void hidesWhatLiesUnder()
    {
        QWidget window;
        window.resize(500, 200);
        auto *view = new QWidget(&window);
        QPalette red = view->palette();
        red.setColor(QPalette::Window, Qt::red);
        view->setPalette(red);
        view->setAutoFillBackground(true);
        view->setGeometry(window.rect());
        // The pane lies over a red view that fills the window. The window is grabbed over the
        // pane's area and every third pixel is sampled; none may be red.
        auto *log = new SmartLog(&window);
        log->setGeometry(0, 50, 500, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shown = window.grab(log->geometry()).toImage();
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                QVERIFY2(shown.pixelColor(x, y) != QColor(Qt::red),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void animatesOnItsTimer()
    {
        Pane pane;
        SmartLog &log = *pane.log;
        // 95 is not reached in whole 15-pixel steps from 25, so the last tick stops short, at
        // height 95 with the top at 230.
        log.setMaxHeight(95);
        QSignalSpy expanded(&log, &SmartLog::OnExpand);
        QSignalSpy resized(&log, &SmartLog::OnResize);
        QList<QRect> ticks;
        QList<int> events;
        // Each timer tick records the pane's geometry and how many OnExpand and OnResize signals
        // have arrived. The expected list shows that each recorded geometry is the one after that
        // tick's step.
        connect(log.tmrMain(), &QTimer::timeout, &log, [&] {
            ticks.append(log.geometry());
            events.append(int(expanded.count() + resized.count()));
        });
        log.Expand();
        // Expanded() already reports true while the animation is still running.
        QVERIFY(log.Expanded());
        QVERIFY(log.tmrMain()->isActive());
        QCOMPARE(log.tmrMain()->interval(), 10);
        QTRY_VERIFY(!log.tmrMain()->isActive());
        QCOMPARE(ticks, (QList<QRect>{{0, 285, 400, 40},
                                      {0, 270, 400, 55},
                                      {0, 255, 400, 70},
                                      {0, 240, 400, 85},
                                      {0, 230, 400, 95}}));
        // Both signals arrive only on the fifth tick, when the height reaches 95; none of the four
        // earlier ticks sees any.
        QCOMPARE(events, (QList<int>{0, 0, 0, 0, 2}));
        // When expanded, the expand button shows the "down" picture; when collapsed, it shows
        // "up".
        QCOMPARE(log.ExpandButton()->Picture().toImage(),
                 log.Images16().Picture(QStringLiteral("down")).toImage());

        // Without animation the expand button still runs the timer, for one step.
        log.setAnimated(false);
        QSignalSpy collapsed(&log, &SmartLog::OnCollapse);
        // The pane is expanded, so this click collapses it. The collapse, with OnCollapse, only
        // completes after the single tick.
        QTest::mouseClick(log.ExpandButton(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(log.tmrMain()->isActive());
        QTRY_COMPARE(collapsed.count(), 1);
        QCOMPARE(log.geometry(), QRect(0, 300, 400, 25));
        QVERIFY(!log.Expanded());
        QCOMPARE(log.ExpandButton()->Picture().toImage(),
                 log.Images16().Picture(QStringLiteral("up")).toImage());
    }

    void maxHeightTakesOnlyUsefulHeights()
    {
        SmartLog log;
        // The default maximum is 100. The values 20 and 26 are refused and leave it at 100, while
        // 27 is accepted. The original height reads 22.
        QCOMPARE(log.MaxHeight(), 100);
        log.setMaxHeight(20);
        QCOMPARE(log.MaxHeight(), 100);
        log.setMaxHeight(26);
        QCOMPARE(log.MaxHeight(), 100);
        log.setMaxHeight(27);
        QCOMPARE(log.MaxHeight(), 27);
        QCOMPARE(log.OriginalHeight(), 22);
    }

    void splitterSetsTheHeight()
    {
        Pane pane;
        SmartLog &log = *pane.log;
        QLabel *splitter = log.lblSplitter();
        QSignalSpy resized(&log, &SmartLog::OnResize);
        // Sends a press at y 1 on the splitter, a move to y with the left button held and a
        // release there, all in splitter coordinates; a negative y drags the top edge up.
        const auto drag = [&](int y) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 1), splitter->mapToGlobal(QPointF(5, 1)),
                              Qt::LeftButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(splitter, &press);
            QMouseEvent move(QEvent::MouseMove, QPointF(5, y), splitter->mapToGlobal(QPointF(5, y)),
                             Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(splitter, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, y),
                                splitter->mapToGlobal(QPointF(5, y)), Qt::LeftButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(splitter, &release);
        };
        // Collapsed, the splitter does nothing.
        drag(-20);
        QCOMPARE(log.geometry(), QRect(0, 300, 400, 25));
        QCOMPARE(resized.count(), 0);

        log.setAnimated(false);
        log.Expand();
        QCOMPARE(log.geometry(), QRect(0, 225, 400, 100));
        resized.clear();
        // Dragging 20 pixels up moves the top from 225 to 205 and raises the height from 100 to
        // 120. The maximum height follows the new height, and OnResize fires once.
        drag(-20);
        QCOMPARE(log.geometry(), QRect(0, 205, 400, 120));
        QCOMPARE(log.MaxHeight(), 120);
        QCOMPARE(resized.count(), 1);
        // Not above the window's top, nor down to the button's height.
        drag(-205);
        drag(120 - 22);
        // Neither of these drags changes the geometry or emits OnResize. Dragging 98 pixels down
        // would leave 22 pixels, the button height; 97 leaves 23 and keeps the bottom at 325.
        QCOMPARE(log.geometry(), QRect(0, 205, 400, 120));
        drag(120 - 23);
        QCOMPARE(log.geometry(), QRect(0, 302, 400, 23));
        QCOMPARE(log.MaxHeight(), 23);
        QCOMPARE(resized.count(), 2);
    }

    void buttons()
    {
        Pane pane;
        SmartLog &log = *pane.log;
        log.setLogType(-1);
        QList<QString> events;
        // Each lock toggle emits OnLock with the new state and then OnResize, as the expected
        // order shows.
        connect(&log, &SmartLog::OnLock, &log,
                [&](bool locked) { events.append(QStringLiteral("lock %1").arg(locked)); });
        connect(&log, &SmartLog::OnResize, &log, [&] { events.append(QStringLiteral("resize")); });
        QTest::mouseClick(log.cmdAction(1), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(log.Locked());
        QTest::mouseClick(log.cmdAction(1), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!log.Locked());
        QCOMPARE(events, (QList<QString>{"lock 1", "resize", "lock 0", "resize"}));
        log.setLocked(true);
        // setLocked also shows the lock button as pressed.
        QVERIFY(log.cmdAction(1)->Pressed());

        // Copy with no rows empties the clipboard.
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QTest::mouseClick(log.cmdAction(2), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clipboard->text(), QString());
        log.Log(QStringLiteral("one"), 1);
        log.Log(QStringLiteral("two"), 4);
        QTest::mouseClick(log.cmdAction(2), Qt::LeftButton, {}, QPoint(5, 5));
        // Copied rows keep their leading blank, unlike file lines, and each row ends in CR LF.
        QCOMPARE(clipboard->text(), log.rows()->row(0).text + QStringLiteral("\r\n") +
                                        log.rows()->row(1).text + QStringLiteral("\r\n"));

        // Clear empties the list, not the file.
        TreeFixture dir;
        // A file mask of -1 writes every listed type.
        log.setFileLogType(-1);
        QVERIFY(log.OpenFile(dir.absolute(QStringLiteral("Zaltor.log"))));
        log.Log(QStringLiteral("three"), 1);
        // The clear button empties the list, while the line "three" stays in the file.
        QTest::mouseClick(log.cmdAction(3), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(log.rows()->rowCount(), 0);
        log.CloseFile();
        // The UTF-8 bytes C2 BB are the » separator.
        QVERIFY(dir.readFile(QStringLiteral("Zaltor.log")).endsWith(" \xc2\xbb three\r\n"));

        // The last button shows the file, while there is one.
        test::UrlCatcher catcher({QStringLiteral("file")});
        QTest::mouseClick(log.cmdAction(4), Qt::LeftButton, {}, QPoint(5, 5));
        // The last button asks once to open the log file's URL.
        QCOMPARE(catcher.opened,
                 QList<QUrl>{QUrl::fromLocalFile(dir.absolute(QStringLiteral("Zaltor.log")))});
        QFile::remove(dir.absolute(QStringLiteral("Zaltor.log")));
        // After the file is removed, showing the log asks for no further URL.
        log.ShowLog();
        QCOMPARE(catcher.opened.size(), 1);
    }

    void focusOnTheListExpands()
    {
        Pane pane;
        pane.log->setAnimated(false);
        QVERIFY(!pane.log->Expanded());
        pane.log->lvwMain()->setFocus();
        // Moving the focus from the field to the list expands the pane to the default maximum of
        // 100.
        QTRY_VERIFY(pane.log->Expanded());
        QCOMPARE(pane.log->height(), 100);
    }

    void layout()
    {
        Pane pane;
        SmartLog &log = *pane.log;
        log.setAnimated(false);
        log.Expand();
        // Four buttons fit under each other at 100 pixels; the fifth starts a column on their left.
        QCOMPARE(log.lvwMain()->geometry(), QRect(0, 3, 356, 96));
        QCOMPARE(log.lvwMain()->columnWidth(0), 331);
        // The splitter is a 3-pixel strip across the whole top, and the list starts under it.
        QCOMPARE(log.lblSplitter()->geometry(), QRect(0, 0, 400, 3));
        // The footer is a 1-pixel line at y 98, as wide as the list.
        QCOMPARE(log.lblFooter()->geometry(), QRect(0, 98, 356, 1));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(log.cmdAction(i)->geometry(), QRect(378, 3 + 22 * i, 22, 22));
        // The fifth button goes to x 356 (378 - 22), so the list narrows to 356.
        QCOMPARE(log.cmdAction(4)->geometry(), QRect(356, 3, 22, 22));
        log.Collapse();
        log.setMaxHeight(120);
        log.Expand();
        // At 120 pixels the fifth button ends at 113, so all five buttons stack in one column and
        // the list widens to 378.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(log.cmdAction(i)->geometry(), QRect(378, 3 + 22 * i, 22, 22));
        QCOMPARE(log.lvwMain()->width(), 378);
        QCOMPARE(log.lblSplitter()->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(log.lvwMain()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        log.Collapse();
        QCOMPARE(log.lblSplitter()->cursor().shape(), Qt::ArrowCursor);
        // Collapsed, the list is 21 pixels high under the splitter; 3 + 21 = 24 fits in the
        // 25-pixel pane.
        QCOMPARE(log.lvwMain()->geometry(), QRect(0, 3, 378, 21));
        // One row high, the list shows the last row without arrows.
        QCOMPARE(log.lvwMain()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void openFileFailureShowsAsError()
    {
        TreeFixture dir;
        // A plain file named "blocked" makes any path under it fail with ENOTDIR.
        QVERIFY(dir.createFile(QStringLiteral("blocked")));
        Pane pane;
        SmartLog &log = *pane.log;
        log.setAnimated(false);
        log.setLogType(LogErrors);
        log.setExpandOnError(true);
        const QString path = dir.absolute(QStringLiteral("blocked/Zaltor.log"));
        QVERIFY(!log.OpenFile(path));
        // The default path keeps the requested path even though opening it failed.
        QCOMPARE(log.DefaultFilePath(), path);
        QCOMPARE(log.rows()->rowCount(), 1);
        // The error row holds the path, five blanks and the system's error text for ENOTDIR.
        QVERIFY(log.rows()->row(0).text.endsWith(QStringLiteral(" \u00bb ") + path + QStringLiteral("     ") +
                                                 qt_error_string(ENOTDIR)));
        QCOMPARE(log.rows()->row(0).iconKey, QStringLiteral("critical"));
        QVERIFY(log.Expanded());
        // The pane works on without a file.
        log.Log(QStringLiteral("next"), LogErrors);
        QCOMPARE(log.rows()->rowCount(), 2);
    }

    void clearFileStartsAnew()
    {
        TreeFixture dir;
        SmartLog log;
        log.setLogType(-1);
        log.setFileLogType(-1);
        // With the date appended, the file actually opened is not the requested one: its name
        // starts with "Zaltor2".
        log.setAppendDate(true);
        QVERIFY(log.OpenFile(dir.absolute(QStringLiteral("logs/Zaltor.log"))));
        const QString current = log.CurrentFilePath();
        QVERIFY(QFileInfo(current).fileName().startsWith(QStringLiteral("Zaltor2")));
        log.Log(QStringLiteral("old line"), 1);
        // ClearFile empties the open file but keeps its path, so "old line" is gone and "new line"
        // ends the file.
        log.ClearFile();
        QCOMPARE(log.CurrentFilePath(), current);
        log.Log(QStringLiteral("new line"), 1);
        log.CloseFile();
        QFile file(current);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(!content.contains("old line"));
        QVERIFY(content.endsWith(" \xc2\xbb new line\r\n"));

        // Without an open file there is nothing to clear.
        log.ClearFile();
        // ClearFile after CloseFile leaves the file on disk.
        QVERIFY(QFileInfo::exists(current));
    }
};

ZALTOR_TEST_MAIN(TestSmartLog)
#include "tst_smartlog.moc"
