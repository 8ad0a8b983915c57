#pragma once

// Fails the reads of one file from a byte on, as a failing disk or a file cut short under the
// reader would: every read of a file whose name is strName, at or past nFromByte, fails with
// nErrno, or, with nErrno 0, comes back empty before the file's end (a short read). Reads of
// other files go ahead. Counts the reads it failed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "timemodel/writeall.h"

class ReadFaults {
public:
    ReadFaults(std::string strName, std::int64_t nFromByte, int nErrno) : m_strName(std::move(strName))
    {
        SetReadFaultHook(
            [this, nFromByte, nErrno](const std::string& strPath, std::int64_t nOffset, std::size_t nBytes) {
                ReadFault fault;
                if (std::filesystem::path(strPath).filename() != m_strName)
                    return fault;
                if (nOffset < nFromByte) {
                    // A read across the failing byte stops short of it; the next one fails.
                    if (nOffset + static_cast<std::int64_t>(nBytes) > nFromByte)
                        fault.nMaxBytes = static_cast<std::size_t>(nFromByte - nOffset);
                    return fault;
                }
                ++m_nFailed;
                fault.nErrno = nErrno;
                fault.bEnd = nErrno == 0;
                return fault;
            });
    }
    ~ReadFaults() { SetReadFaultHook({}); }
    ReadFaults(const ReadFaults&) = delete;
    ReadFaults& operator=(const ReadFaults&) = delete;

    int Failed() const { return m_nFailed; }

private:
    std::string m_strName;
    int m_nFailed = 0;
};
