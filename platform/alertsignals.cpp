#include "platform/alertsignals.h"

#include <canberra.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QVariantMap>

#include "platform/messagebox.h"
#include "platform/services.h"

namespace qvnotify {

// The "image-data" hint of a notification: the picture's pixels, (iiibiiay).
struct NotificationImage {
    int nWidth = 0;
    int nHeight = 0;
    int nRowStride = 0;
    bool bHasAlpha = true;
    int nBitsPerSample = 8;
    int nChannels = 4;
    QByteArray data;
};

QDBusArgument& operator<<(QDBusArgument& arg, const NotificationImage& image)
{
    arg.beginStructure();
    arg << image.nWidth << image.nHeight << image.nRowStride << image.bHasAlpha << image.nBitsPerSample
        << image.nChannels << image.data;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, NotificationImage& image)
{
    arg.beginStructure();
    arg >> image.nWidth >> image.nHeight >> image.nRowStride >> image.bHasAlpha >> image.nBitsPerSample >>
        image.nChannels >> image.data;
    arg.endStructure();
    return arg;
}

}  // namespace qvnotify

Q_DECLARE_METATYPE(qvnotify::NotificationImage)

namespace {

using qvnotify::NotificationImage;

const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr unsigned char kUrgencyCritical = 2;
constexpr int kIconSize = 64;

QVariantMap NotificationHints()
{
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    const QImage picture =
        QGuiApplication::windowIcon().pixmap(kIconSize, kIconSize).toImage().convertToFormat(QImage::Format_RGBA8888);
    if (!picture.isNull()) {
        NotificationImage image;
        image.nWidth = picture.width();
        image.nHeight = picture.height();
        image.nRowStride = static_cast<int>(picture.bytesPerLine());
        image.data = QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                                static_cast<qsizetype>(picture.sizeInBytes()));
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(image));
    }
    return hints;
}

// What a notification with actions needs after it was sent: its id, once the server answered,
// and whether it was withdrawn meanwhile.
struct SentNotification {
    uint nId = 0;
    bool bWithdrawn = false;
};

void CloseNotification(const QDBusConnection& bus, uint nId)
{
    QDBusMessage close = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService,
                                                        QStringLiteral("CloseNotification"));
    close << nId;
    bus.send(close);
}

// Asks the server's capabilities first: a server that reads markup in the body gets it escaped,
// one that does not gets the text as it is; actions go only to a server that offers them. Nothing
// waits for a reply, and a bus without a notification service simply answers with an error that is
// dropped. sent, when given, learns the notification's id (a notification withdrawn before the
// server answered is closed then).
void SendNotification(const QDBusConnection& bus, const QString& strAppName, const QString& strSummary,
                      const QString& strBody, const QList<NotificationAction>& actions = {},
                      const std::shared_ptr<SentNotification>& sent = {})
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || !bus.isConnected())
        return;
    static const bool bRegistered = [] {
        qDBusRegisterMetaType<NotificationImage>();
        return true;
    }();
    (void)bRegistered;

    const QDBusMessage capabilities =
        QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("GetCapabilities"));
    auto* pWatcher = new QDBusPendingCallWatcher(bus.asyncCall(capabilities), pApp);
    QObject::connect(pWatcher, &QDBusPendingCallWatcher::finished, pApp,
                     [bus, strAppName, strSummary, strBody, actions, sent, pApp](QDBusPendingCallWatcher* pCall) {
                         pCall->deleteLater();
                         const QDBusPendingReply<QStringList> reply = *pCall;
                         if (reply.isError() || (sent && sent->bWithdrawn))
                             return;
                         const bool bMarkup = reply.value().contains(QStringLiteral("body-markup"));
                         QStringList actionList;
                         if (reply.value().contains(QStringLiteral("actions")))
                             for (const NotificationAction& action : actions)
                                 actionList << action.strKey << action.strLabel;
                         QDBusMessage notify = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath,
                                                                              kNotifyService, QStringLiteral("Notify"));
                         notify << strAppName << 0U << QString() << strSummary
                                << (bMarkup ? strBody.toHtmlEscaped() : strBody) << actionList << NotificationHints()
                                << -1;
                         if (!sent) {
                             bus.send(notify);
                             return;
                         }
                         auto* pNotified = new QDBusPendingCallWatcher(bus.asyncCall(notify), pApp);
                         QObject::connect(pNotified, &QDBusPendingCallWatcher::finished, pApp,
                                          [bus, sent](QDBusPendingCallWatcher* pSent) {
                                              pSent->deleteLater();
                                              const QDBusPendingReply<uint> id = *pSent;
                                              if (id.isError())
                                                  return;
                                              sent->nId = id.value();
                                              if (sent->bWithdrawn)
                                                  CloseNotification(bus, sent->nId);
                                          });
                     });
}

