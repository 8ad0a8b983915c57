// The command line and the working folder it names: parsed options, a fresh HOME made ready on the
// first start, the user's files left alone on the next, and the timed exit.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/singlecopy.h"
#include "app/startoptions.h"
#include "tests/support/appfixture.h"
#include "tests/support/iofaults.h"
#include "tests/support/testservices.h"

using namespace appfixture;

namespace {

// A file that can't be opened gives the marker text, so a lost file and an empty one compare as
// different.
QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. The local QFile is closed and its buffer flushed on return, so
// the caller can read the bytes back at once.
bool WriteFileBytes(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // A null value removes the variable for the test; any other value, an empty one included, sets
    // it. The old state is read before the change, since the destructor has nothing else to go by.
    EnvVar(const char* pName, const QByteArray& value) : m_pName(pName), m_bHad(qEnvironmentVariableIsSet(pName))
    {
        m_old = qgetenv(pName);
        if (value.isNull())
            qunsetenv(pName);
        else
            qputenv(pName, value);
    }
    // Objects for the same variable may be nested, because they are undone in reverse order: with
    // TZ set to Paris and then to Tokyo, the inner one puts Paris back and the outer one the value
    // from before the test.
    ~EnvVar()
    {
        if (m_bHad)
            qputenv(m_pName, m_old);
        else
            qunsetenv(m_pName);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* m_pName;
    // Kept apart from the value, so that a variable that wasn't set before is removed again
    // instead of being left behind empty.
    bool m_bHad;
    QByteArray m_old;
};

// Makes a folder the current one while it lives, and puts the previous one back.
class CurrentFolderChange {
public:
    // The old path is taken in the initialiser list, before the body moves away from it. A failed
    // change is only noted here, so the test has to ask Changed() before it relies on the folder.
    explicit CurrentFolderChange(const QString& strFolder) : m_strOld(QDir::currentPath())
    {
        m_bChanged = QDir::setCurrent(strFolder);
    }
    ~CurrentFolderChange() { QDir::setCurrent(m_strOld); }
    // A copy would put the old folder back a second time, at the end of its own life.
    CurrentFolderChange(const CurrentFolderChange&) = delete;
    CurrentFolderChange& operator=(const CurrentFolderChange&) = delete;

    bool Changed() const { return m_bChanged; }

private:
    QString m_strOld;
    bool m_bChanged = false;
};

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row, and init runs before every test and row.
class TestStartOptions : public QObject {
    Q_OBJECT

private slots:
    // Resets the message box service, so that a replacement set by one test can't answer the boxes
    // of the next.
    void init() { fixture::SetService(&CServices::messageBox, {}); }

    // Each row gives its values in the order of the columns. Help and version don't run the
    // program yet end with 0, while a command line that can't be used ends with 2.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("bRuns");
        QTest::addColumn<int>("nExitCode");
        QTest::addColumn<QString>("strFolder");  // "" for the current folder
        // -1 when no timed exit was asked for.
        QTest::addColumn<int>("nQuitAfter");
        // Looked for as a part of the output, so the wording around it is free to change.
        QTest::addColumn<QString>("strOutputHas");

        QTest::newRow("no options: the current folder") << QStringList{} << true << 0 << "" << -1 << "";
        // The program's own folder name is added to the data home that commandLine() passes in.
        QTest::newRow("user folder") << QStringList{"--user-folder"} << true << 0 << "/home/ann/.local/share/quorvel"
                                     << -1 << "";
        // The ".." takes away "clocks" and the closing slash is dropped, which leaves /work/mine.
        QTest::newRow("any folder, cleaned")
            << QStringList{"--folder", "/work/clocks/../mine/"} << true << 0 << "/work/mine" << -1 << "";
        QTest::newRow("quit after two seconds") << QStringList{"--user-folder", "--quit-after", "2"} << true << 0
                                                << "/home/ann/.local/share/quorvel" << 2 << "";
        QTest::newRow("help") << QStringList{"--help"} << false << 0 << "" << -1 << "--user-folder";
        QTest::newRow("version") << QStringList{"--version"} << false << 0 << "" << -1 << "1.1";
        QTest::newRow("both folders") << QStringList{"--user-folder", "--folder", "x"} << false << 2 << "" << -1
                                      << "can't be used together";
        QTest::newRow("seconds not a number")
            << QStringList{"--quit-after", "soon"} << false << 2 << "" << -1 << "\"soon\"";
        // The -1 has to be read as the option's value and refused by name. Let through, it would
        // look the same as no timed exit.
        QTest::newRow("negative seconds") << QStringList{"--quit-after", "-1"} << false << 2 << "" << -1 << "\"-1\"";
        QTest::newRow("unknown option") << QStringList{"--colour"} << false << 2 << "" << -1 << "colour";
        QTest::newRow("stray argument") << QStringList{"cityinfo.dat"} << false << 2 << "" << -1 << "cityinfo.dat";
        QTest::newRow("empty folder") << QStringList{"--folder", ""} << false << 2 << "" << -1 << "--folder";
    }

    // As the session's start runs it.
    void minimizedStartsTheWindowMinimised()
    {
        const QString home = QStringLiteral("/home/ann/.local/share");
        const StartOptionsResult result = ParseStartOptions(
            {QStringLiteral("quorvel"), QStringLiteral("--user-folder"), QStringLiteral("--minimized")}, home);
        // A failed QVERIFY leaves the test, so the options are dereferenced below only when there
        // are some.
        QVERIFY(result.options);
        QVERIFY(result.options->bMinimized);
        QVERIFY(!ParseStartOptions({QStringLiteral("quorvel")}, home).options->bMinimized);
        QVERIFY(ParseStartOptions({QStringLiteral("quorvel"), QStringLiteral("--help")}, home)
                    .strOutput.contains(QStringLiteral("--minimized")));
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, bRuns);
        QFETCH(int, nExitCode);
        QFETCH(QString, strFolder);
        QFETCH(int, nQuitAfter);
        QFETCH(QString, strOutputHas);
        // The parser takes the list as main() gets it, with the program's name first; without it
        // the first option would stand in that place.
        arguments.prepend(QStringLiteral("quorvel"));
        const StartOptionsResult result = ParseStartOptions(arguments, QStringLiteral("/home/ann/.local/share"));
        // Options are handed back exactly when the program is to go on running, so their fields
        // are compared only in those rows.
        QCOMPARE(result.options.has_value(), bRuns);
        QCOMPARE(result.nExitCode, nExitCode);
        // Help has no options to run with and still isn't an error: its exit code is 0. The rows
        // with code 2 must have the flag set.
        QCOMPARE(result.bError, nExitCode != 0);
        QVERIFY2(result.strOutput.contains(strOutputHas), qPrintable(result.strOutput));
        if (bRuns) {
            // Both --user-folder and --folder lead to Prepared, the kind that PrepareStartFolder
            // is given in the tests below; only a start without either stays in the current
            // folder.
            QCOMPARE(result.options->folder,
                     strFolder.isEmpty() ? StartOptions::Folder::Current : StartOptions::Folder::Prepared);
            QCOMPARE(result.options->strFolder, strFolder);
            QCOMPARE(result.options->nQuitAfterSeconds, nQuitAfter);
        }
    }

