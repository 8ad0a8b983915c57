#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QObject>

// The state of the keyboard's lock keys as the keyboard's indicator lights show it.
struct LockKeyState {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
    bool operator==(const LockKeyState&) const = default;
};

// Read from the X server's keyboard extension; nothing where the platform can't tell (another
// windowing system, or the offscreen platform of the tests).
std::optional<LockKeyState> QueryLockKeyState();

// The state of all indicators that an XkbIndicatorStateNotify event reports, from the event as the
// X server sent it (32 bytes); nothing for any other event. nEventBase: the keyboard extension's
// first event code on the connection.
std::optional<std::uint32_t> IndicatorStateOfEvent(const void* pEvent, int nEventBase);

// Follows the lock-key lights: reads them once when made, then takes the X server's report of
// each change of indicator state, so nothing is asked again while the lights stay as they are.
// Where no reports come (no X server, or one without the keyboard extension) the state is as last
// read, and Refresh() reads it again.
class CLockKeyWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit CLockKeyWatcher(QObject* pParent = nullptr);
    ~CLockKeyWatcher() override;

    const std::optional<LockKeyState>& State() const { return m_state; }
    // Whether the X server reports the changes.
    bool IsFollowing() const { return m_nEventBase >= 0; }
    void Refresh();

    bool nativeEventFilter(const QByteArray& eventType, void* pMessage, qintptr* pResult) override;

signals:
    void stateChanged();

private:
    std::optional<LockKeyState> m_state;
    int m_nEventBase = -1;  // the keyboard extension's first event code on our connection
};
