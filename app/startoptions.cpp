/*
 * Turns the command line into start options and gets the working folder ready for them.
 * ParseStartOptions shows and prints nothing: mistakes, help and version come back as text in its
 * result. The folder functions take the parsed options and report trouble themselves, on stderr
 * and in a box, so they need a running QApplication. A current folder is only checked, while a
 * prepared one is made, filled with the shipped data and given its first clocks.
 */
#include "app/startoptions.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "platform/messagebox.h"
#include "platform/startplatform.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "startup/workfolder.h"
#include "timemodel/citydb.h"

namespace {

void PrintError(const QString& strText)
{
    // fputs and not printf, since the text may hold a path with a percent sign in it. The bytes
    // qPrintable points to live until the end of this statement.
    std::fputs(qPrintable(QString::fromUtf8(kErrorOutputLine).arg(strText)), stderr);
}

}  // namespace

// The box holds up the caller until it is closed, so under --quit-after a timer has to close it
// from within the box's own event loop. A negative time sets no timer, and the box waits for the
// user.
void ShowStartBox(int nQuitAfterSeconds, const QString& strText)
{
    QTimer closer;
    if (nQuitAfterSeconds >= 0) {
        // ParseStartOptions lets through 86400 seconds at most, which makes 86,400,000
        // milliseconds and fits an int.
        closer.setInterval(nQuitAfterSeconds * 1000);
        QObject::connect(&closer, &QTimer::timeout, [&closer] {
            // The timer repeats: if no modal widget is up at the first tick, as may happen with
            // --quit-after 0, or the box stays open, it tries again every 20 ms. It ends with this
            // function, as it lives on the stack.
            closer.setInterval(20);
            if (QWidget* pModal = QApplication::activeModalWidget())
                pModal->close();
        });
        closer.start();
    }
    ShowMessageBox(nullptr, strText, kCaptionWarning, MsgIcon::Warning);
}

// The result is one of three: an error with exit code 2, a text to print for help or version, or
// the options. Only a parse that gets to the end sets result.options.
StartOptionsResult ParseStartOptions(const QStringList& arguments, const QString& strDataHome)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kCommandLineDescription));
    // Parsed before the application object exists, so --help needs no display: Qt's own options
    // are left for QApplication, and the help lists only the program's.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString::fromUtf8(kHelpOption));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QString::fromUtf8(kVersionOption));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption userFolder(QStringLiteral("user-folder"), QString::fromUtf8(kUserFolderOption));
    const QCommandLineOption folder(QStringLiteral("folder"), QString::fromUtf8(kFolderOption),
                                    QString::fromUtf8(kFolderOptionValue));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"), QString::fromUtf8(kQuitAfterOption),
                                       QString::fromUtf8(kQuitAfterOptionValue));
    parser.addOption(userFolder);
    parser.addOption(folder);
    parser.addOption(quitAfter);
    const QCommandLineOption minimized(QStringLiteral("minimized"), QString::fromUtf8(kMinimizedOption));
    parser.addOption(minimized);

    StartOptionsResult result;
    auto helpText = [&parser] {
        // Without an application object Qt doesn't know the program's name and puts this
        // placeholder into the usage line.
        return parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("quorvel"));
    };
    auto fail = [&result, &helpText](const QString& strWhy) {
        result.bError = true;
        result.nExitCode = 2;
        result.strOutput = QString::fromUtf8(kCommandLineMistake).arg(strWhy, helpText());
        return result;
    };
    // parse and not process: process would print and end the program by itself, and it needs the
    // application object.
    if (!parser.parse(WithoutQtOptions(arguments)))
        return fail(parser.errorText());
    // Help and version are answered before the remaining checks, so --help with a stray argument
    // or with clashing folder options still prints the help.
    if (parser.isSet(help)) {
        result.strOutput = helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.strOutput = QString::fromUtf8(kVersionOutput).arg(QStringLiteral(QV_VERSION));
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QString::fromUtf8(kUnexpectedArgument).arg(parser.positionalArguments().first()));

    StartOptions options;
    if (parser.isSet(userFolder) && parser.isSet(folder))
        return fail(QString::fromUtf8(kFolderOptionsTogether));
    if (parser.isSet(userFolder)) {
        if (strDataHome.isEmpty())
            return fail(QString::fromUtf8(kUserFolderNeedsHome));
        options.folder = StartOptions::Folder::Prepared;
        options.strFolder = QDir(strDataHome).filePath(QStringLiteral("quorvel"));
    } else if (parser.isSet(folder)) {
        const QString strDir = parser.value(folder);
        if (strDir.isEmpty())
            return fail(QString::fromUtf8(kFolderNeedsFolder));
        options.folder = StartOptions::Folder::Prepared;
        // Made absolute against the folder the program was started in: from /data/one, --folder
        // ../two gives /data/two.
        options.strFolder = QDir::cleanPath(QDir::current().absoluteFilePath(strDir));
    }
    options.bMinimized = parser.isSet(minimized);
    if (parser.isSet(quitAfter)) {
        bool bNumber = false;
        // toInt gives 0 for text such as "ten" or "1.5", which would pass as a valid time, so
        // bNumber has to be looked at as well. A plain 0 is accepted.
        const int nSeconds = parser.value(quitAfter).toInt(&bNumber);
        // Past a day the timer's milliseconds would no longer be a plain int on every platform.
        if (!bNumber || nSeconds < 0 || nSeconds > 86400)
            return fail(QString::fromUtf8(kQuitAfterNeedsSeconds).arg(parser.value(quitAfter)));
        options.nQuitAfterSeconds = nSeconds;
    }
    result.options = options;
    return result;
}

