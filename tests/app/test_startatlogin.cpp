// "Start at Login" in the Window menu: it writes and removes the autostart entry of a
// configuration folder the test makes, and its check mark shows the entry as it really is.

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/startatlogin.h"
#include "startup/autostart.h"
#include "tests/support/appfixture.h"

using namespace appfixture;

class TestStartAtLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    void cleanupTestCase() { qputenv("XDG_CONFIG_HOME", m_previous); }

    void theItemWritesRemovesAndReadsBackTheEntry()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        auto* pItem = app.Frame()->findChild<QAction*>(QStringLiteral("startAtLogin"));
        QVERIFY(pItem);
        QVERIFY(pItem->isCheckable());
        QVERIFY(!pItem->isChecked());
        const std::string strEntry = CStartAtLogin::EntryPath().toStdString();
        QVERIFY(strEntry.starts_with(m_config.path().toStdString() + "/autostart/"));

        pItem->trigger();
        QVERIFY(pItem->isChecked());
        QVERIFY(IsAutostartOn(strEntry));
        QVERIFY(fixture::FileBytes(strEntry).find("--user-folder --minimized") != std::string::npos);

        // Removed by hand: the menu shows it when it opens.
        std::filesystem::remove(strEntry);
        emit WindowMenu(app.Frame())->aboutToShow();
        QVERIFY(!pItem->isChecked());
        // Turned off by the desktop.
        pItem->trigger();
        QVERIFY(pItem->isChecked());
        std::ofstream(strEntry, std::ios::app) << "Hidden=true\n";
        emit WindowMenu(app.Frame())->aboutToShow();
        QVERIFY(!pItem->isChecked());

        pItem->trigger();
        QVERIFY(pItem->isChecked());
        pItem->trigger();
        QVERIFY(!pItem->isChecked());
        QVERIFY(!std::filesystem::exists(strEntry));
    }

    void aFailedWriteIsToldAndLeavesItUnchecked()
    {
        // The autostart folder's place is taken by a file.
        std::filesystem::remove_all(m_config.filePath(QStringLiteral("autostart")).toStdString());
        std::ofstream(m_config.filePath(QStringLiteral("autostart")).toStdString()) << "not a folder";
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        auto* pItem = app.Frame()->findChild<QAction*>(QStringLiteral("startAtLogin"));
        QVERIFY(pItem);
        BoxRecorder boxes;
        pItem->trigger();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("autostart")), qPrintable(boxes.Last().strText));
        QVERIFY(!pItem->isChecked());
        std::filesystem::remove(m_config.filePath(QStringLiteral("autostart")).toStdString());
    }

private:
    QTemporaryDir m_config;
    QByteArray m_previous;
};

QTEST_MAIN(TestStartAtLogin)
#include "test_startatlogin.moc"
