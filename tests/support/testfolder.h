#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "startup/workfolder.h"

namespace fixture {

// A fresh temporary working folder for one test, removed with all it holds when the test is done.
// The test hands Folder() to the code it drives, as start-up hands the program its folder; the
// current directory is never changed.
class TempFolder {
public:
    TempFolder() : m_path(MakeTemp()), m_folder(m_path.string()) {}
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    const WorkFolder& Folder() const { return m_folder; }
    // Any file of the folder, by its name there.
    std::string File(std::string_view name) const { return (m_path / name).string(); }

private:
    static std::filesystem::path MakeTemp()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }

    std::filesystem::path m_path;
    WorkFolder m_folder;
};

// The whole content of a file, as its bytes; empty when it can't be read.
inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fixture
