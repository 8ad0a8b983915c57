#pragma once

// Command ids of the menus, the toolbar and the accelerator table. Each id is also the key of the
// command's status-bar prompt.
namespace QvCmd {
enum : int {
    SelectCity = 32768,
    TimeDifference = 32769,
    CityListMaintenance = 32770,
    UpdateDstRules = 32820,
    MeetingPlanner = 32822,
    ChooseBaseClock = 32778,
    Conversions = 32779,
    Alarms = 32780,
    ClockFont = 32783,
    ClockColor = 32784,
    CityFacts = 32786,
    CloseClock = 32787,
    RenameClock = 32791,
    SmallDisplay = 32795,
    RegularDisplay = 32796,
    ChooseClocks = 32797,
    AlwaysOnTop = 32798,
    TwentyFourHourClock = 32850,
    WorkingHours = 32851,
    ShowInPanel = 32831,
    CloseToPanel = 32832,
    ArrangeIcons = 57649,
    Cascade = 57650,
    Tile = 57652,
    About = 57664,
    Exit = 57665,
    HelpIndex = 57666,
    HelpUsing = 57667,
    ContextHelp = 57669,
    // Keys without a menu entry: the next and the previous clock window, the notice bar.
    NextClockWindow = 57680,
    PreviousClockWindow = 57681,
    NoticeBarFocus = 32830,
    Toolbar = 59392,
    StatusBar = 59393,
};
}

// Resource numbers of the windows and dialogs this folder describes.
namespace QvRes {
enum : int {
    MainFrame = 2,      // menu, accelerators, icon and toolbar bitmap of the main window
    ClockDocument = 3,  // the clock document type and its icon
    AboutDialog = 100,
    ChooseClocksDialog = 109,
};
}

// Controls of the application's own dialogs.
namespace QvCtl {
enum : int {
    AboutVersion = 165,
    AboutCredits = 166,
    ChooseClocksList = 133,
};
}
