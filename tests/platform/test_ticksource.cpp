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
        QTest::newRow("on the second") << qint64(1'000'000'000'000) << 1000 + kTickLateMs;
        QTest::newRow("one ms into it") << qint64(1'000'000'000'001) << 999 + kTickLateMs;
        QTest::newRow("half-way") << qint64(1'000'000'000'500) << 500 + kTickLateMs;
        QTest::newRow("last ms of the second") << qint64(1'000'000'000'999) << 1 + kTickLateMs;
        QTest::newRow("the epoch") << qint64(0) << 1000 + kTickLateMs;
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
        QVERIFY(ticks.Timer().interval() > kTickLateMs);
        QVERIFY(ticks.Timer().interval() <= 1000 + kTickLateMs);
        ticks.Stop();
        QVERIFY(!ticks.IsActive());
    }
};

QTEST_MAIN(TestTickSource)
#include "test_ticksource.moc"
