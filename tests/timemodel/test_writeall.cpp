#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/filesizelimit.h"
#include "tests/support/workdir.h"
#include "timemodel/writeall.h"

namespace {

// -- WriteAll -------------------------------------------------------------------------------------

class WriteAllTest : public TempWorkDirTest {};

std::string Pattern(std::size_t nSize)
{
    // The letters repeat every 26 bytes. Block sizes such as 512 or 4096 are no multiple of 26, so
    // a block that is lost, doubled or swapped shows up in the comparison.
    std::string data(nSize, '\0');
    for (std::size_t i = 0; i < nSize; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    return data;
}

TEST_F(WriteAllTest, WritesAtTheFilePositionOrAtAnOffset)
{
    const std::string path = File("file.dat");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteAll(fd, "0123456789", path));
    // The first write leaves the position at 10. These three bytes replace "456" at offset 4, and
    // "XY" must still land at 10.
    EXPECT_TRUE(WriteAll(fd, "abc", path, 4));
    EXPECT_TRUE(WriteAll(fd, "XY", path));
    ::close(fd);
    EXPECT_EQ(fixture::FileBytes(path), "0123abc789XY") << "an offset write leaves the file position alone";
}

TEST_F(WriteAllTest, ShortWriteIsContinuedAndItsFailureKept)
{
    // The first write stops at the limit with a part written; the next one fails with EFBIG,
    // which must come back as the failure (a loop that took the short count as the end would
    // report success on a cut file).
    const std::string path = File("file.dat");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string data = Pattern(300);
    FileResult written;
    {
        // The limit is 100 bytes against 300 of data, so exactly the first 100 bytes of the
        // pattern reach the file.
        const FileSizeLimit limit(100);
        written = WriteAll(fd, data, path);
    }
    ::close(fd);
    EXPECT_FALSE(written);
    // The result must carry its own copy of the error number, since the close() in between may
    // change errno.
    EXPECT_EQ(written.ErrorNumber(), EFBIG);
    EXPECT_EQ(written.Message(), path + ": write failed: " + std::strerror(EFBIG));
    EXPECT_EQ(fixture::FileBytes(path), data.substr(0, 100));
}

// This is the type that the standard lets a signal handler write while other code reads it.
volatile std::sig_atomic_t g_nAlarms = 0;

void CountAlarm(int)
{
    g_nAlarms = g_nAlarms + 1;
}

TEST_F(WriteAllTest, WriteInterruptedBySignalsIsCompleted)
{
    // A pipe far smaller than the data, drained slowly by a reader, while a timer interrupts
    // the blocked writer many times (no SA_RESTART): every interrupted or partial write must be
    // taken up again where it stopped.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // 4 MiB, many times the 64 KiB that a Linux pipe usually holds, so the writer has to block
    // again and again.
    const std::string data = Pattern(4 << 20);

    // SIGALRM is blocked before the thread starts and unblocked here afterwards. The reader keeps
    // the block, so the timer's signals reach the writing thread; taken by the reader, they would
    // not interrupt write().
    sigset_t alarmSet;
    sigemptyset(&alarmSet);
    sigaddset(&alarmSet, SIGALRM);
    ::pthread_sigmask(SIG_BLOCK, &alarmSet, nullptr);  // the reader inherits the block
    std::string received;
    std::thread reader([&] {
        // Small reads free little room at a time, which keeps the writer waiting.
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is the end of the data and comes only after the write end has been closed.
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    struct sigaction action {};
    struct sigaction oldAction {};
    // The handler has to be in place before the timer starts, because the default action of
    // SIGALRM ends the process.
    action.sa_handler = CountAlarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGALRM, &action, &oldAction);
    ::pthread_sigmask(SIG_UNBLOCK, &alarmSet, nullptr);
    // The fields are seconds and microseconds: the first alarm comes after 200 microseconds and
    // then one every 200.
    const itimerval every{{0, 200}, {0, 200}};
    ::setitimer(ITIMER_REAL, &every, nullptr);

    const FileResult written = WriteAll(fds[1], data, "pipe");

    // An all-zero value disarms the timer. This comes before the old action is restored, or a late
    // alarm could meet the default action and end the test program.
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &oldAction, nullptr);
    ::close(fds[1]);
    // The write end must be closed first, or the reader would wait for more data and join() would
    // never return. After the join, received can be read without a lock.
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(written) << written.Message();
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data) << "the bytes arrive once each and in order";
    // Without a single alarm the test would pass without having interrupted anything.
    EXPECT_GT(g_nAlarms, 0);
}

// -- Whole files --------------------------------------------------------------------------------

