#include "app/alarmloop.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "app/alarmalert.h"
#include "app/noticebar.h"
#include "platform/ticksource.h"
#include "resources/messages.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

namespace {

constexpr const char* kAlarmPassNotice = "alarm-pass";

}  // namespace

CAlarmLoop::CAlarmLoop(ClockList& clocks, const WorkFolder& folder, CTickSource& ticks, CNoticeBar& noticeBar,
                       QWidget& boxOwner, QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_folder(folder), m_scheduler(clocks, folder.AlarmFile(), folder.CityFile()),
      m_ticks(ticks), m_noticeBar(noticeBar), m_boxOwner(boxOwner)
{
    connect(&m_ticks, &CTickSource::wokeUp, this, &CAlarmLoop::OnWakeUp);
}

void CAlarmLoop::CheckAlarmEvent(CLocalTime now)
{
    // The planned event: offsets recomputed and the plan pushed far ahead first, so the ticks that
    // arrive while the alarm box is open find nothing due. What came due while a box was open is
    // shown when it closes; then the plan goes on from that moment.
    if (std::optional<std::string> text = m_scheduler.BeginEventIfDue(now)) {
        emit offsetsRecomputed();
        if (!text->empty())
            ShowAlarmBox(&m_boxOwner, *text, m_clocks.Form());
        while ((text = m_scheduler.EndEvent(CLocalTime::Now())))
            ShowAlarmBox(&m_boxOwner, *text, m_clocks.Form());
    }
    ReportAlarmPass();
}

void CAlarmLoop::SetSeen(bool bSeen)
{
    if (!m_ticks.IsActive())
        return;
    if (!bSeen) {
        if (!m_ticks.IsAsleep()) {
            m_timeAsleep = CLocalTime::Now();
            SleepUntilDue();
        }
        return;
    }
    if (!m_ticks.IsAsleep())
        return;
    emit resuming(CLocalTime::Now() != m_timeAsleep);
    m_ticks.Start();
}

void CAlarmLoop::OnWakeUp()
{
    CheckAlarmEvent(CLocalTime::Now());
    // An alarm box may have brought a window into sight, and the beat back.
    if (m_ticks.IsAsleep())
        SleepUntilDue();
}

void CAlarmLoop::SleepUntilDue()
{
    const CLocalTime now = CLocalTime::Now();
    const std::int64_t nToMinute = 60 - now.ToFields().nSecond;
    const std::int64_t nToEvent = m_scheduler.Plan().timeNextEvent - now;
    m_ticks.Sleep(std::max<std::int64_t>(1, std::min(nToMinute, nToEvent)));
}

void CAlarmLoop::ScheduleAlarms()
{
    if (m_scheduler.ScheduleAlarms(CLocalTime::Now()).bOffsetsRecomputed)
        emit offsetsRecomputed();
    ReportAlarmPass();
    if (m_ticks.IsAsleep())
        SleepUntilDue();
}

void CAlarmLoop::ReportAlarmPass()
{
    // A missing alarms.dat only means that no alarm was saved yet.
    const AlarmPassReport& pass = m_scheduler.LastPass();
    QString strText;
    // Read in part, the alarms before the failed read were planned.
    const bool bReadInPart = pass.bAlarmFileOpened && !pass.alarmFile.Ok();
    if (bReadInPart || (!pass.alarmFile.Ok() && pass.alarmFile.ErrorNumber() != ENOENT))
        strText = QString::fromUtf8(bReadInPart ? kAlarmFileReadInPart : kAlarmFileUnreadable)
                      .arg(QString::fromStdString(m_folder.Shown(pass.alarmFile.File())),
                           QString::fromStdString(pass.alarmFile.Reason()));
    else if (!pass.cityFile.Ok())
        strText = QString::fromUtf8(kAlarmCitiesUnreadable)
                      .arg(QString::fromStdString(m_folder.Shown(pass.cityFile.File())),
                           QString::fromStdString(pass.cityFile.Reason()));
    // The same failure is never set again, so a notice the user closed stays closed.
    if (strText == m_strAlarmPassFailure)
        return;
    m_strAlarmPassFailure = strText;
    if (strText.isEmpty())
        m_noticeBar.RemoveNotice(QString::fromLatin1(kAlarmPassNotice));
    else
        m_noticeBar.SetNotice(QString::fromLatin1(kAlarmPassNotice), strText, QString(), {});
}
