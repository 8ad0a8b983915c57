#pragma once

#include <string>
#include <vector>

#include "platform/alertsignals.h"
#include "timemodel/timeform.h"

class CBoxCloser;
class QString;
class QWidget;

// How the user answered an alarm box.
struct AlarmAnswer {
    bool bSnooze = false;
    int nMinutes = 0;  // bSnooze: the length chosen
};

// Shows an alarm's text as the user answers it: the main window comes to the front, the beep,
// the desktop's alarm sound and a notification (summary the caption, then the names of the events
// whose messages the text holds, each once; body the text) go out, and
// the modal box owned by the main window, its caption the time of showing in that form, waits for
// OK or "Snooze". nSnoozeChoice: the index into kSnoozeMinutes the "Snooze for" list starts at, left at
// the one chosen. The notification offers "Snooze" and "Dismiss" where the server supports actions:
// an answer there ends the box as the same answer in it would, and the box's answer withdraws the
// notification. closer: another way to end the box while it is open. sound: what plays; one that
// can't be played gives way to the default, and onFellBack hears why (PlayAlarmSound).
AlarmAnswer ShowAlarmBox(QWidget* pMainWindow, const std::string& strText, const std::vector<std::string>& events,
                         int& nSnoozeChoice, CBoxCloser* pCloser = nullptr, TimeForm form = TimeForm::TwelveHour,
                         const AlarmSoundToPlay& sound = {}, const SoundFailure& onFellBack = {});

// "Alarm - 08:00:00 AM: Dentist, Call home": the caption, then the event names (empty ones left
// out, each name once, in order); the caption alone without names.
QString AlarmNotificationSummary(const QString& caption, const std::vector<std::string>& events);
