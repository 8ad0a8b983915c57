#include "platform/alertsignals.h"

#include <canberra.h>
#include <cstdint>
#include <map>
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
    // The defaults describe RGBA8888, the format NotificationHints converts to, so it fills in
    // only the size, the row stride and the pixels. Changing that format means changing these
    // three values too.
    bool bHasAlpha = true;
    int nBitsPerSample = 8;
    int nChannels = 4;
    QByteArray data;
};

// The order of the fields is the wire format: it must stay (iiibiiay), or the server can't read
// the hint.
QDBusArgument& operator<<(QDBusArgument& arg, const NotificationImage& image)
{
    arg.beginStructure();
    arg << image.nWidth << image.nHeight << image.nRowStride << image.bHasAlpha << image.nBitsPerSample
        << image.nChannels << image.data;
    arg.endStructure();
    return arg;
}

// Nothing here reads an image back, but registering the type with QtDBus takes both operators. The
// order mirrors the writing one.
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
// An unsigned char, because QtDBus derives the wire type from the C++ type and the urgency hint
// has to travel as a byte; an int would go out as another type.
constexpr unsigned char kUrgencyCritical = 2;
constexpr int kIconSize = 64;

QVariantMap NotificationHints()
{
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    // The icon may come back in another size than the one asked for, so the dimensions below are
    // read from the picture. Without a window icon the picture is null and only the urgency is
    // sent.
    const QImage picture =
        QGuiApplication::windowIcon().pixmap(kIconSize, kIconSize).toImage().convertToFormat(QImage::Format_RGBA8888);
    if (!picture.isNull()) {
        NotificationImage image;
        image.nWidth = picture.width();
        image.nHeight = picture.height();
        image.nRowStride = static_cast<int>(picture.bytesPerLine());
        // Copies the pixels, since the picture is gone when the function returns. A 64 by 64
        // picture has rows of 256 bytes and takes 16384 bytes.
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
    // The variable can point to a server on another machine, which neither the sockets above nor
    // the local cards would show.
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = cards.readAll();
    // With no card the kernel's list still holds a line saying so, so a file that isn't empty
    // proves nothing by itself.
    return !text.trimmed().isEmpty() && !text.contains("no soundcards");
}

// The user-interface thread hears of a failure, once.
void TellFailure(const SoundFailure& onFailed, const QString& strReason)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!onFailed || !pApp)
        return;
    QMetaObject::invokeMethod(
        pApp, [onFailed, strReason] { onFailed(strReason); }, Qt::QueuedConnection);
}

// The plays still waiting for their end, by id: a failure is told either by ca_context_play_full's
// result or by its finish callback, whichever comes first.
std::mutex g_waitingMutex;
std::map<std::uint32_t, SoundFailure> g_waiting;
std::uint32_t g_nNextPlay = 1;

void OnPlayFinished(ca_context* /*pContext*/, std::uint32_t nId, int nError, void* /*pUserData*/)
{
    SoundFailure onFailed;
    {
        const std::lock_guard<std::mutex> lock(g_waitingMutex);
        const auto it = g_waiting.find(nId);
        if (it == g_waiting.end())
            return;
        onFailed = std::move(it->second);
        g_waiting.erase(it);
    }
    if (nError != CA_SUCCESS && nError != CA_ERROR_CANCELED)
        TellFailure(onFailed, QString::fromUtf8(ca_strerror(nError)));
}

// libcanberra may take its time to find a sound server or device: it runs on a thread of its own,
// one context for the whole run. strFile empty: the theme's event strEventId.
void PlayCanberra(const AlertSender& sender, const QString& strEventId, const QString& strFile,
                  const SoundFailure& onFailed)
{
    if (!SoundOutputPresent())
        return;
    std::thread([id = strEventId.toStdString(), file = QFile::encodeName(strFile).toStdString(),
                 app = sender.strAppName.toStdString(), description = sender.strSoundName.toStdString(), onFailed] {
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
        if (!pContext)
            return;
        ca_proplist* pProps = nullptr;
        if (ca_proplist_create(&pProps) != CA_SUCCESS)
            return;
        if (file.empty()) {
            ca_proplist_sets(pProps, CA_PROP_EVENT_ID, id.c_str());
        } else {
            ca_proplist_sets(pProps, CA_PROP_MEDIA_FILENAME, file.c_str());
            // A file the user may change or replace is read afresh every time.
            ca_proplist_sets(pProps, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
        }
        ca_proplist_sets(pProps, CA_PROP_EVENT_DESCRIPTION, description.c_str());
        std::uint32_t nId = 0;
        {
            const std::lock_guard<std::mutex> waiting(g_waitingMutex);
            nId = g_nNextPlay++;
            g_waiting.emplace(nId, onFailed);
        }
        const int nResult = ca_context_play_full(pContext, nId, pProps, OnPlayFinished, nullptr);
        ca_proplist_destroy(pProps);
        if (nResult != CA_SUCCESS) {
            SoundFailure onFailedNow;
            {
                const std::lock_guard<std::mutex> waiting(g_waitingMutex);
                if (const auto it = g_waiting.find(nId); it != g_waiting.end()) {
                    onFailedNow = std::move(it->second);
                    g_waiting.erase(it);
                }
            }
            TellFailure(onFailedNow, QString::fromUtf8(ca_strerror(nResult)));
        }
    }).detach();
}

class CDesktopAlertSignals : public IAlertSignals {
public:
    void PlayEventSound(const AlertSender& sender, const QString& strEventId, const SoundFailure& onFailed) override
    {
        PlayCanberra(sender, strEventId, QString(), onFailed);
    }
    void PlaySoundFile(const AlertSender& sender, const QString& strPath, const SoundFailure& onFailed) override
    {
        // Said at once, whether or not a sound device is there to find out.
        const QFileInfo info(strPath);
        if (!info.isFile() || !info.isReadable()) {
            TellFailure(onFailed, info.exists() ? QStringLiteral("it can't be read") : QStringLiteral("it is missing"));
            return;
        }
        PlayCanberra(sender, QString(), strPath, onFailed);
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

void PlayAlarmSound(IAlertSignals& alert, const AlertSender& sender, const AlarmSoundToPlay& sound,
                    const SoundFailure& onFellBack)
{
    const bool bDefault = sound.strFile.isEmpty() && sound.strEventId == kAlarmSoundEvent;
    if (bDefault) {
        alert.PlayEventSound(sender, kAlarmSoundEvent, {});
        return;
    }
    // alert outlives the sound: it is the desktop's, or a test's that outlives its use.
    const SoundFailure fallBack = [&alert, sender, onFellBack](const QString& strReason) {
        alert.PlayEventSound(sender, kAlarmSoundEvent, {});
        if (onFellBack)
            onFellBack(strReason);
    };
    if (sound.strFile.isEmpty())
        alert.PlayEventSound(sender, sound.strEventId, fallBack);
    else
        alert.PlaySoundFile(sender, sound.strFile, fallBack);
}

IAlertSignals& AlertSignals()
{
    static CDesktopAlertSignals desktop;
    IAlertSignals* pSignals = Services().pAlertSignals;
    return pSignals ? *pSignals : desktop;
}

#include "alertsignals.moc"