// A notification with actions on the bus: the server's ActionInvoked signal for its id is told
// on; when it ends, it is closed.
class CBusNotification : public CActionNotification {
    Q_OBJECT
public:
    CBusNotification(const QDBusConnection& bus, const AlertSender& sender, const QString& strSummary,
                     const QString& strBody, const QList<NotificationAction>& actions)
        : m_bus(bus), m_sent(std::make_shared<SentNotification>())
    {
        m_bus.connect(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("ActionInvoked"), this,
                      SLOT(OnActionInvoked(uint, QString)));
        SendNotification(m_bus, sender.strAppName, strSummary, strBody, actions, m_sent);
    }
    ~CBusNotification() override
    {
        m_sent->bWithdrawn = true;
        if (m_sent->nId != 0)
            CloseNotification(m_bus, m_sent->nId);
    }
    CBusNotification(const CBusNotification&) = delete;
    CBusNotification& operator=(const CBusNotification&) = delete;

private slots:
    void OnActionInvoked(uint nId, const QString& strKey)
    {
        if (nId != 0 && nId == m_sent->nId)
            emit actionInvoked(strKey);
    }

private:
    QDBusConnection m_bus;
    std::shared_ptr<SentNotification> m_sent;
};

// Without a sound card and without a sound server, the sound library would only fill the error
// output with the failures of its search for a device.
bool SoundOutputPresent()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() &&
        (QFileInfo::exists(runtime + QStringLiteral("/pulse/native")) ||
         QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"))))
        return true;
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = cards.readAll();
    return !text.trimmed().isEmpty() && !text.contains("no soundcards");
}

// libcanberra may take its time to find a sound server or device: it runs on a thread of its own,
// one context for the whole run.
void PlayThemeSound(const AlertSender& sender, const QString& strEventId)
{
    if (!SoundOutputPresent())
        return;
    std::thread([id = strEventId.toStdString(), app = sender.strAppName.toStdString(),
                 description = sender.strSoundName.toStdString()] {
        static std::mutex mutex;
        const std::lock_guard<std::mutex> lock(mutex);
        static ca_context* pContext = [&app] {
            ca_context* p = nullptr;
            if (ca_context_create(&p) != CA_SUCCESS)
                return static_cast<ca_context*>(nullptr);
            ca_context_change_props(p, CA_PROP_APPLICATION_NAME, app.c_str(), CA_PROP_APPLICATION_ID, "quorvel",
                                    nullptr);
            return p;
        }();
        if (pContext)
            ca_context_play(pContext, 0, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_EVENT_DESCRIPTION, description.c_str(),
                            nullptr);
    }).detach();
}

class CDesktopAlertSignals : public IAlertSignals {
public:
    void PlayEventSound(const AlertSender& sender, const QString& strEventId) override
    {
        PlayThemeSound(sender, strEventId);
    }
    void Notify(const AlertSender& sender, const QString& strSummary, const QString& strBody) override
    {
        SendNotification(QDBusConnection::sessionBus(), sender.strAppName, strSummary, strBody);
    }
    std::unique_ptr<CActionNotification> NotifyWithActions(const AlertSender& sender, const QString& strSummary,
                                                           const QString& strBody,
                                                           const QList<NotificationAction>& actions) override
    {
        return std::make_unique<CBusNotification>(QDBusConnection::sessionBus(), sender, strSummary, strBody, actions);
    }
};

}  // namespace

IAlertSignals& AlertSignals()
{
    static CDesktopAlertSignals desktop;
    IAlertSignals* pSignals = Services().pAlertSignals;
    return pSignals ? *pSignals : desktop;
}

#include "alertsignals.moc"
