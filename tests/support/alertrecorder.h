#pragma once

// Records the sounds and notifications that go with alarm boxes instead of playing and sending
// them, while it lives.

#include <QList>
#include <QString>

#include "platform/alertsignals.h"

namespace fixture {

struct RecordedNotification {
    QString strSummary;
    QString strBody;
};

class AlertRecorder : public IAlertSignals {
public:
    AlertRecorder() { SetAlertSignals(this); }
    ~AlertRecorder() override { SetAlertSignals(nullptr); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    void PlayEventSound(const AlertSender& /*sender*/, const QString& strEventId) override { m_sounds << strEventId; }
    void Notify(const AlertSender& /*sender*/, const QString& strSummary, const QString& strBody) override
    {
        m_notifications.push_back({strSummary, strBody});
    }

    const QStringList& Sounds() const { return m_sounds; }
    const QList<RecordedNotification>& Notifications() const { return m_notifications; }

private:
    QStringList m_sounds;
    QList<RecordedNotification> m_notifications;
};

}  // namespace fixture
