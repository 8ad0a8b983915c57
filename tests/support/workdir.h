#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/testfolder.h"

// Each test of a fixture derived from this has a fresh temporary working folder of its own, which
// it names to the code under test: a test never touches the user's files.
class TempWorkDirTest : public testing::Test {
protected:
    const WorkFolder& Folder() const { return m_temp.Folder(); }
    std::string File(std::string_view name) const { return m_temp.File(name); }

    fixture::TempFolder m_temp;
    const std::filesystem::path m_dir = m_temp.Path();
};
