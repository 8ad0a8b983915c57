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

// A toolbar picture by name (16 x 15, with a twice-as-large copy for high-DPI screens).
QIcon ToolbarPicture(const char* pName);
// Icon 2, the program's icon, at 32 x 32 and larger.
QIcon ProgramIcon();
// Icon 3, the clock document type's icon (the same picture), shown by minimised clock windows.
QIcon ClockDocumentIcon();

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
inline constexpr const char* kSecondsIndicatorFormat = " : %02d ";

// Dialog 100, "About Quorvel".
const DialogTemplate& AboutDialogTemplate();
// Dialog 109, "Choose Clocks to be Displayed".
const DialogTemplate& ChooseClocksDialogTemplate();

// The user guide, shipped inside the program.
inline constexpr const char* kHelpResource = ":/quorvel/help.html";

// Makes the images and the guide of this folder available; every accessor above calls it.
void InitQvResources();
