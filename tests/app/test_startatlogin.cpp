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

    // A write of the entry cut off by a crash left its temporary file: the next start removes it,
    // and nothing else of the autostart folder.
    void theStartRemovesALeftoverOfTheEntry()
    {
        const std::filesystem::path folder = m_config.filePath(QStringLiteral("autostart")).toStdString();
        std::filesystem::create_directories(folder);
        const std::string strEntry = CStartAtLogin::EntryPath().toStdString();
        const std::string strName = std::filesystem::path(strEntry).filename().string();
        const std::filesystem::path leftover = folder / (".quorvel-tmp-" + strName + "-Ab3dE9");
        const std::filesystem::path other = folder / ".quorvel-tmp-other.desktop-Ab3dE9";
        std::ofstream(leftover) << "[Desktop";
        std::ofstream(other) << "another program's";
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        QVERIFY(!std::filesystem::exists(leftover));
        QCOMPARE(fixture::FileBytes(other), std::string("another program's"));
        std::filesystem::remove(other);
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
