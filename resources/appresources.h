#pragma once

#include <vector>

#include <QIcon>
#include <QString>

#include "platform/dialogtemplate.h"
#include "resources/commandids.h"

// The main window's menu, prompts, toolbar, icons and the application's own dialog templates.

// One item of a popup menu; nId 0 is a separator. An inactive item starts greyed; the enabling
// rules of the main window govern it from then on.
struct MenuItemTemplate {
    int nId = 0;
    const char* pText = "";
    bool bInactive = false;
};

// One item of the menu bar: a popup when it has items, else a command of its own.
struct MenuBarItemTemplate {
    int nId = 0;
    const char* pText = "";
    std::vector<MenuItemTemplate> items;
};

// The main window's menu, in order.
const std::vector<MenuBarItemTemplate>& MainMenuTemplate();

// The status-bar prompt of a command (the string table); empty when the command has none.
QString CommandPrompt(int nId);

// The toolbar: 15 slots, buttons with the name of their picture, separators with nId 0.
struct ToolbarSlot {
    int nId = 0;
    const char* pPicture = nullptr;
};
const std::vector<ToolbarSlot>& ToolbarSlots();
inline constexpr int kSecondsIndicatorSlot = 14;
inline constexpr int kToolbarPictureWidth = 16;
inline constexpr int kToolbarPictureHeight = 15;

// A toolbar picture by name: its 16 x 15 pixels, drawn from its SVG at any other size or scale.
QIcon ToolbarPicture(const char* pName);
// Icon 2, the program's icon: its pixels at 16 and 32, drawn from its SVG at any other size.
QIcon ProgramIcon();
// Icon 3, the clock document type's icon (the same picture), shown by minimised clock windows.
QIcon ClockDocumentIcon();
// The base clock's window icon: the program's icon with the Choose as Base Clock picture on a
// light plate over its lower right quarter, so the base clock stands out among the others.
QIcon BaseClockIcon();
// The icon in the panel: the program's icon drawn for 16, 22, 24 and 32 pixels, on an opaque
// ground of its own, so it reads on light and dark panels alike.
QIcon PanelIcon();
// What a screen reader says of the base clock's window besides its title.
inline constexpr const char* kBaseClockDescription = "Base clock";
// The spoken name of the base clock's view: %1 the name any clock's view has.
inline constexpr const char* kBaseClockSpoken = "Base clock, %1";

// The clock document type (resource 3): "\nQv\nQV Document".
inline constexpr const char* kClockDocTypeString = "\nQv\nQV Document";
// The name part of the type string: untitled documents are called after it.
QString ClockDocTypeName();

// Texts of the main window.
inline constexpr const char* kAppName = "Quorvel";
inline constexpr const char* kIdlePrompt = "For Help, press F1";
inline constexpr const char* kIndicatorCaps = "CAP";
inline constexpr const char* kIndicatorNum = "NUM";
inline constexpr const char* kIndicatorScroll = "SCRL";
inline constexpr const char* kExitQuestion = "Do you really want to exit from Quorvel?";
inline constexpr const char* kAboutVersion = "Quorvel Version 1.1";
// The licence of the program and the sources of its data, under the version.
inline constexpr const char* kAboutCredits =
    "Copyright 2026 The Quorvel developers. Quorvel is free software under the GNU General Public "
    "License, version 3 or later; it comes with no warranty.\n\n"
    "City data: GeoNames (CC BY 4.0). Time zones: the tz database (public domain).";
inline constexpr const char* kSecondsIndicatorFormat = " : %02d ";
inline constexpr const char* kTooManySmallClocks = "You have selected more than six clocks!";
inline constexpr const char* kContextHelpAction = "Help";
inline constexpr const char* kToolbarName = "Toolbar";
// The button that shows the toolbar's buttons that don't fit (a check box to a screen reader).
inline constexpr const char* kToolbarMoreButtons = "More toolbar buttons";
// The main window's title with a clock window's: "Quorvel - Paris, France", "[...]" while maximised.
inline constexpr const char* kFrameTitleFormat = "%1 - %2";
inline constexpr const char* kMaximisedTitleFormat = "[%1]";

// The icon in the panel: its menu, the notice the first time the window goes there, and why the
// two panel commands are greyed where the desktop has no panel to show it in.
inline constexpr const char* kPanelTimeDifference = "&Time Difference";
inline constexpr const char* kPanelAlarms = "&Alarms";
inline constexpr const char* kPanelMeetingPlanner = "&Meeting Planner";
inline constexpr const char* kPanelShowMain = "&Show Quorvel";
inline constexpr const char* kPanelHideMain = "&Hide Quorvel";
inline constexpr const char* kPanelExit = "E&xit";
inline constexpr const char* kPanelHiddenNotice =
    "Quorvel goes on running here: its clocks and alarms keep time. Click the icon to show the window.";
