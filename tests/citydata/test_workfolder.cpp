// The working folder made ready: shipped files copied only where missing, whole or not at all,
// with failures named; a folder that can't be made stops the preparation.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "startup/workfolder.h"
#include "tests/support/iofaults.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

// Runs PrepareWorkFolder on folders that are missing, partly filled, blocked, shared or on a full
// disk, and checks what it copies, reports and leaves behind. The fixture lays out a source
// folder, and the tests pass its path along with a target folder, a zone, the present time and an
// empty link table. Two kinds of failure are kept apart: a folder that cannot be made or is
// refused gives the status Failed, while a file that cannot be copied is listed in problems and
// the status stays Ready.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class WorkFolderTest : public TempWorkDirTest {
protected:
    // The base class goes first, since everything below is made inside m_dir. README.md and the
    // folder old.dat are there to be passed over.
    void SetUp() override
    {
        TempWorkDirTest::SetUp();
        fs::create_directory(m_dir / "shipped");
        WriteText(m_dir / "shipped" / "measures.dat", "units\n");
        WriteText(m_dir / "shipped" / "cityinfo.dat", "");  // no cities: seeding fails, copying not
        WriteText(m_dir / "shipped" / "README.md", "not data\n");
        fs::create_directory(m_dir / "shipped" / "old.dat");  // a folder, not a data file
    }
    std::string Shipped() const { return (m_dir / "shipped").string(); }
};

TEST_F(WorkFolderTest, OnlyTheDataFilesAreShipped)
{
    // The vectors are compared in order, so the names must come back sorted, whatever order the
    // directory lists them in.
    EXPECT_EQ(ShippedDataFiles(Shipped()), (std::vector<std::string>{"cityinfo.dat", "measures.dat"}));
    EXPECT_TRUE(ShippedDataFiles((m_dir / "nowhere").string()).empty());
}

TEST_F(WorkFolderTest, NestedFolderIsMadeAndFilledWithoutTemporaryFiles)
{
    const fs::path folder = m_dir / "a" / "b" / "quorvel";
    const WorkFolderResult result =
        PrepareWorkFolder(folder.string(), Shipped(), "Europe/Paris", CLocalTime::Now(), {});
    ASSERT_EQ(result.status, WorkFolderResult::Status::Ready) << result.folder.Message();
    EXPECT_EQ(result.copied, (std::vector<std::string>{"cityinfo.dat", "measures.dat"}));
    // A failed seeding is told in seed alone and does not count among the problems.
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(fixture::FileBytes(folder / "measures.dat"), "units\n");
    // An empty city database has no city for the zone: the folder is ready all the same.
    EXPECT_EQ(result.seed.status, SeedResult::Status::Failed);
    EXPECT_FALSE(fs::exists(folder / "actvclks.dat"));
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++nFiles;
    // The two entries are the copied files; a leftover temporary file would raise the count.
    EXPECT_EQ(nFiles, 2);
}

TEST_F(WorkFolderTest, TheUsersFileIsNeverReplaced)
{
    fs::create_directory(m_dir / "mine");
    WriteText(m_dir / "mine" / "measures.dat", "my units\n");
    // Only the missing file is copied; the one with text in it keeps its bytes. An empty one would
    // be replaced, as the last test shows.
    const WorkFolderResult result = PrepareWorkFolder((m_dir / "mine").string(), Shipped(), "", CLocalTime::Now(), {});
    ASSERT_EQ(result.status, WorkFolderResult::Status::Ready);
    EXPECT_EQ(result.copied, (std::vector<std::string>{"cityinfo.dat"}));
    EXPECT_EQ(fixture::FileBytes(m_dir / "mine" / "measures.dat"), "my units\n");
}

