// The desktop notification of an alarm against a real D-Bus session bus: a private dbus-daemon
// started by the test, with a small notification server registered on it by the test.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/alertsignals.h"
#include "resources/platformtexts.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

struct NotifyCall {
    QString strApp;
    QString strSummary;
    QString strBody;
    QVariantMap hints;
    int nTimeout = 0;
};

}  // namespace

// The server side of org.freedesktop.Notifications, as far as the program uses it.
class CTestNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList m_capabilities;
    QList<NotifyCall> m_calls;
    QList<QStringList> m_actions;  // of each call
    QList<uint> m_closed;

public slots:
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString& strApp, uint /*replacesId*/, const QString& /*icon*/, const QString& strSummary,
                const QString& strBody, const QStringList& actions, const QVariantMap& hints, int nTimeout)
    {
        m_calls.push_back({strApp, strSummary, strBody, hints, nTimeout});
        m_actions.push_back(actions);
        return static_cast<uint>(m_calls.size());
    }
    void CloseNotification(uint nId) { m_closed.push_back(nId); }
};

class TestAlertSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void notificationOnTheSessionBus_data();
    void notificationOnTheSessionBus();
    void noNotificationServiceIsNoError();
    void actionsWhereTheServerOffersThem_data();
    void actionsWhereTheServerOffersThem();
    void soundWithoutASoundDeviceIsSilent();
    void aSoundFileThatCantBeReadIsToldOnce_data();
    void aSoundFileThatCantBeReadIsToldOnce();

private:
    bool RegisterServer(CTestNotificationServer& server);
    void UnregisterServer();

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_strAddress;
    QString m_strSkip;
};

void TestAlertSignals::initTestCase()
{
    QApplication::setWindowIcon(QIcon(QPixmap(32, 32)));
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_strSkip = QStringLiteral("dbus-daemon is not installed (Debian package dbus-daemon): the "
                                   "notification's D-Bus call is not checked against a real bus");
        return;
    }
    QVERIFY(m_dir.isValid());
    const QString config = m_dir.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();
    m_daemon.start(
        daemon,
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY2(m_daemon.waitForStarted(10000), qPrintable(m_daemon.errorString()));
    while (!m_daemon.canReadLine())
        QVERIFY2(m_daemon.waitForReadyRead(10000), "dbus-daemon printed no address");
    m_strAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_strAddress.isEmpty());
    // The program's notifications go to the session bus: this one, from its first use on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_strAddress.toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestAlertSignals::cleanupTestCase()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

bool TestAlertSignals::RegisterServer(CTestNotificationServer& server)
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_strAddress, QStringLiteral("server"));
    return bus.isConnected() && bus.registerObject(kPath, &server, QDBusConnection::ExportAllSlots) &&
        bus.registerService(kService);
}

void TestAlertSignals::UnregisterServer()
{
    QDBusConnection bus(QStringLiteral("server"));
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
}

void TestAlertSignals::notificationOnTheSessionBus_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    const QString text = QStringLiteral("Call <b>Tokyo</b> & Lima\n\nTea");
    QTest::newRow("server reads markup: escaped")
        << QStringList{"body", "body-markup"} << QStringLiteral("Call &lt;b&gt;Tokyo&lt;/b&gt; &amp; Lima\n\nTea");
    QTest::newRow("plain-text server: as it is") << QStringList{"body"} << text;
}

void TestAlertSignals::notificationOnTheSessionBus()
{
    if (!m_strSkip.isEmpty())
        QSKIP(qPrintable(m_strSkip));
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    CTestNotificationServer server;
    server.m_capabilities = capabilities;
    QVERIFY(RegisterServer(server));

    AlertSignals().Notify(AlarmSender(), QStringLiteral("Alarm - 10:00:00 AM"),
                          QStringLiteral("Call <b>Tokyo</b> & Lima\n\nTea"));
    QTRY_COMPARE(server.m_calls.size(), 1);
    const NotifyCall& call = server.m_calls[0];
    QCOMPARE(call.strApp, QStringLiteral("Quorvel"));
    QCOMPARE(call.strSummary, QStringLiteral("Alarm - 10:00:00 AM"));
    QCOMPARE(call.strBody, body);
    const QVariant urgency = call.hints.value(QStringLiteral("urgency"));
    QCOMPARE(urgency.metaType(), QMetaType::fromType<uchar>());  // a D-Bus byte
    QCOMPARE(urgency.value<uchar>(), uchar(2));                  // critical
    // The program's icon travels as pixels: (width, height, row stride, alpha, bits, channels, data).
    const QVariant picture = call.hints.value(QStringLiteral("image-data"));
    QVERIFY(picture.canConvert<QDBusArgument>());
    const QDBusArgument arg = picture.value<QDBusArgument>();
    QCOMPARE(arg.currentSignature(), QStringLiteral("(iiibiiay)"));
    int nWidth = 0, nHeight = 0, nStride = 0, nBits = 0, nChannels = 0;
    bool bAlpha = false;
    QByteArray data;
    arg.beginStructure();
    arg >> nWidth >> nHeight >> nStride >> bAlpha >> nBits >> nChannels >> data;
    arg.endStructure();
    QVERIFY(nWidth >= 32 && nHeight >= 32);
    QCOMPARE(nChannels, 4);
    QCOMPARE(data.size(), qsizetype(nStride) * nHeight);
    UnregisterServer();
}

