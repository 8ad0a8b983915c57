#pragma once

#include <cstdint>

#include <QObject>
#include <QTimer>

// Milliseconds from a moment of the wall clock (milliseconds since the epoch) to a little after
// the wall clock's next full second. [kTickLateMs + 1, 1000 + kTickLateMs]
inline constexpr int kTickLateMs = 5;
int MsToNextSecond(std::int64_t nEpochMs);
// Milliseconds from that moment to a little after the wall clock's second that lies nSeconds
// (at least 1) past the current one.
std::int64_t MsToSecondAhead(std::int64_t nEpochMs, std::int64_t nSeconds);
// The seconds from that moment's second to the next full minute of the wall clock. [1, 60]
int SecondsToNextMinute(std::int64_t nEpochMs);

// The program's one beat: ticked() a few milliseconds after each change of the wall clock's
// second, from one timer aimed anew at the next second at each tick. Whatever shows seconds or
// minutes follows it, so a second shown changes with the wall clock's and nothing else in the
// program wakes up once a second on its own. The timer is armed again before the tick is
// delivered, so a modal box opened by a receiver does not stop the next ticks.
//
// While nothing of the program can be seen the beat sleeps: the same timer is aimed only at the
// second its owner names, and delivers wokeUp() there instead of a tick. It is armed for the next
// full minute before wokeUp() is delivered, so a sleeping source always wakes again within a
// minute (and a changed wall clock is noticed then) whatever the receiver does.
class CTickSource : public QObject {
    Q_OBJECT
public:
    explicit CTickSource(QObject* pParent = nullptr);

    // The beat, from the next second on (also after a sleep).
    void Start();
    // Neither beat nor wake-ups.
    void Stop();
    // The beat stops; one wake-up a little after the wall clock's second nSeconds past the
    // current one. [1, 60]
    void Sleep(std::int64_t nSeconds);
    bool IsActive() const { return m_timer.isActive(); }
    bool IsAsleep() const { return m_bAsleep; }
    // The single-shot timer behind the ticks, armed for the next second while the source runs.
    const QTimer& Timer() const { return m_timer; }
    // Delivers one tick now (what the timer does; tests call it with their own "now").
    void Tick();
    // Delivers what the timer would deliver now: a tick, or a wake-up while asleep.
    void Fire();

signals:
    void ticked();
    void wokeUp();

private:
    void OnTimeout();
    void Arm();

    QTimer m_timer;
    bool m_bAsleep = false;
};
