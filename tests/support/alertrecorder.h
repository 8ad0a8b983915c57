#pragma once

// Records the sounds and notifications that go with alarm boxes instead of playing and sending
// them, while it lives.

#include <QList>
#include <QString>

#include "platform/alertsignals.h"
#include "tests/support/testservices.h"

namespace fixture {

struct RecordedNotification {
    QString strSummary;
    QString strBody;
};

class AlertRecorder : public IAlertSignals {
public:
    AlertRecorder() = default;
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
    ScopedService<IAlertSignals*> m_service{&CServices::pAlertSignals, this};
};

}  // namespace fixture
