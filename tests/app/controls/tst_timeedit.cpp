/*
 * Tests a duration editor made of four short fields for days, hours, minutes and seconds.
 * setSeconds splits a count of seconds into the fields, and Seconds() adds them back up from
 * whatever text they hold. The tests check both directions, including day counts that are cut off,
 * rounding and negative values. Further tests cover the typing limit, field sizes across fonts,
 * the left-to-right layout, the tab order starting at the hour field, and disabling.
 */
#include "app/controls/TimeEdit.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

using namespace zaltor;

namespace {

// Reads the texts of the four fields in the order days, hours, minutes, seconds.
QStringList fields(const TimeEdit &edit)
{
    return {edit.txtDays()->text(), edit.txtHour()->text(), edit.txtMinute()->text(),
            edit.txtSecond()->text()};
}

} // namespace

class TestTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty()
    {
        TimeEdit edit;
        // A new editor shows "00" in every field, while setSeconds(0) writes "0", as the zero row
        // below expects.
        QCOMPARE(fields(edit), QStringList({"00", "00", "00", "00"}));
        QCOMPARE(edit.Seconds(), 0.0);
    }

    void secondsToFieldsAndBack_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<double>("readBack");

        QTest::newRow("zero") << 0.0 << QStringList{"0", "0", "0", "0"} << 0.0;
        QTest::newRow("3723") << 3723.0 << QStringList{"0", "1", "2", "3"} << 3723.0;
        QTest::newRow("five seconds") << 5.0 << QStringList{"0", "0", "0", "5"} << 5.0;
        // 99 days and 86399 seconds is the largest value that shows in full, and it fills every
        // field to its top.
        QTest::newRow("largest") << 99 * 86400.0 + 86399 << QStringList{"99", "23", "59", "59"}
                                 << 99 * 86400.0 + 86399;
        // Only two digits of the day count fit.
        QTest::newRow("123 days") << 123 * 86400.0 + 61 << QStringList{"12", "0", "1", "1"}
                                  << 12 * 86400.0 + 61;
        // The days from the exact value, the rest from whole seconds.
        QTest::newRow("a day less 0.4 s") << 86399.6 << QStringList{"0", "0", "0", "0"} << 0.0;
        // In the row above, 86399.6 gives 0 days, and its whole seconds round to 86400, which
        // wraps to 0 hours, minutes and seconds. Here 2.5 rounds to the even 2, not to 3.
        QTest::newRow("half to even") << 2.5 << QStringList{"0", "0", "0", "2"} << 2.0;
        // Negative durations keep their sign in each field and read back as written.
        QTest::newRow("-1") << -1.0 << QStringList{"0", "0", "0", "-1"} << -1.0;
        // -600 is 10 minutes, so the minute field shows -10 and the other fields show 0.
        QTest::newRow("-600") << -600.0 << QStringList{"0", "0", "-10", "0"} << -600.0;
        QTest::newRow("-3600") << -3600.0 << QStringList{"0", "-1", "0", "0"} << -3600.0;
        QTest::newRow("-36000") << -36000.0 << QStringList{"0", "-10", "0", "0"} << -36000.0;
        // -90061 is 1 day, 1 hour, 1 minute and 1 second, each shown negative.
        QTest::newRow("-90061") << -90061.0 << QStringList{"-1", "-1", "-1", "-1"} << -90061.0;
        QTest::newRow("-99 days") << -99 * 86400.0 - 86399 << QStringList{"-99", "-23", "-59", "-59"}
                                  << -99 * 86400.0 - 86399;
    }

    void secondsToFieldsAndBack()
    {
        QFETCH(double, seconds);
        QFETCH(QStringList, shown);
        QFETCH(double, readBack);

        TimeEdit edit;
        edit.setSeconds(seconds);
        QCOMPARE(fields(edit), shown);
        QCOMPARE(edit.Seconds(), readBack);
    }

    void readsWhatWasTyped_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("seconds");

        // 1 day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4 = 93784.
        QTest::newRow("all units") << QStringList{"1", "2", "3", "4"} << 86400.0 + 7200 + 180 + 4;
        // A field is not held to its unit's range when read, so 90 minutes count as 5400 seconds.
        QTest::newRow("beyond range") << QStringList{"", "", "90", ""} << 5400.0;
        // "x" and "1a" count as 0 like an empty field, so only the 2 minutes count, giving 120.
        QTest::newRow("empty and letters count 0") << QStringList{"", "x", "2", "1a"} << 120.0;
        // -1 hour plus half a second: -3600 + 0.5 = -3599.5.
        QTest::newRow("sign and fraction") << QStringList{"", "-1", "", ".5"} << -3599.5;
    }

    void readsWhatWasTyped()
    {
        QFETCH(QStringList, texts);
        QFETCH(double, seconds);

        TimeEdit edit;
        const QList<QLineEdit *> all{edit.txtDays(), edit.txtHour(), edit.txtMinute(), edit.txtSecond()};
        for (int i = 0; i < all.size(); ++i)
            all[i]->setText(texts[i]);
        QCOMPARE(edit.Seconds(), seconds);
    }

    void aThirdCharacterIsCutOff_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");

        QTest::newRow("digits") << "123"
                                << "12";
        QTest::newRow("letters") << "abc"
                                 << "ab";
        // A leading minus comes on top of the two characters, so "-123" keeps "-12".
        QTest::newRow("sign on top") << "-123"
                                     << "-12";
        QTest::newRow("two") << "42"
                             << "42";
    }

    void aThirdCharacterIsCutOff()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);

        TimeEdit edit;
        edit.show();
        QLineEdit *field = edit.txtMinute();
        field->setFocus();
        // Selecting everything first makes the typed text replace the "00" the field starts with.
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), kept);
        // The cursor ends right after the kept characters.
        QCOMPARE(field->cursorPosition(), kept.size());
    }

    // A sign and two digits fit every field, in the desktop's font and in a larger one.
    void fieldsFitTheirText_data()
    {
        QTest::addColumn<qreal>("points");
        // 0 leaves the editor's font as it is.
        QTest::newRow("the desktop's font") << qreal(0);
        QTest::newRow("11 points") << qreal(11);
        QTest::newRow("16 points") << qreal(16);
    }
    void fieldsFitTheirText()
    {
        QFETCH(qreal, points);
        TimeEdit edit;
        if (points > 0) {
            QFont font = edit.font();
            font.setPointSizeF(points);
            edit.setFont(font);
        }
        // -10 days, hours, minutes and seconds put "-10", three characters, in every field.
        edit.setSeconds(-10 * 86400 - 10 * 3600 - 10 * 60 - 10);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        for (QLineEdit *field : {edit.txtDays(), edit.txtHour(), edit.txtMinute(), edit.txtSecond()}) {
            QCOMPARE(field->text(), QStringLiteral("-10"));
            QStyleOptionFrame option;
            option.initFrom(field);
            // Builds the style option the way a line edit does, so that the contents rectangle
            // matches the area where the field draws its text.
            option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            const QRect inner = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            QVERIFY2(field->fontMetrics().horizontalAdvance(QStringLiteral("-88")) < inner.width(),
                     qPrintable(QString::number(inner.width())));
            QVERIFY(field->height() >= field->fontMetrics().height());
        }
    }

    void layoutAndTabOrder()
    {
        TimeEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        // Days, hours, minutes, seconds from the left, none over the next.
        const QList<QLineEdit *> shown{edit.txtDays(), edit.txtHour(), edit.txtMinute(), edit.txtSecond()};
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i - 1]->geometry().right() < shown[i]->x());

        edit.setFocus();
        // Focusing the editor hands the focus to the hour field, not to the days field on the
        // left.
        QCOMPARE(QApplication::focusWidget(), edit.txtHour());
        QList<QLineEdit *> order;
        // Tabbing from hours goes through minutes and seconds and ends on days.
        for (int i = 0; i < 4; ++i) {
            order.append(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order,
                 QList<QLineEdit *>({edit.txtHour(), edit.txtMinute(), edit.txtSecond(), edit.txtDays()}));
    }

    void disablingDisablesEveryField()
    {
        TimeEdit edit;
        edit.setEnabled(false);
        // Disabling the editor disables its child fields too, and enabling it again enables them.
        for (QLineEdit *field : {edit.txtDays(), edit.txtHour(), edit.txtMinute(), edit.txtSecond()})
            QVERIFY(!field->isEnabled());
        edit.setEnabled(true);
        QVERIFY(edit.txtDays()->isEnabled());
    }
};

ZALTOR_TEST_MAIN(TestTimeEdit)

#include "tst_timeedit.moc"
