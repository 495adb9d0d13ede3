// kestrel::CSubprotocolInfoTable: adding, finding and copying the shared lists of subprotocols.
#include "Xylem/SubprotocolInfoTable.h"

#include "Xylem/ComponentList.h"
#include "Xylem/ConnectionList.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// Keeps a pair of component list and connection list for each subprotocol GUID, so that lists once
// loaded can be looked up again. Adding and finding share the caller's list objects, while Assign
// fills the table with lists of its own. Lookups depend on a non-empty GUID, and the entries hold
// their lists until the table is cleared or destroyed.
KESTREL_DEFINE_CLASS(CSubprotocolInfoTable, "Veltrane.data.SubprotocolInfoTable", CountedObject)

namespace {

constexpr const char16_t* kClass = u"CSubprotocolInfoTable";

// Throws for null and empty alike, so neither can become a key or be searched for.
void requireGuid(const char16_t* guid) {
    if (guid == nullptr || *guid == 0) {
        throw Exception(u"%ls", u"Invalid empty component GUID.");
    }
}

}  // namespace

CSubprotocolInfoTable::CSubprotocolInfoTable() { AddToLeakDetector(); }

// The new table starts without entries; Assign is the call that copies them.
CSubprotocolInfoTable::CSubprotocolInfoTable(const CSubprotocolInfoTable& other) : CountedObject(other) {
    AddToLeakDetector();
}

CSubprotocolInfoTable& CSubprotocolInfoTable::operator=(const CSubprotocolInfoTable&) { return *this; }

CSubprotocolInfoTable::~CSubprotocolInfoTable() {
    guardedDestructor(kClass, [&] {
        Clear();
        RemoveFromLeakDetector();
    });
}

// The first pair stored under a GUID stays: adding the same GUID again returns false and leaves
// the entry alone. Null lists throw before the GUID is looked at.
bool CSubprotocolInfoTable::AddComponentInfo(const char16_t* guid, iComponentList* components,
                                             iConnectionList* connections) {
    return guarded(kClass, u"AddComponentInfo", [&] {
        if (components == nullptr) {
            throw Exception(u"%ls", u"Invalid null component list.");
        }
        if (connections == nullptr) {
            throw Exception(u"%ls", u"Invalid null connection list.");
        }
        requireGuid(guid);
        if (m_entries.find(guid) != m_entries.end()) {
            return false;
        }
        m_entries.put(WideString(guid), Entry{components, connections});
        return true;
    });
}

// On false the two output pointers are left untouched, so the caller must test the result before
// using them.
bool CSubprotocolInfoTable::GetComponentInfo(const char16_t* guid, iComponentList*& components,
                                             iConnectionList*& connections) const {
    return guarded(kClass, u"GetComponentInfo", [&] {
        requireGuid(guid);
        const auto found = m_entries.find(guid);
        if (found == m_entries.end()) {
            return false;
        }
        // Plain pointers are handed out from the entry's own references; a caller that outlives
        // the entry needs references of its own.
        components = found->getValue().components.get();
        connections = found->getValue().connections.get();
        return true;
    });
}

void CSubprotocolInfoTable::Clear() {
    // freeAll, not clear: clear keeps the nodes, and with them the references to the lists.
    guarded(kClass, u"Clear", [&] { m_entries.freeAll(); });
}

void CSubprotocolInfoTable::Assign(const CSubprotocolInfoTable& other) {
    guarded(kClass, u"Assign", [&] {
        // Must come before Clear, which would otherwise empty the source of a self-assignment.
        if (&other == this) {
            return;
        }
        Clear();
        for (const auto& entry : other.m_entries) {
            // The local Ptr objects keep the new lists alive until put has stored them in the
            // entry.
            const Ptr<CComponentList> components(CComponentList::newInstance());
            components->assign(entry.getValue().components.get());
            const Ptr<CConnectionList> connections(CConnectionList::newInstance());
            connections->assign(entry.getValue().connections.get());
            m_entries.put(entry.getKey(), Entry{components.get(), connections.get()});
        }
    });
}

}  // namespace kestrel
