/*
 * Checks when the clock's timer is due and what it delivers. The delay functions are tested on
 * fixed times, each expected value being the distance to a whole second plus kTickLateMs.
 * CTickSource is then taken through start, sleep, wake-up, restart and stop. It runs on the real
 * time, so its intervals are checked against bounds, and timeouts are triggered by hand instead of
 * waited for.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/ticksource.h"

class TestTickSource : public QObject {
    Q_OBJECT

private slots:
    void aimsJustPastTheNextSecond_data()
    {
        QTest::addColumn<qint64>("nEpochMs");
        QTest::addColumn<int>("nDelay");
        // Exactly on a second the aim is the following one, a full 1000 ms away, and not zero.
        QTest::newRow("on the second") << qint64(1'000'000'000'000) << 1000 + kTickLateMs;
        QTest::newRow("one ms into it") << qint64(1'000'000'000'001) << 999 + kTickLateMs;
        QTest::newRow("half-way") << qint64(1'000'000'000'500) << 500 + kTickLateMs;
        QTest::newRow("last ms of the second") << qint64(1'000'000'000'999) << 1 + kTickLateMs;
        QTest::newRow("the epoch") << qint64(0) << 1000 + kTickLateMs;
        // The next second is 0, 250 ms ahead. C++'s remainder keeps the sign, so 1000 - (-250 %
        // 1000) would give 1250.
        QTest::newRow("before the epoch") << qint64(-250) << 250 + kTickLateMs;
    }

    void aimsJustPastTheNextSecond()
    {
        QFETCH(qint64, nEpochMs);
        QFETCH(int, nDelay);
        QCOMPARE(MsToNextSecond(nEpochMs), nDelay);
    }

    void startArmsOneShotForTheNextSecondAndStopDisarms()
    {
        CTickSource ticks;
        QVERIFY(!ticks.IsActive());
        ticks.Start();
        QVERIFY(ticks.IsActive());
        QVERIFY(ticks.Timer().isSingleShot());
        QCOMPARE(ticks.Timer().timerType(), Qt::PreciseTimer);
        // At least one millisecond is left to the next second and at most 1000, whenever the test
        // happens to run.
        QVERIFY(ticks.Timer().interval() > kTickLateMs);
        QVERIFY(ticks.Timer().interval() <= 1000 + kTickLateMs);
        ticks.Stop();
        QVERIFY(!ticks.IsActive());
    }

    void aimsAtASecondFurtherAhead_data()
    {
        QTest::addColumn<qint64>("nEpochMs");
        QTest::addColumn<qint64>("nSeconds");
        QTest::addColumn<qint64>("nDelay");
        QTest::newRow("the next second") << qint64(1'000'000'000'250) << qint64(1) << qint64(750 + kTickLateMs);
        // 750 ms to the next second and 29 more seconds: 29 750.
        QTest::newRow("thirty seconds on") << qint64(1'000'000'000'250) << qint64(30) << qint64(29'750 + kTickLateMs);
        // Zero seconds ahead is treated as one, so the delay never aims at the current second.
        QTest::newRow("none asked: the next second")
            << qint64(1'000'000'000'000) << qint64(0) << qint64(1000 + kTickLateMs);
    }

    void aimsAtASecondFurtherAhead()
    {
        QFETCH(qint64, nEpochMs);
        QFETCH(qint64, nSeconds);
        QFETCH(qint64, nDelay);
        QCOMPARE(MsToSecondAhead(nEpochMs, nSeconds), nDelay);
    }

    void secondsToTheNextMinute_data()
    {
        QTest::addColumn<qint64>("nEpochMs");
        QTest::addColumn<int>("nSeconds");
        // 1 000 000 020 000 ms is 01:47:00 UTC on 9 September 2001, a full minute.
        QTest::newRow("on the minute: the whole next one") << qint64(1'000'000'020'000) << 60;
        // A second that has begun counts in full, so the answer is still 60.
        QTest::newRow("just into it") << qint64(1'000'000'020'001) << 60;
        // 45.5 seconds past the full minute is second 45, and 60 - 45 = 15.
        QTest::newRow("second 45") << qint64(1'000'000'065'500) << 15;
        QTest::newRow("second 59") << qint64(1'000'000'079'999) << 1;
        // -1.5 s lies in second -2, which is second 58 of its minute, so 2 remain. Rounding toward
        // zero would give 1.
        QTest::newRow("before the epoch") << qint64(-1'500) << 2;
    }

    void secondsToTheNextMinute()
    {
        QFETCH(qint64, nEpochMs);
        QFETCH(int, nSeconds);
        QCOMPARE(SecondsToNextMinute(nEpochMs), nSeconds);
    }

    // Asleep, the timer is aimed at the second asked for (within the next minute) and delivers a
    // wake-up instead of a tick, armed again for the next full minute before it is delivered.
    void sleepAimsAtTheSecondAskedForAndWakesInsteadOfTicking_data()
    {
        QTest::addColumn<qint64>("nAsked");
        QTest::addColumn<qint64>("nSeconds");
        QTest::newRow("the next second") << qint64(1) << qint64(1);
        QTest::newRow("a planned event") << qint64(17) << qint64(17);
        QTest::newRow("a whole minute") << qint64(60) << qint64(60);
        // A time already past is raised to the next second, so the timer still gets a delay ahead
        // of it.
        QTest::newRow("an event already due") << qint64(-3) << qint64(1);
        // Sleep is capped at a minute; a distant event is reached by way of several wake-ups.
        QTest::newRow("an event an hour away") << qint64(3600) << qint64(60);
    }

    void sleepAimsAtTheSecondAskedForAndWakesInsteadOfTicking()
    {
        QFETCH(qint64, nAsked);
        QFETCH(qint64, nSeconds);
        CTickSource ticks;
        ticks.Start();
        QSignalSpy ticked(&ticks, &CTickSource::ticked);
        QSignalSpy woke(&ticks, &CTickSource::wokeUp);
        ticks.Sleep(nAsked);
        QVERIFY(ticks.IsAsleep());
        QVERIFY(ticks.IsActive());
        QVERIFY(ticks.Timer().isSingleShot());
        // The current second is partly gone, which leaves a window of one second: for 17 asked,
        // above 16 000 and up to 17 000 ms, plus kTickLateMs.
        QVERIFY(ticks.Timer().interval() > (nSeconds - 1) * 1000 + kTickLateMs);
        QVERIFY(ticks.Timer().interval() <= nSeconds * 1000 + kTickLateMs);

        // Read inside the signal, since arming after delivery would look the same from outside. It
        // stays -1 if no wake-up comes and becomes 0 if the timer is stopped at that moment.
        int nArmedWhenDelivered = -1;
        connect(&ticks, &CTickSource::wokeUp, this,
                [&] { nArmedWhenDelivered = ticks.IsActive() ? ticks.Timer().interval() : 0; });
        // Raises the timeout at once, by name, so the handlers have run when the call returns.
        // Timer() gives only a const reference, hence the cast.
        QVERIFY(QMetaObject::invokeMethod(const_cast<QTimer*>(&ticks.Timer()), "timeout", Qt::DirectConnection));
        QCOMPARE(woke.size(), 1);
        QCOMPARE(ticked.size(), 0);
        QVERIFY(nArmedWhenDelivered > kTickLateMs);
        QVERIFY(nArmedWhenDelivered <= 60 * 1000 + kTickLateMs);
        QVERIFY(ticks.IsAsleep());

        // Started again: the beat, from the next second.
        ticks.Start();
        QVERIFY(!ticks.IsAsleep());
        // The minute-long interval of the sleep has been replaced by one to the next second.
        QVERIFY(ticks.Timer().interval() <= 1000 + kTickLateMs);
        // Once awake, firing gives a tick, and the count of wake-ups stays at one.
        ticks.Fire();
        QCOMPARE(ticked.size(), 1);
        QCOMPARE(woke.size(), 1);
        ticks.Stop();
        QVERIFY(!ticks.IsActive());
        QVERIFY(!ticks.IsAsleep());
    }
};

QTEST_MAIN(TestTickSource)
#include "test_ticksource.moc"
