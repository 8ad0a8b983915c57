#include "tools/workfolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const char* pData, std::size_t nSize)
{
    for (std::size_t nDone = 0; nDone < nSize;) {
        const ssize_t n = ::write(fd, pData + nDone, nSize - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<std::string> ShippedDataFiles(const std::string& strDataDir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(strDataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code ecType;
        if (path.extension() == ".dat" && it->is_regular_file(ecType))
            names.push_back(path.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CopyNewFile(const std::string& strFrom, const std::string& strTo, bool& bCopied, std::string& strError)
{
    bCopied = false;
    if (::access(strTo.c_str(), F_OK) == 0)
        return true;
    const int in = ::open(strFrom.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        strError = strFrom + ": " + std::strerror(errno);
        return false;
    }
    std::string strTemp = strTo + ".XXXXXX";
    const int out = ::mkstemp(strTemp.data());
    if (out < 0) {
        strError = strTo + ": can't create a temporary file: " + std::strerror(errno);
        ::close(in);
        return false;
    }
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    bool bOk = ::fchmod(out, 0666 & ~nMask) == 0;
    std::string strWhere = strTo;
    char buffer[65536];
    while (bOk) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            strWhere = strFrom;
            bOk = false;
        } else if (n == 0) {
            break;
        } else {
            bOk = WriteAll(out, buffer, static_cast<std::size_t>(n));
        }
    }
    if (bOk)
        bOk = ::fsync(out) == 0;
    const int nErrno = errno;
    ::close(in);
    ::close(out);
    bool bResult = true;
    if (!bOk) {
        strError = strWhere + ": " + std::strerror(nErrno);
        bResult = false;
    } else if (::link(strTemp.c_str(), strTo.c_str()) == 0) {
        bCopied = true;
    } else if (errno != EEXIST) {
        strError = strTo + ": " + std::strerror(errno);
        bResult = false;
    }
    ::unlink(strTemp.c_str());
    return bResult;
}

WorkFolderResult PrepareWorkFolder(const std::string& strFolder, const std::string& strDataDir,
                                   const std::string& strZone, CLocalTime now,
                                   const std::map<std::string, std::string>& links)
{
    WorkFolderResult result;
    std::error_code ec;
    fs::create_directories(strFolder, ec);
    if (ec || !fs::is_directory(strFolder, ec)) {
        result.strMessage = strFolder + ": " + (ec ? ec.message() : std::string("not a folder"));
        return result;
    }
    result.status = WorkFolderResult::Status::Ready;
    for (const std::string& name : ShippedDataFiles(strDataDir)) {
        bool bCopied = false;
        std::string strError;
        if (!CopyNewFile(strDataDir + "/" + name, strFolder + "/" + name, bCopied, strError))
            result.problems.push_back(strError);
        else if (bCopied)
            result.copied.push_back(name);
    }
    result.seed = SeedOpenClocks(strFolder, strZone, now, links);
    return result;
}
