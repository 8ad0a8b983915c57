#include "tools/workfolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "timemodel/writeall.h"

namespace fs = std::filesystem;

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

FileResult CopyNewFile(const std::string& strFrom, const std::string& strTo, bool& bCopied)
{
    bCopied = false;
    if (::access(strTo.c_str(), F_OK) == 0)
        return {};
    const int in = ::open(strFrom.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FileResult::Failure(strFrom, "open", errno);
    std::string strTemp = strTo + ".XXXXXX";
    const int out = ::mkstemp(strTemp.data());
    if (out < 0) {
        FileResult failure = FileResult::Failure(strTo, "creating a temporary file", errno);
        ::close(in);
        return failure;
    }
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    FileResult result;
    if (::fchmod(out, 0666 & ~nMask) != 0)
        result = FileResult::Failure(strTo, "setting the permissions", errno);
    char buffer[65536];
    while (result) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result = FileResult::Failure(strFrom, "read", errno);
        else if (n == 0)
            break;
        else
            result = WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)), strTo);
    }
    if (result && ::fsync(out) != 0)
        result = FileResult::Failure(strTo, "flush", errno);
    ::close(in);
    ::close(out);
    if (result) {
        if (::link(strTemp.c_str(), strTo.c_str()) == 0)
            bCopied = true;
        else if (errno != EEXIST)
            result = FileResult::Failure(strTo, "link", errno);
    }
    ::unlink(strTemp.c_str());
    return result;
}

WorkFolderResult PrepareWorkFolder(const std::string& strFolder, const std::string& strDataDir,
                                   const std::string& strZone, CLocalTime now,
                                   const std::map<std::string, std::string>& links)
{
    WorkFolderResult result;
    std::error_code ec;
    fs::create_directories(strFolder, ec);
    if (ec || !fs::is_directory(strFolder, ec)) {
        result.folder = ec ? FileResult::Failure(strFolder, "create", ec.value())
                           : FileResult::Failure(strFolder, "", 0, "not a folder");
        return result;
    }
    result.status = WorkFolderResult::Status::Ready;
    for (const std::string& name : ShippedDataFiles(strDataDir)) {
        bool bCopied = false;
        FileResult copied = CopyNewFile(strDataDir + "/" + name, strFolder + "/" + name, bCopied);
        if (!copied)
            result.problems.push_back(std::move(copied));
        else if (bCopied)
            result.copied.push_back(name);
    }
    result.seed = SeedOpenClocks(strFolder, strZone, now, links);
    return result;
}
