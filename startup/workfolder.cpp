/*
 * Names the files of the working folder and makes the folder ready for a start. PrepareWorkFolder
 * runs the steps in order: make the folder, check who can write to it, write the missing data
 * files under temporary names, link them in, then seed the clocks. Seeding comes last because it
 * reads the city file, which may have just been copied. A failure in copying takes back the files
 * linked so far. CopyNewFile does the same writing and linking for a single file.
 */
#include "startup/workfolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "alarms/alarmfile.h"
#include "conversions/measures.h"
#include "timemodel/citydb.h"
#include "timemodel/clockrecord.h"
#include "timemodel/rulerefresh.h"
#include "timemodel/writeall.h"

namespace fs = std::filesystem;

WorkFolder::WorkFolder(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

std::string WorkFolder::File(const char* pName) const
{
    // An empty folder means the current one: a "/" in front of the name would lead to the root.
    return m_strFolder.empty() ? std::string(pName) : m_strFolder + "/" + pName;
}

std::string WorkFolder::CityFile() const
{
    return File(kCityFileName);
}

std::string WorkFolder::ClockFile() const
{
    return File(kClockFileName);
}

std::string WorkFolder::AlarmFile() const
{
    return File(kAlarmFileName);
}

std::string WorkFolder::MeasuresFile() const
{
    return File(kMeasuresFileName);
}

std::string WorkFolder::RuleStateFile() const
{
    return File(kRuleStateFileName);
}

std::string WorkFolder::LockFile() const
{
    return File(kLockFileName);
}

std::string WorkFolder::SettingsFile() const
{
    return File(kSettingsFileName);
}

std::string WorkFolder::Shown(const std::string& strPath) const
{
    // For the folder "/srv/q", "/srv/q/x.dat" is shown as "x.dat", while "/srv/q2/x.dat" and
    // "/srv/q/s/x.dat" stay whole.
    if (m_strFolder.empty() || strPath.size() <= m_strFolder.size() + 1 ||
        strPath.compare(0, m_strFolder.size(), m_strFolder) != 0 || strPath[m_strFolder.size()] != '/')
        return strPath;
    const std::string strName = strPath.substr(m_strFolder.size() + 1);
    return strName.find('/') == std::string::npos ? strName : strPath;
}

FileResult WorkFolder::Shown(const FileResult& result) const
{
    if (result.Ok())
        return result;
    return FileResult::Failure(Shown(result.File()), result.Operation(), result.ErrorNumber(), result.Reason());
}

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
    // A directory is listed in no set order; sorting makes the order of the copies, and of the
    // problems reported, predictable.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The shipped files are far smaller; a source larger than this is not a data file.
constexpr std::size_t kMaxShippedFileBytes = std::size_t{256} * 1024 * 1024;

// A file the user has: anything at the name but an empty regular file (which holds nothing a user
// saved, and is what an interrupted older version could leave).
bool UserHasFile(const std::string& strPath)
{
    struct stat st {};
    // lstat looks at a link itself, so even a dangling one counts as the user's. So does a name
    // that can't be examined for a reason other than its absence: in doubt nothing is written
    // there.
    if (::lstat(strPath.c_str(), &st) != 0)
        return errno != ENOENT;
    return !(S_ISREG(st.st_mode) && st.st_size == 0);
}

// A copy written whole under a temporary name beside its target, not yet linked in.
struct PendingCopy {
    std::string strName;
    std::string strTarget;
    // Set once the copy is complete.
    std::string strTemp;
};

FileResult WriteTemporaryCopy(const std::string& strFrom, PendingCopy& copy)
{
    std::string data;
    if (FileResult read = ReadBoundedFile(strFrom, kMaxShippedFileBytes, data); !read)
        return read;
    std::string strTemp = TempFileTemplate(copy.strTarget);
    // mkostemp puts the real name into strTemp and opens the file for its owner alone (0600), a
    // mode that stays when the file is linked in.
    const int fd = ::mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0)
        return FileResult::Failure(copy.strTarget, "creating a temporary file", errno);
    FileResult result = WriteAll(fd, data, copy.strTarget);
    // The data must reach the disk before the name appears, or a crash could leave a short file
    // under it. EINVAL and EROFS tell that this file can't be synced, and are let pass.
    if (result && (InjectedIoFault("flush") != 0 || (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)))
        result = FileResult::Failure(copy.strTarget, "flush", errno);
    if (::close(fd) != 0 && result)
        result = FileResult::Failure(copy.strTarget, "close", errno);
    if (result)
        copy.strTemp = strTemp;
    else
        ::unlink(strTemp.c_str());
    return result;
}

// Puts a complete copy in place: a new name, or over an empty file. bLinked false when the user's
// own file appeared meanwhile.
FileResult LinkCopy(const PendingCopy& copy, bool& bLinked)
{
    bLinked = false;
    // link refuses a name that exists, where rename would replace it, so a file the user got
    // meanwhile survives.
    if (InjectedIoFault("link") == 0 && ::link(copy.strTemp.c_str(), copy.strTarget.c_str()) == 0) {
        bLinked = true;
        return {};
    }
    if (errno != EEXIST)
        return FileResult::Failure(copy.strTarget, "link", errno);
    if (UserHasFile(copy.strTarget))
        return {};
    // What was found at the name is an empty file; rename puts the copy over it in one step and
    // uses up the temporary name.
    if (InjectedIoFault("rename") != 0 || ::rename(copy.strTemp.c_str(), copy.strTarget.c_str()) != 0)
        return FileResult::Failure(copy.strTarget, "rename", errno);
    bLinked = true;
    return {};
}

