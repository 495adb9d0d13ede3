// CComponentIconMgr: built-in and server icons by name and id, loaded once per server.
#include "connection/model/ComponentIconMgr.h"

#include <atomic>

#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps a map from name to icon record and one from id to name, and records the index that the
// image sink gives each picture. Built-in icons enter through AddResourceIcon and server icons
// through OnNewServer; both end in store. Lookups load the servers' icons first if that has not
// been done, then read the maps under one process-wide lock. Initialize belongs before any icon is
// added, because it makes the image list anew and empties the name map. The sign of an id tells
// its origin: negative for a server, 0 or more for built-in.
constexpr const char16_t* kIconClass = u"CComponentIconMgr";
constexpr const char16_t* kNoIconDescription = u"No description found";
// What the designer asks GetIcons for; its meaning lies with the server.
constexpr int kGetIconsFlags = 1;

using IconGuard = kestrel::Guard<kestrel::ForcedCriticalSection>;

// Process-wide, as the catalogue's ids are: the first lookup of any catalogue loads the servers'
// icons, and server icon ids are never given twice.
std::atomic<bool> g_loaded{false};
// Counts down from -1, so it cannot meet a built-in id: AddResourceIcon refuses negative ones.
// GetIconPath, GetRedIconPath and IsServerIcon rely on that sign.
std::int32_t g_nextServerIconId = -1;  // under the icon lock

// The lock is made on first use. It must admit its owner again: GetAvailableIconInformation holds
// it while IsRequestedIconType takes it once more.
kestrel::ForcedCriticalSection& iconLock() {
    static kestrel::ForcedCriticalSection lock;
    return lock;
}

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97); other characters must match exactly. A
// text shorter than the prefix does not match.
bool beginsWithFolded(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (*text == 0 || fold(*text) != fold(*prefix)) {
            return false;
        }
    }
    return true;
}

}  // namespace

CComponentIconMgr::CComponentIconMgr(iComponentIconImages& images)
    : CComponentIconMgr(images, CQNServerList::GetInstance()) {}

CComponentIconMgr::CComponentIconMgr(iComponentIconImages& images, CQNServerList& servers)
    : m_images(images), m_servers(servers), m_names(31), m_ids(31) {}

std::int32_t CComponentIconMgr::GetNextServerIconId() {
    const IconGuard lock(iconLock());
    return g_nextServerIconId;
}

// The caller holds the icon lock. A replaced name keeps its old id entry: if "Pump" had -1 and is
// stored again with -5, both ids lead to "Pump", and the name leads to the -5 record.
void CComponentIconMgr::store(const kestrel::WideString& name, const IconRecord& record) {
    auto named = m_names.find(name);
    if (named == m_names.end()) {
        m_names.put(name, record);
    } else {
        named->getValue() = record;
    }
    auto id = m_ids.find(record.resourceId);
    if (id == m_ids.end()) {
        m_ids.put(record.resourceId, name);
    } else {
        id->getValue() = name;
    }
}

// The pointer goes into the map, so use it only while the icon lock is held and before the next
// store. A null name counts as unknown, which sends lookups to their fallback.
const IconRecord* CComponentIconMgr::find(const char16_t* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = m_names.find(name);
    return found == m_names.end() ? nullptr : &found->getValue();
}

bool CComponentIconMgr::isOnDemand(const char16_t* name) const {
    for (std::uint32_t i = 0; i < m_onDemandNames.getSize(); ++i) {
        if (m_onDemandNames[i].equalsNoCase(name)) {
            return true;
        }
    }
    return false;
}

void CComponentIconMgr::Initialize() {
    kestrel::guarded(kIconClass, u"Initialize", [&] {
        const IconGuard lock(iconLock());
        // The list must exist before AddResourceIcon below appends the default icon's image to it.
        m_images.CreateList(StripBitmapId);
        m_names.clear();
        AddResourceIcon(DefaultIconId, DefaultIconName, KindIcon, false);
    });
}

bool CComponentIconMgr::UnloadImageList() {
    return kestrel::guarded(kIconClass, u"UnloadImageList", [&] {
        const IconGuard lock(iconLock());
        return m_images.DeleteList();
    });
}

bool CComponentIconMgr::AddResourceIcon(std::int32_t resourceId, const char16_t* name, std::int32_t kind,
                                        bool listFlag) {
    return kestrel::guarded(kIconClass, u"AddResourceIcon", [&] {
        if (resourceId < 0 || name == nullptr || name[0] == 0) {
            return false;
        }
        const IconGuard lock(iconLock());
        // An unknown kind, like a missing image below, still answers true: false is kept for a bad
        // id or name.
        if (kind != KindBitmap && kind != KindIcon) {
            return true;
        }
        const std::int32_t index = m_images.AddResourceImage(resourceId, kind);
        if (index < 0) {
            return true;
        }
        const kestrel::WideString named(name);
        // A built-in icon has no file or text of its own, so its name serves as both path and
        // description.
        store(named, IconRecord{resourceId, index, named, named});
        if (listFlag) {
            m_onDemandNames.add(named);
        }
        return true;
    });
}

