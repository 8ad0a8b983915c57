/*
 * Fills a working folder from a data folder while leaving files already there alone. It makes the
 * folder, copies in the .dat files that are missing, then calls SeedOpenClocks, which comes last
 * because it works from the city data in that folder. A failed copy is recorded and the rest go
 * on; only a folder that cannot be made or used ends the work early.
 */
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
    // With the error_code overloads an absent or unreadable folder gives an empty or shortened
    // list instead of an exception.
    for (fs::directory_iterator it(strDataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code ecType;
        if (path.extension() == ".dat" && it->is_regular_file(ecType))
            names.push_back(path.filename().string());
    }
    // Directory order is unspecified; sorting makes the copy order and the reported names
    // repeatable.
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
    // The source is read whole before the target is created, so a read error leaves no partial
    // file behind.
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Taken before close, which may change errno.
            FileResult failure = FileResult::Failure(strFrom, "read", errno);
            ::close(in);
            return failure;
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
    return WriteNewFile(strTo, data, bCopied);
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
        // A file that was already present goes into neither list.
        if (!copied)
            result.problems.push_back(std::move(copied));
        else if (bCopied)
            result.copied.push_back(name);
    }
    result.seed = SeedOpenClocks(strFolder, strZone, now, links);
    return result;
}
