#include "contract/DateTime.h"
#include "platform/FtpTimeFrame.h"
#include "tests/support/TestMain.h"

#include <ctime>

using namespace zaltor;

Q_DECLARE_METATYPE(zaltor::DateTime)

namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi, s);
}

constexpr qint64 Hour = 3600;

} // namespace

// The arithmetic that puts one server's LIST times and MDTM stamps into local time, in Berlin:
// an hour ahead of UTC in winter, two in summer.
class TestFtpTimeFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        DateTime::zoneChanged();
    }

    void zoneOffset_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("same") << qint64(0) << true << qint64(0);
        QTest::newRow("a minute late") << qint64(60) << true << qint64(0);
        QTest::newRow("a minute early") << qint64(-60) << true << qint64(0);
        QTest::newRow("just over a minute") << qint64(61) << false << qint64(0);
        QTest::newRow("an hour, cut to the minute") << Hour - 59 << true << Hour;
        QTest::newRow("two hours behind") << -2 * Hour + 30 << true << -2 * Hour;
        QTest::newRow("Nepal") << 5 * Hour + 45 * 60 << true << 5 * Hour + 45 * 60;
        QTest::newRow("between quarters") << Hour + 7 * 60 << false << qint64(0);
        // Zones run from UTC-12 to UTC+14.
        QTest::newRow("eastmost zone") << 14 * Hour << true << 14 * Hour;
        QTest::newRow("westmost zone") << -12 * Hour << true << -12 * Hour;
        QTest::newRow("beyond any zone") << 14 * Hour + 15 * 60 << false << qint64(0);
        QTest::newRow("UTC-12:15") << -12 * Hour - 15 * 60 << false << qint64(0);
        QTest::newRow("UTC-13") << -13 * Hour << false << qint64(0);
        QTest::newRow("UTC-14") << -14 * Hour << false << qint64(0);
        QTest::newRow("a day off") << 24 * Hour << false << qint64(0);
    }

    void zoneOffset()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, valid);
        qint64 rounded = -1;
        QCOMPARE(FtpTimeFrame::zoneOffset(seconds, rounded), valid);
        if (valid)
            QTEST(rounded, "rounded");
    }

    void utc_data()
    {
        QTest::addColumn<DateTime>("local");
        QTest::addColumn<DateTime>("utc");
        QTest::newRow("winter") << at(2024, 1, 10, 12, 0, 5) << at(2024, 1, 10, 11, 0, 5);
        QTest::newRow("summer") << at(2024, 7, 10, 0, 30) << at(2024, 7, 9, 22, 30);
        QTest::newRow("unknown") << DateTime() << DateTime();
    }

    void utc()
    {
        QFETCH(DateTime, local);
        QFETCH(DateTime, utc);
        QCOMPARE(FtpTimeFrame::toUtc(local), utc);
        QCOMPARE(FtpTimeFrame::fromUtc(utc), local);
    }

    // The last UTC second a stamp can write is in the year 10000 here, where no date goes: it
    // keeps its wall clock, a time far ahead, not an unknown one.
    void lastUtcSecond()
    {
        const DateTime last = at(9999, 12, 31, 23, 59, 59);
        QCOMPARE(FtpTimeFrame::fromUtc(last), last);
    }

    void stampOffset_data()
    {
        QTest::addColumn<DateTime>("stamp");
        QTest::addColumn<DateTime>("listed");
        QTest::addColumn<bool>("learnt");
        // Stamps read before, in the listing's frame, were off.
        QTest::addColumn<bool>("changed");
        // What another stamp of that server reads as.
        QTest::addColumn<DateTime>("otherStamp");
        QTest::addColumn<DateTime>("otherLocal");

        // The standard: MDTM in UTC beside a local LIST. Learnt in one season, it holds in the
        // other.
        QTest::newRow("UTC stamps, winter") << at(2024, 1, 10, 12, 5, 33) << at(2024, 1, 10, 13, 5) << true
                                            << true << at(2023, 8, 1, 7, 0, 9) << at(2023, 8, 1, 9, 0, 9);
        QTest::newRow("UTC stamps, summer") << at(2024, 7, 10, 12, 5, 33) << at(2024, 7, 10, 14, 5) << true
                                            << true << at(2023, 2, 1, 7, 0, 9) << at(2023, 2, 1, 8, 0, 9);
        // Another zone's time, without daylight saving: a fixed step from the listing.
        QTest::newRow("stamps a zone away") << at(2024, 1, 10, 18, 50, 33) << at(2024, 1, 10, 13, 5) << true
                                            << true << at(2023, 8, 1, 7, 0, 9) << at(2023, 8, 1, 1, 15, 9);
        // vsftpd: both in one frame, as assumed; a stamp is cut to its minute first.
        QTest::newRow("one frame") << at(2024, 1, 10, 13, 5, 59) << at(2024, 1, 10, 13, 5) << true << false
                                   << at(2020, 3, 4, 10, 0, 1) << at(2020, 3, 4, 10, 0, 1);
        QTest::newRow("one frame, a minute on")
            << at(2024, 1, 10, 13, 6, 2) << at(2024, 1, 10, 13, 5) << true << false
            << at(2020, 3, 4, 10, 0, 1) << at(2020, 3, 4, 10, 0, 1);
        // A file changed between the two answers tells nothing.
        QTest::newRow("no quarter hour") << at(2024, 1, 10, 13, 12) << at(2024, 1, 10, 13, 5) << false
                                         << false << at(2020, 3, 4, 10, 0, 1) << at(2020, 3, 4, 10, 0, 1);
        QTest::newRow("beyond any zone") << at(2024, 1, 11, 13, 5) << at(2024, 1, 10, 13, 5) << false << false
                                         << at(2020, 3, 4, 10, 0, 1) << at(2020, 3, 4, 10, 0, 1);
        // A UTC stamp lies at most 14 hours before its listed time (UTC+14) and 12 after (UTC-12).
        QTest::newRow("stamps of UTC+14") << at(2024, 1, 10, 0, 5, 33) << at(2024, 1, 10, 14, 5) << true << true
                                          << at(2023, 8, 1, 7, 0, 9) << at(2023, 8, 1, 21, 0, 9);
        QTest::newRow("stamps of UTC-12") << at(2024, 1, 11, 1, 5, 33) << at(2024, 1, 10, 13, 5) << true << true
                                          << at(2023, 8, 1, 7, 0, 9) << at(2023, 7, 31, 19, 0, 9);
        QTest::newRow("stamps of UTC-13") << at(2024, 1, 11, 2, 5, 33) << at(2024, 1, 10, 13, 5) << false << false
                                          << at(2020, 3, 4, 10, 0, 1) << at(2020, 3, 4, 10, 0, 1);
        QTest::newRow("stamps of UTC-14") << at(2024, 1, 11, 3, 5, 33) << at(2024, 1, 10, 13, 5) << false << false
                                          << at(2020, 3, 4, 10, 0, 1) << at(2020, 3, 4, 10, 0, 1);
    }

    void stampOffset()
    {
        QFETCH(DateTime, stamp);
        QFETCH(DateTime, listed);
        QFETCH(DateTime, otherStamp);
        QFETCH(DateTime, otherLocal);
        FtpTimeFrame frame;
        QVERIFY(!frame.knowsStampOffset());
        QTEST(frame.learnStampOffset(stamp, listed), "changed");
        QTEST(frame.knowsStampOffset(), "learnt");
        QCOMPARE(frame.fromStamp(otherStamp), otherLocal);
        // A time written reads back as it was.
        QCOMPARE(frame.toStamp(otherLocal), otherStamp);
        QVERIFY(frame.fromStamp(DateTime()).isZero());
        QVERIFY(frame.toStamp(DateTime()).isZero());
        // The same again changes nothing.
        QVERIFY(!frame.learnStampOffset(stamp, listed));
    }

    void clock_data()
    {
        QTest::addColumn<DateTime>("utcNow");
        QTest::addColumn<DateTime>("listed");
        QTest::addColumn<bool>("changed");
        // How a winter and a summer LIST time read afterwards.
        QTest::addColumn<DateTime>("winterListed");
        QTest::addColumn<DateTime>("winterLocal");
        QTest::addColumn<DateTime>("summerListed");
        QTest::addColumn<DateTime>("summerLocal");

        const DateTime now = at(2024, 7, 1, 10, 0, 20);
        const DateTime winter = at(2024, 1, 5, 8, 30), summer = at(2024, 6, 5, 8, 30);
        QTest::newRow("local, as assumed")
            << now << at(2024, 7, 1, 12, 0) << false << winter << winter << summer << summer;
        // Each season at its own offset.
        QTest::newRow("UTC") << now << at(2024, 7, 1, 10, 0) << true << winter << at(2024, 1, 5, 9, 30)
                             << summer << at(2024, 6, 5, 10, 30);
        QTest::newRow("UTC, stored a minute before the clock was read")
            << at(2024, 7, 1, 10, 1, 0) << at(2024, 7, 1, 10, 0) << true << winter << at(2024, 1, 5, 9, 30)
            << summer << at(2024, 6, 5, 10, 30);
        QTest::newRow("another zone") << now << at(2024, 7, 1, 15, 30) << true << winter
                                      << at(2024, 1, 5, 4, 0) << summer << at(2024, 6, 5, 5, 0);
        QTest::newRow("a clock off by minutes")
            << now << at(2024, 7, 1, 10, 7) << false << winter << winter << summer << summer;
        // No zone lies 13 or 14 hours behind UTC: listed times stay local.
        QTest::newRow("UTC-13") << now << at(2024, 6, 30, 21, 0) << false << winter << winter << summer << summer;
        QTest::newRow("UTC-14") << now << at(2024, 6, 30, 20, 0) << false << winter << winter << summer << summer;
        QTest::newRow("UTC+14") << now << at(2024, 7, 2, 0, 0) << true << winter << at(2024, 1, 4, 19, 30)
                                << summer << at(2024, 6, 4, 20, 30);
    }

    void clock()
    {
        QFETCH(DateTime, utcNow);
        QFETCH(DateTime, listed);
        QFETCH(DateTime, winterListed);
        QFETCH(DateTime, winterLocal);
        QFETCH(DateTime, summerListed);
        QFETCH(DateTime, summerLocal);
        FtpTimeFrame frame;
        QTEST(frame.learnClock(listed, utcNow), "changed");
        QCOMPARE(frame.fromListing(winterListed), winterLocal);
        QCOMPARE(frame.fromListing(summerListed), summerLocal);
        QCOMPARE(frame.toListing(winterLocal), winterListed);
        QCOMPARE(frame.toListing(summerLocal), summerListed);
        // The same reading again changes nothing.
        QVERIFY(!frame.learnClock(listed, utcNow));
    }

    void utcServer()
    {
        // vsftpd's own default: LIST and MDTM both in UTC. The stamp's offset to LIST is nothing,
        // the clock tells LIST is UTC: a time written and read back, across the seasons, is the
        // local time it was, and is the right moment on the server.
        FtpTimeFrame frame;
        QVERIFY(!frame.learnStampOffset(at(2024, 7, 1, 9, 58, 40), at(2024, 7, 1, 9, 58)));
        QVERIFY(frame.knowsStampOffset());
        QVERIFY(frame.learnClock(at(2024, 7, 1, 10, 0), at(2024, 7, 1, 10, 0, 20)));
        for (const DateTime local : {at(2021, 1, 15, 8, 0, 59), at(2021, 7, 15, 14, 30, 5)}) {
            QCOMPARE(frame.toStamp(local), FtpTimeFrame::toUtc(local));
            QCOMPARE(frame.fromStamp(frame.toStamp(local)), local);
        }
    }

    void cachedTime_data()
    {
        QTest::addColumn<bool>("utcListing");
        QTest::addColumn<DateTime>("cached");
        QTest::addColumn<DateTime>("listedDay");
        QTest::addColumn<bool>("kept");
        QTest::newRow("that day") << false << at(2020, 3, 4, 10, 0, 5) << at(2020, 3, 4) << true;
        QTest::newRow("last second of that day")
            << false << at(2020, 3, 4, 23, 59, 59) << at(2020, 3, 4) << true;
        QTest::newRow("another day") << false << at(2020, 3, 4, 10, 0, 5) << at(2020, 3, 5) << false;
        // A midnight is what the listing gave when MDTM had nothing: ask again.
        QTest::newRow("stand-in midnight") << false << at(2020, 3, 4) << at(2020, 3, 4) << false;
        QTest::newRow("unknown") << false << DateTime() << at(2020, 3, 4) << false;
        // Half past midnight in Berlin is still the day before in UTC.
        QTest::newRow("UTC listing, day before") << true << at(2020, 3, 5, 0, 30) << at(2020, 3, 4) << true;
        QTest::newRow("UTC listing, local day") << true << at(2020, 3, 5, 0, 30) << at(2020, 3, 5) << false;
    }

    void cachedTime()
    {
        QFETCH(bool, utcListing);
        QFETCH(DateTime, cached);
        QFETCH(DateTime, listedDay);
        FtpTimeFrame frame;
        if (utcListing)
            QVERIFY(frame.learnClock(at(2024, 7, 1, 10, 0), at(2024, 7, 1, 10, 0, 20)));
        QTEST(frame.keepsCachedTime(cached, listedDay), "kept");
    }
};

ZALTOR_TEST_MAIN(TestFtpTimeFrame)
#include "tst_ftptimeframe.moc"
