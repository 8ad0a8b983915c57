/*
 * Draws the user's attention to an alarm and returns how it was answered. Window, beep, sound and
 * notification all come before the modal box, because the call to the box returns only once it is
 * answered or closed. Box and notification share one closer, so an answer in either place ends the
 * same wait.
 */
#include "app/alarmalert.h"

#include <cstddef>
#include <memory>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "alarms/alarmplan.h"
#include "alarms/snooze.h"
#include "platform/alertsignals.h"
#include "platform/messagebox.h"
#include "resources/platformtexts.h"
#include "timemodel/localtime.h"

QString AlarmNotificationSummary(const QString& caption, const std::vector<std::string>& events)
{
    QStringList names;
    for (const std::string& strEvent : events) {
        const QString name = QString::fromUtf8(strEvent.data(), static_cast<qsizetype>(strEvent.size()));
        // Events "Dentist", "", "Dentist" and "Call home" leave "Dentist, Call home" after the
        // caption.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names.isEmpty() ? caption : caption + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

AlarmAnswer ShowAlarmBox(QWidget* pMainWindow, const std::string& strText, const std::vector<std::string>& events,
                         int& nSnoozeChoice, CBoxCloser* pCloser, TimeForm form, const AlarmSoundToPlay& sound,
                         const SoundFailure& onFellBack)
{
    const QString caption = QString::fromStdString(AlarmCaption(CLocalTime::Now(), form));
    const QString text = QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size()));
    // Raising a minimized window does not restore it, so it is shown first.
    if (pMainWindow->isMinimized())
        pMainWindow->showNormal();
    pMainWindow->raise();
    pMainWindow->activateWindow();
    // A window manager that refuses to raise it may still mark it as wanting attention.
    QApplication::alert(pMainWindow);
    StandardBeep();
    IAlertSignals& alert = AlertSignals();
    const AlertSender sender = AlarmSender();
    PlayAlarmSound(alert, sender, sound, onFellBack);
    // Answered in the notification as in the box; the box's answer withdraws the notification.
    const std::unique_ptr<CActionNotification> pNotification = alert.NotifyWithActions(
        sender, AlarmNotificationSummary(caption, events), text,
        {{QStringLiteral("snooze"), QStringLiteral("Snooze")}, {QStringLiteral("dismiss"), QStringLiteral("Dismiss")}});
    // Stands in when the caller passes no closer, so that the notification's buttons have a box to
    // end. As the connection's context object, the closer also ends the connection when it is
    // destroyed.
    CBoxCloser ownCloser;
    CBoxCloser* pAnswered = pCloser ? pCloser : &ownCloser;
    QObject::connect(pNotification.get(), &CActionNotification::actionInvoked, pAnswered,
                     [pAnswered](const QString& strKey) {
                         // Any other key leaves the box open.
                         if (strKey == QLatin1String("snooze"))
                             pAnswered->Close(MsgResult::Snooze);
                         else if (strKey == QLatin1String("dismiss"))
                             pAnswered->Close(MsgResult::Ok);
                     });
    SnoozeChoice choice;
    for (const int nMinutes : kSnoozeMinutes)
        choice.lengths << QStringLiteral("%1 minutes").arg(nMinutes);
    // Index 2 preselects 15 minutes; -1 or 7 is out of range and falls back to the first length, 5
    // minutes.
    choice.nChosen =
        nSnoozeChoice >= 0 && static_cast<std::size_t>(nSnoozeChoice) < kSnoozeMinutes.size() ? nSnoozeChoice : 0;
    const MsgResult answer = ShowSnoozeBox(pMainWindow, text, caption, MsgIcon::Warning, choice, pAnswered);
    // Checked again after the box, as the value is about to index kSnoozeMinutes.
    if (choice.nChosen < 0 || static_cast<std::size_t>(choice.nChosen) >= kSnoozeMinutes.size())
        choice.nChosen = 0;
    // Handed back before the answer is looked at, so a length picked in the list is kept even when
    // the alarm is then dismissed.
    nSnoozeChoice = choice.nChosen;
    if (answer != MsgResult::Snooze)
        return {};
    return AlarmAnswer{true, kSnoozeMinutes[static_cast<std::size_t>(choice.nChosen)]};
}
