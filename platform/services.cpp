/*
 * Holds the program's one set of services in a function-local static, made at first use, which
 * each installation replaces whole.
 */
#include "platform/services.h"

#include <utility>

#include "platform/fonts.h"

namespace {

CServices& Installed()
{
    static CServices services;
    return services;
}

}  // namespace

const CServices& Services()
{
    return Installed();
}

void InstallServices(CServices services)
{
    Installed() = std::move(services);
}

// Scopes must end in reverse order: each puts back the set it found.
CScopedServices::CScopedServices(CServices services) : m_previous(std::exchange(Installed(), std::move(services))) {}

CScopedServices::~CScopedServices()
{
    Installed() = std::move(m_previous);
}

void InitPlatform()
{
    InstallFontSubstitutions();
    InstallReadablePalette();
}