TEST_F(WorkFolderTest, FailuresNameTheFile)
{
    // A folder that is a file.
    WriteText(m_dir / "plain", "x");
    const WorkFolderResult blocked =
        PrepareWorkFolder((m_dir / "plain" / "quorvel").string(), Shipped(), "", CLocalTime::Now(), {});
    EXPECT_EQ(blocked.status, WorkFolderResult::Status::Failed);
    EXPECT_NE(blocked.folder.Message().find("plain/quorvel"), std::string::npos) << blocked.folder.Message();

    // A source that can't be read: reported, nothing left behind.
    bool bCopied = true;
    // bCopied starts as true, so the check further down proves that a failing call sets it to
    // false.
    const FileResult copied = CopyNewFile((m_dir / "missing.dat").string(), (m_dir / "to.dat").string(), bCopied);
    EXPECT_FALSE(copied);
    EXPECT_EQ(copied.ErrorNumber(), ENOENT);
    const std::string strError = copied.Message();
    EXPECT_FALSE(bCopied);
    EXPECT_NE(strError.find("missing.dat"), std::string::npos) << strError;
    EXPECT_FALSE(fs::exists(m_dir / "to.dat"));

    // A folder that can't be written: the copy fails, the preparation goes on.
    if (::geteuid() != 0) {  // root writes anywhere
        fs::create_directory(m_dir / "locked");
        // Reading and entering are allowed but not writing, so each of the two files fails to copy
        // and gives one problem.
        fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        const WorkFolderResult locked =
            PrepareWorkFolder((m_dir / "locked").string(), Shipped(), "", CLocalTime::Now(), {});
        fs::permissions(m_dir / "locked", fs::perms::owner_all);
        EXPECT_EQ(locked.status, WorkFolderResult::Status::Ready);
        EXPECT_EQ(locked.problems.size(), 2u);
    }
}

// A full disk at any write, flush or link of the first start: no data file, no clock file and no
// temporary file is left, and a later start with room copies everything.
TEST_F(WorkFolderTest, AFirstStartOnAFullDiskLeavesNothingBehind)
{
    WriteText(m_dir / "shipped" / "cityinfo.dat", std::string(100000, 'c'));
    const fs::path folder = m_dir / "quorvel";
    int nWrites = 0;
    int nLinks = 0;
    {
        // A run without faults counts the write and link calls, which sets how far the loops below
        // go. The folder is then removed, so the first faulty run has to make it anew.
        const IoFaults counting;
        ASSERT_EQ(PrepareWorkFolder(folder.string(), Shipped(), "", CLocalTime::Now(), {}).copied.size(), 2u);
        nWrites = counting.Count("write");
        nLinks = counting.Count("link");
        fs::remove_all(folder);
    }
    const struct {
        const char* pOperation;
        int nCalls;
    } faults[] = {{"write", nWrites}, {"flush", 2}, {"link", nLinks}};
    for (const auto& fault : faults) {
        for (int n = 1; n <= fault.nCalls; ++n) {
            const std::string where = std::string(fault.pOperation) + " #" + std::to_string(n);
            {
                const IoFaults injected(fault.pOperation, n, ENOSPC);
                const WorkFolderResult result =
                    PrepareWorkFolder(folder.string(), Shipped(), "", CLocalTime::Now(), {});
                // If the fault was never reached, the checks below would say nothing about it.
                ASSERT_TRUE(injected.Fired()) << where;
                EXPECT_EQ(result.status, WorkFolderResult::Status::Ready) << where;
                ASSERT_EQ(result.problems.size(), 1u) << where;
                EXPECT_EQ(result.problems[0].ErrorNumber(), ENOSPC) << where;
                // This holds for late faults too: when flush #2 fails, nothing done before it may
                // remain, neither a listed copy nor a file. The folder itself stays, empty, and
                // the next round uses it again.
                EXPECT_TRUE(result.copied.empty()) << where;
                EXPECT_TRUE(fs::is_empty(folder)) << where << ": something was left behind";
            }
        }
    }
    const WorkFolderResult again = PrepareWorkFolder(folder.string(), Shipped(), "", CLocalTime::Now(), {});
    EXPECT_EQ(again.copied, (std::vector<std::string>{"cityinfo.dat", "measures.dat"}));
    EXPECT_EQ(fixture::FileBytes(folder / "cityinfo.dat"), std::string(100000, 'c'));
}

