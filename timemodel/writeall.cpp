#include "timemodel/writeall.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

FileResult WriteAll(int fd, std::string_view data, const std::string& strFile, std::int64_t nOffset)
{
    std::size_t nDone = 0;
    while (nDone < data.size()) {
        const ssize_t n = nOffset >= 0 ? ::pwrite(fd, data.data() + nDone, data.size() - nDone,
                                                  static_cast<off_t>(nOffset) + static_cast<off_t>(nDone))
                                       : ::write(fd, data.data() + nDone, data.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileResult::Failure(strFile, "write", errno);
        if (n == 0)
            return FileResult::Failure(strFile, "write", ENOSPC);
        nDone += static_cast<std::size_t>(n);
    }
    return {};
}

FileResult WriteNewFile(const std::string& strPath, std::string_view data, bool& bWritten)
{
    bWritten = false;
    std::string strTemp = strPath + ".XXXXXX";
    const int fd = ::mkstemp(strTemp.data());
    if (fd < 0)
        return FileResult::Failure(strPath, "creating a temporary file", errno);
    // The permissions of a file made the ordinary way, not mkstemp's private ones.
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    FileResult result;
    if (::fchmod(fd, 0666 & ~nMask) != 0)
        result = FileResult::Failure(strPath, "setting the permissions", errno);
    if (result)
        result = WriteAll(fd, data, strPath);
    if (result && ::fsync(fd) != 0)
        result = FileResult::Failure(strPath, "flush", errno);
    ::close(fd);
    if (result) {
        if (::link(strTemp.c_str(), strPath.c_str()) == 0)
            bWritten = true;
        else if (errno != EEXIST)
            result = FileResult::Failure(strPath, "link", errno);
    }
    ::unlink(strTemp.c_str());
    return result;
}
