// The roles cache that the role and credentials tests share.
#pragma once

#include "kestrel/Ptr.h"
#include "zqbaseclient/AuthRoles.h"

namespace zqtest {

// Bit 0 the log-on permission, bit 1 a group, bit 2 the administrator permission.
inline kestrel::Ptr<CAuthRolesCache> sampleCache() {
    kestrel::Ptr<CAuthRolesCache> cache(CAuthRolesCache::newInstance());
    cache->SetRole(0, u"Platform/Quillon/Logon");
    cache->SetRole(1, u"Group:Chemists");
    cache->SetRole(2, u"Platform/Quillon/Administer");
    return cache;
}

}  // namespace zqtest
