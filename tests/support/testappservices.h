#pragma once

// The whole program's services for the window tests: fixture::SetService and ScopedService on a
// member of CAppServices (the wall clock, the computer's zone, the rules-check program).

#include <utility>

#include "app/appservices.h"
#include "tests/support/testservices.h"

namespace fixture {

template <>
struct ServiceSet<CAppServices> {
    static CAppServices Installed() { return AppServices(); }
    static void Install(CAppServices services) { InstallAppServices(std::move(services)); }
};

}  // namespace fixture
