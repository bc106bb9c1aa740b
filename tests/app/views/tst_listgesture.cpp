/*
 * Drives a ListGesture through scripted press, move and release steps on a two-row string model
 * with a fake clock, and checks the events it reports. play parses each step, maps item letters to
 * model rows, sets the clock before each release and turns each returned event into text; gestures
 * compares that list with the data row's expectation. Each play call builds its own model, clock
 * and gesture, so no state carries from one row to the next.
 */
#include "app/views/ListGesture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestMain.h"

#include <QStringListModel>

using namespace zaltor;
using zaltor::test::FakeClock;

namespace {

// Handed to ListGesture as the double-click window: the "too late" row expects a second release
// 500 ms after the first to be a plain Click, while 300 ms gives DoubleClick.
constexpr qint64 doubleClickTime = 500;

// Plays a gesture from steps separated by ";":
//   "p ITEM X,Y"            press over ITEM (a, b, or - for empty space)
//   "m BUTTONS X,Y"         move with the buttons held (0 for none)
//   "r ITEM BUTTON @MS"     release of BUTTON over ITEM at MS milliseconds
// An item written with "*" has its check box ticked. Returns the events, one per item.
QStringList play(const QString &steps, bool trackSelect)
{
    QStringListModel items({QStringLiteral("a"), QStringLiteral("b")});
    FakeClock clock(0);
    ListGesture gesture(clock, doubleClickTime);
    // Strips the tick mark so "a*" still names row 0; "-" gives an invalid index, and other names
    // use only their first letter minus 'a', so "b" is row 1.
    const auto item = [&](QString name) {
        name.remove(u'*');
        return name == QStringLiteral("-") ? QModelIndex() : items.index(int(name[0].unicode() - u'a'));
    };
    const auto nameOf = [](const QModelIndex &index) {
        return index.isValid() ? index.data().toString() : QStringLiteral("-");
    };
    const auto point = [](const QString &text) {
        const QStringList parts = text.split(u',');
        return QPoint(parts[0].toInt(), parts[1].toInt());
    };
    QStringList events;
    for (const QString &step : steps.split(u';')) {
        const QStringList part = step.trimmed().split(u' ');
        if (part[0] == QStringLiteral("p")) {
            // The check state is read from the raw word, before item() drops the "*".
            gesture.press(item(part[1]), part[1].endsWith(u'*'), point(part[2]));
        } else if (part[0] == QStringLiteral("m")) {
            // Move events other than DragStart and DragCancel add nothing to the list.
            const ListGesture::Event event = gesture.move(part[1].toInt(), point(part[2]));
            if (event == ListGesture::DragStart)
                events.append(QStringLiteral("DragStart ") + nameOf(gesture.pressedItem()));
            else if (event == ListGesture::DragCancel)
                events.append(QStringLiteral("DragCancel"));
        } else {
            // "@300" becomes 300 via mid(1); the clock changes only here, so presses and moves run
            // at the previous release's time, 0 before the first.
            clock.tick = part[3].mid(1).toLongLong();
            const QModelIndex over = item(part[1]);
            const ListGesture::Event event =
                gesture.release(over, part[1].endsWith(u'*'), part[2].toInt(), trackSelect);
            // Item name and button number, e.g. "a 1" for a left release over row a.
            const QString where = nameOf(over) + u' ' + part[2];
            // Any other event adds nothing, so a release may leave no entry: the "right release on
            // empty space" row expects just "Menu" from two releases.
            if (event == ListGesture::ItemCheck)
                events.append(QStringLiteral("ItemCheck ") + nameOf(over));
            else if (event == ListGesture::Click)
                events.append(QStringLiteral("Click ") + where);
            else if (event == ListGesture::DoubleClick)
                events.append(QStringLiteral("DoubleClick ") + where);
            else if (event == ListGesture::GeneralContextMenu)
                events.append(QStringLiteral("Menu"));
        }
    }
    return events;
}

} // namespace

