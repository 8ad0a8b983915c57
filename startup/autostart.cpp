/*
 * Builds, checks, writes and removes the desktop entry that starts the program with the session.
 * The path and the text are composed as plain strings; the remaining functions work on the file at
 * the path they are given. No state is kept between calls: whether autostart is on is read from
 * the file itself, so an edit made by the desktop or the user counts at the next check.
 */
#include "startup/autostart.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "timemodel/writeall.h"

std::string AutostartEntryPath(const std::string& strConfigHome, std::string_view strDesktopId)
{
    return (std::filesystem::path(strConfigHome) / "autostart" / (std::string(strDesktopId) + ".desktop")).string();
}

namespace {

// An argument of Exec: quoted when it holds a reserved character, with ", `, $ and \ escaped; a %
// is doubled, as field codes start with it.
std::string ExecArgument(std::string_view arg)
{
    // An empty argument needs its quotes, or it would vanish from the command line.
    bool bQuote = arg.empty();
    std::string quoted;
    for (const char c : arg) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            bQuote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    if (!bQuote)
        return quoted;
    return '"' + quoted + '"';
}

}  // namespace

std::string AutostartEntryText(const std::string& strProgram)
{
    std::string exec = ExecArgument(strProgram) + " --user-folder --minimized";
    // A backslash is itself escaped once more by the key file's own escapes.
    std::string value;
    // A program at /opt/a$b leaves ExecArgument as "/opt/a\$b", quotes included, and stands in the
    // file as "/opt/a\\$b".
    for (const char c : exec) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quorvel\n"
           "Comment=World clock, started with the session\n"
           "Exec=" +
        value +
        "\n"
        "Icon=quorvel\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
}

bool IsAutostartOn(const std::string& strPath)
{
    std::ifstream in(strPath);
    if (!in)
        return false;
    std::string line;
    bool bInEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Each header line opens or closes the entry's group, so a Hidden=true in another group,
        // such as an action's, does not turn the entry off.
        if (line.starts_with('['))
            bInEntry = line == "[Desktop Entry]";
        else if (bInEntry && (line == "Hidden=true" || line == "Hidden = true"))
            return false;
    }
    return true;
}

FileResult WriteAutostartEntry(const std::string& strPath, const std::string& strProgram)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(strPath).parent_path();
    // A folder that is already there is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileResult::Failure(folder.string(), "create folder", ec.value());
    return WriteFileAtomically(strPath, AutostartEntryText(strProgram));
}

FileResult RemoveAutostartEntry(const std::string& strPath)
{
    if (std::remove(strPath.c_str()) != 0 && errno != ENOENT)
        return FileResult::Failure(strPath, "remove", errno);
    return FileResult();
}
