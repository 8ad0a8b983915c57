#pragma once

#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "alarms/alarmplan.h"
#include "timemodel/localtime.h"

class CNoticeBar;
class CTickSource;
class ClockList;
class QWidget;
class SettingsStore;
struct AlarmAnswer;
struct Snooze;

// The alarm loop of the main window: plans the next alarm event, shows the alarm boxes when the
// beat reaches it, keeps a failed planning pass on the notice bar, and aims the beat while it
// sleeps (nothing of the program can be seen) at the planned event or the next full minute,
// whichever is sooner. The owner feeds it the beat's ticks and the changes of sight; the beat's
// wake-ups it takes itself. A box answered with "Snooze" puts its alarms off: the snoozes are kept
// in the settings (so they outlive the run) and go off in a box of their own when due.
class WorkFolder;

class CAlarmLoop : public QObject {
    Q_OBJECT
public:
    // boxOwner is the main window: the boxes are its own and bring it to the front. The loop
    // reads the alarms and cities of folder, and keeps the pending snoozes in settings; both must
    // outlive it.
    CAlarmLoop(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, CTickSource& ticks,
               CNoticeBar& noticeBar, QWidget& boxOwner, QObject* pParent = nullptr);

    // A planning pass (at start-up, after each event, after the Alarms dialog).
    void ScheduleAlarms();
    // A tick of the beat at now: the planned event, when now has reached it.
    void CheckAlarmEvent(CLocalTime now);
    // Nothing of the program can be seen (the beat sleeps), or it can again: resuming() is
    // emitted before the beat ticks again. Before the beat's first start the beat stays as it is.
    void SetSeen(bool bSeen);

    const AlarmScheduler& Scheduler() const { return m_scheduler; }

signals:
    // A planning pass recomputed the clock offsets (at start-up, after the Alarms dialog and at
    // every planned event, so at least every full and half hour). The clock list has told the
    // windows of any offset that moved.
    void offsetsRecomputed();
    // The beat is about to tick again after a sleep, before the window that came into sight is
    // painted; bTimeMoved when the wall clock's second has changed since the beat fell asleep.
    void resuming(bool bTimeMoved);

private:
    // A wake-up of the sleeping beat: the alarm check, then the next wake-up.
    void OnWakeUp();
    void SleepUntilDue();
    // A failure of the latest pass on the notice bar, once: shown again only after a pass that
    // went well.
    void ReportAlarmPass();
    // Shows a box; a snooze answer puts off its alarms. Not the scheduler's own list: it changes
    // when a tick inside the box's modal loop plans again.
    void ShowAndAnswer(const std::string& strText, const std::vector<AlarmRef>& shown);
    // The snoozes due at now, in boxes of their own, until none is due.
    void RingSnoozes(CLocalTime now);
    // The pending snoozes on the computer's clock, and back into the settings.
    std::vector<Snooze> PendingSnoozes() const;
    void KeepSnoozes(const std::vector<Snooze>& snoozes);
    // An alarm's own sound gave way to the default: told on the notice bar once per sound a run.
    void TellSoundFellBack(const std::string& strSound, const QString& strReason);

    const ClockList& m_clocks;   // its time form writes the alarm box's caption
    const WorkFolder& m_folder;  // the files it reads, named in its notices
    SettingsStore& m_settings;
    AlarmScheduler m_scheduler;
    CTickSource& m_ticks;
    CNoticeBar& m_noticeBar;
    QWidget& m_boxOwner;
    QString m_strAlarmPassFailure;  // the failure on the notice bar, empty when the last pass went well
    CLocalTime m_timeAsleep;        // when the beat last went to sleep
    int m_nSnoozeChoice =
        0;  // the "Snooze for" length last chosen (kept in the settings), an index into kSnoozeMinutes
    bool m_bBoxOpen = false;             // a box of the loop waits for its answer
    std::set<std::string> m_toldSounds;  // the sounds whose failure this run has told
};
