#include "platform/ticksource.h"

#include <algorithm>
#include <chrono>

namespace {

std::int64_t EpochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b)
{
    return ((a % b) + b) % b;
}

}  // namespace

int MsToNextSecond(std::int64_t nEpochMs)
{
    return static_cast<int>(1000 - FloorMod(nEpochMs, 1000)) + kTickLateMs;
}

std::int64_t MsToSecondAhead(std::int64_t nEpochMs, std::int64_t nSeconds)
{
    return MsToNextSecond(nEpochMs) + (std::max<std::int64_t>(nSeconds, 1) - 1) * 1000;
}

int SecondsToNextMinute(std::int64_t nEpochMs)
{
    return static_cast<int>(60 - FloorMod(nEpochMs, 60'000) / 1000);
}

CTickSource::CTickSource(QObject* pParent) : QObject(pParent)
{
    m_timer.setSingleShot(true);
    // Aimed at the wall clock's second: a coarse timer could fire before it.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CTickSource::OnTimeout);
}

void CTickSource::Start()
{
    m_bAsleep = false;
    Arm();
}

void CTickSource::Stop()
{
    m_bAsleep = false;
    m_timer.stop();
}

void CTickSource::Sleep(std::int64_t nSeconds)
{
    m_bAsleep = true;
    m_timer.start(static_cast<int>(MsToSecondAhead(EpochMs(), std::clamp<std::int64_t>(nSeconds, 1, 60))));
}

void CTickSource::Arm()
{
    m_timer.start(MsToNextSecond(EpochMs()));
}

void CTickSource::OnTimeout()
{
    // The timer counts only the time the computer is awake: after a suspend it comes late, by
    // at most the minute it was aimed at.
    if (m_bAsleep)
        Sleep(SecondsToNextMinute(EpochMs()));
    else
        Arm();
    Fire();
}

void CTickSource::Fire()
{
    if (m_bAsleep)
        emit wokeUp();
    else
        Tick();
}

void CTickSource::Tick()
{
    emit ticked();
}