void TestAlertSignals::actionsWhereTheServerOffersThem_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("server with actions") << QStringList{"body", "actions"}
                                         << QStringList{"snooze", "Snooze", "dismiss", "Dismiss"};
    QTest::newRow("server without actions") << QStringList{"body"} << QStringList{};
}

// The actions go to a server that offers them; the server's answer for this notification is told,
// one for another notification is not, and the notification is withdrawn when it ends.
void TestAlertSignals::actionsWhereTheServerOffersThem()
{
    if (!m_strSkip.isEmpty())
        QSKIP(qPrintable(m_strSkip));
    QFETCH(QStringList, capabilities);
    QFETCH(QStringList, actions);
    CTestNotificationServer server;
    server.m_capabilities = capabilities;
    QVERIFY(RegisterServer(server));
    auto pNotification = AlertSignals().NotifyWithActions(
        AlarmSender(), QStringLiteral("Alarm - 10:00:00 AM"), QStringLiteral("Tea"),
        {{QStringLiteral("snooze"), QStringLiteral("Snooze")}, {QStringLiteral("dismiss"), QStringLiteral("Dismiss")}});
    QStringList invoked;
    connect(pNotification.get(), &CActionNotification::actionInvoked, this,
            [&invoked](const QString& strKey) { invoked << strKey; });
    QTRY_COMPARE(server.m_calls.size(), 1);
    QCOMPARE(server.m_actions[0], actions);
    QCOMPARE(server.m_calls[0].strBody, QStringLiteral("Tea"));

    auto invoke = [](uint nId, const QString& strKey) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        signal << nId << strKey;
        QVERIFY(QDBusConnection(QStringLiteral("server")).send(signal));
    };
    // The program learns the id from the reply to Notify, which may still be on its way.
    QTRY_VERIFY((invoke(1, QStringLiteral("snooze")), !invoked.isEmpty()));
    invoked.clear();
    invoke(7, QStringLiteral("dismiss"));
    invoke(1, QStringLiteral("dismiss"));
    QTRY_VERIFY(invoked.contains(QStringLiteral("dismiss")));
    QVERIFY(invoked.endsWith(QStringLiteral("dismiss")));
    QCOMPARE(invoked.count(QStringLiteral("dismiss")), 1);
    pNotification.reset();
    QTRY_COMPARE(server.m_closed, QList<uint>{1});
    UnregisterServer();
}

void TestAlertSignals::noNotificationServiceIsNoError()
{
    if (!m_strSkip.isEmpty())
        QSKIP(qPrintable(m_strSkip));
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    // Returns at once; the bus answers later that nobody serves the name, and that is dropped.
    AlertSignals().Notify(AlarmSender(), QStringLiteral("Alarm - 10:00:00 AM"), QStringLiteral("lost"));
    // A call that waits, on the same connection: once it is answered, the bus has turned the
    // question above away too.
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
    // A server that comes later sees only what is sent after it came.
    CTestNotificationServer server;
    server.m_capabilities = QStringList{"body"};
    QVERIFY(RegisterServer(server));
    AlertSignals().Notify(AlarmSender(), QStringLiteral("Alarm - 10:01:00 AM"), QStringLiteral("seen"));
    QTRY_COMPARE(server.m_calls.size(), 1);
    QCOMPARE(server.m_calls[0].strBody, QStringLiteral("seen"));
    UnregisterServer();
}

void TestAlertSignals::soundWithoutASoundDeviceIsSilent()
{
    // The sound is played on a thread of its own: the call returns at once, whatever the machine's
    // sound devices, and reports nothing.
    AlertSignals().PlayEventSound(AlarmSender(), kAlarmSoundEvent, {});
    AlertSignals().PlayEventSound(AlarmSender(), kAlarmSoundEvent, {});
}

void TestAlertSignals::aSoundFileThatCantBeReadIsToldOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/quorvel/wake.ogg") << QStringLiteral("it is missing");
    QTest::newRow("a folder") << QDir::tempPath() << QStringLiteral("it can't be read");
}

void TestAlertSignals::aSoundFileThatCantBeReadIsToldOnce()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // Told whether or not a sound device is there, after the call has returned.
    QStringList told;
    AlertSignals().PlaySoundFile(AlarmSender(), path, [&told](const QString& strReason) { told << strReason; });
    QVERIFY(told.isEmpty());
    QTRY_COMPARE(told, QStringList{reason});
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
}

QTEST_MAIN(TestAlertSignals)
#include "test_alertsignals.moc"
