/*
 * Sorts Qt's own options out of the command line and picks a window-system plugin for the session.
 * WithoutQtOptions filters the list by the name tables below. CPlatformArguments joins the other
 * steps: it asks ChoosesPlatform about the arguments and DefaultPlatform about the environment,
 * then builds the argument array with the chosen plugin added.
 */
#include "platform/startplatform.h"

#include <array>
#include <string_view>

namespace {

// Qt 6's options of QGuiApplication, QApplication and the xcb plugin that take a value from the
// next argument, and those that stand alone. Qt reads "--name" as "-name".
constexpr std::array<std::string_view, 17> kValueOptions{
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "style",
    "stylesheet",
    "display",
    "geometry",
    "title",
    "icon",
    "name",
    "visual",
    "ncols",
};
constexpr std::array<std::string_view, 6> kFlagOptions{"reverse", "widgetcount", "nograb",
                                                       "dograb",  "sync",        "testability"};
// Options written "-name=value" only.
constexpr std::array<std::string_view, 5> kJoinedOptions{
    "style=", "stylesheet=", "qmljsdebugger=", "dialogs=", "fontengine="};

// The option's name without its dashes; empty for an argument that is no single- or double-dash
// word.
QString OptionName(const QString& strArgument)
{
    if (strArgument.startsWith(QStringLiteral("--")))
        return strArgument.mid(2);
    if (strArgument.startsWith(u'-'))
        return strArgument.mid(1);
    // A lone "-" or "--" also ends up with an empty name, which WithoutQtOptions keeps as an
    // ordinary argument.
    return {};
}

template <std::size_t N>
bool IsOneOf(const QString& strName, const std::array<std::string_view, N>& names)
{
    for (std::string_view name : names)
        if (strName == QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
            return true;
    return false;
}

bool IsJoinedOption(const QString& strName)
{
    for (std::string_view name : kJoinedOptions)
        if (strName.startsWith(QLatin1String(name.data(), static_cast<qsizetype>(name.size()))))
            return true;
    return false;
}

}  // namespace

QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Argument 0 is the program's path and is kept whatever it looks like. From "app -style
        // Fusion -x" the result is "app -x".
        const QString strName = i == 0 ? QString() : OptionName(arguments[i]);
        if (!strName.isEmpty() && IsOneOf(strName, kValueOptions)) {
            ++i;  // its value
            continue;
        }
        if (!strName.isEmpty() && (IsOneOf(strName, kFlagOptions) || IsJoinedOption(strName)))
            continue;
        rest << arguments[i];
    }
    return rest;
}

bool ChoosesPlatform(const QStringList& arguments)
{
    // The option counts only with an argument after it: a final "-platform" has no value and
    // chooses nothing.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (OptionName(arguments[i]) == QStringLiteral("platform"))
            return true;
    return false;
}

SessionEnvironment CurrentSessionEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE")};
}

std::optional<QString> DefaultPlatform(const SessionEnvironment& env, bool bChosenOnCommandLine)
{
    if (bChosenOnCommandLine || !env.strQtPlatform.isEmpty())
        return std::nullopt;
    const bool bWayland = !env.strWaylandDisplay.isEmpty() ||
        env.strSessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0;
    if (!bWayland)
        return std::nullopt;
    // WAYLAND_DISPLAY "wayland-0" with DISPLAY ":0" gives "xcb"; with DISPLAY empty it gives
    // "wayland".
    return env.strX11Display.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb");
}

CPlatformArguments::CPlatformArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only pointers are copied: the strings stay in main's argv and in the two byte arrays of this
    // object, which must not change once their addresses are taken.
    m_values.assign(argv, argv + argc);
    if (const std::optional<QString> strPlatform =
            DefaultPlatform(CurrentSessionEnvironment(), ChoosesPlatform(arguments))) {
        m_platform = strPlatform->toLocal8Bit();
        // Goes right after the program name, ahead of the user's arguments: "app file" becomes
        // "app -platform xcb file" with a count of 4. The count is taken before the closing null
        // is added, so it leaves that out.
        m_values.insert(m_values.begin() + (argc > 0 ? 1 : 0), {m_platformOption.data(), m_platform.data()});
    }
    m_nCount = static_cast<int>(m_values.size());
    // argv ends with a null pointer, as main's does.
    m_values.push_back(nullptr);
}
