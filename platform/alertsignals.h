#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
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

// An action offered in a notification: the key it answers with and its label.
struct NotificationAction {
    QString strKey;
    QString strLabel;
};

// A notification sent with actions: says which one the user chose, and is withdrawn from the
// desktop when it ends.
class CActionNotification : public QObject {
    Q_OBJECT
public:
    CActionNotification() = default;

signals:
    void actionInvoked(const QString& strKey);
};

// Told, once and on the user-interface thread, why a sound could not be played.
using SoundFailure = std::function<void(const QString& strReason)>;

class IAlertSignals {
public:
    virtual ~IAlertSignals() = default;
    // Plays the sound theme's event of that id. onFailed, when given, hears of a sound the theme
    // lacks or the sound server refuses; without a sound device there is silence and no failure.
    virtual void PlayEventSound(const AlertSender& sender, const QString& strEventId, const SoundFailure& onFailed) = 0;
    // Plays the sound file, as PlayEventSound does the theme's event; a file that is missing,
    // unreadable or no sound is a failure even without a sound device.
    virtual void PlaySoundFile(const AlertSender& sender, const QString& strPath, const SoundFailure& onFailed) = 0;
    // A notification of critical urgency with the program's name and icon; the body is plain
    // text, never read as markup.
    virtual void Notify(const AlertSender& sender, const QString& strSummary, const QString& strBody) = 0;
    // As Notify, offering the actions where the server supports them. Without that support (and
    // by default) a plain notification that no one withdraws.
    virtual std::unique_ptr<CActionNotification> NotifyWithActions(const AlertSender& sender, const QString& strSummary,
                                                                   const QString& strBody,
                                                                   const QList<NotificationAction>& actions)
    {
        (void)actions;
        Notify(sender, strSummary, strBody);
        return std::make_unique<CActionNotification>();
    }
};

inline const QString kAlarmSoundEvent = QStringLiteral("alarm-clock-elapsed");

// An alarm's sound: the theme's event strEventId, or the file strFile when it is not empty. One
// that can't be played gives way to kAlarmSoundEvent, and onFellBack hears why (once, on the
// user-interface thread); the default itself falls back to nothing.
struct AlarmSoundToPlay {
    QString strEventId = kAlarmSoundEvent;
    QString strFile;
};
void PlayAlarmSound(IAlertSignals& alert, const AlertSender& sender, const AlarmSoundToPlay& sound,
                    const SoundFailure& onFellBack);

// The signals in use: the desktop's (libcanberra and org.freedesktop.Notifications on the
// session bus), or those the services (platform/services.h) name.
IAlertSignals& AlertSignals();
