/*
 * Checks the desktop entry that starts the program at login, on real files in temporary folders. A
 * test builds or picks a path, writes an entry there, and asks IsAutostartOn what the desktop
 * would make of it. The tests share no state, so they can run in any order.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "startup/autostart.h"
#include "tests/support/testfolder.h"

namespace {

TEST(AutostartTest, EntryIsWrittenReadBackAndRemoved)
{
    const fixture::TempFolder dir;
    const std::string strConfig = dir.File("config");
    const std::string strPath = AutostartEntryPath(strConfig, "org.quorvel.Quorvel");
    EXPECT_EQ(strPath, strConfig + "/autostart/org.quorvel.Quorvel.desktop");
    EXPECT_FALSE(IsAutostartOn(strPath));

    // The autostart folder does not exist yet.
    ASSERT_TRUE(WriteAutostartEntry(strPath, "/usr/bin/quorvel"));
    EXPECT_TRUE(IsAutostartOn(strPath));
    EXPECT_EQ(fixture::FileBytes(strPath), AutostartEntryText("/usr/bin/quorvel"));
    EXPECT_NE(AutostartEntryText("/usr/bin/quorvel").find("\nExec=/usr/bin/quorvel --user-folder --minimized\n"),
              std::string::npos);

    ASSERT_TRUE(RemoveAutostartEntry(strPath));
    EXPECT_FALSE(IsAutostartOn(strPath));
    EXPECT_FALSE(std::filesystem::exists(strPath));
    EXPECT_TRUE(RemoveAutostartEntry(strPath)) << "already gone";
}

TEST(AutostartTest, ProgramPathIsQuotedAsTheDesktopEntryFormatWants)
{
    // Inside quotes the dollar sign takes two backslashes. A percent sign is doubled, since single
    // ones begin field codes, and needs no quotes.
    const struct {
        const char* pProgram;
        const char* pExec;
    } rows[] = {
        {"/opt/world clock/quorvel", R"(Exec="/opt/world clock/quorvel" --user-folder --minimized)"},
        {"/opt/$HOME/quorvel", R"(Exec="/opt/\\$HOME/quorvel" --user-folder --minimized)"},
        {"/opt/100%/quorvel", R"(Exec=/opt/100%%/quorvel --user-folder --minimized)"},
    };
    // The line breaks on both sides make the match cover the whole line, so needless quotes fail
    // too.
    for (const auto& row : rows)
        EXPECT_NE(AutostartEntryText(row.pProgram).find(std::string("\n") + row.pExec + "\n"), std::string::npos)
            << row.pProgram << "\n"
            << AutostartEntryText(row.pProgram);
}

TEST(AutostartTest, AnEntryTheDesktopHidIsOff)
{
    const fixture::TempFolder dir;
    const std::string strPath = dir.File("quorvel.desktop");
    std::ofstream(strPath) << "[Desktop Entry]\nType=Application\nExec=quorvel\nHidden=true\n";
    EXPECT_FALSE(IsAutostartOn(strPath));
    // Here Hidden stands in the group of an action, so it doesn't switch off the entry itself.
    std::ofstream(strPath) << "[Desktop Entry]\nType=Application\nExec=quorvel\n[Desktop Action x]\nHidden=true\n";
    EXPECT_TRUE(IsAutostartOn(strPath));
}

TEST(AutostartTest, AFolderThatCantBeMadeIsAFailure)
{
    const fixture::TempFolder dir;
    // A plain file where the folder should be stops root as well.
    std::ofstream(dir.File("config")) << "a file, not a folder";
    const FileResult written = WriteAutostartEntry(dir.File("config") + "/autostart/q.desktop", "/usr/bin/quorvel");
    EXPECT_FALSE(written);
}

}  // namespace