    void relativeFolderIsTakenFromTheCurrentFolder()
    {
        WorkDir dir;
        const QString strOld = QDir::currentPath();
        // Declared outside the block, so the result is checked after the current folder has been
        // put back: the path must have been made absolute while parsing, not when it is used.
        StartOptionsResult result;
        {
            const CurrentFolderChange inDir(dir.Path());
            QVERIFY(inDir.Changed());
            result = ParseStartOptions(
                {QStringLiteral("quorvel"), QStringLiteral("--folder"), QStringLiteral("clocks")}, QString());
        }
        QCOMPARE(QDir::currentPath(), strOld);
        QVERIFY(result.options);
        // The system reports the current folder with links resolved. The expected path starts from
        // the canonical form too, or a temporary folder reached through a link would compare as
        // different.
        QCOMPARE(result.options->strFolder, QDir(QDir(dir.Path()).canonicalPath()).filePath(QStringLiteral("clocks")));
    }

    void userDataHomeFollowsXdg()
    {
        EnvVar home("HOME", "/home/ann");
        {
            // The null array unsets the variable, so the path falls back to .local/share under
            // HOME. Each block undoes its own setting before the next begins.
            EnvVar xdg("XDG_DATA_HOME", QByteArray());
            QCOMPARE(UserDataHome(), QStringLiteral("/home/ann/.local/share"));
        }
        {
            EnvVar xdg("XDG_DATA_HOME", "/data/ann");
            QCOMPARE(UserDataHome(), QStringLiteral("/data/ann"));
        }
        {
            EnvVar xdg("XDG_DATA_HOME", "relative/share");  // not absolute: ignored
            QCOMPARE(UserDataHome(), QStringLiteral("/home/ann/.local/share"));
        }
    }