inline constexpr const char* kNoPanelPrompt = "This desktop has no panel that shows icons (no system tray)";
// The Window menu's list: "&1 Paris, France" for the first nine, "10 Tokyo, Japan" after.
inline constexpr const char* kWindowListEntry = "&%1 %2";
inline constexpr const char* kWindowListEntryPast9 = "%1 %2";
inline constexpr const char* kWindowListPrompt = "Activate this window";

// The notice bar under the toolbar, and its notices.
inline constexpr const char* kNoticeBarName = "Notices";
inline constexpr const char* kCloseNoticeButton = "\u00D7";
inline constexpr const char* kCloseNotice = "Close this notice";
// %1 the computer's offset (kComputerZoneNamed when the zone has a name), %2 the base clock's city,
// %3 its offset.
inline constexpr const char* kComputerZoneNotice =
    "This computer's clock keeps %1, but the base clock, %2, is at %3: every clock shows the wrong time.";
inline constexpr const char* kComputerZoneNamed = "%1 (%2)";
inline constexpr const char* kMakeBaseClock = "Make %1 the Base Clock";
inline constexpr const char* kRulesOutOfDateNotice =
    "The zone data of this computer has newer daylight-saving rules for some cities than the city database.";
inline constexpr const char* kRulesNoticeAction = "Update Daylight Saving Rules...";
// %1: the file and why it was not written.
inline constexpr const char* kRuleStateNotWrittenNotice =
    "The daylight-saving check could not be noted, so it is made again at each start: %1";

// The help window.
inline constexpr const char* kHelpCaption = "Quorvel Help";
inline constexpr const char* kHelpBack = "&Back";
inline constexpr const char* kHelpForward = "&Forward";
inline constexpr const char* kHelpContents = "&Contents";
inline constexpr const char* kHelpContentsName = "Topics";
inline constexpr const char* kHelpGuideName = "Guide";
// A link of the guide reached with Tab: its text, then where it leads.
inline constexpr const char* kHelpLinkFormat = "Link: %1, to %2";

// The saved clocks: what the start says of those it could not open, and the exit of a failed save.
// %1 is the clock file, %2 the city database or the reason.
inline constexpr const char* kClocksKept = "The clocks saved in %1 are kept: %1 will not be changed when Quorvel ends.";
inline constexpr const char* kClockFileUnreadable =
    "The saved clocks in %1 can't be read:\n%2\n\nNo clocks are opened. %1 will not be changed when Quorvel ends.";
// %1 the clock file, %2 the reason, %3 which clocks are opened.
inline constexpr const char* kClockFileCut =
    "The saved clocks in %1 can't all be read:\n%2\n\n%3 %1 will not be changed when Quorvel ends.";
inline constexpr const char* kNoClockOpened = "No clocks are opened.";
inline constexpr const char* kOneClockReadOpened = "One clock, read before the failure, is opened.";
inline constexpr const char* kClocksReadOpened = "%1 clocks, read before the failure, are opened.";
// %1 the city database, %2 the reason, %3 the clock file.
inline constexpr const char* kCityFileUnreadable =
    "The city database %1 can't be opened:\n%2\n\nThe clocks saved in %3 can't be shown without it. They are "
    "kept: %3 will not be changed when Quorvel ends.";
inline constexpr const char* kCityFileCut =
    "The city database %1 can't be read:\n%2\n\nThe clocks saved in %3 can't be shown without it. They are "
    "kept: %3 will not be changed when Quorvel ends.";
// %1 the city database, %2 kClocksKept.
inline constexpr const char* kCityFileUnusable =
    "The city database %1 holds none of the cities of the saved clocks: it may be damaged or empty.\n\nNo clocks "
    "are opened. %2";
inline constexpr const char* kOneClockDropped =
    "This saved clock was not opened because its city is no longer in the city database %1:";
inline constexpr const char* kClocksDropped =
    "These saved clocks were not opened because their cities are no longer in the city database %1:";
inline constexpr const char* kMoreClocksDropped = "and %1 more";
inline constexpr const char* kDroppedNotSaved = "They will not be saved again when Quorvel ends.";
// %1 the clock file.
inline constexpr const char* kDroppedKept =
    "They are kept in %1 and open again once their cities are back in the city database.";
// %1 the reason, %2 the clock file.
inline constexpr const char* kClocksNotSaved =
    "Quorvel could not save the open clocks.\n%1\n\nThe previous %2 is unchanged.";

// %1 the reason. A notice of the clock window's: the saving of the clocks as they change.
inline constexpr const char* kClocksNotSavedYet =
    "The open clocks could not be saved: %1. Quorvel tries again at the next change, and when it ends.";

// %1 the dialog's title.
inline constexpr const char* kEditsLostAtSessionEnd =
    "the session ended while %1 held an edit that was not saved; the clocks were saved, the edit was not";
// %1 the titles of the dialogs, joined by ", ".
inline constexpr const char* kEditsNotSavedAtSessionEnd =
    "The session ended while %1 held an edit that could not be saved. The clocks were saved; the edit "
    "was not.";

// One copy per folder.
inline constexpr const char* kAlreadyRunningShown =
    "Quorvel is already running in %1: its window has been brought to the front.";
