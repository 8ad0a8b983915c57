#include "timemodel/writeall.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "timemodel/recordfile.h"

namespace {

// A function-local static is built on first use, so the hook can be reached even during static
// initialisation.
IoFaultHook& FaultHook()
{
    static IoFaultHook hook;
    return hook;
}

constexpr std::string_view kTempPrefix = ".quorvel-tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkostemp's XXXXXX

std::string FolderOf(const std::string& strFile)
{
    const std::size_t nSlash = strFile.rfind('/');
    return nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : strFile.substr(0, nSlash);
}

// The folder's path with every link resolved; empty when it can't be resolved.
std::string RealFolder(const std::string& strFolder)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(strFolder, ec);
    return ec ? std::string() : real.string();
}

// A link at strPath may be written through only to a file of the user's inside strPath's own
// folder: a link planted in a shared folder, or one the user forgot, must not send the program's
// data over a file elsewhere or over someone else's.
FileResult CheckLinkTarget(const std::string& strPath, const std::string& strTarget)
{
    const std::string strFolder = RealFolder(FolderOf(strPath));
    const std::string strTargetFolder = RealFolder(FolderOf(strTarget));
    const bool bInside = !strFolder.empty() && !strTargetFolder.empty() &&
        (strTargetFolder == strFolder ||
         (strTargetFolder.starts_with(strFolder) && (strFolder == "/" || strTargetFolder[strFolder.size()] == '/')));
    if (!bInside)
        return FileResult::Failure(strPath, "", 0,
                                   "a symbolic link to " + strTarget + ", outside its folder; not written through");
    struct stat st {};
    if (::lstat(strTarget.c_str(), &st) == 0 && st.st_uid != ::geteuid())
        return FileResult::Failure(
            strPath, "", 0, "a symbolic link to " + strTarget + ", which belongs to another user; not written through");
    return {};
}

