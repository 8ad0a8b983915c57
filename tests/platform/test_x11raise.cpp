// Bringing a window to the front on a real X server with a window manager (Xvfb and openbox, run
// by test_x11raise.sh): 'raised' only when the window is active and, asked from the window
// manager's stacking list, nothing of another program covers it.

#include <cstdio>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/displayserver.h"
#include "resources/platformtexts.h"

namespace {

// Another program's window kept above all others, where the test's window is.
int RunCover()
{
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.setWindowFlag(Qt::WindowStaysOnTopHint);
    cover.setGeometry(50, 50, 600, 400);
    cover.show();
    QTimer::singleShot(500, [] { std::fputs("shown\n", stdout), std::fflush(stdout); });
    return QApplication::exec();
}

RaiseOutcome Raise(QWidget& window)
{
    std::optional<RaiseOutcome> outcome;
    DisplayServer().RaiseWindow(&window, QString(), [&](const RaiseOutcome& result) { outcome = result; });
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 5000))
        return {false, RaiseRefusal::None};
    return *outcome;
}

}  // namespace

class TestX11Raise : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(DisplayServer().Name(), QStringLiteral("X11")); }

    void anUncoveredActiveWindowIsRaised()
    {
        QWidget other;
        other.setGeometry(100, 100, 300, 200);
        other.show();
        QWidget window;
        window.setGeometry(120, 120, 300, 200);
        window.showMinimized();
        QVERIFY(QTest::qWaitFor([&] { return window.isMinimized(); }, 2000));
        const RaiseOutcome outcome = Raise(window);
        QVERIFY(outcome.bRaised);
        QCOMPARE(outcome.whyNot, RaiseRefusal::None);
        QVERIFY(window.isActiveWindow());
    }

    // The window manager keeps another program's window above: the focus moves, the window stays
    // under it, and the answer says so.
    void aWindowCoveredByAnotherProgramIsNotSaidRaised()
    {
        QProcess cover;
        cover.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cover")});
        QVERIFY(cover.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return cover.canReadLine() && cover.readLine() == "shown\n"; }, 10000));
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const RaiseOutcome outcome = Raise(window);
        cover.kill();
        cover.waitForFinished();
        QVERIFY(!outcome.bRaised);
        QVERIFY(window.isActiveWindow());
        QCOMPARE(outcome.whyNot, RaiseRefusal::Covered);
    }

    // Through XWayland the X server knows nothing of the Wayland programs' windows: an active
    // window may still be covered, and the answer says that it can't be told.
    void underXWaylandTheCoverCantBeTold()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-beside");
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        window.show();
        const RaiseOutcome outcome = Raise(window);
        qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(!outcome.bRaised);
        QCOMPARE(outcome.whyNot, RaiseRefusal::CoverUnknown);
        QVERIFY(RaiseRefusalText(outcome.whyNot).contains(QStringLiteral("does not tell")));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--cover") == 0)
        return RunCover();
    TestX11Raise test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_x11raise.moc"
