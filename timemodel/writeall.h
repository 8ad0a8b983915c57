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
