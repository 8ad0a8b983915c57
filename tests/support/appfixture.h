#pragma once

// The application made by a test: a city database and an actvclks.dat written into a temporary
// working folder, then CQvApp started on it.

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/app.h"
#include "app/clocknotices.h"
#include "app/mainframe.h"
#include "resources/commandids.h"
#include "tests/support/cityfixture.h"
#include "timemodel/clocklist.h"

namespace appfixture {

using namespace fixture;

inline CClock StoredClock(const char* pCity, const char* pCountry, bool bBase = false)
{
    CClock clock = MakeNewClock(pCity, pCountry, WestOffset{});
    clock.bBase = bBase;
    return clock;
}

inline void WriteClocks(const WorkFolder& folder, const std::vector<CClock>& clocks)
{
    std::ofstream out(folder.ClockFile(), std::ios::binary | std::ios::trunc);
    const std::string image = ClockFileImage(clocks);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
}

inline std::vector<std::string> SavedCities(const WorkFolder& folder)
{
    std::vector<std::string> cities;
    for (const CClock& clock : ClocksOfFileImage(fixture::FileBytes(folder.ClockFile())))
        cities.push_back(clock.strCity);
    return cities;
}

// The main window's parts as a test finds them: by their type, or by the commands they hold.
inline QMdiArea* MdiArea(const CMainFrame* pFrame)
{
    return pFrame->findChild<QMdiArea*>();
}

inline CQvToolBar* ToolBar(const CMainFrame* pFrame)
{
    return pFrame->findChild<CQvToolBar*>();
}

inline QMenu* WindowMenu(const CMainFrame* pFrame)
{
    for (QAction* pBarAction : pFrame->menuBar()->actions())
        if (pBarAction->menu() && pBarAction->menu()->actions().contains(pFrame->Action(QvCmd::RegularDisplay)))
            return pBarAction->menu();
    return nullptr;
}

// The clock-window entries at the end of the Window menu, after its last separator.
inline QList<QAction*> WindowList(const CMainFrame* pFrame)
{
    QList<QAction*> entries;
    for (QAction* pAction : WindowMenu(pFrame)->actions()) {
        if (pAction->isSeparator())
            entries.clear();
        else
            entries.append(pAction);
    }
    return entries;
}

// The lock-key panes of the status bar: 0 Caps, 1 Num, 2 Scroll Lock.
inline QLabel* KeyPane(const CMainFrame* pFrame, int nIndex)
{
    return pFrame->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(nIndex);
}

// Paris (1 h east, summer time), Tokyo (9 h east), Lima (5 h west), New Delhi (5 h 30 east).
inline void WriteWorldCities(const WorkFolder& folder)
{
    WriteCities({WithSummerTime(City("Paris", "France", 1, 0, true, "Country code: 33")),
                 City("Tokyo", "Japan", 9, 0, true, "Country code: 81"), City("Lima", "Peru", 5, 0, false),
                 City("New Delhi", "India", 5, 30, true)},
                folder.CityFile());
}

// A started application on its own working folder; ended (without the exit question) when
// the test is done.
struct StartedApp {
    WorkDir dir;
    std::unique_ptr<CQvApp> pApp;

    // Unless a test says otherwise, the computer's clock keeps the base clock's offset, so no
    // notice depends on the zone of the machine that runs the tests.
    // rulesCheckProgram: the program the background rules comparison starts.
    bool Start(const QString& rulesCheckProgram = QStringLiteral(QV_PROGRAM))
    {
        pApp = std::make_unique<CQvApp>(dir.Folder());
        // The rules comparison runs in a copy of the program; a test binary is not one.
        SetService(&CAppServices::rulesCheckProgram, rulesCheckProgram);
        if (!bOwnComputerZone)
            SetService(&CAppServices::computerZone, [this] {
                EastComputerZone zone;
                zone.nEastSeconds = -Clocks().BaseOffset().Seconds();
                return zone;
            });
        return pApp->InitInstance();
    }
    bool bOwnComputerZone = false;
    const WorkFolder& Folder() const { return dir.Folder(); }
    CMainFrame* Frame() const { return pApp->MainFrame(); }
    ClockList& Clocks() const { return pApp->Clocks(); }
    ~StartedApp()
    {
        pApp.reset();
        SetService(&CAppServices::now, {});
        SetService(&CAppServices::rulesCheckProgram, {});
        if (!bOwnComputerZone)
            SetService(&CAppServices::computerZone, {});
    }
};

}  // namespace appfixture
