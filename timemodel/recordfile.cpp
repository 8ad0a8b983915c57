#include "timemodel/recordfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "timemodel/writeall.h"

// The source gets -1, so its destructor doesn't close the descriptor that now belongs here.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_mode(other.m_mode), m_strPath(std::move(other.m_strPath)),
      m_failure(std::move(other.m_failure))
{
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_mode = other.m_mode;
        m_strPath = std::move(other.m_strPath);
        m_failure = std::move(other.m_failure);
    }
    return *this;
}

RecordFile::~RecordFile()
{
    Close();
}

FileResult RecordFile::Open(const std::string& strPath, Mode mode)
{
    Close();
    m_strPath = strPath;
    m_mode = mode;
    m_failure = FileResult();
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
    }
    // Opened without blocking so that a named pipe in the file's place can't hang the program;
    // anything but a regular file is refused.
    m_fd = ::open(strPath.c_str(), flags | O_NONBLOCK, 0600);
    if (m_fd < 0)
        return Fail("open");
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        const std::string kind = DescribeFileKind(st.st_mode);
        return Fail("", 0, "not a regular file" + (kind.empty() ? std::string() : " but " + kind));
    }
    // Flags that could not be read are not set: from -1 they would turn on O_APPEND, and every
    // write in place would land at the end.
    if (const int nFlags = ::fcntl(m_fd, F_GETFL); nFlags >= 0)
        ::fcntl(m_fd, F_SETFL, nFlags & ~O_NONBLOCK);
    return {};
}

void RecordFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Reads errno, so it has to run before another call can change it.
FileResult RecordFile::Fail(const char* pOperation)
{
    return Fail(pOperation, errno, {});
}

FileResult RecordFile::Fail(const char* pOperation, int nErrno, std::string strReason)
{
    m_failure = FileResult::Failure(m_strPath, pOperation, nErrno, std::move(strReason));
    return m_failure;
}

