// The end of a session by a signal, seen from outside: a copy of this test runs the session end's
// code on a main thread that never comes back to its loop, on one that takes long to save, or on
// one whose end is held up after the save, and gets SIGTERM.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/sessionend.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kFrozenOption = "--frozen";
constexpr const char* kSlowSaveOption = "--slow-save";
constexpr const char* kHeldEndOption = "--held-end";
constexpr std::chrono::milliseconds kGrace = 300ms;

std::atomic<bool> g_bThaw{false};

// The copy: a session end whose save writes the marker, then a main thread that loops for ever
// (frozen), a message loop whose save takes longer than the grace, or one that saves at once and
// then never gets to the end of main (as when it waits for a thread that goes on working).
int RunCopy(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool bFrozen = std::strcmp(argv[1], kFrozenOption) == 0;
    const bool bHeldEnd = std::strcmp(argv[1], kHeldEndOption) == 0;
    const QString marker = QString::fromLocal8Bit(argv[2]);
    CSessionEnd sessionEnd(
        [&] {
            if (!bFrozen && !bHeldEnd)
                std::this_thread::sleep_for(kGrace * 3);
            QFile file(marker);
            (void)file.open(QIODevice::WriteOnly);
        },
        nullptr, kGrace);
    std::puts("ready");
    std::fflush(stdout);
    if (bFrozen) {
        while (!g_bThaw.load())
            ;
    }
    const int nStatus = QApplication::exec();
    while (bHeldEnd && !g_bThaw.load())
        ;
    return nStatus;
}

struct Copy {
    QProcess process;
    QString marker;
};

bool StartCopy(Copy& copy, const char* pOption, const QTemporaryDir& dir)
{
    copy.marker = dir.filePath(QStringLiteral("saved"));
    copy.process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(pOption), copy.marker});
    while (copy.process.waitForReadyRead(30000))
        if (copy.process.readAllStandardOutput().contains("ready"))
            return true;
    return false;
}

}  // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private slots:
    // SIGTERM to each kind of copy. Frozen: its main thread is caught in a loop, and it ends all
    // the same shortly after the grace, as ended by the signal and without a save the main thread
    // can't make. Slow save: a main thread that answers ends the ordinary way, saved, even when
    // its save takes longer than the grace (the watchdog only ends a program that did not take the
    // signal up). Held end: saved, then held up on the way out, and ended all the same once the
    // signal came a second ago, as a program whose data is safe.
    void aSignalEndsEveryKindOfCopy_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("bSaved");
        QTest::newRow("frozen main thread") << QByteArray(kFrozenOption) << 128 + SIGTERM << false;
        QTest::newRow("save longer than the grace") << QByteArray(kSlowSaveOption) << 0 << true;
        QTest::newRow("end held up after the save") << QByteArray(kHeldEndOption) << 0 << true;
    }
    void aSignalEndsEveryKindOfCopy()
    {
        QFETCH(QByteArray, option);
        QFETCH(int, exitCode);
        QFETCH(bool, bSaved);
        QTemporaryDir dir;
        Copy copy;
        QVERIFY(StartCopy(copy, option.constData(), dir));
        ::kill(static_cast<pid_t>(copy.process.processId()), SIGTERM);
        QVERIFY2(copy.process.waitForFinished(20000), "the copy did not end");
        QCOMPARE(copy.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.process.exitCode(), exitCode);
        QCOMPARE(QFile::exists(copy.marker), bSaved);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 &&
        (std::strcmp(argv[1], kFrozenOption) == 0 || std::strcmp(argv[1], kSlowSaveOption) == 0 ||
         std::strcmp(argv[1], kHeldEndOption) == 0))
        return RunCopy(argc, argv);
    QApplication application(argc, argv);
    TestSessionEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sessionend.moc"
