#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QString>

#include "platform/keystate.h"

class QWidget;

// What a display server may or may not let a program do with its windows.
enum class DisplayCapability {
    LockKeys,     // read the lights of the lock keys
    KeepAbove,    // keep a window above all others
    PlaceWindow,  // put a top-level window at a place of the screen
};

// Why a display server can't do a thing; the windows say it to the user in their words.
enum class DisplayLack {
    None,                // it can
    LockKeysWayland,     // Wayland tells programs nothing of the keyboard's lights
    LockKeysX11,         // the X server has no keyboard extension
    LockKeysOther,       // another platform, which tells nothing of them
    KeepAboveWayland,    // a Wayland compositor keeps the windows' order to itself
    KeepAboveX11,        // the window manager keeps no window above the others
    PlaceWindowWayland,  // a Wayland compositor places windows itself
};

// Why a window did not come to the front.
enum class RaiseRefusal {
    None,            // it came
    Refused,         // the window system did not make it the active window
    NoTokenWayland,  // Wayland wants an activation token, and none was given
    Covered,         // it became the active window, but another window still covers it
    CoverUnknown,    // it became the active window; whether another covers it can't be told
};

// How a request to bring a window to the front ended: checked, never assumed. Raised only when the
// window system says, asked after the request, that the window is active and nothing covers it.
struct RaiseOutcome {
    bool bRaised = false;
    RaiseRefusal whyNot = RaiseRefusal::None;
};

// The display server the program's windows live on (X11, Wayland, or another of Qt's platforms):
// what it can do, and the doing of it. Where it can't do a thing, Missing says why, so the program
// can say so instead of pretending.
class IDisplayServer : public QObject {
    Q_OBJECT
public:
    // "X11", "Wayland", or Qt's name of the platform.
    virtual QString Name() const = 0;
    // Why the display server can't do it; None when it can.
    virtual DisplayLack Missing(DisplayCapability capability) const = 0;
    bool Can(DisplayCapability capability) const { return Missing(capability) == DisplayLack::None; }

    // The lock keys' lights as last known; nothing when they can't be known. lockKeysChanged
    // follows them.
    virtual std::optional<LockKeyState> LockKeys() const = 0;
    // Reads the lights again where the display server reports no changes (after a lock key).
    virtual void RefreshLockKeys() = 0;

    // Keeps the top-level window above all others, or lets them cover it again; where
    // Can(KeepAbove).
    virtual void SetKeepAbove(QWidget* pWindow, bool bAbove) = 0;
    // Puts the top-level window's frame at pos; where Can(PlaceWindow).
    virtual void PlaceWindow(QWidget* pWindow, QPoint pos) = 0;
    // Shows the window and asks for it to come to the front, with the activation token that the
    // launcher of a later copy handed it (XDG_ACTIVATION_TOKEN; may be empty). onDone runs once,
    // when the outcome is known.
    virtual void RaiseWindow(QWidget* pWindow, const QString& strToken, std::function<void(RaiseOutcome)> onDone) = 0;

signals:
    void lockKeysChanged();
};

// The display server the services (platform/services.h) name, else the one of the platform Qt
// runs on, made at the first call (after QApplication).
IDisplayServer& DisplayServer();
// The implementation for a Qt platform: "xcb" X11, "wayland" (and "wayland-egl", ...) Wayland,
// any other what Qt itself does there.
std::unique_ptr<IDisplayServer> MakeDisplayServer(const QString& strPlatformName);
