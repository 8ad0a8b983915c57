// The icon as a panel sees it: a StatusNotifierItem on the session bus, with its menu over
// com.canonical.dbusmenu. Run by test_panelbus.sh on a private bus and an X server of its own; the
// panel's watcher is the test's, in a thread of its own, so Qt's calls to it are answered while
// the program's thread waits.

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMdiArea>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/app.h"
#include "app/mainframe.h"
#include "panel/panelicon.h"
#include "tests/support/appfixture.h"
#include "tests/support/testservices.h"

using namespace appfixture;

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// The smallest StatusNotifierWatcher a panel runs: it takes the items' registrations and says a
// host is there. Its signals are left out: the program listens to none of them.
class CWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
public:
    bool IsHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList Items() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& strService, const QDBusMessage& message)
    {
        // An item may name itself by its object path alone: its bus name is the caller's.
        const QString item = strService.startsWith(u'/') ? message.service() + strService : strService;
        const QMutexLocker lock(&m_mutex);
        m_items << item;
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

// What a desktop's panel and notification server hear from the items: the notices they ask to
// show, and their announcements of a new tooltip (a panel reads the tooltip again on those only).
// Lives in the watcher's thread, on the watcher's connection.
class CDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Heard {
        QStringList notices;  // "summary\nbody"
        int nToolTipNews = 0;
    };
    Heard HeardSoFar() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_heard;
    }
    int Syncs() const { return m_nSyncs; }

    // In the desktop's thread: pings the item at strService and takes in all that it sent before
    // its answer (the bus keeps one connection's messages in order; the ping is answered by the
    // item's bus library without its program's event loop).
    void Sync(const QString& strService)
    {
        QDBusConnection(QStringLiteral("watcher"))
            .call(QDBusMessage::createMethodCall(strService, QStringLiteral("/"),
                                                 QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        QCoreApplication::sendPostedEvents();
        ++m_nSyncs;
    }

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& strSummary, const QString& strBody,
                const QStringList&, const QVariantMap&, int)
    {
        const QMutexLocker lock(&m_mutex);
        m_heard.notices << strSummary + u'\n' + strBody;
        return static_cast<uint>(m_heard.notices.size());
    }
    QStringList GetCapabilities() const { return {QStringLiteral("body")}; }
    void CloseNotification(uint) {}
    void OnNewToolTip()
    {
        const QMutexLocker lock(&m_mutex);
        ++m_heard.nToolTipNews;
    }

private:
    mutable QMutex m_mutex;
    Heard m_heard;
    std::atomic<int> m_nSyncs = 0;
};

// One entry of a dbusmenu layout.
struct MenuEntry {
    int nId = 0;
    QVariantMap properties;
    QList<MenuEntry> children;
    QString Label() const { return properties.value(QStringLiteral("label")).toString(); }
    bool Visible() const { return properties.value(QStringLiteral("visible"), true).toBool(); }
    bool Enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
};

void ReadEntry(const QDBusArgument& arg, MenuEntry& entry)
{
    arg.beginStructure();
    arg >> entry.nId >> entry.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        MenuEntry childEntry;
        ReadEntry(qvariant_cast<QDBusArgument>(child.variant()), childEntry);
        entry.children << childEntry;
    }
    arg.endArray();
    arg.endStructure();
}

}  // namespace

class TestPanelBus : public QObject {
    Q_OBJECT
private:
    bool m_bWatcher = std::getenv("QV_PANEL_NO_WATCHER") == nullptr;
    QThread m_thread;
    CWatcher* m_pWatcher = nullptr;
    CDesktop* m_pDesktop = nullptr;
    QDBusConnection m_bus = QDBusConnection(QString());

