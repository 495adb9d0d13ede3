// CQNUserPermissions: the role names of the user logged on to one server, and when they were loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

class CQNUserPermissions {
public:
    // Keeps a copy of the roles and sets the load time to now.
    void LoadRolesInfo(const std::vector<kestrel::WideString>& roles);
    // The same with the load time given (seconds since 1970), for a caller that keeps its own clock.
    void LoadRolesInfo(const std::vector<kestrel::WideString>& roles, std::int64_t loadTime);

    // Seconds since 1970 of the last LoadRolesInfo; -1 before the first.
    std::int64_t GetLoadTime() const { return m_loadTime; }
    const std::vector<kestrel::WideString>& GetRoles() const { return m_roles; }

private:
    std::int64_t m_loadTime = -1;
    std::vector<kestrel::WideString> m_roles;
};