// The program's own name stays as the first item, which QCommandLineParser expects there and
// skips.
QStringList ArgumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A relative XDG_DATA_HOME counts as unset. With HOME=/home/u the fallback is
// /home/u/.local/share; with neither variable the result is empty, and given an empty data home
// ParseStartOptions refuses --user-folder.
QString UserDataHome()
{
    const QString strXdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!strXdg.isEmpty() && QDir::isAbsolutePath(strXdg))
        return QDir::cleanPath(strXdg);
    const QString strHome = qEnvironmentVariable("HOME");
    if (strHome.isEmpty())
        return {};
    return QDir(strHome).filePath(QStringLiteral(".local/share"));
}

QString ShippedDataFolder(const QString& strProgramFolder)
{
    // The data is looked for relative to the program: /usr/bin leads to /usr/share/quorvel.
    QString strInstalled = QDir::cleanPath(QDir(strProgramFolder).filePath(QStringLiteral("../share/quorvel")));
#ifdef QV_SOURCE_DATA_DIR
    // A program that is not installed finds no share folder beside it: the source tree's data.
    if (!QFileInfo::exists(
            QFile::decodeName(WorkFolder(QFile::encodeName(strInstalled).toStdString()).CityFile().c_str())) &&
        QFileInfo::exists(QString::fromStdString(WorkFolder(QV_SOURCE_DATA_DIR).CityFile())))
        return QStringLiteral(QV_SOURCE_DATA_DIR);
#endif
    // Also reached when neither place has a city file, so the caller may get a folder that doesn't
    // exist.
    return strInstalled;
}

// For Folder::Current the process's current folder is read at each call, so changing it between
// two calls would give another working folder. encodeName keeps the path in the file system's own
// bytes.
WorkFolder StartWorkFolder(const StartOptions& options)
{
    if (options.folder == StartOptions::Folder::Current)
        return WorkFolder(QFile::encodeName(QDir::currentPath()).toStdString());
    return WorkFolder(QFile::encodeName(QDir(options.strFolder).absolutePath()).toStdString());
}