    // A call through the bus, answered while the program's event loop runs.
    QDBusMessage Call(const QString& strService, const QString& strPath, const QString& strInterface,
                      const QString& strMethod, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(strService, strPath, strInterface, strMethod);
        message.setArguments(arguments);
        QDBusPendingCall call = m_bus.asyncCall(message);
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, 10000))
            return {};
        return call.reply();
    }
    QVariant Property(const QString& strService, const QString& strPath, const QString& strInterface,
                      const QString& strName)
    {
        const QDBusMessage reply = Call(strService, strPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {strInterface, strName});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
    }

    // The item the program registered: its bus name and object path.
    QString m_strItemService;
    QString m_strItemPath;
    bool FindItem()
    {
        if (!QTest::qWaitFor([this] { return !m_pWatcher->Items().isEmpty(); }, 10000))
            return false;
        const QString item = m_pWatcher->Items().constLast();
        const qsizetype nSlash = item.indexOf(u'/');
        m_strItemService = nSlash < 0 ? item : item.left(nSlash);
        m_strItemPath = nSlash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(nSlash);
        return true;
    }
    QString ToolTipText()
    {
        const QVariant tip = Property(m_strItemService, m_strItemPath, kItemInterface, QStringLiteral("ToolTip"));
        const auto arg = qvariant_cast<QDBusArgument>(tip);
        // (icon name, icon pixmaps, title, text)
        QString strIcon, strTitle, strText;
        arg.beginStructure();
        arg >> strIcon;
        arg.beginArray();
        while (!arg.atEnd()) {
            int nWidth = 0, nHeight = 0;
            QByteArray bytes;
            arg.beginStructure();
            arg >> nWidth >> nHeight >> bytes;
            arg.endStructure();
        }
        arg.endArray();
        arg >> strTitle >> strText;
        arg.endStructure();
        return strText.isEmpty() ? strTitle : strTitle + u'\n' + strText;
    }
    // What the desktop has heard from the program's item until now.
    std::optional<CDesktop::Heard> Heard()
    {
        const int nSyncs = m_pDesktop->Syncs();
        QMetaObject::invokeMethod(m_pDesktop,
                                  [pDesktop = m_pDesktop, service = m_strItemService] { pDesktop->Sync(service); });
        if (!QTest::qWaitFor([&] { return m_pDesktop->Syncs() > nSyncs; }, 10000))
            return std::nullopt;
        return m_pDesktop->HeardSoFar();
    }
    QString MenuPath()
    {
        return qvariant_cast<QDBusObjectPath>(
                   Property(m_strItemService, m_strItemPath, kItemInterface, QStringLiteral("Menu")))
            .path();
    }
    MenuEntry Layout()
    {
        const QDBusMessage reply =
            Call(m_strItemService, MenuPath(), kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        MenuEntry root;
        if (reply.arguments().size() == 2)
            ReadEntry(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), root);
        return root;
    }
    // The visible entries' labels, the mnemonics' underscores left out; "-" for a separator.
    QStringList Labels()
    {
        QStringList labels;
        for (const MenuEntry& entry : Layout().children)
            if (entry.Visible())
                labels << (entry.properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator")
                               ? QStringLiteral("-")
                               : entry.Label().remove(u'_'));
        return labels;
    }
    bool Click(const QString& strLabel)
    {
        for (const MenuEntry& entry : Layout().children) {
            if (entry.Label().remove(u'_') != strLabel)
                continue;
            const QDBusMessage reply =
                Call(m_strItemService, MenuPath(), kMenuInterface, QStringLiteral("Event"),
                     {entry.nId, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0U});
            return reply.type() == QDBusMessage::ReplyMessage;
        }
        return false;
    }

    void Start(StartedApp& app)
    {
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Tokyo", "Japan"), StoredClock("Paris", "France", true), StoredClock("Lima", "Peru")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("inspector"));
        QVERIFY(m_bus.isConnected());
        if (!m_bWatcher)
            return;
        m_thread.start();
        m_pWatcher = new CWatcher;
        m_pWatcher->moveToThread(&m_thread);
        QDBusConnection watcherBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_pWatcher,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(watcherBus.registerService(kWatcherService));
        m_pDesktop = new CDesktop;
        m_pDesktop->moveToThread(&m_thread);
        QVERIFY(watcherBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_pDesktop,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(watcherBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(watcherBus.connect(QString(), QStringLiteral("/StatusNotifierItem"), kItemInterface,
                                   QStringLiteral("NewToolTip"), m_pDesktop, SLOT(OnNewToolTip())));
    }

    void cleanupTestCase()
    {
        if (m_pWatcher) {
            QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
            m_pWatcher->deleteLater();
            m_pDesktop->deleteLater();
            m_thread.quit();
            m_thread.wait();
        }
    }

    void theIconRegistersWithTheClocksInItsTooltipAndMenu()
    {
        if (!m_bWatcher)
            QSKIP("no watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(pFrame->Action(QvCmd::ShowInPanel)->isEnabled());
        QVERIFY(pFrame->Action(QvCmd::ShowInPanel)->isChecked());
        QVERIFY(pFrame->Action(QvCmd::CloseToPanel)->isEnabled());
        QVERIFY(!pFrame->Action(QvCmd::CloseToPanel)->isChecked());
        QVERIFY(FindItem());
        QCOMPARE(ToolTipText(), QStringLiteral("Paris 10:00 AM Fri\nTokyo 05:00 PM Fri\nLima 03:00 AM Fri"));
        QCOMPARE(
            Labels(),
            (QStringList{QStringLiteral("Paris"), QStringLiteral("Tokyo"), QStringLiteral("Lima"), QStringLiteral("-"),
                         QStringLiteral("Time Difference"), QStringLiteral("Alarms"), QStringLiteral("Meeting Planner"),
                         QStringLiteral("-"), QStringLiteral("Hide Quorvel"), QStringLiteral("Exit")}));

        // The next minute, on the beat's next tick; a closed clock leaves the tooltip and the menu
        // at once.
        SetNow(1995, 7, 14, 10, 1, 0);
        pFrame->Ticks().Tick();
        QTRY_COMPARE(ToolTipText(), QStringLiteral("Paris 10:01 AM Fri\nTokyo 05:01 PM Fri\nLima 03:01 AM Fri"));
        pFrame->CloseClockWindow(2);
        QTRY_COMPARE(ToolTipText(), QStringLiteral("Paris 10:01 AM Fri\nTokyo 05:01 PM Fri"));
        QCOMPARE(Labels().mid(0, 3),
                 (QStringList{QStringLiteral("Paris"), QStringLiteral("Tokyo"), QStringLiteral("-")}));
        // The 24-hour clock, as Window > 24-Hour Clock sets it.
        app.Clocks().SetForm(TimeForm::TwentyFourHour);
        SetNow(1995, 7, 14, 10, 2, 0);
        pFrame->Ticks().Tick();
        QTRY_COMPARE(ToolTipText(), QStringLiteral("Paris 10:02 Fri\nTokyo 17:02 Fri"));
    }

    void theMenusEntriesAct()
    {
        if (!m_bWatcher)
            QSKIP("no watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(FindItem());
        // A clock's entry activates its window.
        QVERIFY(Click(QStringLiteral("Tokyo")));
        QTRY_VERIFY(pFrame->ActiveClockFrame() && pFrame->ActiveClockFrame()->Clock() == 0);
        QVERIFY(Click(QStringLiteral("Paris")));
        QTRY_VERIFY(pFrame->ActiveClockFrame() && pFrame->ActiveClockFrame()->Clock() == 1);
        // Hide and show.
        QVERIFY(Click(QStringLiteral("Hide Quorvel")));
        QTRY_VERIFY(!pFrame->isVisible());
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        QTRY_VERIFY(Labels().contains(QStringLiteral("Show Quorvel")));
        // A left click on the icon shows the window again.
        Call(m_strItemService, m_strItemPath, kItemInterface, QStringLiteral("Activate"), {0, 0});
        QTRY_VERIFY(pFrame->isVisible());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        // Exit asks, as the menu bar's Exit does.
        BoxRecorder boxes(MsgResult::No);
        QVERIFY(Click(QStringLiteral("Exit")));
        QTRY_COMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want to exit from Quorvel?"));
        QVERIFY(pFrame->isVisible());
    }

    void closeToPanelHidesTheWindowAndExitStillEnds()
    {
        if (!m_bWatcher)
            QSKIP("no watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(FindItem());
        pFrame->Action(QvCmd::CloseToPanel)->trigger();
        QVERIFY(app.pApp->Settings().CloseToPanel());
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(!pFrame->close());
        QCOMPARE(boxes.Count(), 0);
        QVERIFY(!pFrame->isVisible());
        QVERIFY(!pFrame->IsExiting());
        // The alarms and the clocks go on: the beat sleeps, as when minimised, and wakes again.
        QTRY_VERIFY(pFrame->Ticks().IsAsleep());
        // Exit from the panel brings the window back for its question, and ends the program.
        QVERIFY(Click(QStringLiteral("Exit")));
        QTRY_COMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want to exit from Quorvel?"));
        QVERIFY(pFrame->IsExiting());
        // Turning the icon off greys Close to Panel: the close box asks again.
        StartedApp second;
        Start(second);
        pFrame = second.Frame();
        pFrame->Action(QvCmd::CloseToPanel)->trigger();
        QVERIFY(pFrame->Action(QvCmd::CloseToPanel)->isChecked());
        pFrame->Action(QvCmd::ShowInPanel)->trigger();
        QVERIFY(!pFrame->Action(QvCmd::CloseToPanel)->isEnabled());
        QVERIFY(!second.pApp->PanelIcon()->IsShown());
        boxes.Answer(MsgResult::No);
        QVERIFY(!pFrame->close());
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(pFrame->isVisible());
    }

    void anEndWithoutTheQuestionEndsTheProgramFromThePanelToo()
    {
        if (!m_bWatcher)
            QSKIP("no watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(FindItem());
        pFrame->Action(QvCmd::CloseToPanel)->trigger();
        QVERIFY(!pFrame->close());
        QVERIFY(!pFrame->isVisible());
        // A log-out, a SIGTERM or --quit-after while the window is in the panel: the program's
        // event loop ends, as it does when the window is in sight.
        QTimer::singleShot(0, pFrame, [pFrame] { pFrame->ExitWithoutQuestion(); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(2); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(pFrame->IsExiting());
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    void whileHiddenTheTooltipFollowsTheMinuteOnTheBeatsWakeUps()
    {
        if (!m_bWatcher)
            QSKIP("no watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(FindItem());
        // Hidden by a click on the icon: the beat sleeps, and wakes for alarms and the minute.
        Call(m_strItemService, m_strItemPath, kItemInterface, QStringLiteral("Activate"), {0, 0});
        QTRY_VERIFY(!pFrame->isVisible());
        QTRY_VERIFY(pFrame->Ticks().IsAsleep());
        const std::optional<CDesktop::Heard> before = Heard();
        QVERIFY(before);

        struct Step {
            int nMinute;
            int nSecond;
            const char* pToolTip;
            int nNews;  // announcements of a new tooltip so far
        };
        const Step steps[] = {
            // A wake-up within the minute (an alarm's or a snooze's) leaves the panel alone.
            {0, 45, "Paris 10:00 AM Fri\nTokyo 05:00 PM Fri\nLima 03:00 AM Fri", 0},
            {1, 0, "Paris 10:01 AM Fri\nTokyo 05:01 PM Fri\nLima 03:01 AM Fri", 1},
            {1, 30, "Paris 10:01 AM Fri\nTokyo 05:01 PM Fri\nLima 03:01 AM Fri", 1},
            // A wake-up that comes late (the computer slept) still shows the minute it wakes in.
            {7, 2, "Paris 10:07 AM Fri\nTokyo 05:07 PM Fri\nLima 03:07 AM Fri", 2},
        };
        for (const Step& step : steps) {
            const QByteArray where = QByteArray::number(step.nMinute) + ':' + QByteArray::number(step.nSecond);
            SetNow(1995, 7, 14, 10, step.nMinute, step.nSecond);
            pFrame->Ticks().Fire();
            QVERIFY2(pFrame->Ticks().IsAsleep(), where);
            const std::optional<CDesktop::Heard> heard = Heard();
            QVERIFY2(heard, where);
            QVERIFY2(heard->nToolTipNews - before->nToolTipNews == step.nNews, where);
            QVERIFY2(ToolTipText() == QString::fromUtf8(step.pToolTip), where + ": " + ToolTipText().toUtf8());
        }
        QVERIFY(!pFrame->isVisible());
    }

    void theNoticeOfWhereTheWindowWentIsShownOnce()
    {
        if (!m_bWatcher)
            QSKIP("no watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(FindItem());
        const std::optional<CDesktop::Heard> before = Heard();
        QVERIFY(before);
        auto newNotices = [&] {
            const std::optional<CDesktop::Heard> heard = Heard();
            return heard ? heard->notices.mid(before->notices.size()) : QStringList{QStringLiteral("(no answer)")};
        };
        const QStringList notice{QStringLiteral("Quorvel\nQuorvel goes on running here: its clocks and alarms keep "
                                                "time. Click the icon to show the window.")};
        pFrame->Action(QvCmd::CloseToPanel)->trigger();
        QVERIFY(!pFrame->close());
        QVERIFY(!pFrame->isVisible());
        QCOMPARE(newNotices(), notice);
        QVERIFY(app.pApp->Settings().PanelNoticeShown());

        // Back from the panel and closed again: the user knows by now.
        Call(m_strItemService, m_strItemPath, kItemInterface, QStringLiteral("Activate"), {0, 0});
        QTRY_VERIFY(pFrame->isVisible());
        QVERIFY(!pFrame->close());
        QVERIFY(!pFrame->isVisible());
        QCOMPARE(newNotices(), notice);

        // Nor after a restart on the same folder.
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QVERIFY(QString::fromStdString(fixture::FileBytes(app.Folder().SettingsFile()))
                    .contains(QStringLiteral("notice_shown = true")));
        app.pApp.reset();
        QVERIFY(app.Start());
        pFrame = app.Frame();
        QVERIFY(FindItem());
        QVERIFY(pFrame->Action(QvCmd::CloseToPanel)->isChecked());
        QVERIFY(!pFrame->close());
        QVERIFY(!pFrame->isVisible());
        QCOMPARE(newNotices(), notice);
    }

    void withoutAWatcherTheOptionsAreGreyedAndClosingEnds()
    {
        if (m_bWatcher)
            QSKIP("a watcher in this run");
        StartedApp app;
        Start(app);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(!pFrame->Action(QvCmd::ShowInPanel)->isEnabled());
        QVERIFY(!pFrame->Action(QvCmd::CloseToPanel)->isEnabled());
        QVERIFY(!m_bus.interface()->isServiceRegistered(kWatcherService));
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(pFrame->close());
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(pFrame->IsExiting());
    }
};

QTEST_MAIN(TestPanelBus)
#include "test_panelbus.moc"