void FlushFolderOf(const std::string& strFile)
{
    const std::string strFolder = FolderOf(strFile);
    const int dirFd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// fsync, where a file system that can't flush (EINVAL, EROFS) counts as flushed.
bool Flush(int fd)
{
    // The hook's error is already in errno, where callers pick it up for their failure.
    if (InjectedIoFault("flush") != 0)
        return false;
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// ".quorvel-tmp-<file>-XXXXXX" with a file name and six letters or digits.
bool IsTempFileName(std::string_view name)
{
    if (!name.starts_with(kTempPrefix) || name.size() < kTempPrefix.size() + 2 + kTempSuffixLength)
        return false;
    const std::string_view suffix = name.substr(name.size() - kTempSuffixLength);
    if (name[name.size() - kTempSuffixLength - 1] != '-')
        return false;
    for (char c : suffix)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

}  // namespace

void SetIoFaultHook(IoFaultHook hook)
{
    FaultHook() = std::move(hook);
}

namespace {

ReadFaultHook& ReadHook()
{
    static ReadFaultHook hook;
    return hook;
}

}  // namespace

void SetReadFaultHook(ReadFaultHook hook)
{
    ReadHook() = std::move(hook);
}

long long FaultablePread(int fd, void* pBuffer, std::size_t nBytes, std::int64_t nOffset, const std::string& strPath)
{
    if (const ReadFaultHook& hook = ReadHook()) {
        const ReadFault fault = hook(strPath, nOffset, nBytes);
        if (fault.nErrno != 0) {
            errno = fault.nErrno;
            return -1;
        }
        if (fault.bEnd)
            return 0;
        nBytes = std::min(nBytes, fault.nMaxBytes);
    }
    return ::pread(fd, pBuffer, nBytes, static_cast<off_t>(nOffset));
}

// Called just before the real system call. Zero leaves errno alone and lets the call go ahead; any
// other value is put into errno, so the caller's normal error path reports it.
int InjectedIoFault(std::string_view strOperation)
{
    const IoFaultHook& hook = FaultHook();
    if (!hook)
        return 0;
    const int err = hook(strOperation);
    if (err != 0)
        errno = err;
    return err;
}

// A negative nOffset writes at the descriptor's current position, any other at that byte. Short
// writes continue where they stopped: if 6 of 10 bytes go out, the next pass writes 4 from nDone =
// 6. Empty data succeeds without a system call.
FileResult WriteAll(int fd, std::string_view data, const std::string& strFile, std::int64_t nOffset)
{
    std::size_t nDone = 0;
    while (nDone < data.size()) {
        if (InjectedIoFault("write") != 0)
            return FileResult::Failure(strFile, "write", errno);
        const ssize_t n = nOffset >= 0 ? ::pwrite(fd, data.data() + nDone, data.size() - nDone,
                                                  static_cast<off_t>(nOffset) + static_cast<off_t>(nDone))
                                       : ::write(fd, data.data() + nDone, data.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileResult::Failure(strFile, "write", errno);
        // A write that takes nothing would repeat forever, so it is reported as a full disk.
        if (n == 0)
            return FileResult::Failure(strFile, "write", ENOSPC);
        nDone += static_cast<std::size_t>(n);
    }
    return {};
}

FileResult WriteNewFile(const std::string& strPath, std::string_view data, bool& bWritten)
{
    bWritten = false;
    std::string strTemp = TempFileTemplate(strPath);
    const int fd = ::mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0)
        return FileResult::Failure(strPath, "creating a temporary file", errno);
    // mkostemp makes the file 0600: the owner's alone, as every file the program creates.
    FileResult result = WriteAll(fd, data, strPath);
    if (result && !Flush(fd))
        result = FileResult::Failure(strPath, "flush", errno);
    if (::close(fd) != 0 && result)
        result = FileResult::Failure(strPath, "close", errno);
    if (result) {
        if (InjectedIoFault("link") == 0 && ::link(strTemp.c_str(), strPath.c_str()) == 0)
            bWritten = true;
        else if (errno != EEXIST)
            result = FileResult::Failure(strPath, "link", errno);
    }
    ::unlink(strTemp.c_str());
    if (bWritten)
        FlushFolderOf(strPath);
    return result;
}

// A relative target counts from the link's own folder: "data/a.dat" linking to "b.dat" gives
// "data/b.dat". A dangling link yields its missing target, so a save creates the file there. The
// limit of 40 hops ends a loop of links.
std::string FollowSymlinks(const std::string& strPath)
{
    std::string path = strPath;
    for (int nHops = 0; nHops < 40; ++nHops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // One byte more than the reported length, so a completely filled buffer shows that the
        // target was cut off. Where the size is reported as 0, 4095 is used.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() == '/') {
            path = target;
        } else {
            const std::size_t nSlash = path.rfind('/');
            path = nSlash == std::string::npos ? target : path.substr(0, nSlash + 1) + target;
        }
    }
    return path;
}

FileResult CheckOwnerMayWrite(const std::string& strPath)
{
    struct stat st {};
    if (::stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        return FileResult::Failure(strPath, "write", EACCES, "the file is read-only, so it is left as it is");
    return {};
}

FileResult WriteFileAtomically(const std::string& strPath, std::string_view data)
{
    // Through a symbolic link the link's target is replaced, beside the target, so the link
    // stays a link and the rename never crosses a file system.
    const std::string strTarget = FollowSymlinks(strPath);
    if (strTarget != strPath)
        if (FileResult allowed = CheckLinkTarget(strPath, strTarget); !allowed)
            return allowed;
    // Only a file is replaced: a link to a device or a pipe in the file's place stays as it is.
    struct stat st {};
    const bool bExists = ::stat(strTarget.c_str(), &st) == 0;
    if (bExists && !S_ISREG(st.st_mode)) {
        const std::string kind = DescribeFileKind(st.st_mode);
        return FileResult::Failure(strPath, "", 0,
                                   "not a regular file" + (kind.empty() ? std::string() : " but " + kind));
    }
    std::string strTemp = TempFileTemplate(strTarget);
    // A unique name, created exclusively: two copies saving at once never share a temporary
    // file, and a link planted at the name is never followed.
    const int fd = ::mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0)
        return FileResult::Failure(strPath, "creating a temporary file beside " + strTarget, errno);
    auto fail = [&](const char* pWhat) {
        FileResult failure = FileResult::Failure(strPath, pWhat, errno);
        ::unlink(strTemp.c_str());
        return failure;
    };
    auto failClosing = [&](const char* pWhat) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return fail(pWhat);
    };
    // The file keeps its permission bits; a new one stays as mkostemp made it, its owner's alone.
    if (bExists && (st.st_mode & 07777) != 0600 && ::fchmod(fd, st.st_mode & 07777) != 0)
        return failClosing("setting the permissions");
    if (FileResult written = WriteAll(fd, data, strPath); !written) {
        ::close(fd);
        ::unlink(strTemp.c_str());
        return written;
    }
    if (!Flush(fd))
        return failClosing("flush");
    if (::close(fd) != 0)
        return fail("close");
    if (InjectedIoFault("rename") != 0 || ::rename(strTemp.c_str(), strTarget.c_str()) != 0)
        return fail("rename");
    // The rename itself reaches the disk with the folder.
    FlushFolderOf(strTarget);
    return {};
}

