#pragma once

#include <string>

#include "startup/workfolder.h"

namespace fixture {

// The working folder of a test that runs in a fresh current directory: its files by bare name.
inline const WorkFolder& CurrentFolder()
{
    static const WorkFolder folder{std::string()};
    return folder;
}

}  // namespace fixture
