// ComponentDefStruct: one item of the server's protocol database as the designer's trees hold it.
#pragma once

#include <cstdint>

#include "ServerConnection.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

// What the rights of an item are judged on; the trees that read the server's item lists fill the
// rest of the record.
struct ComponentDefStruct {
    kestrel::WideString name;
    // The owner's user name; for an item of a package, the package.
    kestrel::WideString owner;
    bool ownerAccessOnly = false;  // private: only its owner sees it
    // Locked while the value is above 0 and below the limit; lockedBy names the holder.
    std::int32_t lockValue = 0;
    std::int32_t lockLimit = 0;
    kestrel::WideString lockedBy;
    kestrel::Ptr<CQNServerConnection> connection;

    // Whether the name contains "/" (an item of a package).
    bool FindSlash() const { return name.find(u"/") != kestrel::WideString::npos; }
    bool IsLocked() const { return lockValue > 0 && lockValue < lockLimit; }
    // Whether the lock is held by the user (A-Z folded; a missing name equals only a missing name).
    bool IsNamed(const kestrel::WideString& user) const {
        if (lockedBy.isEmpty() || user.isEmpty()) {
            return lockedBy.isEmpty() && user.isEmpty();
        }
        return lockedBy.equalsNoCase(user);
    }
};
