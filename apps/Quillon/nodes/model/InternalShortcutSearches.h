// The searches for internal shortcuts over a protocol model: the depth-first walk, its visitors
// (any shortcut, all linked shortcuts of a GUID, the first of a GUID, every local shortcut below a
// protocol) and the GUID sets of the local and database shortcuts inside a protocol.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iProtocolInfo;
}

// GUID texts, A-Z folded; the value is a mark some callers keep per GUID.
using ShortcutGuidSet = kestrel::HashMapNoCase<kestrel::WideString, bool>;
using ProtocolList = kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>;

// Enters the GUID with the value unless it is there; a GUID that is there keeps its value.
void AddShortcutGuid(ShortcutGuidSet& set, const kestrel::WideString& guid, bool value);
bool HasShortcutGuid(const ShortcutGuidSet& set, const kestrel::WideString& guid);

// What the walk asks of a protocol: whether to visit its child protocols, and whether the search has
// what it looked for (which ends the walk).
class CInternalShortcutSearch {
public:
    virtual ~CInternalShortcutSearch() = default;
    virtual void operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) = 0;
};

// Depth first, parents before children, children in component order; a child whose walk found ends
// the walk. Members of one group share their content, which could hold the group again: the walk
// goes no deeper than a stored protocol may nest (64 levels). Whether the search found.
bool SearchInternalShortcuts(kestrel::iProtocolInfo* protocol, CInternalShortcutSearch& search);

// Whether a protocol is a member of an internal shortcut group.
bool IsLocalShortcut(const kestrel::iProtocolInfo* protocol);

// Stops at the first internal shortcut, the walked protocol itself included.
class FindAnyShortcut : public CInternalShortcutSearch {
public:
    void operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) override;
    bool GetResults() const { return m_found; }

private:
    bool m_found = false;
};

// Every internal shortcut whose GUID is the given one, each once; the content of a protocol with the
// GUID is not searched (its members share it).
class FindAllLinkedShortcuts : public CInternalShortcutSearch {
public:
    FindAllLinkedShortcuts(const kestrel::WideString& guid, ProtocolList& result) : m_guid(guid), m_result(result) {}
    void operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) override;

private:
    kestrel::WideString m_guid;
    ProtocolList& m_result;
};

// The first internal shortcut whose GUID is the given one.
class FindFirstShortcut : public CInternalShortcutSearch {
public:
    FindFirstShortcut(const kestrel::WideString& guid, kestrel::Ptr<kestrel::iProtocolInfo>& result)
        : m_guid(guid), m_result(result) {}
    void operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) override;

private:
    kestrel::WideString m_guid;
    kestrel::Ptr<kestrel::iProtocolInfo>& m_result;
};

// Every local shortcut from the walked protocol down, parents before children.
class FindDescendentInternalShortcuts : public CInternalShortcutSearch {
public:
    explicit FindDescendentInternalShortcuts(ProtocolList& result) : m_result(result) {}
    void operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) override;

private:
    ProtocolList& m_result;
};

// The walks as the subprotocol node offers them on its protocol.
bool HasInternalShortcuts(kestrel::iProtocolInfo* protocol);
void FindAllLinkedInternalShortcuts(kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid,
                                    ProtocolList& result);
bool FindFirstInternalShortcut(kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid,
                               kestrel::Ptr<kestrel::iProtocolInfo>& result);

// The GUIDs of the local shortcuts inside the protocol (the protocol's own with includeSelf): its
// direct child protocols always, deeper ones only when recursive. Nothing for null.
void CollectLocalShortcutGuids(const kestrel::iProtocolInfo* protocol, ShortcutGuidSet& set, bool includeSelf,
                               bool recursive);
// The same for database shortcuts ("ByReference").
void CollectShortcutGuids(const kestrel::iProtocolInfo* protocol, ShortcutGuidSet& set, bool includeSelf,
                          bool recursive);