mode_t ModeOf(const std::string& strPath)
{
    struct stat st {};
    // The mask keeps the permission, set-id and sticky bits and drops the file type. A failed
    // stat() gives 0, which matches no expected mode.
    return ::stat(strPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(WriteAllTest, NewFilesAreTheOwnersAloneAndOldOnesKeepTheirBits)
{
    // Under this mask a file created with the usual 0666 would come out as 0644, so 0600 shows
    // that the writing function chose the mode itself.
    const mode_t oldMask = ::umask(022);
    bool bWritten = false;
    const std::string newFile = File("new.dat");
    const std::string wholeFile = File("whole.dat");
    EXPECT_TRUE(WriteNewFile(newFile, "abc", bWritten));
    EXPECT_TRUE(bWritten);
    EXPECT_EQ(ModeOf(newFile), 0600u);
    EXPECT_TRUE(WriteFileAtomically(wholeFile, "abc"));
    EXPECT_EQ(ModeOf(wholeFile), 0600u);
    // The bits are widened between two writes, so the second must carry over the mode of the file
    // it replaces instead of applying 0600 again.
    ASSERT_EQ(::chmod(wholeFile.c_str(), 0644), 0);
    EXPECT_TRUE(WriteFileAtomically(wholeFile, "def"));
    EXPECT_EQ(ModeOf(wholeFile), 0644u) << "a file the user opened up stays so";
    EXPECT_EQ(fixture::FileBytes(wholeFile), "def");
    ::umask(oldMask);
}

// A link in the folder is written through only to a file of the user's inside the folder: one
// planted in a shared folder (or forgotten) must not send a save over a file elsewhere.
TEST_F(WriteAllTest, LinksAreWrittenThroughOnlyToTheUsersFilesInsideTheFolder)
{
    const fixture::TempFolder outside;
    const std::string folderName = m_dir.filename().string();
    const struct {
        const char* pSituation;
        std::string linkTo;  // what actvclks.dat links to
        std::string target;  // the file that link names
        bool bOtherOwner;    // the target belongs to another user
        bool bWritten;
    } cases[] = {
        {"a file beside it", "mine.dat", File("mine.dat"), false, true},
        {"a file in a folder below", "sub/mine.dat", File("sub/mine.dat"), false, true},
        {"a way out and back in", "../" + folderName + "/mine.dat", File("mine.dat"), false, true},
        {"a file in another folder", outside.File("theirs.dat"), outside.File("theirs.dat"), false, false},
        {"a relative way out", "../" + outside.Path().filename().string() + "/theirs.dat", outside.File("theirs.dat"),
         false, false},
        {"a missing file in another folder", outside.File("new.dat"), outside.File("new.dat"), false, false},
        {"another user's file beside it", "theirs.dat", File("theirs.dat"), true, false},
    };
    std::filesystem::create_directory(m_dir / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        const std::string link = File("actvclks.dat");
        std::filesystem::remove(link);
        if (!c.target.ends_with("new.dat"))
            std::ofstream(c.target) << "old";
        if (c.bOtherOwner && ::chown(c.target.c_str(), 65534, 65534) != 0) {
            std::cout << "skipped \"" << c.pSituation << "\": a file of another user can't be made here\n";
            continue;
        }
        ASSERT_EQ(::symlink(c.linkTo.c_str(), link.c_str()), 0);
        const FileResult written = WriteFileAtomically(link, "new");
        EXPECT_EQ(written.Ok(), c.bWritten) << written.Message();
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
        if (c.bWritten) {
            EXPECT_EQ(fixture::FileBytes(c.target), "new");
        } else {
            EXPECT_NE(written.Message().find(link), std::string::npos) << written.Message();
            EXPECT_NE(written.Message().find("symbolic link"), std::string::npos) << written.Message();
            EXPECT_EQ(fixture::FileBytes(c.target), c.target.ends_with("new.dat") ? "" : "old");
            EXPECT_FALSE(std::filesystem::exists(outside.File("new.dat")));
            for (const auto& entry : std::filesystem::directory_iterator(outside.Path()))
                EXPECT_EQ(entry.path().filename(), "theirs.dat") << "nothing is made outside";
        }
        std::filesystem::remove(c.target);
    }
}

TEST_F(WriteAllTest, OnlyTheProgramsOwnTemporaryFilesAreRemoved)
{
    // Names a user gives copies of the data files, and what earlier versions named their temporary
    // files: neither can be told from the other, so all of them stay.
    const std::vector<std::string> kept = {
        "cityinfo.dat.backup",
        "alarms.dat.before",
        "measures.dat.backup",
        "actvclks.dat.2026v1",
        "dstrules.txt.saved1",
        "cityinfo.dat.tmp-Ab3dE9",
        "cityinfo.dat",
        "notes.txt",
        ".quorvel-tmp-cityinfo.dat-abc",     // too short a suffix
        ".quorvel-tmp-cityinfo.dat.Ab3dE9",  // no dash before it
        ".quorvel-tmp--Ab3dE9",              // no file named
    };
    for (const std::string& name : kept)
        std::ofstream(File(name)) << "the user's";
    ASSERT_EQ(::mkdir(File(".quorvel-tmp-actvclks.dat-folder").c_str(), 0700), 0);
    // A leftover as the writers name theirs, and two more of the same shape.
    std::string leftover = TempFileTemplate(File("cityinfo.dat"));
    const int fd = ::mkostemp(leftover.data(), O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string leftoverName = leftover.substr(leftover.rfind('/') + 1);
    EXPECT_TRUE(leftoverName.starts_with(".quorvel-tmp-cityinfo.dat-")) << leftoverName;
    for (const char* pName : {".quorvel-tmp-actvclks.dat-zzzzzz", ".quorvel-tmp-quorvel.conf-09AbyZ"})
        std::ofstream(File(pName)) << "x";

    std::vector<std::string> removed = RemoveStrayTempFiles(Folder().Folder());
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = {leftoverName, ".quorvel-tmp-actvclks.dat-zzzzzz",
                                         ".quorvel-tmp-quorvel.conf-09AbyZ"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const std::string& name : kept)
        EXPECT_EQ(fixture::FileBytes(File(name)), "the user's") << name;
    EXPECT_EQ(::access(File(".quorvel-tmp-actvclks.dat-folder").c_str(), F_OK), 0) << "a folder stays";
}

// Outside the working folder only the leftovers of the one file go: the folder holds other
// programs' files, a name that merely begins like the file's among them.
TEST_F(WriteAllTest, TheStrayTempFilesOfOneTargetGoAlone)
{
    const std::string target = File("org.quorvel.Quorvel.desktop");
    std::string leftover = TempFileTemplate(target);
    const int fd = ::mkostemp(leftover.data(), O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::vector<std::string> kept = {
        "org.quorvel.Quorvel.desktop",
        "other.desktop",
        ".quorvel-tmp-other.desktop-Ab3dE9",                  // another target's
        ".quorvel-tmp-org.quorvel.Quorvel.desktop.x-Ab3dE9",  // a longer name's
        ".quorvel-tmp-org.quorvel.Quorvel.desktop-Ab3",       // too short a suffix
    };
    for (const std::string& name : kept)
        std::ofstream(File(name)) << "the user's";

    const std::vector<std::string> removed = RemoveStrayTempFilesOf(target);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(File(removed[0]), leftover);
    EXPECT_NE(::access(leftover.c_str(), F_OK), 0);
    for (const std::string& name : kept)
        EXPECT_EQ(fixture::FileBytes(File(name)), "the user's") << name;
    EXPECT_TRUE(RemoveStrayTempFilesOf(File("missing-folder/entry.desktop")).empty());
}

TEST_F(WriteAllTest, BoundedReadingTakesRegularFilesUpToTheirBound)
{
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang
    // the test.
    ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", File("zero").c_str()), 0);
    ASSERT_EQ(::mkdir(File("folder").c_str(), 0700), 0);
    std::ofstream(File("small")) << "12345";
    const struct {
        const char* pSituation;
        const char* pName;
        // The bound is inclusive: the five bytes of "small" pass with 5 and are refused with 4.
        std::size_t nMax;
        bool bRead;
        const char* pReason;  // the message after the file's path
    } rows[] = {
        {"a regular file within the bound", "small", 5, true, ""},
        {"a regular file past the bound", "small", 4, false, ": longer than 4 bytes"},
        {"a named pipe, without waiting for a writer", "pipe", 100, false, ": not a regular file but a named pipe"},
        {"an endless device", "zero", 100, false, ": not a regular file but a character device"},
        {"a folder", "folder", 100, false, ": not a regular file but a folder"},
        {"nothing there", "missing", 100, false, ": open failed: No such file or directory"},
    };
    for (const auto& row : rows) {
        // The old content shows that a failed read empties the target instead of leaving stale
        // data in it.
        std::string data = "old";
        const std::string path = File(row.pName);
        const FileResult read = ReadBoundedFile(path, row.nMax, data);
        EXPECT_EQ(read.Ok(), row.bRead) << row.pSituation;
        EXPECT_EQ(read.Message(), row.bRead ? std::string() : path + row.pReason) << row.pSituation;
        EXPECT_EQ(data, row.bRead ? "12345" : "") << row.pSituation;
    }
}

}  // namespace
