#include "app/alarmalert.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include "alarms/alarmplan.h"
#include "platform/alertsignals.h"
#include "platform/messagebox.h"
#include "resources/platformtexts.h"
#include "timemodel/localtime.h"

void ShowAlarmBox(QWidget* pMainWindow, const std::string& strText, TimeForm form)
{
    const QString caption = QString::fromStdString(AlarmCaption(CLocalTime::Now(), form));
    const QString text = QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size()));
    if (pMainWindow->isMinimized())
        pMainWindow->showNormal();
    pMainWindow->raise();
    pMainWindow->activateWindow();
    // A window manager that refuses to raise it may still mark it as wanting attention.
    QApplication::alert(pMainWindow);
    StandardBeep();
    IAlertSignals& alert = AlertSignals();
    const AlertSender sender = AlarmSender();
    alert.PlayEventSound(sender, kAlarmSoundEvent);
    alert.Notify(sender, caption, text);
    ShowMessageBox(pMainWindow, text, caption, MsgIcon::Warning);
}
