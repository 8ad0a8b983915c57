#pragma once

#include <string>
#include <string_view>

#include "timemodel/fileresult.h"

// The desktop's autostart entry of the program ($XDG_CONFIG_HOME/autostart/<id>.desktop), which
// starts it with the session: on the user folder, its main window minimised.

// strConfigHome: ${XDG_CONFIG_HOME:-$HOME/.config}; strDesktopId: the program's desktop id.
std::string AutostartEntryPath(const std::string& strConfigHome, std::string_view strDesktopId);

// The entry that runs strProgram (an absolute path) with --user-folder --minimized.
std::string AutostartEntryText(const std::string& strProgram);

// The entry at strPath starts the program: it exists and is not marked Hidden=true (how a desktop
// turns off an entry without removing it).
bool IsAutostartOn(const std::string& strPath);

// Writes the entry (its folder made when missing), whole or not at all.
FileResult WriteAutostartEntry(const std::string& strPath, const std::string& strProgram);
// Removes the entry; an entry already gone is no failure.
FileResult RemoveAutostartEntry(const std::string& strPath);