// The lock is held through the remote call and the image loading, so other users of the catalogue
// wait until this server is done.
void CComponentIconMgr::OnNewServer(CQNServerConnection* connection, bool replace) {
    kestrel::guardedCatch(kIconClass, u"OnNewServer", [&] {
        const IconGuard lock(iconLock());
        const RemoteXmldbHolder database(connection);
        kestrel::Array<kestrel::WideString> icons;
        database->GetIcons(kGetIconsFlags, icons);
        m_images.SetServer(connection);
        // The destructor resets the sink's server on every way out of the block, exceptions
        // included. It runs before the lock is released, so no other load can have set its own
        // server in between.
        struct EndServer {
            iComponentIconImages& images;
            ~EndServer() { images.SetServer(nullptr); }
        } endServer{m_images};
        for (std::uint32_t i = 0; i < icons.getSize(); ++i) {
            kestrel::WideString name;
            kestrel::WideString path;
            kestrel::WideString description;
            kestrel::WideString image;
            // A malformed entry is passed over alone; the entries after it are still taken.
            if (!ParseIconInfo(icons[i].c_str(), name, path, description, image)) {
                continue;
            }
            if (!replace && find(name.c_str()) != nullptr) {
                continue;  // the first server that publishes a name keeps it
            }
            // Only the loader gets the extension. The record keeps the bare path, since the path
            // lookups append "red" and ".png" themselves.
            kestrel::WideString iconFile = path;
            iconFile += u".ico";
            const std::int32_t index = m_images.AddServerImage(image, iconFile);
            if (index < 0) {
                continue;
            }
            // An id is used up only here, after the image was had, so skipped entries leave no
            // gaps in the numbering.
            store(name, IconRecord{g_nextServerIconId, index, path, description});
            --g_nextServerIconId;
        }
    });
}

void CComponentIconMgr::EnsureLatestPackageIcons() {
    // The exchange lets exactly one caller through to the load, even when several arrive together.
    if (g_loaded.exchange(true)) {
        return;
    }
    kestrel::guardedCatch(kIconClass, u"EnsureLatestPackageIcons", [&] {
        const std::uint32_t count = m_servers.GetCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            // Only entry 0 replaces names already known, built-in ones included; later servers
            // just add new names. OnNewServer catches its own failures, so the loop goes on to the
            // next server.
            OnNewServer(m_servers.GetServerConnection(static_cast<int>(i)).get(), i == 0);
        }
    });
}

std::int32_t CComponentIconMgr::GetIconResourceID(const char16_t* name) {
    // Set before the guarded part, so an unknown name and a failure both answer the default id.
    std::int32_t id = DefaultIconId;
    kestrel::guardedCatch(kIconClass, u"GetIconResourceID", [&] {
        EnsureLatestPackageIcons();
        const IconGuard lock(iconLock());
        if (const IconRecord* record = find(name)) {
            id = record->resourceId;
        }
    });
    return id;
}

std::int32_t CComponentIconMgr::GetIconIndex(const char16_t* name) {
    std::int32_t index = 0;
    kestrel::guardedCatch(kIconClass, u"GetIconIndex", [&] {
        EnsureLatestPackageIcons();
        const IconGuard lock(iconLock());
        const IconRecord* record = find(name);
        // If even the default icon is not registered, the index stays 0.
        if (record == nullptr) {
            record = find(DefaultIconName);
        }
        if (record != nullptr) {
            index = record->imageIndex;
        }
    });
    return index;
}

void CComponentIconMgr::GetIconPath(const char16_t* name, kestrel::WideString& path, bool png) {
    kestrel::guardedCatch(kIconClass, u"GetIconPath", [&] {
        EnsureLatestPackageIcons();
        const IconGuard lock(iconLock());
        // The default's path is written first and overwritten when the name is known. With neither
        // registered, the caller's path stays as it was.
        if (const IconRecord* fallback = find(DefaultIconName)) {
            path = fallback->path;
        }
        if (const IconRecord* record = find(name)) {
            path = record->path;
            if (png && record->resourceId < 0) {
                path += u".png";
            }
        }
    });
}

void CComponentIconMgr::GetRedIconPath(const char16_t* name, kestrel::WideString& path) {
    kestrel::guardedCatch(kIconClass, u"GetRedIconPath", [&] {
        // Asked for without the extension, so that "red" lands before it: a server path "img/pump"
        // becomes "img/pumpred.png", while built-in "ComponentNode" becomes "ComponentNodered".
        GetIconPath(name, path, false);
        path += u"red";
        if (GetIconResourceID(name) < 0) {
            path += u".png";
        }
    });
}

