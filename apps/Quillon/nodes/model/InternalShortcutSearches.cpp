// The searches for internal shortcuts over a protocol model.
#include "nodes/model/InternalShortcutSearches.h"

#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr int kSearchNesting = kestrel::CProtocolInfo::kMaxSubprotocolNesting;

kestrel::iProtocolInfo* searchProtocolOf(const kestrel::Ptr<kestrel::iComponentInfo>& component) {
    return component.get() != nullptr
               ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
               : nullptr;
}

bool walkShortcuts(kestrel::iProtocolInfo* protocol, CInternalShortcutSearch& search, int depth) {
    bool descend = false;
    bool found = false;
    search(protocol, descend, found);
    if (found || !descend || depth >= kSearchNesting) {
        return found;
    }
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        if (kestrel::iProtocolInfo* child = searchProtocolOf(members[i])) {
            if (walkShortcuts(child, search, depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

bool searchSameGuid(const kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid) {
    return kestrel::GetComponentGuid(protocol).equalsNoCase(guid);
}

template <class IsShortcut>
void collectShortcutGuidsBelow(const kestrel::iProtocolInfo* protocol, ShortcutGuidSet& set, bool includeSelf, bool recursive,
                  int depth, IsShortcut isShortcut) {
    if (protocol == nullptr || depth > kSearchNesting) {
        return;
    }
    if (includeSelf && isShortcut(protocol)) {
        AddShortcutGuid(set, kestrel::GetComponentGuid(protocol), true);
    }
    if (depth > 0 && !recursive) {
        return;
    }
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        collectShortcutGuidsBelow(searchProtocolOf(members[i]), set, true, recursive, depth + 1, isShortcut);
    }
}

}  // namespace

void AddShortcutGuid(ShortcutGuidSet& set, const kestrel::WideString& guid, bool value) {
    if (set.find(guid) == set.end()) {
        set.put(guid, value);
    }
}

bool HasShortcutGuid(const ShortcutGuidSet& set, const kestrel::WideString& guid) {
    return set.find(guid) != set.end();
}

bool SearchInternalShortcuts(kestrel::iProtocolInfo* protocol, CInternalShortcutSearch& search) {
    return kestrel::guarded(u"SearchInternalShortcuts", [&] { return protocol != nullptr && walkShortcuts(protocol, search, 0); });
}

bool IsLocalShortcut(const kestrel::iProtocolInfo* protocol) {
    return kestrel::guarded(u"IsLocalShortcut", [&] {
        const kestrel::iPropertyCollection* parameters = kestrel::GetPropertyCollection(protocol);
        return parameters != nullptr && kestrel::GetByLocalReferenceProperty(parameters);
    });
}

void FindAnyShortcut::operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) {
    kestrel::guarded(u"FindAnyShortcut", u"operator()", [&] {
        if (kestrel::IsInternalSubprotocolShortcut(protocol)) {
            m_found = true;
        }
        found = m_found;
        descend = !m_found;
    });
}

void FindAllLinkedShortcuts::operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) {
    kestrel::guarded(u"FindAllLinkedShortcuts", u"operator()", [&] {
        found = false;
        descend = !searchSameGuid(protocol, m_guid);
        if (descend || !kestrel::IsInternalSubprotocolShortcut(protocol)) {
            return;
        }
        for (std::uint32_t i = 0; i < m_result.getSize(); ++i) {
            if (m_result[i].get() == protocol) {
                return;
            }
        }
        m_result.add(kestrel::Ptr<kestrel::iProtocolInfo>(protocol));
    });
}

void FindFirstShortcut::operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) {
    kestrel::guarded(u"FindFirstShortcut", u"operator()", [&] {
        descend = !searchSameGuid(protocol, m_guid);
        found = !descend && kestrel::IsInternalSubprotocolShortcut(protocol);
        if (found) {
            m_result = kestrel::Ptr<kestrel::iProtocolInfo>(protocol);
        }
    });
}

void FindDescendentInternalShortcuts::operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) {
    kestrel::guarded(u"FindDescendentInternalShortcuts", u"operator()", [&] {
        if (IsLocalShortcut(protocol)) {
            m_result.add(kestrel::Ptr<kestrel::iProtocolInfo>(protocol));
        }
        descend = true;
        found = false;
    });
}

bool HasInternalShortcuts(kestrel::iProtocolInfo* protocol) {
    FindAnyShortcut search;
    SearchInternalShortcuts(protocol, search);
    return search.GetResults();
}

void FindAllLinkedInternalShortcuts(kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid,
                                    ProtocolList& result) {
    FindAllLinkedShortcuts search(guid, result);
    SearchInternalShortcuts(protocol, search);
}

bool FindFirstInternalShortcut(kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid,
                               kestrel::Ptr<kestrel::iProtocolInfo>& result) {
    result = kestrel::Ptr<kestrel::iProtocolInfo>();
    FindFirstShortcut search(guid, result);
    return SearchInternalShortcuts(protocol, search);
}

void CollectLocalShortcutGuids(const kestrel::iProtocolInfo* protocol, ShortcutGuidSet& set, bool includeSelf,
                               bool recursive) {
    kestrel::guarded(u"CollectLocalShortcutGuids", [&] {
        collectShortcutGuidsBelow(protocol, set, includeSelf, recursive, 0,
                     [](const kestrel::iProtocolInfo* p) { return IsLocalShortcut(p); });
    });
}

void CollectShortcutGuids(const kestrel::iProtocolInfo* protocol, ShortcutGuidSet& set, bool includeSelf,
                          bool recursive) {
    kestrel::guarded(u"CollectShortcutGuids", [&] {
        collectShortcutGuidsBelow(protocol, set, includeSelf, recursive, 0,
                     [](const kestrel::iProtocolInfo* p) { return kestrel::GetByReference(p); });
    });
}
