// ComponentDefStruct: one item of the server's protocol database as the designer's trees hold it.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"

#include "connection/model/ServerConnection.h"
#include "connection/model/SharedRecordText.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace appframe {
class ImageList;
}
struct ComponentDefStruct;

// What a record asks of the designer's windows: the lock image of an item image list (the
// document layer's) and the item's usage score (the explorer's). Until they are set a locked item
// shows its own image and no item has a score.
class iComponentDefServices {
public:
    virtual ~iComponentDefServices() = default;
    // The index of the item's image with its lock overlay; a null list means the application's
    // item image list.
    virtual int GetLockImageIndex(appframe::ImageList* list, const ComponentDefStruct& item) = 0;
    // The item's usage score in the table of the selector.
    virtual double GetHitScore(const ComponentDefStruct& item, int tableSelector) = 0;
};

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
    SharedRecordText owner;
    // The icon name as the listing gives it (a protocol's with its extension).
    SharedRecordText iconName;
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

    // Item kinds of GetItemKind.
    static constexpr int ItemProtocol = 0;
    static constexpr int ItemComponent = 1;
    static constexpr int ItemOther = 2;

    // ---- ComponentDefStruct.cpp
    // Back to the defaults, the connection let go.
    void Clear();
    // One record of the oldest stored form of the favourites (versions 100 to 104, zqSerialHelper
    // form) from the read position, which moves past it. False, with the record's read parts reset,
    // for any other version and for bytes that end before the record does; nothing is read past
    // the end. The locator endpoint of version 104 names the connection (none when no server of
    // the list has it).
    bool Deserialize(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position);
    // ItemProtocol for a path below "Protocols\", ItemComponent below "Components\" (exact
    // case), also with the connection's host and port in front; else ItemOther. A path of neither
    // form needs the connection ("Cannot dereference a NULL pointer" without one).
    int GetItemKind() const;
    bool IsComponentOrProtocol() const { return GetItemKind() < ItemOther; }
    // The path below its root: without "Protocols\", "Components\", the user's name and the
    // character after it, or those roots with the host and port in front.
    kestrel::WideString GetRelativePath() const;
    // The registered owner names a package ("/").
    bool IsPackageOwned() const { return owner.find(u"/") != kestrel::WideString::npos; }
    bool CanChangeOwner() const;
    bool IsLockedBy(const kestrel::WideString& user) const { return IsNamed(user); }
    // The comment without trailing white space, cut with "..." to leave room for the owner in
    // brackets and the lock text ("\nLocked by: %ls") within maxLength.
    kestrel::WideString GetToolTipText(std::int32_t maxLength) const;
    // The page of the item's web service: the secure root address, the view path, "s" for a folder,
    // "=" and the path ("/" for "\") percent-encoded; the full path from server version 9.6, the
    // relative one before. The version is the first server of the list's.
    kestrel::WideString GetWsdlUrl() const;

    // Whether the user of the record's connection passes the owner-access-only rule: always for
    // an item without it; for a package's item when package updaters count and the user may
    // update that package; else when the registered owner is the user (A-Z folded).
    bool IsOwnerAccessAllowed(bool allowPackageUpdaters) const;
    // The image index; a locked item's with the lock overlay of the list (null: the application's).
    int GetImageIndex(appframe::ImageList* list) const;
    // The usage score, asked again (and kept) when refresh is set or none is known yet; -1 until
    // the explorer's scores exist.
    double GetHitScore(bool refresh);
    // The score is at least 0.1.
    bool HasHits(bool refresh) { return GetHitScore(refresh) >= 0.1; }
    // The services every record asks (null: none).
    static void SetServices(iComponentDefServices* services);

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
