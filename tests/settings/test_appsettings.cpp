// The application and its settings: read at the start, a file kept aside or unreadable named in
// the notice bar, written at the exit only when something changed, with the time of the exit.

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <QTest>

#include "app/noticebar.h"
#include "settings/settings.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"

using namespace appfixture;

namespace {

// 15 January 2027 at noon in Paris, the base clock (UTC+1): 11:00 Universal Time.
const std::int64_t kExitSeconds = CLocalTime::FromFields(2027, 1, 15, 11, 0, 0).Seconds();

void Prepare(StartedApp& app)
{
    WriteWorldCities(app.Folder());
    WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
    SetNow(2027, 1, 15, 12, 0, 0);
    // Today's rules check has run: no notice but the settings' own.
    std::ofstream(app.Folder().RuleStateFile()) << "checked 2027-01-15\n";
}

void Exit(StartedApp& app)
{
    BoxRecorder boxes(MsgResult::Yes);
    app.Frame()->Action(QvCmd::Exit)->trigger();
    QCOMPARE(app.pApp->ExitInstance(), 0);
    QCOMPARE(boxes.Count(), 1);  // the exit question alone
}

}  // namespace

class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void aDamagedFileIsNamedInTheNoticeBarAndANewOneWrittenAtTheExit()
    {
        StartedApp app;
        Prepare(app);
        const std::string strPath = app.Folder().SettingsFile();
        std::ofstream(strPath) << "[display]\nmode = \"tiny\"\n";
        BoxRecorder boxes;
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 0);
        const CNoticeBar* pBar = app.Frame()->NoticeBar();
        QVERIFY(pBar->HasNotice(CQvApp::kSettingsNotice));
        const QString text = pBar->NoticeText(CQvApp::kSettingsNotice);
        QVERIFY2(text.startsWith(QStringLiteral("quorvel.conf could not be used (line 2: display.mode")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("kept as quorvel.conf.damaged-20270115-120000")), qPrintable(text));
        QVERIFY(pBar->isVisibleTo(app.Frame()));

        Exit(app);
        QCOMPARE(FileBytes(strPath + ".damaged-20270115-120000"), std::string("[display]\nmode = \"tiny\"\n"));
        SettingsStore saved(strPath);
        QCOMPARE(saved.Load(CLocalTime()).status, SettingsLoadResult::Status::Loaded);
        QCOMPARE(saved.LastExit(), std::optional<std::int64_t>(kExitSeconds));
    }

    void theSettingsAreReadAtTheStartAndWrittenOnlyWhenChanged()
    {
        StartedApp app;
        Prepare(app);
        const std::string strPath = app.Folder().SettingsFile();
        // A comment is lost when the file is written: here it must not be. The window stays
        // where the file put it.
        const std::string text = "# mine\n[display]\nalways_on_top = true\n[main_window]\nx = 26\ny = 16\nwidth = "
                                 "600\nheight = 440\n[session]\nlast_exit = " +
            std::to_string(kExitSeconds) + "\n";
        std::ofstream(strPath) << text;
        struct stat before {};
        QCOMPARE(::stat(strPath.c_str(), &before), 0);
        QVERIFY(app.Start());
        QVERIFY(!app.Frame()->NoticeBar()->HasNotice(CQvApp::kSettingsNotice));
        QVERIFY(app.pApp->Settings().AlwaysOnTop());
        Exit(app);
        struct stat after {};
        QCOMPARE(::stat(strPath.c_str(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(FileBytes(strPath), text);

        // A later exit is a change.
        StartedApp later;
        Prepare(later);
        std::ofstream(later.Folder().SettingsFile()) << text;
        SetNow(2027, 1, 15, 13, 0, 0);
        QVERIFY(later.Start());
        Exit(later);
        SettingsStore saved(later.Folder().SettingsFile());
        QCOMPARE(saved.Load(CLocalTime()).status, SettingsLoadResult::Status::Loaded);
        QCOMPARE(saved.LastExit(), std::optional<std::int64_t>(kExitSeconds + 3600));
        QVERIFY(saved.AlwaysOnTop());
    }

    void aFileThatCantBeReadIsNamedAndLeftAlone()
    {
        StartedApp app;
        Prepare(app);
        const std::string strPath = app.Folder().SettingsFile();
        // Reading another process's memory at address 0 fails with an I/O error.
        std::filesystem::create_symlink("/proc/self/mem", strPath);
        QVERIFY(app.Start());
        const QString text = app.Frame()->NoticeBar()->NoticeText(CQvApp::kSettingsNotice);
        QVERIFY2(text.startsWith(QStringLiteral("quorvel.conf could not be read (read failed: Input/output error)")),
                 qPrintable(text));
        Exit(app);
        QVERIFY(std::filesystem::is_symlink(strPath));
        QCOMPARE(std::filesystem::read_symlink(strPath).string(), std::string("/proc/self/mem"));
        int nSettingsFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(app.dir.Path().toStdString()))
            nSettingsFiles += entry.path().filename().string().starts_with("quorvel.conf") ? 1 : 0;
        QCOMPARE(nSettingsFiles, 1);
    }
};

QTEST_MAIN(TestAppSettings)
#include "test_appsettings.moc"
