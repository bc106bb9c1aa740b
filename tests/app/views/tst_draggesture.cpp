/*
 * Drives a DragGesture through scripted press, move and release steps and checks what each move
 * returns. Each press, release or move goes to the gesture in order, and each move appends one
 * letter, so the expected string has exactly one character per "m" or "f" step. Rows pin the
 * rules: a pressed button must travel far enough before a drag starts, a buttonless move cancels a
 * started drag, and a release drops a pending press.
 */
#include "app/views/DragGesture.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

class TestDragGesture : public QObject
{
    Q_OBJECT

private slots:
    // Steps of a gesture: "p x y" a press, "m x y" a move with a button, "f x y" a move without
    // one, "r" a release; what each move said, in order.
    void gestures_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("moves");
        QTest::newRow("five pixels are not enough") << QStringList{"p 10 10", "m 13 12", "m 10 15"} << "--";
        QTest::newRow("six start it, once") << QStringList{"p 10 10", "m 13 13", "m 40 40"} << "S-";
        QTest::newRow("either way") << QStringList{"p 10 10", "m 4 10"} << "S";
        QTest::newRow("no press, no drag") << QStringList{"m 10 10", "m 50 50"} << "--";
        QTest::newRow("a plain move ends it") << QStringList{"p 0 0", "m 9 0", "f 9 0", "f 9 0"} << "SC-";
        QTest::newRow("a plain move ends the press") << QStringList{"p 0 0", "f 1 0", "m 20 0"} << "--";
        QTest::newRow("a release ends the press") << QStringList{"p 0 0", "r", "m 20 0"} << "-";
        QTest::newRow("a release leaves a drag") << QStringList{"p 0 0", "m 20 0", "r", "f 20 0"} << "SC";
        QTest::newRow("a new press starts anew")
            << QStringList{"p 0 0", "m 20 0", "f 20 0", "p 50 50", "m 53 53"} << "SCS";
    }
    void gestures()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, moves);
        DragGesture gesture;
        QString said;
        for (const QString &step : steps) {
            const QStringList parts = step.split(u' ');
            // For "r" the parts at 1 and 2 are absent, so value() gives empty strings and the
            // point is (0, 0), which release() never sees.
            const QPoint point(parts.value(1).toInt(), parts.value(2).toInt());
            // Every step other than "p" or "r" is a move; only "m" passes true for a held button.
            if (parts[0] == u"p")
                gesture.press(point);
            else if (parts[0] == u"r")
                gesture.release();
            else
                switch (gesture.move(point, parts[0] == u"m")) {
                case DragGesture::Move::Start:
                    said += u'S';
                    break;
                case DragGesture::Move::Cancel:
                    said += u'C';
                    break;
                // A move that neither starts nor cancels still adds "-", keeping positions in the
                // expected string aligned with the move steps.
                case DragGesture::Move::None:
                    said += u'-';
                    break;
                }
        }
        QCOMPARE(said, moves);
    }
};

ZALTOR_TEST_MAIN(TestDragGesture)
#include "tst_draggesture.moc"
