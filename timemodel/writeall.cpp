#include "timemodel/writeall.h"

#include <cerrno>
#include <cstddef>

#include <sys/types.h>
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
