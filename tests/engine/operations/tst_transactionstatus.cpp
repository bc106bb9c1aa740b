#include "engine/model/TickClock.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cTransactionStatus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestMain.h"

#include <algorithm>
#include <functional>
#include <limits>

using namespace zaltor;
using zaltor::test::FakeClock;

class TestTransactionStatus : public QObject
{
    Q_OBJECT

private slots:
    void update_data()
    {
        QTest::addColumn<double>("fullSize");
        QTest::addColumn<qint64>("startTick");
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<QList<double>>("sizes");
        QTest::addColumn<qint64>("currentSpeed");
        QTest::addColumn<qint64>("avarageSpeed");
        QTest::addColumn<qint64>("estimatedTime");

        // 6,000,000 bytes left at (4 x 1,000,000 + 2,000,000) / 5 bytes/s, after 4 s.
        QTest::newRow("estimate weighs average four to one")
            << 1e7 << qint64(0) << QList<qint64>{3000, 4000} << QList<double>{2e6, 4e6} << qint64(2000000)
            << qint64(1000000) << qint64(9000);
        QTest::newRow("same millisecond keeps the current speed")
            << 1e7 << qint64(0) << QList<qint64>{1000, 1000} << QList<double>{1e6, 1.5e6} << qint64(1000000)
            << qint64(1500000) << qint64(7071);
        // Nothing to measure yet: the speeds come from the start, not from the clock's origin.
        QTest::newRow("right after start") << 1e6 << qint64(5000) << QList<qint64>{5000}
                                           << QList<double>{5000} << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("nothing moved yet") << 1e6 << qint64(0) << QList<qint64>{1000} << QList<double>{0}
                                           << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("stalled after progress")
            << 2000.0 << qint64(0) << QList<qint64>{1000, 2000} << QList<double>{1000, 1000} << qint64(0)
            << qint64(500) << qint64(4500);
        QTest::newRow("a half rounds up to even")
            << 10.0 << qint64(0) << QList<qint64>{2000} << QList<double>{3} << qint64(2) << qint64(2)
            << qint64(5500);
        QTest::newRow("a half rounds down to even")
            << 10.0 << qint64(0) << QList<qint64>{2000} << QList<double>{5} << qint64(2) << qint64(2)
            << qint64(4500);
        // Files that grew after they were counted: the estimate never falls below the time so far.
        QTest::newRow("more bytes than counted")
            << 1000.0 << qint64(0) << QList<qint64>{1000} << QList<double>{2000} << qint64(2000)
            << qint64(2000) << qint64(1000);
        const qint64 late = 5'000'000'000; // past what 32 bits hold
        QTest::newRow("ticks and speeds beyond 32 bits")
            << 1.2e10 << late << QList<qint64>{late + 2000} << QList<double>{6e9} << qint64(3000000000)
            << qint64(3000000000) << qint64(4000);
    }

    void update()
    {
        QFETCH(double, fullSize);
        QFETCH(qint64, startTick);
        QFETCH(QList<qint64>, ticks);
        QFETCH(QList<double>, sizes);

        FakeClock clock(startTick);
        cTransactionStatus status;
        status.setClock(clock);
        status.FullSize = fullSize;
        status.Start();
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            clock.tick = ticks[i];
            status.Update(sizes[i]);
        }

