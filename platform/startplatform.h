#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Qt's own command-line options (-platform xcb, -style Fusion, -reverse, -qwindowgeometry 300x200,
// ...), which QApplication takes out of the arguments itself: the arguments without them, so the
// program's own parser never sees them, even before QApplication exists (--help without a
// display). A value option takes the next argument; "-style=Fusion" and "--style Fusion" work too.
QStringList WithoutQtOptions(const QStringList& arguments);
// Whether the arguments choose a window-system plugin (-platform or --platform).
bool ChoosesPlatform(const QStringList& arguments);

// What the environment says of the session, for the choice of the window-system plugin.
struct SessionEnvironment {
    QString strQtPlatform;      // QT_QPA_PLATFORM
    QString strWaylandDisplay;  // WAYLAND_DISPLAY
    QString strX11Display;      // DISPLAY
    QString strSessionType;     // XDG_SESSION_TYPE
};
SessionEnvironment CurrentSessionEnvironment();

// The plugin to run on when the user has chosen none (neither QT_QPA_PLATFORM nor -platform):
// in a Wayland session with an X display beside it, X11 through XWayland, where a window can be
// kept above the others and put where the program wants it; a Wayland session without an X
// display runs natively. Nothing where Qt's own choice serves (an X11 session, or a choice made).
std::optional<QString> DefaultPlatform(const SessionEnvironment& env, bool bChosenOnCommandLine);

// The arguments QApplication is made with: the program's own, with "-platform NAME" added when
// DefaultPlatform chooses one for the session. Must live as long as the application object.
class CPlatformArguments {
public:
    CPlatformArguments(int argc, char* argv[]);
    CPlatformArguments(const CPlatformArguments&) = delete;
    CPlatformArguments& operator=(const CPlatformArguments&) = delete;

    int& Count() { return m_nCount; }
    char** Values() { return m_values.data(); }

private:
    QByteArray m_platformOption = QByteArrayLiteral("-platform");
    QByteArray m_platform;
    std::vector<char*> m_values;
    int m_nCount = 0;
};