TEST_F(WorkFolderTest, TheFolderAndItsNewFilesAreTheUsersAlone)
{
    // With this mask a folder made with default modes would get 755 and a file 644, so the 700 and
    // 600 expected below must come from the code's own modes. The old mask is put back before an
    // ASSERT can leave the test.
    const mode_t oldMask = ::umask(022);
    const fs::path folder = m_dir / "home" / "quorvel";
    const WorkFolderResult result = PrepareWorkFolder(folder.string(), Shipped(), "", CLocalTime::Now(), {});
    ::umask(oldMask);
    ASSERT_EQ(result.status, WorkFolderResult::Status::Ready);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    // The parent made on the way is private as well, not just the last level.
    EXPECT_EQ(fs::status(m_dir / "home").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "measures.dat").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A folder other users can write to (a shared folder, /tmp itself) could hold their links and
// files: it is refused before anything is written, as is a folder of another user's.
TEST_F(WorkFolderTest, AFolderOthersCanWriteToIsRefused)
{
    // Reading by others is accepted; what counts is who owns the folder and who can write to it.
    // The sticky bit changes nothing: a folder like /tmp is refused with the same message as one
    // writable by all.
    const struct {
        const char* pSituation;
        fs::perms mode;
        int nOwner;            // -1: the user
        int nGroup;            // -1: as made
        const char* pRefusal;  // nullptr: accepted
    } cases[] = {
        {"the user's alone", fs::perms::owner_all, -1, -1, nullptr},
        {"readable by all",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
             fs::perms::others_exec,
         -1, -1, nullptr},
        {"writable by all", fs::perms::all, -1, -1, "every user can write"},
        {"shared like /tmp", fs::perms::all | fs::perms::sticky_bit, -1, -1, "every user can write"},
        {"writable by a group of others", fs::perms::owner_all | fs::perms::group_all, -1, 65534,
         "other users of its group"},
        {"another user's", fs::perms::owner_all, 65534, -1, "belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        const fs::path folder = m_dir / "work";
        fs::create_directory(folder);
        // The mode is set apart from the creation, because the umask would take bits away there.
        fs::permissions(folder, c.mode);
        // An id of -1 tells chown to leave that one as it is. Cases that name neither id skip the
        // call, so they run without special rights.
        if ((c.nOwner >= 0 || c.nGroup >= 0) &&
            ::chown(folder.c_str(), c.nOwner >= 0 ? static_cast<uid_t>(c.nOwner) : static_cast<uid_t>(-1),
                    c.nGroup >= 0 ? static_cast<gid_t>(c.nGroup) : static_cast<gid_t>(-1)) != 0) {
            std::cout << "skipped \"" << c.pSituation << "\": needs another user's id\n";
            fs::remove_all(folder);
            continue;
        }
        const FileResult checked = CheckFolderIsPrivate(folder.string());
        // The same folder goes through the check alone and through the whole preparation, and a
        // refusal must give the same message both ways.
        const WorkFolderResult prepared = PrepareWorkFolder(folder.string(), Shipped(), "", CLocalTime::Now(), {});
        if (!c.pRefusal) {
            EXPECT_TRUE(checked) << checked.Message();
            EXPECT_EQ(prepared.status, WorkFolderResult::Status::Ready);
        } else {
            EXPECT_FALSE(checked);
            EXPECT_NE(checked.Message().find(folder.string()), std::string::npos) << checked.Message();
            EXPECT_NE(checked.Message().find(c.pRefusal), std::string::npos) << checked.Message();
            EXPECT_EQ(prepared.status, WorkFolderResult::Status::Failed);
            EXPECT_EQ(prepared.folder.Message(), checked.Message());
            EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written in it";
        }
        // create_directory leaves an existing folder as it is, so without this the owner and group
        // of one case would carry over to the next.
        fs::remove_all(folder);
    }
}

TEST_F(WorkFolderTest, AnEmptyDataFileLeftByAnEarlierRunIsReplaced)
{
    fs::create_directory(m_dir / "mine");
    WriteText(m_dir / "mine" / "measures.dat", "");
    // A file of zero bytes counts as missing, so measures.dat is copied and listed here, unlike
    // the file with text in TheUsersFileIsNeverReplaced.
    const WorkFolderResult result = PrepareWorkFolder((m_dir / "mine").string(), Shipped(), "", CLocalTime::Now(), {});
    EXPECT_EQ(result.copied, (std::vector<std::string>{"cityinfo.dat", "measures.dat"}));
    EXPECT_EQ(fixture::FileBytes(m_dir / "mine" / "measures.dat"), "units\n");
}

}  // namespace
