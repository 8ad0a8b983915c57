#pragma once

// Tests replace the program's services through these: one member of the installed set at a time,
// for a test's lifetime or until the test's clean-up puts it back.

#include <type_traits>
#include <utility>

#include "platform/services.h"

namespace fixture {

// Changes one service of the installed set; an empty value puts the program's own back.
template <typename T>
void SetService(T CServices::*pMember, std::type_identity_t<T> value)
{
    CServices services = Services();
    services.*pMember = std::move(value);
    InstallServices(std::move(services));
}

// Puts one service in place while it lives, and the previous one back when it ends.
template <typename T>
class ScopedService {
public:
    ScopedService(T CServices::*pMember, std::type_identity_t<T> value)
        : m_pMember(pMember), m_previous(Services().*pMember)
    {
        SetService(pMember, std::move(value));
    }
    ~ScopedService() { SetService(m_pMember, std::move(m_previous)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    T CServices::*m_pMember;
    T m_previous;
};

}  // namespace fixture
