#include <array>
#include <cstring>

#include <QSignalSpy>
#include <QTest>

#include "platform/keystate.h"
#include "tests/support/testservices.h"

namespace {

// An event of 32 bytes as the X server sends it: code, kind, and the indicator state at byte 12.
std::array<unsigned char, 32> XkbEvent(unsigned nCode, unsigned nKind, std::uint32_t nState)
{
    std::array<unsigned char, 32> bytes{};
    bytes[0] = static_cast<unsigned char>(nCode);
    bytes[1] = static_cast<unsigned char>(nKind);
    std::memcpy(bytes.data() + 12, &nState, sizeof nState);
    return bytes;
}

}  // namespace

class TestKeyState : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fixture::SetService(&CServices::lockKeys, {}); }

    void readsTheIndicatorStateOfItsEventOnly_data()
    {
        QTest::addColumn<int>("nCode");
        QTest::addColumn<int>("nKind");
        QTest::addColumn<int>("nEventBase");
        QTest::addColumn<bool>("bState");
        // The keyboard extension's events share one code; the kind tells them apart (4: indicator
        // state, 0: new keyboard, 2: state).
        QTest::newRow("indicator state") << 85 << 4 << 85 << true;
        QTest::newRow("sent by another client") << (85 | 0x80) << 4 << 85 << true;
        QTest::newRow("keyboard state") << 85 << 2 << 85 << false;
        QTest::newRow("new keyboard") << 85 << 0 << 85 << false;
        QTest::newRow("another extension's event") << 86 << 4 << 85 << false;
        QTest::newRow("a core event") << 4 << 4 << 85 << false;
        QTest::newRow("no extension") << 85 << 4 << -1 << false;
    }

    void readsTheIndicatorStateOfItsEventOnly()
    {
        QFETCH(int, nCode);
        QFETCH(int, nKind);
        QFETCH(int, nEventBase);
        QFETCH(bool, bState);
        const auto event = XkbEvent(static_cast<unsigned>(nCode), static_cast<unsigned>(nKind), 0x80000005u);
        const std::optional<std::uint32_t> state = IndicatorStateOfEvent(event.data(), nEventBase);
        QCOMPARE(state.has_value(), bState);
        if (bState)
            QCOMPARE(*state, 0x80000005u);
    }

    // Off X11 nothing reports the lights: they are read once when the watcher is made, and again
    // only when asked; without an answer the state stays unknown.
    void watcherReadsOnceOffX11()
    {
        {
            CLockKeyWatcher unknown;
            QVERIFY(!unknown.IsFollowing());
            QVERIFY(!unknown.State().has_value());
            QVERIFY(!unknown.nativeEventFilter("xcb_generic_event_t", nullptr, nullptr));
        }
        LockKeyState lights{false, true, false};
        int nQueries = 0;
        fixture::SetService(&CServices::lockKeys, [&] {
            ++nQueries;
            return std::optional<LockKeyState>(lights);
        });
        CLockKeyWatcher watcher;
        QCOMPARE(nQueries, 1);
        QCOMPARE(watcher.State(), std::optional<LockKeyState>(lights));
        QSignalSpy changed(&watcher, &CLockKeyWatcher::stateChanged);
        watcher.Refresh();
        QCOMPARE(changed.count(), 0);
        lights.bCaps = true;
        watcher.Refresh();
        QCOMPARE(changed.count(), 1);
        QVERIFY(watcher.State()->bCaps);
    }
};

QTEST_MAIN(TestKeyState)
#include "test_keystate.moc"
