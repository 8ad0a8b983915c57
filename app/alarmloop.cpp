#include "app/alarmloop.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>

#include "alarmdialogs/alarmsdlg.h"
#include "alarms/alarmsound.h"
#include "alarms/snooze.h"
#include "app/alarmalert.h"
#include "app/clocknotices.h"
#include "app/noticebar.h"
#include "platform/ticksource.h"
#include "resources/messages.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

namespace {

constexpr const char* kAlarmPassNotice = "alarm-pass";
constexpr const char* kSoundNoticePrefix = "alarm-sound:";

}  // namespace

CAlarmLoop::CAlarmLoop(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, CTickSource& ticks,
                       CNoticeBar& noticeBar, QWidget& boxOwner, QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_folder(folder), m_settings(settings),
      m_scheduler(clocks, folder.AlarmFile(), folder.CityFile()), m_ticks(ticks), m_noticeBar(noticeBar),
      m_boxOwner(boxOwner)
{
    connect(&m_ticks, &CTickSource::wokeUp, this, &CAlarmLoop::OnWakeUp);
    if (const std::optional<int> nMinutes = m_settings.SnoozeMinutes())
        if (const std::optional<std::size_t> nChoice = SnoozeChoiceOf(*nMinutes))
            m_nSnoozeChoice = static_cast<int>(*nChoice);
}

void CAlarmLoop::CheckAlarmEvent(CLocalTime now)
{
    // A tick inside a box's modal loop: what comes due meanwhile is shown once it closes (a
    // snoozed alarm's box does not hold the scheduler's event, so its plan is not pushed ahead).
    if (m_bBoxOpen)
        return;
    // The planned event: offsets recomputed and the plan pushed far ahead first, so the ticks that
    // arrive while the alarm box is open find nothing due. What came due while a box was open is
    // shown when it closes; then the plan goes on from that moment.
    if (std::optional<std::string> text = m_scheduler.BeginEventIfDue(now)) {
        emit offsetsRecomputed();
        if (!text->empty())
            ShowAndAnswer(*text, std::vector<AlarmRef>(m_scheduler.EventAlarms()));
        while ((text = m_scheduler.EndEvent(CLocalTime::Now())))
            ShowAndAnswer(*text, std::vector<AlarmRef>(m_scheduler.EventAlarms()));
    }
    RingSnoozes(now);
    ReportAlarmPass();
}

void CAlarmLoop::ShowAndAnswer(const std::string& strText, const std::vector<AlarmRef>& shown)
{
    const bool bWasOpen = m_bBoxOpen;
    m_bBoxOpen = true;
    const int nOffered = m_nSnoozeChoice;
    std::vector<std::string> events;
    events.reserve(shown.size());
    for (const AlarmRef& alarm : shown)
        events.push_back(alarm.strEvent);
    const AlarmSound sound = SoundOfAlarms(m_settings.AlarmSounds(), shown);
    const AlarmAnswer answer =
        ShowAlarmBox(&m_boxOwner, strText, events, m_nSnoozeChoice, nullptr, m_clocks.Form(), SoundToPlay(sound),
                     [pLoop = QPointer<CAlarmLoop>(this), strSound = sound.strName](const QString& strReason) {
                         if (pLoop)
                             pLoop->TellSoundFellBack(strSound, strReason);
                     });
    m_bBoxOpen = bWasOpen;
    if (m_nSnoozeChoice != nOffered)
        m_settings.SetSnoozeMinutes(kSnoozeMinutes[static_cast<std::size_t>(m_nSnoozeChoice)]);
    if (!answer.bSnooze)
        return;
    std::vector<Snooze> snoozes = PendingSnoozes();
    for (Snooze& snooze : SnoozeAlarms(shown, CLocalTime::Now(), answer.nMinutes))
        snoozes.push_back(std::move(snooze));
    KeepSnoozes(snoozes);
}

void CAlarmLoop::RingSnoozes(CLocalTime now)
{
    while (!m_settings.Snoozes().empty()) {
        const SnoozeSplit split = SplitDueSnoozes(PendingSnoozes(), now);
        if (split.due.empty())
            return;
        KeepSnoozes(split.pending);
        std::vector<AlarmRef> alarms;
        for (const Snooze& snooze : split.due)
            alarms.push_back(snooze.alarm);
        ShowAndAnswer(SnoozedAlarmsText(m_folder.AlarmFile(), split.due), alarms);
        now = CLocalTime::Now();
    }
}

std::vector<Snooze> CAlarmLoop::PendingSnoozes() const
{
    // The settings keep Universal Time.
    const std::int64_t nEast = CClockNotices::CurrentComputerZone().nEastSeconds;
    std::vector<Snooze> snoozes;
    snoozes.reserve(m_settings.Snoozes().size());
    for (const PendingSnooze& pending : m_settings.Snoozes())
        snoozes.push_back(Snooze{AlarmRef{pending.nRecord, pending.strAlarm}, CLocalTime(pending.nDueSeconds + nEast)});
    return snoozes;
}

void CAlarmLoop::KeepSnoozes(const std::vector<Snooze>& snoozes)
{
    const std::int64_t nEast = CClockNotices::CurrentComputerZone().nEastSeconds;
    std::vector<PendingSnooze> pending;
    pending.reserve(snoozes.size());
    for (const Snooze& snooze : snoozes) {
        // The settings keep plain UTF-8 on one line: an older 8-bit name or a control character is
        // made so (the snooze then finds its alarm by its record alone, or shows that name).
        QString name =
            QString::fromUtf8(snooze.alarm.strEvent.data(), static_cast<qsizetype>(snooze.alarm.strEvent.size()));
        for (QChar& c : name)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u' ';
        pending.push_back(PendingSnooze{name.toStdString(), std::max<std::int64_t>(0, snooze.alarm.nIndex),
                                        snooze.timeDue.Seconds() - nEast});
    }
    m_settings.SetSnoozes(std::move(pending));
}

void CAlarmLoop::TellSoundFellBack(const std::string& strSound, const QString& strReason)
{
    if (!m_toldSounds.insert(strSound).second)
        return;
    const QString name = QString::fromStdString(strSound);
    m_noticeBar.SetNotice(QString::fromLatin1(kSoundNoticePrefix) + name,
                          QString::fromUtf8(kAlarmSoundFellBack).arg(name, strReason), QString(), {});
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
    std::int64_t nToEvent = m_scheduler.Plan().timeNextEvent - now;
    if (!m_settings.Snoozes().empty())
        if (const std::optional<CLocalTime> snooze = SoonestSnooze(PendingSnoozes()))
            nToEvent = std::min(nToEvent, *snooze - now);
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
