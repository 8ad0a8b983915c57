#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/alertsignals.h"
#include "platform/displayserver.h"
#include "platform/filechooser.h"
#include "platform/fontcolordlg.h"
#include "platform/keystate.h"
#include "platform/messagebox.h"

class QAccessibleEvent;

// What the program reaches outside itself through: message boxes, the font and colour dialogs,
// the file chooser,
// the lock-key lights, sound and notifications, the display server, and the accessibility events.
// An empty member means the program's real one; a test fills in its own and installs the set.
struct CServices {
    // Sees each message box instead of the user and answers it.
    MessageBoxResponder messageBox;
    // Answer the font and colour dialogs in place of the user.
    FontDialogResponder fontDialog;
    ColorDialogResponder colorDialog;
    // Answers the file chooser in place of the user.
    FileChooserResponder fileChooser;
    // What the X server would say of the lock keys.
    std::function<std::optional<LockKeyState>()> lockKeys;
    // Takes every sound and notification; must outlive its use.
    IAlertSignals* pAlertSignals = nullptr;
    // The display server; null: the one of the platform Qt runs on.
    std::shared_ptr<IDisplayServer> pDisplayServer;
    // Sees every accessibility event the program sends (the toolkit passes them on only while a
    // screen reader listens).
    std::function<void(QAccessibleEvent*)> accessibilityObserver;
};

// The services in use; the program's real ones until InstallServices is called.
const CServices& Services();
void InstallServices(CServices services);

// Installs a set for its lifetime and puts the previous one back when it ends.
class CScopedServices {
public:
    explicit CScopedServices(CServices services);
    ~CScopedServices();
    CScopedServices(const CScopedServices&) = delete;
    CScopedServices& operator=(const CScopedServices&) = delete;

private:
    CServices m_previous;
};

// The process's one-time set-up of the platform layer: the font substitutions. Run once where the
// application starts, before any window is made.
void InitPlatform();
