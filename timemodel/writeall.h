#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/fileresult.h"

// Writes all of data to fd: at nOffset when it is 0 or more (the file position stays), else at the
// file position. A write interrupted by a signal is restarted and a short one continued where it
// stopped; a write that makes no progress counts as a full disk (ENOSPC). A failure names strFile
// with the operation "write".
FileResult WriteAll(int fd, std::string_view data, const std::string& strFile, std::int64_t nOffset = -1);

// Creates strPath with data unless a file of that name exists (bWritten false then): the data goes
// to a temporary file beside it, which is linked to the final name (failing when the name is
// taken) and removed, so the file appears whole or not at all, readable by its owner alone.
FileResult WriteNewFile(const std::string& strPath, std::string_view data, bool& bWritten);

// Writes data to a new temporary file of a unique name beside strPath, flushes it and renames it
// over strPath. When strPath is a symbolic link the link stays and its target is replaced, in the
// target's folder, provided the target lies inside strPath's folder (or a folder below it) and is
// the user's; any other link is refused. The target's permission bits are kept (a new file is its
// owner's alone). A failure names strPath and leaves the old file as it was.
FileResult WriteFileAtomically(const std::string& strPath, std::string_view data);
// A failure ("write", EACCES) when strPath names a file, through its links, that its owner has
// taken the right to write from (chmod 0400): WriteFileAtomically would replace it all the same by
// a rename, so a writer that respects the user's choice asks first. Success when there is no file.
FileResult CheckOwnerMayWrite(const std::string& strPath);
// The file a path finally names when its symbolic links are followed (the path itself when it is
// no link; the last name reached when a link dangles or the chain is too long).
std::string FollowSymlinks(const std::string& strPath);

// The template (for mkostemp) of every temporary file the program writes beside strTarget:
// "<folder>/.quorvel-tmp-<file>-XXXXXX", hidden and marked as this program's, so that no file of
// the user's has such a name.
std::string TempFileTemplate(const std::string& strTarget);

// Removes the temporary files of the program (see TempFileTemplate) that a run which ended in the
// middle of a write left in strFolder; nothing else is touched, whatever its name. Only a copy that
// holds the folder's lock may call it. Returns the names removed.
std::vector<std::string> RemoveStrayTempFiles(const std::string& strFolder);
// The same for the temporary files of strTarget alone, in its folder: for a file the program
// writes outside its working folder (the autostart entry), where no lock keeps other programs'
// files apart. Returns the names removed.
std::vector<std::string> RemoveStrayTempFilesOf(const std::string& strTarget);

// Reads a whole file that the program keeps small: anything but a regular file (a named pipe, a
// device, a folder) is refused without waiting on it, and so is a file longer than nMaxBytes.
FileResult ReadBoundedFile(const std::string& strPath, std::size_t nMaxBytes, std::string& data);

// For tests: called before each write, truncate, flush, link and rename of the writers above and
// of the record files, and before a record file is opened again after a rename, with the
// operation ("write", "truncate", "flush", "link", "rename", "open"). A
// non-zero result fails that call with it as errno, as the system would. Empty: no faults.
using IoFaultHook = std::function<int(std::string_view strOperation)>;
void SetIoFaultHook(IoFaultHook hook);
// The injected errno for an operation (0: go ahead); errno is set to it when non-zero.
int InjectedIoFault(std::string_view strOperation);

// For tests: called before each read of a file the program reads in pieces (the record files,
// the unit tables, the small files ReadBoundedFile reads), with its path, the offset read at and the bytes asked for. nErrno non-zero
// fails that read with it as errno; bEnd makes it come back empty, as if the file ended there;
// nMaxBytes lets it return fewer bytes than asked for, as a read may.
struct ReadFault {
    int nErrno = 0;
    bool bEnd = false;
    std::size_t nMaxBytes = static_cast<std::size_t>(-1);
};
using ReadFaultHook = std::function<ReadFault(const std::string& strPath, std::int64_t nOffset, std::size_t nBytes)>;
void SetReadFaultHook(ReadFaultHook hook);
// pread(2) through the hook: -1 with errno on an injected failure, 0 on an injected end.
long long FaultablePread(int fd, void* pBuffer, std::size_t nBytes, std::int64_t nOffset, const std::string& strPath);
