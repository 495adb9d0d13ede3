// ComponentDefStruct: the stored form of the favourites' oldest records and the answers derived
// from a record: its kind, relative path, owner rights, tooltip and web-service page.
#include "connection/model/ComponentDefStruct.h"

#include "connection/model/PkgUpdateHelper.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrel/Throw.h"
#include "kestrel/TimeText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/SerialHelper.h"

#include <atomic>
#include <string>
#include <string_view>

namespace {

// Restores item records from their stored bytes and derives answers from a record's path, owner,
// lock and connection. Path questions first try the plain roots and then the forms that start with
// the connection's host and port, so they need a connection only when the plain roots fail. Lock
// images and usage scores come from one process-wide services object, which may be absent.
// Ownership checks compare the record's owner with the user name of its connection.
constexpr const char16_t* kClass = u"ComponentDefStruct";
// The scores of items as the explorer's search and favourites rank them.
constexpr int kHitScoreTable = 4;

// A borrowed pointer, null until SetServices is called. Methods load it once into a local, so the
// null test and the call use the same value.
std::atomic<iComponentDefServices*> g_componentDefServices{nullptr};

bool hasPrefix(const kestrel::WideString& text, const char16_t* prefix) {
    const std::u16string_view head(prefix);
    // An empty prefix matches nothing. The length is tested before the view is built, so the view
    // cannot run past the text.
    return !head.empty() && text.getLength() >= head.size() &&
           std::u16string_view(text.c_str(), head.size()) == head;
}

bool hasPrefix(const kestrel::WideString& text, const kestrel::WideString& prefix) {
    return hasPrefix(text, prefix.c_str());
}

// The subtraction is unsigned, so from must not exceed the text's length; callers make sure of
// this by matching a prefix first.
kestrel::WideString tail(const kestrel::WideString& text, std::uint32_t from) {
    kestrel::WideString rest;
    text.mid(from, text.getLength() - from, rest);
    return rest;
}

kestrel::WideString hostAndPortOf(const ComponentDefStruct& record) {
    if (record.connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::WideString hostAndPort;
    record.connection->GetServerHostAndPort(hostAndPort);
    return hostAndPort;
}

bool sameUser(const kestrel::WideString& a, const kestrel::WideString& b) {
    // Two missing names count as the same user, while a missing name never equals a present one.
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    return a.equalsNoCase(b);
}

// The reader of one record: every step checked against the end.
struct RecordReader {
    const kestrel::Array<unsigned char>& bytes;
    std::uint32_t& position;
    bool ok = true;

    // The first failure sticks: later steps skip the helper and leave the position alone, so a
    // caller can read a run of fields and test ok once. After a failure Flag stores false, because
    // its local stays 0.
    void Long(std::int32_t& value) { ok = ok && zqSerialHelper::GetLong(bytes, position, value); }
    void Flag(bool& value) {
        std::int32_t read = 0;
        Long(read);
        value = read != 0;
    }
    void Text(kestrel::WideString& text) { ok = ok && zqSerialHelper::GetString(bytes, position, text); }
};

// The shared text takes what the read leaves in a string, as a field of its own would hold it.
void readSharedText(RecordReader& read, SharedRecordText& shared) {
    kestrel::WideString text(shared.text());
    read.Text(text);
    shared = text;
}

}  // namespace

// Assigning a fresh record takes the defaults from the member initialisers, so a newly added field
// with a default is covered too.
void ComponentDefStruct::Clear() {
    *this = ComponentDefStruct();
}

bool ComponentDefStruct::Deserialize(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position) {
    return kestrel::guarded(kClass, u"Deserialize", [&] {
        // Older versions lack these fields, so they are reset first; otherwise a reused record
        // would keep values from its former item.
        databaseItem = 0;
        ownerAccessOnly = false;
        iconName = u"";
        registrationDate = u"";
        owner = u"";
        registrationTime = -1;
        connection = kestrel::Ptr<CQNServerConnection>();

        // Reading advances a copy. The caller's position moves only after the whole record was
        // read, so a false result leaves it at the record's start.
        std::uint32_t at = position;
        RecordReader read{bytes, at};
        std::int32_t version = 0;
        read.Long(version);
        if (!read.ok || version < 100 || version > 104) {
            return false;
        }
        // The optional parts come newest first and their order is the stored layout. Version 104
        // starts with the endpoint and version state, 103 and later add the database flag, access
        // flag and icon, and 101 and later add the date and owner. A version 102 record thus holds
        // icon, date and owner before the common fields, and a version 100 record only the common
        // fields.
        if (version == 104) {
            kestrel::WideString endpoint;
            read.Text(endpoint);
            read.Text(lockedBy);
            read.Long(workingVersion);
            read.Long(lockValue);
            read.Long(lockLimit);
            read.Long(treeItemKind);
            // The endpoint is looked up only when this whole part was read, so a truncated text
            // never selects a server.
            if (read.ok) {
                connection = CQNServerList::GetInstance().GetServerConnectionFromEndpoint(endpoint.c_str());
            }
        }
        if (version >= 103) {
            read.Long(databaseItem);
            read.Flag(ownerAccessOnly);
            readSharedText(read, iconName);
        }
        // Tests for exactly 102 because later versions have already read the icon above; a second
        // read would shift the fields after it.
        if (version == 102) {
            readSharedText(read, iconName);
        }
        if (version >= 101) {
            read.Text(registrationDate);
            readSharedText(read, owner);
        }
        read.Text(guid);
        read.Text(name);
        read.Text(label);
        read.Text(path);
        read.Text(comment);
        read.Long(imageIndex);
        read.Flag(isProtocol);
        read.Flag(isFolder);
        read.Flag(isSubprotocol);
        read.Flag(returnsPass);
        read.Flag(returnsFail);
        read.Flag(takesInput);
        read.Long(dragMode);
        read.Long(fromFavourites);
        if (!read.ok) {
            // A version 104 record may have found its connection before the bytes ran out, so the
            // reference is let go again.
            connection = kestrel::Ptr<CQNServerConnection>();
            return false;
        }
        // Version 100 stores no date, so its time stays at -1.
        if (version >= 101) {
            registrationTime = kestrel::util::ConvertTime(registrationDate.c_str());
        }
        position = at;
        return true;
    });
}

int ComponentDefStruct::GetItemKind() const {
    return kestrel::guarded(kClass, u"GetItemKind", [&] {
        // The backslash is part of the match: "Protocols\Assay" is a protocol, while a bare
        // "Protocols" goes on to the connection-based test.
        if (hasPrefix(path, u"Protocols\\")) {
            return ItemProtocol;
        }
        if (hasPrefix(path, u"Components\\")) {
            return ItemComponent;
        }
        const kestrel::WideString hostAndPort = hostAndPortOf(*this);
        kestrel::WideString prefix;
        prefix.format(u"%ls\\Protocols\\", hostAndPort.c_str());
        if (hasPrefix(path, prefix)) {
            return ItemProtocol;
        }
        prefix.format(u"%ls\\Components\\", hostAndPort.c_str());
        return hasPrefix(path, prefix) ? ItemComponent : ItemOther;
    });
}

kestrel::WideString ComponentDefStruct::GetRelativePath() const {
    return kestrel::guarded(kClass, u"GetRelativePath", [&] {
        for (const char16_t* root : {u"Protocols\\", u"Components\\"}) {
            if (hasPrefix(path, root)) {
                // For "Protocols\Assay\Run" the root is 10 characters long and the result is
                // "Assay\Run".
                return tail(path, kestrel::WideString(root).getLength());
            }
        }
        // Besides giving the text, this call throws when the record has no connection, so the
        // dereference on the next line needs no test of its own.
        const kestrel::WideString hostAndPort = hostAndPortOf(*this);
        const kestrel::WideString& user = connection->GetUserName();
        // The user's own folder and the one character (the separator) after its name.
        if (!user.isEmpty() && hasPrefix(path, user) && path.getLength() > user.getLength()) {
            return tail(path, user.getLength() + 1);
        }
        kestrel::WideString prefix;
        for (const char16_t* format : {u"%ls\\Protocols\\", u"%ls\\Components\\"}) {
            prefix.format(format, hostAndPort.c_str());
            if (hasPrefix(path, prefix)) {
                return tail(path, prefix.getLength());
            }
        }
        // The last form is the user's folder behind the host and port. A path that fits no form is
        // returned unchanged.
        prefix.format(u"%ls\\%ls\\", hostAndPort.c_str(), user.c_str());
        return hasPrefix(path, prefix) ? tail(path, prefix.getLength()) : path;
    });
}

bool ComponentDefStruct::CanChangeOwner() const {
    return kestrel::guarded(kClass, u"CanChangeOwner", [&] {
        // A package's item is refused first, whatever its access flag. The connection is needed
        // only for an item restricted to its owner.
        if (IsPackageOwned()) {
            return false;
        }
        if (!ownerAccessOnly) {
            return true;
        }
        if (connection.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        return sameUser(owner, connection->GetUserName());
    });
}

bool ComponentDefStruct::IsOwnerAccessAllowed(bool allowPackageUpdaters) const {
    return kestrel::guarded(kClass, u"IsOwnerAccessAllowed", [&] {
        if (!ownerAccessOnly) {
            return true;
        }
        if (connection.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // When the updater check does not grant access, control falls through to the name
        // comparison instead of refusing at once.
        if (IsPackageOwned() && allowPackageUpdaters &&
            PkgUpdateHelper::GetInstance().CanUpdatePackage(connection.get(), owner.c_str(), true)) {
            return true;
        }
        return sameUser(owner, connection->GetUserName());
    });
}

int ComponentDefStruct::GetImageIndex(appframe::ImageList* list) const {
    return kestrel::guarded(kClass, u"GetImageIndex", [&] {
        iComponentDefServices* services = g_componentDefServices.load();
        // An item with lockValue 2 and lockLimit 5 is locked and gets the overlay image; with 5
        // and 5 it keeps its own index.
        if (!IsLocked() || services == nullptr) {
            return static_cast<int>(imageIndex);
        }
        return services->GetLockImageIndex(list, *this);
    });
}

double ComponentDefStruct::GetHitScore(bool refresh) {
    return kestrel::guarded(kClass, u"GetHitScore", [&] {
        // A negative score means not known, so the -1 stored while no services exist is asked for
        // again at the next call.
        if (hitScore >= 0.0 && !refresh) {
            return hitScore;
        }
        iComponentDefServices* services = g_componentDefServices.load();
        hitScore = services == nullptr ? -1.0 : services->GetHitScore(*this, kHitScoreTable);
        return hitScore;
    });
}

// Only the pointer is stored, so the object must outlive its use by records or be replaced with
// null first.
void ComponentDefStruct::SetServices(iComponentDefServices* services) { g_componentDefServices.store(services); }

kestrel::WideString ComponentDefStruct::GetToolTipText(std::int32_t maxLength) const {
    return kestrel::guarded(kClass, u"GetToolTipText", [&] {
        kestrel::WideString text = comment;
        text.trimRight();
        kestrel::WideString lock;
        if (IsLocked()) {
            lock.format(u"\nLocked by: %ls", lockedBy.c_str());
        }
        // Signed 64-bit arithmetic lets a small maxLength give a negative room instead of wrapping
        // round. With maxLength 50, owner "ann" and no lock, room is 47: a comment over 43
        // characters is cut to 40 plus "...", and " [ann]" brings the text to 49.
        const std::int64_t room = static_cast<std::int64_t>(maxLength) - lock.getLength() - owner.getLength();
        if (static_cast<std::int64_t>(text.getLength()) > room - 4) {
            const std::int64_t keep = room - 7;
            kestrel::WideString cut;
            // When nothing can be kept, the comment shrinks to "..." alone. Owner and lock are
            // added whole afterwards; only the comment is shortened.
            text.mid(0, keep > 0 ? static_cast<std::uint32_t>(keep) : 0, cut);
            text = cut;
            text += u"...";
        }
        // An item without an owner (a folder, a record made from a path) shows no empty brackets.
        if (!owner.isEmpty()) {
            text += u" [";
            text += owner;
            text += u"]";
        }
        text += lock;
        return text;
    });
}

kestrel::WideString ComponentDefStruct::GetWsdlUrl() const {
    return kestrel::guarded(kClass, u"GetWsdlUrl", [&] {
        const kestrel::Ptr<CQNServerConnection> first = CQNServerList::GetInstance().GetServerConnection(0);
        // The version's part before its second ".", read as a number: "9.6.1" is 9.6.
        const std::u16string version(first->GetServerVersion().c_str());
        const std::size_t dot = version.find(u'.');
        // Without a first or second dot this is npos, and substr then takes the whole version
        // text.
        const std::size_t second = dot == std::u16string::npos ? dot : version.find(u'.', dot + 1);
        const std::u16string head = version.substr(0, second);
        double number = 0;
        // Zero means the integer part is being read; the dot switches to tenths and each later
        // digit counts a tenth of the one before. "9.6" gives 9, then 9 + 0.1 * 6. Any other
        // character ends the number.
        double scale = 0;
        for (const char16_t unit : head) {
            if (unit == u'.') {
                scale = 0.1;
            } else if (unit >= u'0' && unit <= u'9') {
                if (scale == 0) {
                    number = number * 10 + (unit - u'0');
                } else {
                    number += scale * (unit - u'0');
                    scale /= 10;
                }
            } else {
                break;
            }
        }
        // The small tolerance absorbs binary rounding in the sum, so a version of 9.6 is not taken
        // for an older one.
        kestrel::WideString itemPath = number >= 9.6 - 1e-9 ? path : GetRelativePath();
        // Separators are changed before encoding; afterwards a backslash could already be
        // percent-encoded and the replacement would miss it.
        itemPath.replace(u"\\", u"/");
        kestrel::WideString encoded;
        kestrel::util::urlEncodeComponent(itemPath.c_str(), encoded, kestrel::util::UrlComponentQueryValue);
        kestrel::WideString url;
        kestrel::WideString root;
        // Without a connection the root stays empty and the result begins with "/auth".
        if (connection.get() != nullptr) {
            root += connection->GetWebRootAddress();
        }
        // The null test gives the format a real string for an empty root. The folder's "s" makes
        // the parameter "protocols=" instead of "protocol=".
        url.format(u"%ls/auth/wsdl/view.htm?style=doc-lit&protocol%ls=%ls", root.isNull() ? u"" : root.c_str(), isFolder ? u"s" : u"",
                   encoded.c_str());
        return url;
    });
}