// The current folder is never made, only checked for being private; a prepared one is made when
// needed. False means the user has already been told why.
bool MakeStartFolder(const StartOptions& options)
{
    const std::string strFolder = options.folder == StartOptions::Folder::Current
        ? StartWorkFolder(options).Folder()
        : QFile::encodeName(options.strFolder).toStdString();
    FileResult made =
        options.folder == StartOptions::Folder::Current ? CheckFolderIsPrivate(strFolder) : MakeWorkFolder(strFolder);
    QString strWhy = QString::fromStdString(made.Message());
    if (made && options.folder != StartOptions::Folder::Current) {
        const QFileInfo folderInfo(options.strFolder);
        // For a folder the execute permission is the right to enter it; without it no file inside
        // could be opened, even though the folder exists.
        if (!folderInfo.isDir() || !folderInfo.isExecutable()) {
            made = FileResult::Failure(strFolder, "", 0, "not a usable folder");
            // The user is shown the folder's path; the failure built above only serves to make the
            // result false.
            strWhy = options.strFolder;
        }
    }
    if (!made) {
        PrintError(QString::fromUtf8(kCantUseFolderOutput).arg(strWhy));
        ShowStartBox(options.nQuitAfterSeconds, QString::fromUtf8(kCantUseFolder).arg(strWhy));
    }
    return made.Ok();
}

// Returns whether the program can go on, which is not the same as whether all went well: missing
// data files or first clocks are reported, and the start may still continue.
bool PrepareStartFolder(const StartOptions& options, const QString& strDataFolder)
{
    if (options.folder == StartOptions::Folder::Current) {
        const FileResult safe = CheckFolderIsPrivate(StartWorkFolder(options).Folder());
        if (!safe) {
            const QString strWhy = QString::fromStdString(safe.Message());
            PrintError(QString::fromUtf8(kCantUseFolderOutput).arg(strWhy));
            ShowStartBox(options.nQuitAfterSeconds, QString::fromUtf8(kCantUseFolder).arg(strWhy));
        }
        return safe.Ok();
    }
    const WorkFolderResult prepared = PrepareWorkFolder(
        QFile::encodeName(options.strFolder).toStdString(), QFile::encodeName(strDataFolder).toStdString(),
        MachineZoneName(std::getenv("TZ")), CLocalTime::Now(), ReadZoneLinks("/usr/share/zoneinfo/tzdata.zi"));
    // Looked at after the preparation, so that it sees the folder just made.
    const QFileInfo folderInfo(options.strFolder);
    if (prepared.status == WorkFolderResult::Status::Failed || !folderInfo.isDir() || !folderInfo.isExecutable()) {
        const QString strWhy = prepared.status == WorkFolderResult::Status::Failed
            ? QString::fromStdString(prepared.folder.Message())
            : options.strFolder;
        PrintError(QString::fromUtf8(kCantUseFolderOutput).arg(strWhy));
        ShowStartBox(options.nQuitAfterSeconds, QString::fromUtf8(kCantUseFolder).arg(strWhy));
        return false;
    }
    if (!prepared.problems.empty()) {
        // Nothing was copied: the user is told, since a start from the menu has no error output.
        QStringList reasons;
        // Each problem gets its own line on stderr, while the box lists them all at once, so the
        // user closes one box and not one per file.
        for (const FileResult& problem : prepared.problems) {
            reasons << QString::fromStdString(problem.Message());
            PrintError(QString::fromUtf8(kDataFileNotCopied).arg(reasons.back()));
        }
        // Without its city database the program has nothing to show: it ends.
        const bool bCanRun = QFileInfo::exists(QFile::decodeName(StartWorkFolder(options).CityFile().c_str()));
        // Both texts go into one arg call, so a %1 or %2 inside a folder's name is not taken for a
        // place to fill in.
        ShowStartBox(options.nQuitAfterSeconds,
                     QString::fromUtf8(bCanRun ? kDataFilesNotCopied : kFirstStartFailed)
                         .arg(options.strFolder, reasons.join(u'\n')));
        return bCanRun;
    }
    // A failure here doesn't stop the start: the clocks are missing, but the city database is in
    // place.
    if (prepared.seed.status == SeedResult::Status::Failed) {
        const QString why = QString::fromStdString(prepared.seed.failure.Message());
        PrintError(QString::fromUtf8(kFirstClocksNotPrepared).arg(why));
        // A file that could not be written is worth a box; a database without the zone's city
        // simply starts without clocks.
        if (prepared.seed.failure.ErrorNumber() != 0)
            ShowStartBox(options.nQuitAfterSeconds, QString::fromUtf8(kFirstClocksNotPreparedBox).arg(why));
    }
    return true;
}
