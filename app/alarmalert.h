#pragma once

#include <string>

#include "timemodel/timeform.h"

class QWidget;

// Shows an alarm's text as the user answers it: the main window comes to the front, the beep,
// the desktop's alarm sound and a notification (summary the caption, body the text) go out, and
// the modal box owned by the main window, its caption the time of showing in that form, waits for OK.
void ShowAlarmBox(QWidget* pMainWindow, const std::string& strText, TimeForm form = TimeForm::TwelveHour);
