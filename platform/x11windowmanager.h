#pragma once

#include <optional>
#include <vector>

// Whether the X window manager says (in the root window's _NET_SUPPORTED) that it honours the
// hint of that name, such as "_NET_WM_STATE_ABOVE"; nothing off X11. No window manager, or one
// that names no hints, honours none.
std::optional<bool> X11WindowManagerSupports(const char* pHint);

// Whether the X client window nWindow lies under no other viewable window that the window manager
// stacks above it (_NET_CLIENT_LIST_STACKING), the windows of ownWindows (the program's own)
// aside; nothing when that can't be told: off X11, or a window manager that keeps no such list
// or doesn't list the window.
std::optional<bool> X11WindowUncovered(unsigned long nWindow, const std::vector<unsigned long>& ownWindows);