// Asks for the size on each call, so growth made through another handle is seen. A 43-byte file of
// 10-byte records counts 4. A record size of 0 is refused before the division.
std::int64_t RecordFile::Count(std::size_t nRecordSize) const
{
    struct stat st {};
    if (m_fd < 0 || nRecordSize == 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(nRecordSize);
}

FileResult CheckFileSizeCap(const RecordFile& file, std::uint64_t nMaxBytes)
{
    const std::int64_t nBytes = file.Count(1);
    if (nBytes < 0)
        return FileResult::Failure(file.Path(), "read", errno != 0 ? errno : EBADF);
    if (static_cast<std::uint64_t>(nBytes) > nMaxBytes)
        return FileResult::Failure(file.Path(), "read", 0, "larger than " + std::to_string(nMaxBytes) + " bytes");
    return {};
}

FileResult RecordFile::ReadFailure(int nErrno, std::int64_t nAt, std::size_t nRecordSize) const
{
    if (nErrno != 0)
        return FileResult::Failure(m_strPath, "read", nErrno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return FileResult::Failure(m_strPath, "read", errno);
    // Whole records end at the last multiple of the record size; what lies past it is a piece.
    const std::int64_t nWhole = static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(nRecordSize) *
        static_cast<std::int64_t>(nRecordSize);
    if (nAt >= nWhole)
        return {};
    return FileResult::Failure(m_strPath, "read", 0,
                               "the read ended at byte " + std::to_string(nAt) + " of " + std::to_string(st.st_size));
}

RecordRead RecordFile::ReadAt(std::int64_t nIndex, void* pRecord, std::size_t nRecordSize) const
{
    // A file that is not open holds no records; its open's failure was told then.
    if (m_fd < 0 || nIndex < 0 || nRecordSize == 0)
        return RecordRead::End();
    auto* p = static_cast<char*>(pRecord);
    const std::int64_t pos = nIndex * static_cast<std::int64_t>(nRecordSize);
    std::size_t nDone = 0;
    while (nDone < nRecordSize) {
        const long long n =
            FaultablePread(m_fd, p + nDone, nRecordSize - nDone, pos + static_cast<std::int64_t>(nDone), m_strPath);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FileResult failure = ReadFailure(n < 0 ? errno : 0, pos + static_cast<std::int64_t>(nDone), nRecordSize);
            if (failure)
                return RecordRead::End();
            return RecordRead::Failure(std::move(failure));
        }
        nDone += static_cast<std::size_t>(n);
    }
    return RecordRead::Record();
}

RunRead RecordFile::ReadRun(std::int64_t nFirst, std::size_t nCount, void* pRecords, std::size_t nRecordSize) const
{
    RunRead got;
    if (m_fd < 0 || nFirst < 0 || nRecordSize == 0)
        return got;
    auto* p = static_cast<char*>(pRecords);
    const std::int64_t pos = nFirst * static_cast<std::int64_t>(nRecordSize);
    const std::size_t nWant = nCount * nRecordSize;
    std::size_t nDone = 0;
    while (nDone < nWant) {
        const long long n =
            FaultablePread(m_fd, p + nDone, nWant - nDone, pos + static_cast<std::int64_t>(nDone), m_strPath);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            got.failure = ReadFailure(n < 0 ? errno : 0, pos + static_cast<std::int64_t>(nDone), nRecordSize);
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    got.nRecords = nDone / nRecordSize;
    return got;
}

// A negative index must stop here, because WriteAll takes a negative offset to mean the current
// file position. An index past the end isn't refused and lengthens the file.
FileResult RecordFile::WriteAt(std::int64_t nIndex, const void* pRecord, std::size_t nRecordSize)
{
    if (m_fd < 0 || nIndex < 0)
        return Fail("write", 0, "no record " + std::to_string(nIndex));
    FileResult written = WriteAll(m_fd, std::string_view(static_cast<const char*>(pRecord), nRecordSize), m_strPath,
                                  nIndex * static_cast<std::int64_t>(nRecordSize));
    if (!written)
        m_failure = written;
    return written;
}

std::int64_t RecordFile::Append(const void* pRecord, std::size_t nRecordSize)
{
    const std::int64_t n = Count(nRecordSize);
    if (n < 0) {
        Fail("append");
        return -1;
    }
    if (!WriteAt(n, pRecord, nRecordSize)) {
        // A write cut short (a full disk, a size limit) must not leave a piece of a record.
        // The write's failure is the one reported; a failed cut adds nothing to it.
        if (InjectedIoFault("truncate") == 0) {
            [[maybe_unused]] const int nCut =
                ::ftruncate(m_fd, static_cast<off_t>(n * static_cast<std::int64_t>(nRecordSize)));
        }
        return -1;
    }
    // A trailing piece longer than nothing but shorter than a record was overwritten; drop any
    // bytes that stood past it so the file stays whole records. The record is in the file by now
    // whatever the cut does: a failed cut keeps its failure but is no failed append, or a retry
    // would add the record twice.
    if (InjectedIoFault("truncate") != 0 ||
        ::ftruncate(m_fd, static_cast<off_t>((n + 1) * static_cast<std::int64_t>(nRecordSize))) != 0)
        Fail("truncate");
    return n;
}

FileReplaced RecordFile::DeleteAt(std::int64_t nIndex, std::size_t nRecordSize)
{
    const std::int64_t n = Count(nRecordSize);
    if (n < 0)
        return {Fail("delete"), {}};
    if (nIndex < 0 || nIndex >= n)
        return {Fail("delete", 0, "no record " + std::to_string(nIndex)), {}};
    std::string image;
    if (FileResult read = ReadImage(image); !read)
        return {read, {}};
    const std::size_t nSize = nRecordSize;
    const std::size_t nLast = static_cast<std::size_t>(n - 1) * nSize;
    if (image.size() < nLast + nSize)
        return {Fail("read", 0, "the file was shortened while it was read"), {}};
    if (nIndex != n - 1)
        image.replace(static_cast<std::size_t>(nIndex) * nSize, nSize, image, nLast, nSize);
    image.resize(nLast);
    return ReplaceWhole(image);
}

FileResult RecordFile::ReadImage(std::string& image) const
{
    image.clear();
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return FileResult::Failure(m_strPath, "read", m_fd < 0 ? EBADF : errno);
    image.resize(static_cast<std::size_t>(st.st_size));
    std::size_t nDone = 0;
    while (nDone < image.size()) {
        const long long got = FaultablePread(m_fd, image.data() + nDone, image.size() - nDone,
                                             static_cast<std::int64_t>(nDone), m_strPath);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileResult::Failure(m_strPath, "read", errno);
        if (got == 0) {
            // The file ends where it stands now; an end before that is a failed read, never
            // taken for the file's end, so nothing cut short is written back.
            struct stat now {};
            if (::fstat(m_fd, &now) == 0 && now.st_size <= static_cast<off_t>(nDone))
                break;
            return FileResult::Failure(m_strPath, "read", 0,
                                       "the read ended at byte " + std::to_string(nDone) + " of " +
                                           std::to_string(now.st_size));
        }
        nDone += static_cast<std::size_t>(got);
    }
    image.resize(nDone);
    return {};
}

FileReplaced RecordFile::ReplaceWhole(std::string_view image)
{
    if (m_fd < 0)
        return {Fail("write", EBADF, {}), {}};
    if (FileResult written = WriteFileAtomically(m_strPath, image); !written) {
        m_failure = written;
        return {written, {}};
    }
    // The handle still reads the old file, now without a name: the new one is opened in its place.
    const std::string strPath = m_strPath;
    const Mode mode = m_mode == Mode::ReadWriteCreate ? Mode::ReadWrite : m_mode;
    if (const int nInjected = InjectedIoFault("open"); nInjected != 0) {
        Close();
        return {{}, Fail("open", nInjected, {})};
    }
    return {{}, Open(strPath, mode)};
}

FileResult RecordFile::Flush()
{
    if (m_fd < 0)
        return Fail("flush", EBADF, {});
    if (InjectedIoFault("flush") != 0)
        return Fail("flush");
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return Fail("flush");
    return {};
}

// A regular file or a zero mode gives an empty text, and callers then leave out the "but ..." part
// of their message.
std::string DescribeFileKind(unsigned int nMode)
{
    switch (nMode & S_IFMT) {
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a named pipe";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFLNK: return "a symbolic link";
    default: return {};
    }
}
