#pragma once

#include <string>

class CBoxCloser;
class QWidget;

// How the user answered an alarm box.
struct AlarmAnswer {
    bool bSnooze = false;
    int nMinutes = 0;  // bSnooze: the length chosen
};

// Shows an alarm's text as the user answers it: the main window comes to the front, the beep,
// the desktop's alarm sound and a notification (summary the caption, body the text) go out, and
// the modal box owned by the main window, its caption the time of showing, waits for OK or
// "Snooze". nSnoozeChoice: the index into kSnoozeMinutes the "Snooze for" list starts at, left at
// the one chosen. An answer given to closer while the box is open (from the notification) ends it.
AlarmAnswer ShowAlarmBox(QWidget* pMainWindow, const std::string& strText, int& nSnoozeChoice,
                         CBoxCloser* pCloser = nullptr);