inline constexpr const char* kAlreadyRunningSilent =
    "Quorvel is already running in %1, but did not answer: it may be busy, or run on another computer "
    "that shares the folder.";
// %2 why the window did not come forward.
inline constexpr const char* kAlreadyRunningNotRaised =
    "Quorvel is already running in %1, but its window may not be in front: %2. If you don't see it, switch to "
    "it from your desktop's window list or task bar.";
inline constexpr const char* kAlreadyRunningNoWord =
    "Quorvel is already running in %1 and was asked to show its window, but did not say whether it came to the front.";
inline constexpr const char* kLockFileFailed =
    "Quorvel can't lock %1 (%2), so it can't tell whether another copy of it runs in this folder. "
    "Two copies in one folder save their clocks and alarms over each other's: run only one.";
// %1 the lock file.
inline constexpr const char* kLockFileNotYours =
    "Quorvel can't use %1: it belongs to another user, who could keep Quorvel from running in this "
    "folder. Remove it if no one else runs Quorvel here, then start Quorvel again.";
inline constexpr const char* kLaterCopiesCantReach =
    "Quorvel runs, but a second start in this folder can't bring this window to the front: %1";
inline constexpr const char* kNoPrivateSocketFolder =
    "there is no runtime folder of your own, and %1/quorvel-<your user id> is not yours alone";
inline constexpr const char* kCantListen = "%1 can't be made (%2)";

// The command line and the folder of the files.
inline constexpr const char* kErrorOutputLine = "quorvel: %1\n";
inline constexpr const char* kCommandLineDescription =
    "Quorvel, a world clock. Without options it keeps its files (cityinfo.dat, actvclks.dat, alarms.dat, "
    "measures.dat) in the current folder. Qt's own options (-platform xcb, -style Fusion, -reverse, "
    "-qwindowgeometry WxH+X+Y, ...) are taken too.";
inline constexpr const char* kHelpOption = "Show these options and end.";
inline constexpr const char* kVersionOption = "Show the version and end.";
inline constexpr const char* kUserFolderOption =
    "Keep the files in $XDG_DATA_HOME/quorvel, prepared on the first start.";
inline constexpr const char* kFolderOption =
    "Keep the files in <dir>, prepared on the first start: created, the shipped data files that are missing "
    "copied in, the first clocks chosen.";
inline constexpr const char* kFolderOptionValue = "dir";
inline constexpr const char* kQuitAfterOption = "End after <seconds>, as Exit answered with Yes does.";
inline constexpr const char* kQuitAfterOptionValue = "seconds";
inline constexpr const char* kMinimizedOption = "Start with the main window minimised.";
// The Window menu's check item that writes or removes the autostart entry, and its prompt.
inline constexpr const char* kStartAtLoginItem = "Start at &Login";
inline constexpr const char* kStartAtLoginPrompt = "Starts Quorvel, minimised, whenever you log in";
// %1 the mistake, %2 the help text.
inline constexpr const char* kCommandLineMistake = "quorvel: %1\n\n%2";
inline constexpr const char* kVersionOutput = "quorvel %1\n";
inline constexpr const char* kUnexpectedArgument = "unexpected argument \"%1\"";
inline constexpr const char* kFolderOptionsTogether = "--user-folder and --folder can't be used together";
inline constexpr const char* kUserFolderNeedsHome = "--user-folder needs HOME or XDG_DATA_HOME";
inline constexpr const char* kFolderNeedsFolder = "--folder needs a folder";
inline constexpr const char* kQuitAfterNeedsSeconds =
    "--quit-after needs a number of seconds from 0 to 86400, not \"%1\"";
inline constexpr const char* kCantUseFolderOutput = "can't use the folder %1";
inline constexpr const char* kCantUseFolder = "Quorvel can't keep its files in this folder:\n%1";
inline constexpr const char* kDataFileNotCopied = "could not copy a data file: %1";
inline constexpr const char* kFirstClocksNotPrepared = "could not prepare the first clocks (%1); starting without them";
inline constexpr const char* kFirstStartFailed =
    "Quorvel could not copy its city database into %1, and can't run without it. Nothing was left "
    "behind; the next start tries again.\n\n%2";
inline constexpr const char* kDataFilesNotCopied =
    "Quorvel could not copy its data files into %1; nothing was copied, and the next start tries "
    "again.\n\n%2";
inline constexpr const char* kFirstClocksNotPreparedBox =
    "Quorvel could not prepare the first clocks, and starts without them:\n%1";

// Dialog 100, "About Quorvel".
const DialogTemplate& AboutDialogTemplate();
// Dialog 109, "Choose Clocks to be Displayed".
const DialogTemplate& ChooseClocksDialogTemplate();

// The user guide, shipped inside the program.
inline constexpr const char* kHelpResource = ":/quorvel/help.html";

// Makes the images and the guide of this folder available; run once where the application starts
// (CQvApp, and the tests' set-up).
void InitQvResources();
