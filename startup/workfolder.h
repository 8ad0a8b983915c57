#pragma once

#include <map>
#include <string>
#include <vector>

#include "startup/seedclocks.h"
#include "timemodel/fileresult.h"
#include "timemodel/localtime.h"

inline constexpr const char* kLockFileName = "quorvel.lock";
inline constexpr const char* kSettingsFileName = "quorvel.conf";

// The working folder and the files the program keeps in it. Made once at start-up and handed down
// to whoever reads or writes one of them: no file is found through a default name.
class WorkFolder {
public:
    // An empty folder names the files by their bare names.
    explicit WorkFolder(std::string strFolder);

    const std::string& Folder() const { return m_strFolder; }
    std::string CityFile() const;       // cityinfo.dat
    std::string ClockFile() const;      // actvclks.dat
    std::string AlarmFile() const;      // alarms.dat
    std::string MeasuresFile() const;   // measures.dat
    std::string RuleStateFile() const;  // dstrules.txt
    std::string LockFile() const;       // quorvel.lock
    std::string SettingsFile() const;   // quorvel.conf
    // How the user is shown a file: one of the folder's by its bare name, as the program has always
    // named its files in messages; any other path as it is. The same for the file of a failure.
    std::string Shown(const std::string& strPath) const;
    FileResult Shown(const FileResult& result) const;

private:
    std::string File(const char* pName) const;

    std::string m_strFolder;
};

// A working folder made ready for the program: created when missing, the shipped data files that
// are missing there copied in from the installed data folder, and the first clocks seeded when
// there is no actvclks.dat yet. A file the user has is never replaced.

struct WorkFolderResult {
    enum class Status {
        Ready,   // the folder exists; the program can run there
        Failed,  // the folder could not be made; folder says why
    };
    Status status = Status::Failed;
    FileResult folder;
    std::vector<std::string> copied;   // the data files copied in, by name
    std::vector<FileResult> problems;  // copies that failed
    SeedResult seed;                   // the first clocks (Kept when actvclks.dat was there)
};

// The shipped data files of strDataDir: its regular files named *.dat, sorted by name. Empty when
// the folder can't be read.
std::vector<std::string> ShippedDataFiles(const std::string& strDataDir);

// Copies strFrom to strTo unless strTo exists (an empty file counts as missing: it holds nothing
// of the user's). The copy appears whole or not at all, readable by its owner alone, and a file
// that appears meanwhile is never replaced. A failure when the copy failed; success and bCopied
// false when strTo was there already.
FileResult CopyNewFile(const std::string& strFrom, const std::string& strTo, bool& bCopied);

// Whether the program may keep its files in strFolder: a folder that other users can write to
// (or that belongs to another user) lets them plant links and files in it, so it is refused as a
// whole, whatever its files. Writable by a group counts as private only when the group is the
// user's own (the user's primary group, with no other members). A failure names the folder and why.
FileResult CheckFolderIsPrivate(const std::string& strFolder);

// Creates strFolder and its missing parents, each its owner's alone, and checks that it is private
// (CheckFolderIsPrivate): the folder a first start locks before it prepares it, so that two first
// starts at once prepare it only once. A failure names the folder and why.
FileResult MakeWorkFolder(const std::string& strFolder);

// Prepares strFolder (MakeWorkFolder; only the copy that holds the folder's lock may call it) from strDataDir, then
// seeds actvclks.dat for the machine's zone strZone at now. A folder that isn't private
// (CheckFolderIsPrivate) is Failed before anything is written. The copies are all or nothing: when
// one fails, none is linked in and no clock is seeded (problems says why). A failed seeding alone
// leaves the folder Ready with the reason in seed.
WorkFolderResult PrepareWorkFolder(const std::string& strFolder, const std::string& strDataDir,
                                   const std::string& strZone, CLocalTime now,
                                   const std::map<std::string, std::string>& links);
