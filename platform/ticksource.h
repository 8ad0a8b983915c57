#pragma once

#include <cstdint>

#include <QObject>
#include <QTimer>

// Milliseconds from a moment of the wall clock (milliseconds since the epoch) to a little after
// the wall clock's next full second. [kTickLateMs + 1, 1000 + kTickLateMs]
inline constexpr int kTickLateMs = 5;
int MsToNextSecond(std::int64_t nEpochMs);

// The program's one beat: ticked() a few milliseconds after each change of the wall clock's
// second, from one timer aimed anew at the next second at each tick. Whatever shows seconds or
// minutes follows it, so a second shown changes with the wall clock's and nothing else in the
// program wakes up once a second on its own. The timer is armed again before the tick is
// delivered, so a modal box opened by a receiver does not stop the next ticks.
class CTickSource : public QObject {
    Q_OBJECT
public:
    explicit CTickSource(QObject* pParent = nullptr);

    void Start();
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }
    // The single-shot timer behind the ticks, armed for the next second while the source runs.
    const QTimer& Timer() const { return m_timer; }
    // Delivers one tick now (what the timer does; tests call it with their own "now").
    void Tick();

signals:
    void ticked();

private:
    void OnTimeout();
    void Arm();

    QTimer m_timer;
};
