#pragma once

// Records the sounds and notifications that go with alarm boxes instead of playing and sending
// them, while it lives.

#include <memory>

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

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

    void PlayEventSound(const AlertSender& /*sender*/, const QString& strEventId, const SoundFailure& onFailed) override
    {
        Play(strEventId, onFailed);
    }
    // A file is recorded by its path.
    void PlaySoundFile(const AlertSender& /*sender*/, const QString& strPath, const SoundFailure& onFailed) override
    {
        Play(strPath, onFailed);
    }
    // The theme's event or the file of that name can't be played from now on, for that reason:
    // told after the call returns, as the sound server's answer would be.
    void FailSound(const QString& strName, const QString& strReason) { m_failing.insert(strName, strReason); }
    void Notify(const AlertSender& /*sender*/, const QString& strSummary, const QString& strBody) override
    {
        m_notifications.push_back({strSummary, strBody});
    }
    std::unique_ptr<CActionNotification> NotifyWithActions(const AlertSender& sender, const QString& strSummary,
                                                           const QString& strBody,
                                                           const QList<NotificationAction>& actions) override
    {
        Notify(sender, strSummary, strBody);
        m_actions.clear();
        for (const NotificationAction& action : actions)
            m_actions << action.strKey << action.strLabel;
        auto pNotification = std::make_unique<CActionNotification>();
        m_pOpen = pNotification.get();
        QObject::connect(pNotification.get(), &QObject::destroyed, [this] { m_pOpen = nullptr; });
        return pNotification;
    }
    // The last notification with actions while it lives, for a test to answer in; null after.
    CActionNotification* OpenNotification() const { return m_pOpen; }
    // Its actions, key and label after each other.
    const QStringList& Actions() const { return m_actions; }

    const QStringList& Sounds() const { return m_sounds; }
    const QList<RecordedNotification>& Notifications() const { return m_notifications; }

private:
    void Play(const QString& strName, const SoundFailure& onFailed)
    {
        m_sounds << strName;
        if (const auto it = m_failing.constFind(strName); it != m_failing.cend() && onFailed)
            QMetaObject::invokeMethod(
                &m_context, [onFailed, strReason = *it] { onFailed(strReason); }, Qt::QueuedConnection);
    }

    QObject m_context;  // a failure not yet told is dropped with the recorder
    QHash<QString, QString> m_failing;
    QStringList m_sounds;
    QList<RecordedNotification> m_notifications;
    QStringList m_actions;
    CActionNotification* m_pOpen = nullptr;
    ScopedService<IAlertSignals*> m_service{&CServices::pAlertSignals, this};
};

}  // namespace fixture