    void shippedDataIsFoundBesideTheProgram()
    {
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/quorvel"))));
        QVERIFY(WriteFileBytes(prefix.filePath(QStringLiteral("share/quorvel/cityinfo.dat")), "x"));
        // The lookup starts from the program's folder: <prefix>/bin leads to its neighbour
        // <prefix>/share/quorvel.
        QCOMPARE(ShippedDataFolder(prefix.filePath(QStringLiteral("bin"))),
                 QDir::cleanPath(prefix.filePath(QStringLiteral("share/quorvel"))));
        // Not installed: the source tree's data.
        QTemporaryDir build;
        // Both sides are made canonical, since the two paths may spell the same folder
        // differently.
        QCOMPARE(QDir(ShippedDataFolder(build.path())).canonicalPath(), QDir(QStringLiteral(QV_DATA)).canonicalPath());
    }

    void freshHomeIsPreparedOnceAndTheUsersFilesAreKept()
    {
        QTemporaryDir home;
        // With HOME in a temporary folder and XDG_DATA_HOME unset, the user folder falls inside it
        // and the real home stays untouched.
        EnvVar envHome("HOME", QFile::encodeName(home.path()));
        EnvVar xdg("XDG_DATA_HOME", QByteArray());
        // The zone chooses the first base clock, so it is fixed here to make Paris the expected
        // city on every machine.
        EnvVar tz("TZ", "Europe/Paris");
        const QString strOld = QDir::currentPath();
        const StartOptionsResult parsed =
            ParseStartOptions({QStringLiteral("quorvel"), QStringLiteral("--user-folder")}, UserDataHome());
        QVERIFY(parsed.options);
        const QString strFolder = home.filePath(QStringLiteral(".local/share/quorvel"));
        QCOMPARE(parsed.options->strFolder, strFolder);

        BoxRecorder boxes;
        QVERIFY(PrepareStartFolder(*parsed.options, QStringLiteral(QV_DATA)));
        // Preparing the folder must not make it the current one; the working folder is passed on
        // through StartWorkFolder instead.
        QCOMPARE(QDir::currentPath(), strOld);
        QCOMPARE(QFile::decodeName(StartWorkFolder(*parsed.options).Folder().c_str()), QDir(strFolder).absolutePath());
        QCOMPARE(boxes.Count(), 0);
        for (const char* pName : {"cityinfo.dat", "measures.dat"})
            QVERIFY2(FileBytes(strFolder + u'/' + QLatin1String(pName)) ==
                         FileBytes(QStringLiteral(QV_DATA "/") + QLatin1String(pName)),
                     pName);
        // The first clocks: the city of the zone as the base clock, then the companions.
        const QByteArray seeded = FileBytes(strFolder + QStringLiteral("/actvclks.dat"));
        // The clock file is a row of records of one size, so any remainder would mean a record cut
        // short.
        QCOMPARE(seeded.size() % qsizetype(sizeof(ClockRecord)), 0);
        const std::vector<CClock> stored =
            ClocksOfFileImage(std::string_view(seeded.constData(), static_cast<std::size_t>(seeded.size())));
        // A base clock and at least one companion. The check also guards the access to stored[0]
        // below.
        QVERIFY(stored.size() >= 2);
        QCOMPARE(stored[0].strCity, std::string("Paris"));
        QVERIFY(stored[0].bBase);
        QVERIFY(!QFile::exists(strFolder + QStringLiteral("/alarms.dat")));

        // The user's own files stay as they are, in another zone too; a lost shipped file comes back.
        QVERIFY(WriteFileBytes(strFolder + QStringLiteral("/measures.dat"), "my own units\n"));
        QVERIFY(QFile::remove(strFolder + QStringLiteral("/cityinfo.dat")));
        // For a new folder this zone would call for another base clock, so the unchanged clock
        // file below shows that the second start doesn't seed again.
        EnvVar tokyo("TZ", "Asia/Tokyo");
        QVERIFY(PrepareStartFolder(*parsed.options, QStringLiteral(QV_DATA)));
        QCOMPARE(QDir::currentPath(), strOld);
        QCOMPARE(FileBytes(strFolder + QStringLiteral("/measures.dat")), QByteArray("my own units\n"));
        QCOMPARE(FileBytes(strFolder + QStringLiteral("/actvclks.dat")), seeded);
        QCOMPARE(FileBytes(strFolder + QStringLiteral("/cityinfo.dat")),
                 FileBytes(QStringLiteral(QV_DATA "/cityinfo.dat")));
        // The whole list is compared, so a file too many fails as surely as a missing one. Sorting
        // makes the result independent of the order of listing.
        QStringList left = QDir(strFolder).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList{"actvclks.dat", "cityinfo.dat", "measures.dat"}));  // no temporary files
        QCOMPARE(boxes.Count(), 0);
    }

    void aFolderThatCantBeMadeIsReportedAndTheProgramStops()
    {
        QTemporaryDir dir;
        const QString strFile = dir.filePath(QStringLiteral("plain-file"));
        QVERIFY(WriteFileBytes(strFile, "x"));
        const QString strOld = QDir::currentPath();
        StartOptions options;
        options.folder = StartOptions::Folder::Prepared;
        // A folder can't be made beneath a plain file, whoever runs the test; taking away write
        // permission would not stop root.
        options.strFolder = strFile + QStringLiteral("/quorvel");
        BoxRecorder boxes;
        QVERIFY(!PrepareStartFolder(options, QStringLiteral(QV_DATA)));
        QCOMPARE(QDir::currentPath(), strOld);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY2(boxes.Last().strText.contains(options.strFolder), qPrintable(boxes.Last().strText));
    }

    void aFullDiskAtTheFirstStartIsSaidInABoxAndLeavesNothing()
    {
        QTemporaryDir dir;
        const QString strOld = QDir::currentPath();
        StartOptions options;
        options.folder = StartOptions::Folder::Prepared;
        options.strFolder = dir.filePath(QStringLiteral("quorvel"));
        BoxRecorder boxes;
        {
            // The block limits the failing writes to this one start, so the later start can
            // succeed in the same folder.
            const IoFaults full("write", 1, ENOSPC);
            QVERIFY(!PrepareStartFolder(options, QStringLiteral(QV_DATA)));
        }
        QCOMPARE(QDir::currentPath(), strOld);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY2(boxes.Last().strText.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(boxes.Last().strText));
        // Hidden and system entries are asked for as well, so that a half-written file under a
        // dotted name would be noticed.
        QVERIFY(QDir(options.strFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // With room again, the next start makes the folder ready.
        QVERIFY(PrepareStartFolder(options, QStringLiteral(QV_DATA)));
        QCOMPARE(QDir::currentPath(), strOld);
        QVERIFY(QFile::exists(QDir(options.strFolder).filePath(QStringLiteral("cityinfo.dat"))));
        // The recorder still counts the box of the failed start, so 1 means that the good start
        // added none.
        QCOMPARE(boxes.Count(), 1);
    }

    void aFolderWithoutALockRunsUnguardedAndSaysSoInABox()
    {
        // Something that is no file stands where the lock goes (as a read-only folder or a full
        // disk stops it being made): the copy runs, and a box says what can't be guarded.
        QTemporaryDir dir;
        // Opening a folder for writing fails with EISDIR, for root too, and the box is expected to
        // give that reason.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("quorvel.lock")));
        BoxRecorder boxes;
        CSingleCopy single(dir.path());
        QCOMPARE(single.Claim(), CSingleCopy::Outcome::First);
        // The box may come only when the event loop runs after Claim() has returned, so the count
        // is polled.
        QTRY_COMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY2(boxes.Last().strText.contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("quorvel.lock")), qPrintable(boxes.Last().strText));
    }

    // A lock file of another user's (left by a copy run as root, or planted) is neither taken nor
    // waited for: the start says whose it is and ends, whether or not someone holds it.
    void aLockFileOfAnotherUserIsRefused_data()
    {
        QTest::addColumn<bool>("bHeld");
        QTest::newRow("not held") << false;
        QTest::newRow("held by its owner") << true;
    }

    void aLockFileOfAnotherUserIsRefused()
    {
        QFETCH(bool, bHeld);
        QTemporaryDir dir;
        const QByteArray lock = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("quorvel.lock")));
        QVERIFY(WriteFileBytes(QFile::decodeName(lock), "4242\nquorvel\nelsewhere\n"));
        // Others may read and write the file, so the refusal has to come from its owner and not
        // from rights that are lacking.
        QVERIFY(QFile::setPermissions(QFile::decodeName(lock),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
        // Giving a file to another user takes root's rights, so a run without them is skipped
        // here.
        if (::chown(lock.constData(), 65534, 65534) != 0)
            QSKIP("a file of another user can't be made here");
        // A flock lock belongs to the open file description, so this descriptor stands in for
        // another process: a second open of the file in this same process would meet the lock. It
        // needs no write access.
        const int fd = bHeld ? ::open(lock.constData(), O_RDONLY | O_CLOEXEC) : -1;
        if (bHeld)
            QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        BoxRecorder boxes;
        CSingleCopy single(dir.path());
        QCOMPARE(single.Claim(), CSingleCopy::Outcome::NotTheUsersLock);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("quorvel.lock")) &&
                     boxes.Last().strText.contains(QStringLiteral("another user")),
                 qPrintable(boxes.Last().strText));
        // The refused file keeps its bytes: the start must not write its own details into it.
        QCOMPARE(FileBytes(QFile::decodeName(lock)), QByteArray("4242\nquorvel\nelsewhere\n"));
        if (fd >= 0)
            ::close(fd);
    }

    void theSocketLivesInAFolderOfTheUsersAlone()
    {
        QTemporaryDir runtime;
        // Mode 0700, the condition for the runtime folder to be used; the wider rights set further
        // down turn it away.
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            const EnvVar xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
            QVERIFY(CSingleCopy::ServerName(QStringLiteral("/some/folder")).startsWith(runtime.path() + u'/'));
            // Two folders, two sockets.
            QVERIFY(CSingleCopy::ServerName(QStringLiteral("/a")) != CSingleCopy::ServerName(QStringLiteral("/b")));
        }
        // A runtime folder others may enter is not used: the fallback is made the user's alone.
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther));
        const EnvVar everyone("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString folder = CSingleCopy::SocketFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(!folder.startsWith(runtime.path()));
        struct stat st {};
        // lstat looks at the entry itself, so a link to a folder would fail the S_ISDIR check.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        // The mask takes off the file type bits and leaves the rights.
        QCOMPARE(st.st_mode & 0777, 0700u);

        // The user's own fallback folder with rights for others is made private again.
        QTemporaryDir temp;
        // The runtime folder open to others is still set, so the fallback is used again, now
        // inside this temporary folder.
        const EnvVar tmpdir("TMPDIR", QFile::encodeName(temp.path()));
        // The user's number is part of the name: user 1000 gets quorvel-1000.
        const QByteArray fallback = QFile::encodeName(temp.path()) + "/quorvel-" + QByteArray::number(::getuid());
        QCOMPARE(::mkdir(fallback.constData(), 0700), 0);
        // chmod sets the rights exactly, where those given to mkdir are cut down by the umask.
        QCOMPARE(::chmod(fallback.constData(), 0755), 0);
        QCOMPARE(CSingleCopy::SocketFolder(), QFile::decodeName(fallback));
        QCOMPARE(::lstat(fallback.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        // A link in its place is not followed, and not used.
        QCOMPARE(::rmdir(fallback.constData()), 0);
        QTemporaryDir elsewhere;
        // Mode 0705: 7 for the owner, and 4 + 1 for others. Had the link been followed and its
        // target made private, the last check would find 0700.
        QVERIFY(QFile::setPermissions(elsewhere.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther));
        QCOMPARE(::symlink(QFile::encodeName(elsewhere.path()).constData(), fallback.constData()), 0);
        QVERIFY(CSingleCopy::SocketFolder().isEmpty());
        QCOMPARE(::stat(QFile::encodeName(elsewhere.path()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0705u);
    }

    void quitAfterEndsAsExitAnsweredYesDoes()
    {
        StartedApp app;
        // The city and clock files must be there before Start(), which loads them.
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true), StoredClock("Lima", "Peru")});
        QVERIFY(app.Start());
        BoxRecorder boxes;
        // Even with 0 seconds the exit comes through the event loop, so the checks below wait for
        // it with QTRY.
        app.pApp->QuitAfter(0);
        QTRY_VERIFY(app.Frame()->IsExiting());
        QTRY_VERIFY(!app.Frame()->isVisible());
        QCOMPARE(boxes.Count(), 0);  // no exit question
        QVERIFY(!app.Frame()->Ticks().Timer().isActive());
        QCOMPARE(app.pApp->ExitInstance(), 0);
        // The exit still saves the clocks, and in their old order.
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Tokyo", "Lima"}));
    }

    // A save at the exit that fails (a full disk, a folder made read-only) says so in a box that no
    // one answers in a timed run: the timer closes it too, and the run ends with its failure.
    void quitAfterClosesTheBoxOfAFailedExitSave()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true)});
        const QByteArray before = FileBytes(QString::fromStdString(app.Folder().ClockFile()));
        QVERIFY(app.Start());
        BoxRecorder boxes;
        // Nobody there: each box stays up until something closes it.
        boxes.OnBox([](const MessageBoxRequest& request) {
            // A real box with its own event loop blocks the exit until something closes it. Only
            // the timer can do that here, so without its help the test would hang.
            QMessageBox unanswered(QMessageBox::Warning, request.strCaption, request.strText);
            unanswered.exec();
        });
        // Set after Start(), so the failure meets the save at the exit and not the start.
        const IoFaults fullDisk("write", 1, ENOSPC);
        app.pApp->QuitAfter(0);
        QTRY_VERIFY(!app.Frame()->isVisible());
        QCOMPARE(app.pApp->ExitInstance(), 1);
        // Shows that the save really met the fault, and that the exit code of 1 has no other
        // cause.
        QVERIFY(fullDisk.Fired());
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("actvclks.dat")), qPrintable(boxes.Last().strText));
        // The failed save leaves the old clock file whole, byte for byte.
        QCOMPARE(FileBytes(QString::fromStdString(app.Folder().ClockFile())), before);
    }
};

// Supplies main() with the application object that the windows and message boxes need, and runs
// the slots.
QTEST_MAIN(TestStartOptions)
#include "test_startoptions.moc"
