#pragma once

#include <optional>

// Whether the X window manager says (in the root window's _NET_SUPPORTED) that it honours the
// hint of that name, such as "_NET_WM_STATE_ABOVE"; nothing off X11. No window manager, or one
// that names no hints, honours none.
std::optional<bool> X11WindowManagerSupports(const char* pHint);
