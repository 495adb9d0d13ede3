// CShortcutPasteeData: one pasted subprotocol node and the GUIDs of the internal shortcuts it holds.
#include "document/model/ShortcutPasteeData.h"

#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "document/model/ShortcutNode.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Finds the internal shortcuts in a pasted node that would end up inside themselves, and restores
// them to plain subprotocols. SetPastee fills two GUID sets from the target and the pasted node;
// CopyRecursiveShortcuts later works from the stored node and the recursive set, so SetPastee has
// to run first. The node is held by a plain pointer and must still exist at that point.
constexpr const char16_t* kPasteeClass = u"CShortcutPasteeData";
constexpr int kPasteeNesting = kestrel::CProtocolInfo::kMaxSubprotocolNesting;

kestrel::iProtocolInfo* pasteeProtocolOf(const kestrel::Ptr<kestrel::iComponentInfo>& component) {
    return component.get() != nullptr
               ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
               : nullptr;
}

// The GUID alone does not decide: a protocol that is not a local shortcut fails even when its GUID
// is in the set.
bool pasteeInRecursiveSet(const kestrel::iProtocolInfo* protocol, const ShortcutGuidSet& recursive) {
    return IsLocalShortcut(protocol) && HasShortcutGuid(recursive, kestrel::GetComponentGuid(protocol));
}

// A protocol answers yes when it is a matching member, or holds one below: the children that
// answer yes are listed before their parent.
bool FindInternalShortcutAncestors(kestrel::iProtocolInfo* protocol, const ShortcutGuidSet& recursive, ProtocolList& list,
                   int depth) {
    // A match ends the descent, so matches nested below it are not listed here; the second search
    // in CopyRecursiveShortcuts covers those.
    if (pasteeInRecursiveSet(protocol, recursive)) {
        return true;
    }
    bool any = false;
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
    // A protocol at depth kPasteeNesting can still match itself, but its members are not visited.
    for (std::uint32_t i = 0; i < members.getSize() && depth < kPasteeNesting; ++i) {
        kestrel::iProtocolInfo* child = pasteeProtocolOf(members[i]);
        if (child != nullptr && FindInternalShortcutAncestors(child, recursive, list, depth + 1)) {
            // If the pasted protocol P holds A and A holds the matching B, A's loop adds B and
            // then P's loop adds A. P is not its own child, so the caller has to add it.
            list.add(kestrel::Ptr<kestrel::iProtocolInfo>(child));
            any = true;
        }
    }
    return any;
}

// Every matching member of the whole tree, parents before children.
class FindInternalShortcutsSearch : public CInternalShortcutSearch {
public:
    FindInternalShortcutsSearch(const ShortcutGuidSet& recursive, ProtocolList& list) : m_recursive(recursive), m_list(list) {}
    void operator()(kestrel::iProtocolInfo* protocol, bool& descend, bool& found) override {
        if (pasteeInRecursiveSet(protocol, m_recursive)) {
            m_list.add(kestrel::Ptr<kestrel::iProtocolInfo>(protocol));
        }
        descend = true;
        found = false;
    }

private:
    // Both members are references, so the set and the list must outlive the search.
    const ShortcutGuidSet& m_recursive;
    ProtocolList& m_list;
};

void restoreShortcuts(const ProtocolList& list) {
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        CNodeUtils::LocalShortcut::RestoreShortcut(list[i].get(), false);
    }
}

void setPasteeGuid(ShortcutGuidSet& set, const kestrel::WideString& guid, bool value) {
    auto found = set.find(guid);
    // A GUID already present has its value overwritten, so the last call decides.
    if (found != set.end()) {
        found->getValue() = value;
    } else {
        set.put(guid, value);
    }
}

}  // namespace

// The copies share one node: only its address is copied.
CShortcutPasteeData::CShortcutPasteeData(const CShortcutPasteeData& other) : m_node(other.m_node) {
    m_recursive = other.m_recursive;
    m_shortcuts = other.m_shortcuts;
}