class TestListGesture : public QObject
{
    Q_OBJECT

private slots:
    void gestures_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("trackSelect");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("click") << "p a 0,0; r a 1 @0" << false << QStringList{"Click a 1"};
        // The offsets add up to 5 here and to 6 in the next row, which is how these rows' names
        // count pixels.
        QTest::newRow("5 pixels are no drag")
            << "p a 0,0; m 1 3,2; r a 1 @0" << false << QStringList{"Click a 1"};
        QTest::newRow("6 pixels drag")
            << "p a 0,0; m 1 3,3; m 1 9,9; m 0 9,9" << false << QStringList{"DragStart a", "DragCancel"};
        QTest::newRow("drag from empty space") << "p - 0,0; m 1 0,6" << false << QStringList{"DragStart -"};
        QTest::newRow("no click until the drag ends")
            << "p a 0,0; m 1 10,0; r a 1 @0; p a 0,0; r a 1 @100; m 0 0,0; p a 0,0; r a 1 @2000" << false
            << QStringList{"DragStart a", "DragCancel", "Click a 1"};
        QTest::newRow("double click") << "p a 0,0; r a 1 @0; p a 0,0; r a 1 @300" << false
                                      << QStringList{"Click a 1", "DoubleClick a 1"};
        // The third release comes 400 ms after the second but 700 ms after the first, and is still
        // expected as a DoubleClick.
        QTest::newRow("third release within the second's time")
            << "p a 0,0; r a 1 @0; p a 0,0; r a 1 @300; p a 0,0; r a 1 @700" << false
            << QStringList{"Click a 1", "DoubleClick a 1", "DoubleClick a 1"};
        QTest::newRow("too late") << "p a 0,0; r a 1 @0; p a 0,0; r a 1 @500" << false
                                  << QStringList{"Click a 1", "Click a 1"};
        QTest::newRow("another item")
            << "p a 0,0; r a 1 @0; p b 0,0; r b 1 @100" << false << QStringList{"Click a 1", "Click b 1"};
        QTest::newRow("other buttons") << "p a 0,0; r a 1 @0; p a 0,0; r a 2 @100; p a 0,0; r a 4 @200"
                                       << false << QStringList{"Click a 1", "Click a 2", "Click a 4"};
        QTest::newRow("right double click") << "p a 0,0; r a 2 @0; p a 0,0; r a 2 @100" << false
                                            << QStringList{"Click a 2", "DoubleClick a 2"};
        // With trackSelect set, lone left releases are expected as DoubleClick even 5000 ms apart;
        // the next row expects the right button to stay a Click.
        QTest::newRow("single-click activation") << "p a 0,0; r a 1 @0; p b 0,0; r b 1 @5000" << true
                                                 << QStringList{"DoubleClick a 1", "DoubleClick b 1"};
        QTest::newRow("single-click activation, right button")
            << "p a 0,0; r a 2 @0" << true << QStringList{"Click a 2"};
        QTest::newRow("check box") << "p a 0,0; r a* 1 @0; m 0 0,0; p a* 0,0; r a* 1 @100" << false
                                   << QStringList{"ItemCheck a", "Click a 1"};
        QTest::newRow("check box cleared") << "p a* 0,0; r a 1 @0" << false << QStringList{"ItemCheck a"};
        // The release over the unticked "a" is expected as ItemCheck, so the state from the press
        // on "a*" holds across the press on empty space.
        QTest::newRow("press on empty space keeps the check state before")
            << "p a* 0,0; r a* 1 @0; p - 0,0; r a 1 @2000" << false
            << QStringList{"Click a 1", "ItemCheck a"};
        QTest::newRow("right release on empty space")
            << "p - 0,0; r - 2 @0; p - 0,0; r - 1 @100" << false << QStringList{"Menu"};
    }
    void gestures()
    {
        QFETCH(QString, steps);
        QFETCH(bool, trackSelect);
        QFETCH(QStringList, events);
        // The whole list is compared, so both the order and the count of events matter.
        QCOMPARE(play(steps, trackSelect), events);
    }
};

ZALTOR_TEST_MAIN(TestListGesture)
#include "tst_listgesture.moc"
