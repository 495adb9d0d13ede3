// ComponentDefStruct: one item of the server's protocol database as the designer's trees hold it.
#pragma once

#include <cstdint>

#include "ServerConnection.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

// An item of the explorer's trees, favourites and lists: a component, a protocol, a folder or a
// category node. Copied by value; copies share the connection reference.
struct ComponentDefStruct {
    // Kinds of tree item (treeItemKind).
    static constexpr std::int32_t KindServer = 0;
    static constexpr std::int32_t KindUsers = 1;
    static constexpr std::int32_t KindCategory = 2;
    static constexpr std::int32_t KindPackageItemsFolder = 3;  // holds items whose names contain "/"
    static constexpr std::int32_t KindNewFolder = 4;
    static constexpr std::int32_t KindOther = 5;

    kestrel::WideString guid;
    kestrel::WideString name;
    // Shown by the favourites instead of the name when not empty.
    kestrel::WideString label;
    // The full database path, parts joined with "\".
    kestrel::WideString path;
    kestrel::WideString comment;
    kestrel::WideString registrationDate;
    // The registered owner as shown (a package's display name); an owner with "/" is a package.
    kestrel::WideString owner;
    // The icon name as the listing gives it (a protocol's with its extension).
    kestrel::WideString iconName;
    std::int32_t imageIndex = -1;
    bool isProtocol = false;
    bool isFolder = false;
    // Used as a component rather than opened as a protocol (subprotocols among them).
    bool isSubprotocol = false;
    bool returnsPass = false;
    bool returnsFail = false;
    bool takesInput = false;
    // 1 for items read from a database listing.
    std::int32_t databaseItem = 0;
    bool ownerAccessOnly = false;  // private: only its owner sees it
    std::int32_t dragMode = 0;
    std::int32_t fromFavourites = 0;
    // Seconds since 1970 of the registration date; -1 when not known.
    std::int64_t registrationTime = -1;
    kestrel::Ptr<CQNServerConnection> connection;
    // The version state: lockValue is the public version, lockLimit the latest version; the item is
    // locked (has private versions) while 0 < lockValue < lockLimit, and lockedBy names the holder.
    kestrel::WideString lockedBy;
    std::int32_t workingVersion = 0;
    std::int32_t lockValue = 0;
    std::int32_t lockLimit = 0;
    std::int32_t treeItemKind = KindOther;
    double hitScore = -1.0;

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
