// The display server of each Qt platform: which implementation runs, and what each says it can't
// do.

#include <QTest>
#include <QWidget>

#include "platform/displayserver.h"
#include "resources/platformtexts.h"
#include "tests/support/testservices.h"

class TestDisplayServer : public QObject {
    Q_OBJECT

private slots:
    void implementationFollowsQtsPlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("name");
        QTest::newRow("xcb") << "xcb"
                             << "X11";
        QTest::newRow("wayland") << "wayland"
                                 << "Wayland";
        QTest::newRow("wayland through EGL") << "wayland-egl"
                                             << "Wayland";
        QTest::newRow("offscreen: what Qt does there") << "offscreen"
                                                       << "offscreen";
    }

    void implementationFollowsQtsPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(QString, name);
        QCOMPARE(MakeDisplayServer(platform)->Name(), name);
    }

    // The running platform's own: offscreen in the tests.
    void theRunningPlatformsServer()
    {
        fixture::SetService(&CServices::pDisplayServer, nullptr);
        QCOMPARE(DisplayServer().Name(), QGuiApplication::platformName());
    }

    void waylandSaysWhatItCantDo()
    {
        const std::unique_ptr<IDisplayServer> pWayland = MakeDisplayServer(QStringLiteral("wayland"));
        QCOMPARE(pWayland->Missing(DisplayCapability::LockKeys), DisplayLack::LockKeysWayland);
        QCOMPARE(pWayland->Missing(DisplayCapability::KeepAbove), DisplayLack::KeepAboveWayland);
        QVERIFY(!pWayland->Can(DisplayCapability::PlaceWindow));
        QVERIFY(!pWayland->LockKeys());
    }

    // Off X11 the X11 implementation finds no window manager and no keyboard extension: it claims
    // neither.
    void x11WithoutAnXServerClaimsNothing()
    {
        const std::unique_ptr<IDisplayServer> pX11 = MakeDisplayServer(QStringLiteral("xcb"));
        QCOMPARE(pX11->Missing(DisplayCapability::KeepAbove), DisplayLack::KeepAboveX11);
        QCOMPARE(pX11->Missing(DisplayCapability::LockKeys), DisplayLack::LockKeysX11);
        QVERIFY(pX11->Can(DisplayCapability::PlaceWindow));
    }

    // Qt's own platforms keep a window above by its flag and place it where asked; the lock keys
    // are unknown, and said to be.
    void qtsOwnPlatformDoesWhatQtDoes()
    {
        const std::unique_ptr<IDisplayServer> pServer = MakeDisplayServer(QStringLiteral("offscreen"));
        QVERIFY(pServer->Can(DisplayCapability::KeepAbove));
        QCOMPARE(pServer->Missing(DisplayCapability::LockKeys), DisplayLack::LockKeysOther);
        QVERIFY(MissingText(*pServer, DisplayCapability::LockKeys).contains(QStringLiteral("offscreen")));
        QWidget window;
        window.show();
        pServer->SetKeepAbove(&window, true);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        pServer->PlaceWindow(&window, QPoint(40, 50));
        QCOMPARE(window.pos(), QPoint(40, 50));
    }

    // Raised is said only once the window is the active one.
    void raisingIsChecked()
    {
        const std::unique_ptr<IDisplayServer> pServer = MakeDisplayServer(QStringLiteral("offscreen"));
        QWidget other;
        other.show();
        QWidget window;
        window.showMinimized();
        std::optional<RaiseOutcome> outcome;
        pServer->RaiseWindow(&window, QString(), [&](const RaiseOutcome& result) { outcome = result; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(outcome->bRaised);
        QVERIFY(window.isActiveWindow());
        QVERIFY(!window.isMinimized());
    }
};

QTEST_MAIN(TestDisplayServer)
#include "test_displayserver.moc"
