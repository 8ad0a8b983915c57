#pragma once

#include <optional>

// The state of the keyboard's lock keys as the keyboard's indicator lights show it.
struct LockKeyState {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
    bool operator==(const LockKeyState&) const = default;
};

// Read from the X server's keyboard extension; nothing where the platform can't tell (another
// windowing system, or the offscreen platform of the tests).
std::optional<LockKeyState> QueryLockKeyState();
