#include "platform/ticksource.h"

#include <chrono>

int MsToNextSecond(std::int64_t nEpochMs)
{
    const std::int64_t nIntoSecond = ((nEpochMs % 1000) + 1000) % 1000;
    return static_cast<int>(1000 - nIntoSecond) + kTickLateMs;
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
    Arm();
}

void CTickSource::Stop()
{
    m_timer.stop();
}

void CTickSource::Arm()
{
    using namespace std::chrono;
    const auto nNow = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    m_timer.start(MsToNextSecond(nNow));
}

void CTickSource::OnTimeout()
{
    Arm();
    Tick();
}

void CTickSource::Tick()
{
    emit ticked();
}
