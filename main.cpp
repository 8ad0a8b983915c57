#include <cstdio>
#include <cstring>
#include <utility>

#include <QApplication>
#include <QFile>

#include "alarms/alarmfile.h"
#include "app/app.h"
#include "app/appservices.h"
#include "app/clocknotices.h"
#include "app/mainframe.h"
#include "app/singlecopy.h"
#include "app/startoptions.h"
#include "conversions/measures.h"
#include "platform/accessibility.h"
#include "platform/displayserver.h"
#include "platform/startplatform.h"
#include "resources/platformtexts.h"
#include "startup/workfolder.h"
#include "timemodel/rulerefresh.h"
#include "timemodel/writeall.h"

int main(int argc, char* argv[])
{
    // The once-a-day rules comparison, run by the program in a copy of itself (no window system).
    if (argc == 4 && std::strcmp(argv[1], CClockNotices::kCompareRulesOption) == 0)
        return CClockNotices::CompareRulesMain(argv[2], argv[3]);
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(QV_DESKTOP_ID));
    // Read before the window system is reached, so --help and --version work without a display.
    const StartOptionsResult start = ParseStartOptions(ArgumentList(argc, argv), UserDataHome());
    if (!start.options) {
        std::fputs(qPrintable(start.strOutput), start.bError ? stderr : stdout);
        return start.nExitCode;
    }
    // QApplication takes Qt's own options (-platform, -style, -reverse, ...) out of these.
    CPlatformArguments qtArguments(argc, argv);
    QApplication application(qtArguments.Count(), qtArguments.Values());
    InstallAccessibility();
    // The program's own services: real message boxes, dialogs, key lights, sounds, display server,
    // wall clock and zone.
    InstallAppServices(CAppServices{});
    // The folder is locked before it is prepared: of two first starts at once, the one that
    // hands over to the other never touches what the other copied in.
    if (!MakeStartFolder(*start.options))
        return 1;
    WorkFolder folder = StartWorkFolder(*start.options);
    CSingleCopy single(QFile::decodeName(folder.Folder().c_str()), start.options->nQuitAfterSeconds);
    if (const CSingleCopy::Outcome claimed = single.Claim(); claimed != CSingleCopy::Outcome::First)
        return claimed == CSingleCopy::Outcome::AlreadyRunning ? 0 : 1;
    if (!PrepareStartFolder(*start.options, ShippedDataFolder(QApplication::applicationDirPath())))
        return 1;
    RemoveStrayTempFiles(folder.Folder());
    CQvApp app(std::move(folder));
    // Armed first, so that a box of the start-up is closed too.
    app.QuitAfter(start.options->nQuitAfterSeconds);
    if (!app.InitInstance())
        return 1;
    if (start.options->bMinimized)
        app.MainFrame()->showMinimized();
    single.Listen([&app](const QString& strToken, CSingleCopy::Reply reply) {
        DisplayServer().RaiseWindow(app.MainFrame(), strToken, [reply = std::move(reply)](const RaiseOutcome& outcome) {
            reply(outcome.bRaised, RaiseRefusalText(outcome.whyNot));
        });
    });
    const int nLoop = application.exec();
    const int nExit = app.ExitInstance();
    return nLoop != 0 ? nLoop : nExit;
}
