#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timemodel/fileresult.h"

// Writes all of data to fd: at nOffset when it is 0 or more (the file position stays), else at the
// file position. A write interrupted by a signal is restarted and a short one continued where it
// stopped; a write that makes no progress counts as a full disk (ENOSPC). A failure names strFile
// with the operation "write".
FileResult WriteAll(int fd, std::string_view data, const std::string& strFile, std::int64_t nOffset = -1);

// Creates strPath with data unless a file of that name exists (bWritten false then): the data goes
// to a temporary file beside it, which is linked to the final name (failing when the name is
// taken) and removed, so the file appears whole or not at all, with ordinary permissions.
FileResult WriteNewFile(const std::string& strPath, std::string_view data, bool& bWritten);
