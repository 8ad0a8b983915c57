#include "app/startoptions.h"

#include <cstdio>
#include <cstdlib>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/messagebox.h"
#include "timemodel/citydb.h"
#include "tools/workfolder.h"

StartOptionsResult ParseStartOptions(const QStringList& arguments, const QString& strDataHome)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quorvel, a world clock. Without options it keeps its files (cityinfo.dat, actvclks.dat, "
                       "alarms.dat, measures.dat) in the current folder."));
    // Parsed before the application object exists: Qt's own options are not taken here (its
    // environment variables serve), so the help lists only the program's.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show these options and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption userFolder(QStringLiteral("user-folder"),
                                        QStringLiteral("Keep the files in %1, prepared on the first start.")
                                            .arg(QStringLiteral("$XDG_DATA_HOME/quorvel")));
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("Keep the files in <dir>, prepared on the first start: created, "
                                                   "the shipped data files that are missing copied in, the first "
                                                   "clocks chosen."),
                                    QStringLiteral("dir"));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                       QStringLiteral("End after <seconds>, as Exit answered with Yes does."),
                                       QStringLiteral("seconds"));
    parser.addOption(userFolder);
    parser.addOption(folder);
    parser.addOption(quitAfter);

    StartOptionsResult result;
    auto helpText = [&parser] {
        return parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("quorvel"));
    };
    auto fail = [&result, &helpText](const QString& strWhy) {
        result.bError = true;
        result.nExitCode = 2;
        result.strOutput = QStringLiteral("quorvel: %1\n\n%2").arg(strWhy, helpText());
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        result.strOutput = helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.strOutput = QStringLiteral("quorvel " QV_VERSION "\n");
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    StartOptions options;
    if (parser.isSet(userFolder) && parser.isSet(folder))
        return fail(QStringLiteral("--user-folder and --folder can't be used together"));
    if (parser.isSet(userFolder)) {
        if (strDataHome.isEmpty())
            return fail(QStringLiteral("--user-folder needs HOME or XDG_DATA_HOME"));
        options.folder = StartOptions::Folder::Prepared;
        options.strFolder = QDir(strDataHome).filePath(QStringLiteral("quorvel"));
    } else if (parser.isSet(folder)) {
        const QString strDir = parser.value(folder);
        if (strDir.isEmpty())
            return fail(QStringLiteral("--folder needs a folder"));
        options.folder = StartOptions::Folder::Prepared;
        options.strFolder = QDir::cleanPath(QDir::current().absoluteFilePath(strDir));
    }
    if (parser.isSet(quitAfter)) {
        bool bNumber = false;
        const int nSeconds = parser.value(quitAfter).toInt(&bNumber);
        // Past a day the timer's milliseconds would no longer be a plain int on every platform.
        if (!bNumber || nSeconds < 0 || nSeconds > 86400)
            return fail(QStringLiteral("--quit-after needs a number of seconds from 0 to 86400, not \"%1\"")
                            .arg(parser.value(quitAfter)));
        options.nQuitAfterSeconds = nSeconds;
    }
    result.options = options;
    return result;
}

QStringList ArgumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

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
    const QString strInstalled = QDir::cleanPath(QDir(strProgramFolder).filePath(QStringLiteral("../share/quorvel")));
#ifdef QV_SOURCE_DATA_DIR
    // A program that is not installed finds no share folder beside it: the source tree's data.
    if (!QFileInfo::exists(QDir(strInstalled).filePath(QString::fromUtf8(kCityFileName))) &&
        QFileInfo::exists(QStringLiteral(QV_SOURCE_DATA_DIR "/") + QString::fromUtf8(kCityFileName)))
        return QStringLiteral(QV_SOURCE_DATA_DIR);
#endif
    return strInstalled;
}

bool EnterStartFolder(const StartOptions& options, const QString& strDataFolder)
{
    if (options.folder == StartOptions::Folder::Current)
        return true;
    const WorkFolderResult prepared = PrepareWorkFolder(
        QFile::encodeName(options.strFolder).toStdString(), QFile::encodeName(strDataFolder).toStdString(),
        MachineZoneName(std::getenv("TZ")), CLocalTime::Now(), ReadZoneLinks("/usr/share/zoneinfo/tzdata.zi"));
    if (prepared.status == WorkFolderResult::Status::Failed || !QDir::setCurrent(options.strFolder)) {
        const QString strWhy = prepared.status == WorkFolderResult::Status::Failed
            ? QString::fromStdString(prepared.folder.Message())
            : options.strFolder;
        std::fprintf(stderr, "quorvel: can't use the folder %s\n", qPrintable(strWhy));
        ShowMessageBox(
            nullptr,
            QCoreApplication::translate("CQvApp", "Quorvel can't keep its files in this folder:\n%1").arg(strWhy),
            kCaptionWarning, MsgIcon::Warning);
        return false;
    }
    for (const FileResult& problem : prepared.problems)
        std::fprintf(stderr, "quorvel: could not copy a data file: %s\n", problem.Message().c_str());
    if (prepared.seed.status == SeedResult::Status::Failed)
        std::fprintf(stderr, "quorvel: could not prepare the first clocks (%s); starting without them\n",
                     prepared.seed.failure.Message().c_str());
    return true;
}
