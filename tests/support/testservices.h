#pragma once

// Tests replace the program's services through these: one member of the installed set at a time,
// for a test's lifetime or until the test's clean-up puts it back. The platform's set (CServices)
// is here; the whole program's (CAppServices) comes with tests/support/testappservices.h.

#include <type_traits>
#include <utility>

#include "platform/services.h"

namespace fixture {

// How a set of services is read and installed.
template <typename Set>
struct ServiceSet;

template <>
struct ServiceSet<CServices> {
    static CServices Installed() { return Services(); }
    static void Install(CServices services) { InstallServices(std::move(services)); }
};

// Changes one service of the installed set; an empty value puts the program's own back.
template <typename Set, typename T>
void SetService(T Set::*pMember, std::type_identity_t<T> value)
{
    Set services = ServiceSet<Set>::Installed();
    services.*pMember = std::move(value);
    ServiceSet<Set>::Install(std::move(services));
}

// Puts one service in place while it lives, and the previous one back when it ends.
template <typename T, typename Set = CServices>
class ScopedService {
public:
    ScopedService(T Set::*pMember, std::type_identity_t<T> value)
        : m_pMember(pMember), m_previous(ServiceSet<Set>::Installed().*pMember)
    {
        SetService(pMember, std::move(value));
    }
    ~ScopedService() { SetService(m_pMember, std::move(m_previous)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    T Set::*m_pMember;
    T m_previous;
};

}  // namespace fixture