CShortcutPasteeData& CShortcutPasteeData::operator=(const CShortcutPasteeData& other) {
    if (this != &other) {
        m_node = other.m_node;
        m_recursive = other.m_recursive;
        m_shortcuts = other.m_shortcuts;
    }
    return *this;
}

int CShortcutPasteeData::SetPastee(iShortcutNode* target, iShortcutNode* node) {
    return kestrel::guarded(kPasteeClass, u"SetPastee", [&] {
        // The old state is dropped before the null check, so a null target leaves the node
        // recorded with both sets empty, and CopyRecursiveShortcuts then answers false.
        m_node = node;
        m_recursive.clear();
        m_shortcuts.clear();
        if (target == nullptr || node == nullptr) {
            return 0;
        }
        FindRecursiveInternalShortcutGuids(target, node, m_recursive);
        CollectLocalShortcutGuids(node->GetProtocolInfo(), m_shortcuts, true, true);
        // One recursive GUID and two shortcut GUIDs give 1 | 2 = 3; shortcuts without a recursive
        // one give 2.
        return (m_recursive.getCount() > 0 ? kRecursiveShortcuts : 0) | (m_shortcuts.getCount() > 0 ? kShortcuts : 0);
    });
}

void CShortcutPasteeData::GetShortcutGuids(ShortcutGuidSet& set) const {
    kestrel::guarded(kPasteeClass, u"GetShortcutGuids", [&] {
        for (auto it = m_shortcuts.begin(); it != m_shortcuts.end(); ++it) {
            AddShortcutGuid(set, it->getKey(), it->getValue());
        }
    });
}

bool CShortcutPasteeData::CopyRecursiveShortcuts() {
    return kestrel::guarded(kPasteeClass, u"CopyRecursiveShortcuts", [&] {
        kestrel::iProtocolInfo* pasted = m_node != nullptr ? m_node->GetProtocolInfo() : nullptr;
        if (pasted == nullptr || m_recursive.getCount() == 0) {
            return false;
        }
        ProtocolList ancestors;
        // When the pasted protocol itself matches, the call returns true with nothing listed, and
        // the list then holds just that protocol.
        if (FindInternalShortcutAncestors(pasted, m_recursive, ancestors, 0)) {
            ancestors.add(kestrel::Ptr<kestrel::iProtocolInfo>(pasted));
        }
        restoreShortcuts(ancestors);
        ProtocolList nested;
        FindInternalShortcutsSearch search(m_recursive, nested);
        // This search runs after the first list is restored, so it tests the tree as that step
        // left it.
        SearchInternalShortcuts(pasted, search);
        restoreShortcuts(nested);
        return ancestors.getSize() > 0 || nested.getSize() > 0;
    });
}

void FindRecursiveInternalShortcutGuids(iShortcutNode* node, iShortcutNode* shortcut, ShortcutGuidSet& result) {
    kestrel::guarded(u"FindRecursiveInternalShortcutGuids", [&] {
        if (shortcut == nullptr || node == nullptr) {
            return;
        }
        const kestrel::WideString nodeGuid = node->GetShortcutGuid();
        // This compares the pasted node itself with the target, ignoring case; the loop below
        // looks at what the pasted protocol holds.
        if (shortcut->IsInternalShortcut() && shortcut->GetShortcutGuid().equalsNoCase(nodeGuid)) {
            setPasteeGuid(result, nodeGuid, false);
        }
        ShortcutGuidSet inside;
        CollectLocalShortcutGuids(shortcut->GetProtocolInfo(), inside, true, true);
        iShortcutNode* up = node;
        // The walk begins at node itself, then takes each enclosing node in turn: for a node
        // inside X inside Y, three GUIDs are looked up. The depth limit allows kPasteeNesting
        // steps up and also ends a chain that never reaches null.
        for (int depth = 0; up != nullptr && depth <= kPasteeNesting; ++depth, up = up->GetEnclosingNode()) {
            const kestrel::WideString guid = up->GetShortcutGuid();
            auto found = inside.find(guid);
            if (found != inside.end()) {
                AddShortcutGuid(result, guid, found->getValue());
            }
        }
    });
}
