#pragma once

// A private folder for a fuzz target's files (in memory where the system offers one). The target
// names its files by full path and never changes the working folder, so libFuzzer's relative
// corpus paths keep working.

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace qvfuzz {

// The path of a file of that name in the scratch folder.
inline std::string ScratchPath(std::string_view name)
{
    static const std::string folder = [] {
        std::string tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/qv-fuzz-XXXXXX" : "/tmp/qv-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return folder + "/" + std::string(name);
}

inline void WriteWholeFile(const std::string& strPath, std::string_view data)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace qvfuzz
