#include "app/appservices.h"

#include <utility>

namespace {

// The part of the set above the platform layer. The wall clock is also kept here, so that the set
// read back is the one installed.
CAppServices& Installed()
{
    static CAppServices services;
    return services;
}

}  // namespace

CAppServices AppServices()
{
    CAppServices services = Installed();
    services.platform = Services();
    return services;
}

void InstallAppServices(CAppServices services)
{
    InstallServices(std::move(services.platform));
    services.platform = {};
    // The time model is below the windows: it reads the clock it is given.
    CLocalTime::SetNowSource(services.now);
    Installed() = std::move(services);
}
