// CQNUserPermissions: the roles of the logged-on user.
#include "core/model/UserPermissions.h"

#include <ctime>

#include "kestrelCore/CatchProtocol.h"

void CQNUserPermissions::LoadRolesInfo(const std::vector<kestrel::WideString>& roles) {
    LoadRolesInfo(roles, static_cast<std::int64_t>(std::time(nullptr)));
}

void CQNUserPermissions::LoadRolesInfo(const std::vector<kestrel::WideString>& roles, std::int64_t loadTime) {
    kestrel::guarded(u"CQNUserPermissions", u"LoadRolesInfo", [&] {
        m_roles = roles;
        m_loadTime = loadTime;
    });
}