std::string TempFileTemplate(const std::string& strTarget)
{
    const std::size_t nSlash = strTarget.rfind('/');
    const std::size_t nName = nSlash == std::string::npos ? 0 : nSlash + 1;
    return strTarget.substr(0, nName) + std::string(kTempPrefix) + strTarget.substr(nName) + "-" +
        std::string(kTempSuffixLength, 'X');
}

namespace {

// The temporary files in strFolder of the target named strTarget, or of any target when it is empty.
std::vector<std::string> RemoveTempFilesIn(const std::string& strFolder, const std::string& strTarget)
{
    const std::string prefix = strTarget.empty() ? std::string() : std::string(kTempPrefix) + strTarget + "-";
    std::vector<std::string> removed;
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir)
        return removed;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view name(pEntry->d_name);
        if (!IsTempFileName(name) ||
            (!prefix.empty() && (!name.starts_with(prefix) || name.size() != prefix.size() + kTempSuffixLength)))
            continue;
        const std::string strPath = strFolder + "/" + std::string(name);
        struct stat st {};
        if (::lstat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(strPath.c_str()) == 0)
            removed.emplace_back(name);
    }
    ::closedir(pDir);
    return removed;
}

}  // namespace

std::vector<std::string> RemoveStrayTempFiles(const std::string& strFolder)
{
    return RemoveTempFilesIn(strFolder, {});
}

std::vector<std::string> RemoveStrayTempFilesOf(const std::string& strTarget)
{
    const std::size_t nSlash = strTarget.rfind('/');
    const std::string name = strTarget.substr(nSlash == std::string::npos ? 0 : nSlash + 1);
    if (name.empty())
        return {};
    return RemoveTempFilesIn(FolderOf(strTarget), name);
}

FileResult ReadBoundedFile(const std::string& strPath, std::size_t nMaxBytes, std::string& data)
{
    data.clear();
    // Opened without blocking so that a named pipe in the file's place can't hang the program.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return FileResult::Failure(strPath, "open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return FileResult::Failure(strPath, "open", err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        const std::string kind = DescribeFileKind(st.st_mode);
        return FileResult::Failure(strPath, "", 0,
                                   "not a regular file" + (kind.empty() ? std::string() : " but " + kind));
    }
    const std::string tooLong = "longer than " + std::to_string(nMaxBytes) + " bytes";
    if (static_cast<std::uint64_t>(st.st_size) > nMaxBytes) {
        ::close(fd);
        return FileResult::Failure(strPath, "", 0, tooLong);
    }
    // One byte more than allowed is asked for, so a file that grew meanwhile is still refused.
    data.resize(nMaxBytes + 1);
    std::size_t nDone = 0;
    while (nDone < data.size()) {
        const long long n =
            FaultablePread(fd, data.data() + nDone, data.size() - nDone, static_cast<std::int64_t>(nDone), strPath);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            data.clear();
            return FileResult::Failure(strPath, "read", err);
        }
        if (n == 0)
            break;
        nDone += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (nDone > nMaxBytes) {
        data.clear();
        return FileResult::Failure(strPath, "", 0, tooLong);
    }
    data.resize(nDone);
    return {};
}
