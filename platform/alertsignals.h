#pragma once

#include <QString>

// What goes with an alarm box besides the beep, so that an alarm is heard where the bell is muted
// and seen on another workspace or behind a minimised window: the desktop sound theme's alarm
// sound and a desktop notification. Neither waits for anything nor reports a failure: without a
// sound device there is silence, without a notification service no notification.

// Who sends the signals, in the caller's words: the program's name, and what the sound server
// calls the sound.
struct AlertSender {
    QString strAppName;
    QString strSoundName;
};

class IAlertSignals {
public:
    virtual ~IAlertSignals() = default;
    // Plays the sound theme's event of that id.
    virtual void PlayEventSound(const AlertSender& sender, const QString& strEventId) = 0;
    // A notification of critical urgency with the program's name and icon; the body is plain
    // text, never read as markup.
    virtual void Notify(const AlertSender& sender, const QString& strSummary, const QString& strBody) = 0;
};

inline const QString kAlarmSoundEvent = QStringLiteral("alarm-clock-elapsed");

// The signals in use: the desktop's (libcanberra and org.freedesktop.Notifications on the
// session bus), or those the services (platform/services.h) name.
IAlertSignals& AlertSignals();