std::int32_t CComponentIconMgr::GetRedIconResourceID(const char16_t* name) {
    std::int32_t id = DefaultRedIconId;
    kestrel::guardedCatch(kIconClass, u"GetRedIconResourceID", [&] {
        const std::int32_t plain = GetIconResourceID(name);
        // The red variant of a built-in icon is expected at the next resource id, as 204 gives
        // 205. Server ids, and 0, come back unchanged.
        id = plain > 0 ? plain + 1 : plain;
    });
    return id;
}

bool CComponentIconMgr::GetIconName(std::int32_t resourceId, kestrel::WideString& name) {
    bool known = false;
    kestrel::guardedCatch(kIconClass, u"GetIconName", [&] {
        EnsureLatestPackageIcons();
        const IconGuard lock(iconLock());
        // The name is set to the default even when the answer is false, so callers must go by the
        // result to tell whether the id is known.
        name = DefaultIconName;
        const auto found = m_ids.find(resourceId);
        if (found != m_ids.end()) {
            name = found->getValue();
            known = true;
        }
    });
    return known;
}

void CComponentIconMgr::GetIconDescription(std::int32_t resourceId, kestrel::WideString& description) {
    kestrel::guardedCatch(kIconClass, u"GetIconDescription", [&] {
        description = kNoIconDescription;
        kestrel::WideString name;
        // The description comes from the name's current record, so an id from before a replacement
        // yields the newer icon's text.
        if (GetIconName(resourceId, name)) {
            const IconGuard lock(iconLock());
            if (const IconRecord* record = find(name.c_str())) {
                description = record->description;
            }
        }
    });
}

std::int32_t CComponentIconMgr::GetAvailableIconInformation(std::int32_t typeFlags,
                                                            kestrel::Array<kestrel::WideString>& names) {
    std::int32_t written = 0;
    kestrel::guardedCatch(kIconClass, u"GetAvailableIconInformation", [&] {
        EnsureLatestPackageIcons();
        const IconGuard lock(iconLock());
        names.resize(0);
        for (const auto& node : m_names) {
            if (IsRequestedIconType(typeFlags, node.getKey().c_str())) {
                names.add(node.getKey());
                ++written;
            }
        }
    });
    return written;
}

bool CComponentIconMgr::IsRequestedIconType(std::int32_t typeFlags, const char16_t* name) {
    bool requested = false;
    kestrel::guardedCatch(kIconClass, u"IsRequestedIconType", [&] {
        // TypeAll outranks the rest, and a protocol name is judged by TypeProtocol alone, even if
        // registered on demand. Flags 1 + 2 = 3 therefore give everything except on-demand names
        // that are not protocol nodes.
        if ((typeFlags & TypeAll) != 0) {
            requested = true;
        } else if (IsProtocolNodeName(name)) {
            requested = (typeFlags & TypeProtocol) != 0;
        } else {
            const IconGuard lock(iconLock());
            requested = (typeFlags & TypeComponent) != 0 && !isOnDemand(name);
        }
    });
    return requested;
}

bool CComponentIconMgr::IsProtocolNodeName(const char16_t* name) {
    return name != nullptr && beginsWithFolded(name, VLT_ProtocolNode);
}

// An unknown name gets the default id 204 and so counts as no server icon, unless the lookup finds
// a negative id.
bool CComponentIconMgr::IsServerIcon(const char16_t* name) { return GetIconResourceID(name) < 0; }

bool CComponentIconMgr::ParseIconInfo(const char16_t* text, kestrel::WideString& name, kestrel::WideString& path,
                                      kestrel::WideString& description, kestrel::WideString& image) {
    bool parsed = false;
    kestrel::guardedCatch(kIconClass, u"ParseIconInfo", [&] {
        kestrel::Array<kestrel::WideString> fields;
        kestrel::WideString field;
        // The closing zero ends a field just as "|" does, so empty fields count: "a||c" gives
        // three. Null reads as empty text, which gives one field and is refused below.
        for (const char16_t* unit = text == nullptr ? u"" : text;; ++unit) {
            if (*unit == u'|' || *unit == 0) {
                fields.add(field);
                field = u"";
                if (*unit == 0) {
                    break;
                }
            } else {
                field += *unit;
            }
        }
        if (fields.getSize() < 3) {
            return;
        }
        // The outputs are written only from here on, so refused text leaves them untouched. Fields
        // after the fourth are ignored.
        name = fields[0];
        path = fields[1];
        description = fields[2];
        image = fields.getSize() > 3 ? fields[3] : kestrel::WideString(u"");
        parsed = true;
    });
    return parsed;
}