FileResult MakeFolders(const std::string& strFolder)
{
    // Each missing folder on the way is made the user's alone, as the data folder must be.
    std::error_code ec;
    // Normalised first, so that "a/../b" makes no folder a on the way.
    const fs::path folder = fs::path(strFolder).lexically_normal();
    fs::path path;
    for (const fs::path& part : folder) {
        path /= part;
        if (part.empty() || fs::is_directory(path, ec))
            continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return FileResult::Failure(strFolder, "create", errno);
    }
    // mkdir's EEXIST was let pass above, and it also comes from a plain file at the name.
    if (!fs::is_directory(folder, ec))
        return FileResult::Failure(strFolder, "", 0, "not a folder");
    return {};
}

// The user's private group: the primary group, with no member but the user.
bool IsUsersOwnGroup(gid_t gid)
{
    const passwd* pUser = ::getpwuid(::geteuid());
    if (!pUser || pUser->pw_gid != gid)
        return false;
    // Copied, as getpwuid's record lies in static storage that a later lookup may overwrite.
    const std::string user = pUser->pw_name;
    const group* pGroup = ::getgrgid(gid);
    if (!pGroup)
        return false;
    for (char** ppMember = pGroup->gr_mem; ppMember && *ppMember; ++ppMember)
        if (user != *ppMember)
            return false;
    return true;
}

}  // namespace

// Reading by others is allowed; writing is what gets a folder refused. stat follows a link, so the
// folder it leads to is judged.
FileResult CheckFolderIsPrivate(const std::string& strFolder)
{
    struct stat st {};
    if (::stat(strFolder.c_str(), &st) != 0)
        return FileResult::Failure(strFolder, "stat", errno);
    // Four octal digits as chmod takes them: permissions 775 give "mode 0775", with the sticky bit
    // "mode 1775".
    const std::string mode = "mode " + std::to_string((st.st_mode >> 9) & 7) + std::to_string((st.st_mode >> 6) & 7) +
        std::to_string((st.st_mode >> 3) & 7) + std::to_string(st.st_mode & 7);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return FileResult::Failure(strFolder, "", 0,
                                   "the folder belongs to another user (user id " + std::to_string(st.st_uid) +
                                       "); choose a folder of your own");
    if ((st.st_mode & S_IWOTH) != 0)
        return FileResult::Failure(strFolder, "", 0,
                                   "every user can write to the folder (" + mode +
                                       "); make it yours alone (chmod go-w) or choose another folder");
    // A folder made with a umask of 002 has mode 0775; it is accepted when IsUsersOwnGroup holds
    // for its group.
    if ((st.st_mode & S_IWGRP) != 0 && !IsUsersOwnGroup(st.st_gid))
        return FileResult::Failure(strFolder, "", 0,
                                   "other users of its group can write to the folder (" + mode +
                                       "); make it yours alone (chmod g-w) or choose another folder");
    return {};
}

FileResult CopyNewFile(const std::string& strFrom, const std::string& strTo, bool& bCopied)
{
    bCopied = false;
    if (UserHasFile(strTo))
        return {};
    PendingCopy copy{{}, strTo, {}};
    if (FileResult written = WriteTemporaryCopy(strFrom, copy); !written)
        return written;
    // Whatever the outcome, the temporary name goes next: after a link it is a second name of the
    // same file, after a rename it is gone already.
    FileResult linked = LinkCopy(copy, bCopied);
    ::unlink(copy.strTemp.c_str());
    return linked;
}

FileResult MakeWorkFolder(const std::string& strFolder)
{
    if (FileResult made = MakeFolders(strFolder); !made)
        return made;
    return CheckFolderIsPrivate(strFolder);
}

WorkFolderResult PrepareWorkFolder(const std::string& strFolder, const std::string& strDataDir,
                                   const std::string& strZone, CLocalTime now,
                                   const std::map<std::string, std::string>& links)
{
    WorkFolderResult result;
    if (FileResult made = MakeWorkFolder(strFolder); !made) {
        result.folder = std::move(made);
        return result;
    }
    // Ready speaks of the folder alone; what went wrong with the files is told by problems and
    // seed.
    result.status = WorkFolderResult::Status::Ready;
    // All or nothing: every missing file is written whole under a temporary name first, and only
    // when all of them are complete are they linked in.
    std::vector<PendingCopy> pending;
    for (const std::string& name : ShippedDataFiles(strDataDir)) {
        PendingCopy copy{name, strFolder + "/" + name, {}};
        if (!UserHasFile(copy.strTarget)) {
            // The loop goes on after a failure, so that problems names each file that could not be
            // copied.
            if (FileResult written = WriteTemporaryCopy(strDataDir + "/" + name, copy); !written)
                result.problems.push_back(std::move(written));
            else
                pending.push_back(std::move(copy));
        }
    }
    std::vector<std::string> linked;
    for (const PendingCopy& copy : pending) {
        // A failed write stops this before the first link, a failed link before the next.
        if (!result.problems.empty())
            break;
        bool bLinked = false;
        if (FileResult put = LinkCopy(copy, bLinked); !put)
            result.problems.push_back(std::move(put));
        else if (bLinked)
            linked.push_back(copy.strName);
    }
    for (const PendingCopy& copy : pending)
        ::unlink(copy.strTemp.c_str());
    // linked holds the names put in place by this call, so files the user already had stay.
    if (!result.problems.empty()) {
        // A part of the first start is no start: the files linked in go again.
        for (const std::string& name : linked)
            ::unlink((strFolder + "/" + name).c_str());
        result.seed.status = SeedResult::Status::Failed;
        result.seed.failure = result.problems.front();
        return result;
    }
    result.copied = std::move(linked);
    result.seed = SeedOpenClocks(strFolder, strZone, now, links);
    return result;
}
