#pragma once

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

// Each test of a fixture derived from this runs in a fresh temporary working directory: the
// program finds its files by bare name, and a test never touches the user's files.
class TempWorkDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/qv-test-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_dir = szTemplate;
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_old;
};