        QTEST(status.CurrentSpeed, "currentSpeed");
        QTEST(status.AvarageSpeed, "avarageSpeed");
        QTEST(status.EstimatedTime, "estimatedTime");
        QCOMPARE(status.CurrentSize, sizes.last());
        QCOMPARE(status.LastUpdateTime, ticks.last());
        QCOMPARE(status.StartTime, startTick);
    }

    // The paused span is left out of speeds and estimates; the elapsed time shows it only while
    // the pause lasts.
    void pauseShiftsTheStart()
    {
        FakeClock clock(1000);
        cTransactionStatus status;
        status.setClock(clock);
        status.FullSize = 1e7;
        status.Start();
        clock.tick = 2000;
        status.Update(1e6);

        clock.tick = 3000;
        status.setPaused(true);
        clock.tick = 8000;
        status.setPaused(true); // still the same pause
        clock.tick = 13000;
        QVERIFY(status.Paused());
        QCOMPARE(status.ElapsedTimeDisplay(), QStringLiteral("00:12"));

        status.ResumePause();
        QVERIFY(!status.Paused());
        QCOMPARE(status.StartTime, 11000);
        QCOMPARE(status.LastUpdateTime, 12000);
        QCOMPARE(status.ElapsedTimeDisplay(), QStringLiteral("00:02"));
        status.setPaused(false); // not paused: nothing moves
        QCOMPARE(status.StartTime, 11000);

        // 2 s of transfer before the pause and 1 s after it.
        clock.tick = 14000;
        status.Update(2e6);
        QCOMPARE(status.AvarageSpeed, 666667);
        QCOMPARE(status.CurrentSpeed, 500000);
        QCOMPARE(status.EstimatedTime, 15632);
    }

    // A clock may well read 0; a pause taken then is a pause all the same.
    void pauseAtTickZero()
    {
        FakeClock clock(0);
        cTransactionStatus status;
        status.setClock(clock);
        status.Start();
        status.setPaused(true);
        QVERIFY(status.Paused());
        clock.tick = 500;
        status.ResumePause();
        QCOMPARE(status.StartTime, 500);
    }

    // The window resumes from a handler that runs while the operation waits inside Pause.
    void pauseHoldsUntilResumed()
    {
        FakeClock clock(1000);
        cTransactionStatus status;
        status.setClock(clock);
        status.Start();
        clock.duringWait = [&] {
            if (clock.waits.size() == 3)
                status.ResumePause();
        };

        status.Pause();

        QVERIFY(!status.Paused());
        QCOMPARE(clock.waits, QList<qint32>({100, 100, 100}));
        QCOMPARE(status.StartTime, 1300);
    }

    void checkSpeedLimitHoldsUntilWithinLimit()
    {
        FakeClock clock(1000);
        cTransactionStatus status;
        status.setClock(clock);
        status.SpeedLimit = 100;
        status.Start();

        // The clock has not moved since the last pass: nothing to measure, nothing changes.
        status.CheckSpeedLimit(1e6);
        QVERIFY(clock.waits.isEmpty());
        QCOMPARE(status.LastSpeedUpdateTime, 1000);
        QCOMPARE(status.LastSpeedUpdateSize, 0.0);

        // 1,000,000 bytes at 100 bytes/ms take 10 s from the last pass.
        clock.tick = 1001;
        status.CheckSpeedLimit(1e6);
        QVERIFY(clock.tick >= 11000 && clock.tick < 11005);
        QVERIFY(std::all_of(clock.waits.cbegin(), clock.waits.cend(), [](qint32 ms) { return ms == 5; }));
        QCOMPARE(status.LastSpeedUpdateTime, clock.tick);
        QCOMPARE(status.LastSpeedUpdateSize, 1e6);
    }

    // A whole transfer as the copy drives it: one check before every block.
    void speedLimitHoldsTheRate_data()
    {
        QTest::addColumn<qint32>("kbPerSecond");
        QTest::addColumn<qint32>("bufferSize");
        QTest::addColumn<double>("totalSize");
        QTest::addColumn<qint64>("msPerBlock");
        QTest::addColumn<bool>("held");

        QTest::newRow("local blocks at 100 KB/s") << 100 << 65537 << 1e7 << qint64(1) << true;
        QTest::newRow("blocks capped by 10 KB/s") << 10 << 65537 << 1e6 << qint64(1) << true;
        QTest::newRow("FTP blocks at 10 KB/s") << 10 << 1024 << 1e6 << qint64(1) << true;
        QTest::newRow("peer slower than the limit") << 1000 << 65537 << 1e7 << qint64(200) << false;
    }

    void speedLimitHoldsTheRate()
    {
        QFETCH(qint32, kbPerSecond);
        QFETCH(qint32, bufferSize);
        QFETCH(double, totalSize);
        QFETCH(qint64, msPerBlock);
        QFETCH(bool, held);

        FakeClock clock(1000);
        cTransactionStatus status;
        status.setClock(clock);
        status.SpeedLimit = cTransactionStatus::speedLimitFromKBps(kbPerSecond);
        const qint32 block = status.blockSize(bufferSize, bufferSize);
        status.Start();

        double done = 0;
        qint64 passTime = status.LastSpeedUpdateTime;
        double passSize = 0;
        while (done < totalSize) {
            status.CheckSpeedLimit(done);
            if (status.LastSpeedUpdateTime != passTime) {
                const double rate = (done - passSize) / double(status.LastSpeedUpdateTime - passTime);
                QVERIFY2(rate <= status.SpeedLimit, qPrintable(QString::number(rate)));
                passTime = status.LastSpeedUpdateTime;
                passSize = done;
            }
            done += std::min<double>(block, totalSize - done);
            clock.tick += msPerBlock;
        }

        const double elapsed = double(clock.tick - 1000);
        QCOMPARE(!clock.waits.isEmpty(), held);
        // Never faster than the limit (the last block is not held, as in the copy) and, when held,
        // close to it.
        QVERIFY(elapsed >= (totalSize - block) / status.SpeedLimit);
        if (held)
            QVERIFY2(elapsed <= totalSize / status.SpeedLimit * 1.05, qPrintable(QString::number(elapsed)));
    }

    void speedLimitFromKBps_data()
    {
        QTest::addColumn<qint32>("kbPerSecond");
        QTest::addColumn<qint64>("bytesPerMs");

        QTest::newRow("zero is no limit") << 0 << qint64(0);
        QTest::newRow("negative is no limit") << -5 << qint64(0);
        QTest::newRow("1 KB/s") << 1 << qint64(1);
        QTest::newRow("10 KB/s") << 10 << qint64(10);
        QTest::newRow("100 KB/s") << 100 << qint64(102);
        QTest::newRow("1000 KB/s") << 1000 << qint64(1024);
        QTest::newRow("largest figure") << std::numeric_limits<qint32>::max() << qint64(2199023255);
    }

    void speedLimitFromKBps()
    {
        QFETCH(qint32, kbPerSecond);
        QTEST(cTransactionStatus::speedLimitFromKBps(kbPerSecond), "bytesPerMs");
    }

    void blockSize_data()
    {
        QTest::addColumn<qint32>("sourceBuffer");
        QTest::addColumn<qint32>("targetBuffer");
        QTest::addColumn<qint32>("kbPerSecond");
        QTest::addColumn<qint32>("blockSize");

        QTest::newRow("smaller buffer") << 65536 << 32768 << 0 << 32768;
        QTest::newRow("smaller buffer on the source") << 1024 << 65537 << 0 << 1024;
        QTest::newRow("speed limit caps the block") << 65536 << 32768 << 10 << 10240;
        QTest::newRow("speed limit above the buffers") << 65537 << 1024 << 100 << 1024;
        QTest::newRow("at least 512") << 100 << 100 << 0 << 512;
        QTest::newRow("no buffer size") << 0 << 65537 << 0 << 512;
        QTest::newRow("largest speed limit") << 65537 << 65537 << std::numeric_limits<qint32>::max() << 65537;
    }

    void blockSize()
    {
        QFETCH(qint32, sourceBuffer);
        QFETCH(qint32, targetBuffer);
        QFETCH(qint32, kbPerSecond);

        cTransactionStatus status;
        status.SpeedLimit = cTransactionStatus::speedLimitFromKBps(kbPerSecond);
        QTEST(status.blockSize(sourceBuffer, targetBuffer), "blockSize");
    }

    void displayTexts()
    {
        FakeClock clock(0);
        cTransactionStatus status;
        status.setClock(clock);
        status.FullSize = 1.2e10;
        status.Start();
        clock.tick = 2000;
        status.Update(6e9);

        // A status the operation has not yet given its front object shows no sizes.
        QVERIFY(status.CurrentSizeDisplay().isEmpty());
        QVERIFY(status.CurrentSpeedDisplay().isEmpty());
        QCOMPARE(status.EstimatedTimeDisplay(), QStringLiteral("00:04"));
        QCOMPARE(status.ElapsedTimeDisplay(), QStringLiteral("00:02"));

        cInterface front;
        status.Initialize(&front);
        QCOMPARE(status.CurrentSizeDisplay(), front.GetDisplaySize(6e9));
        QCOMPARE(status.CurrentSpeedDisplay(), front.GetDisplaySize(3e9) + QStringLiteral("/s"));
        QCOMPARE(status.AvarageSpeedDisplay(), front.GetDisplaySize(3e9) + QStringLiteral("/s"));

        status.EstimatedTime = qint64(std::numeric_limits<qint32>::max()) + 1;
        QCOMPARE(status.EstimatedTimeDisplay(), QString());
    }

    // The engine's own clock keeps the window thread's messages flowing while it waits.
    void systemWaitRunsPendingMessages()
    {
        bool delivered = false;
        QMetaObject::invokeMethod(
            this, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        const qint64 before = TickClock::system().ticks();
        TickClock::system().wait(0);
        QVERIFY(delivered);
        QVERIFY(TickClock::system().ticks() >= before);
    }
};

ZALTOR_TEST_MAIN(TestTransactionStatus)
#include "tst_transactionstatus.moc"
