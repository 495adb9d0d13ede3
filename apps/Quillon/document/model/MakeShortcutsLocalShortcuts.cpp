// CMakeShortcutsLocalShortcuts: database shortcuts that refer to stored protocols held locally join
// their local groups.
#include "document/model/MakeShortcutsLocalShortcuts.h"

#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "connection/model/ServerConnection.h"
#include "core/model/WyvNetDocServices.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Walks a protocol tree depth first and turns database shortcuts whose GUID is a key of the
// sources into members of local groups. Other database shortcuts are filled with their stored
// content for the walk and emptied on the way back, unless a conversion happened inside them.
// Three records steer this: the GUID path stops cycles, the seen groups keep a group's content
// from being walked twice, and the stack of expanded shortcuts tells a conversion which enclosing
// shortcuts must keep their content. DoIt is the entry point, and the records carry over from one
// call to the next.
constexpr const char16_t* kMakeLocalClass = u"CMakeShortcutsLocalShortcuts";

kestrel::iProtocolInfo* makeLocalProtocolOf(kestrel::iComponentInfo* component) {
    return component != nullptr ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
}

// The shortcut's content is gone and it is a plain database shortcut again.
void collapseExpandedShortcut(kestrel::iProtocolInfo* shortcut) {
    // The test has to come before the flag is cleared, since it reads that flag. A shortcut that
    // became a modified copy is no longer by reference, so its content survives a later failure.
    if (CMakeShortcutsLocalShortcuts::CheckByReferenceCopy(shortcut)) {
        shortcut->clearComponents();
        kestrel::SetMadeLinkIntoCopy(shortcut, false, true);
    }
}

}  // namespace

CMakeShortcutsLocalShortcuts::SubprotocolFixer::~SubprotocolFixer() {
    kestrel::guardedDestructor(u"CMakeShortcutsLocalShortcuts::SubprotocolFixer", [this] {
        // Null means that nothing was expanded or that Reset was reached, so there is nothing to
        // undo.
        if (m_shortcut != nullptr) {
            collapseExpandedShortcut(m_shortcut);
        }
    });
}

void CMakeShortcutsLocalShortcuts::SubprotocolFixer::Reset() {
    kestrel::guarded(kMakeLocalClass, u"SubprotocolFixer::Reset", [&] { m_shortcut = nullptr; });
}

CMakeShortcutsLocalShortcuts::CMakeShortcutsLocalShortcuts(const SourceMap& sources) { m_sources = sources; }

// Both arguments are checked before the walk starts, so a bad call leaves the protocol unchanged.
void CMakeShortcutsLocalShortcuts::DoIt(kestrel::iProtocolInfo* root, kestrel::iComponentInfoProvider* provider) {
    kestrel::guarded(kMakeLocalClass, u"DoIt", [&] {
        if (root == nullptr) {
            throw kestrel::Exception(u"Cannot make shortcuts in a null protocol into local shortcuts.");
        }
        if (provider == nullptr) {
            throw kestrel::Exception(u"Cannot make shortcuts into local shortcuts with a null component provider.");
        }
        ConvertSubprotocolShortcuts(root, provider);
    });
}

bool CMakeShortcutsLocalShortcuts::CheckByReferenceCopy(const kestrel::iProtocolInfo* protocol) {
    return kestrel::guarded(u"CheckByReferenceCopy", [&] {
        return kestrel::GetByReference(protocol) && kestrel::GetMadeLinkIntoCopy(protocol);
    });
}

// Handles one protocol and then its children. Suppose shortcut A has no source but contains B,
// which has one: A is pushed and filled, B is converted, and that clears A's "ByReference". On the
// way back DepopulateSubprotocolShortcuts therefore leaves A's content in place; without B it
// would have emptied A.
void CMakeShortcutsLocalShortcuts::ConvertSubprotocolShortcuts(kestrel::iProtocolInfo* protocol,
                                                               kestrel::iComponentInfoProvider* provider) {
    kestrel::guarded(kMakeLocalClass, u"ConvertSubprotocolShortcuts", [&] {
        const kestrel::WideString guid = kestrel::GetComponentGuid(protocol);
        // The second test also records the GUID, so it may run only for internal shortcuts. The
        // first member of a group is walked and later ones are skipped.
        if (kestrel::IsInternalSubprotocolShortcut(protocol) && IsRepeatLocalShortcut(guid)) {
            return;
        }
        bool shortcut = kestrel::IsSubprotocolShortcut(protocol);
        // Armed on an expanded shortcut until it is collapsed again or stays a modified copy: a
        // failure anywhere below collapses it, not only one while its content is read.
        SubprotocolFixer fixer(nullptr);
        if (shortcut) {
            // A stored protocol that contains itself through its shortcuts would otherwise be
            // expanded without end.
            if (OnGuidPath(guid)) {
                return;
            }
            if (m_sources.find(guid) == m_sources.end()) {
                // Pushed and armed before filling, so that a failure during the filling is already
                // covered by the fixer.
                m_expanded.push(protocol);
                fixer.Arm(protocol);
                PopulateSubprotocolShortcuts(guid, protocol, provider);
            } else {
                ConvertOneSubprotocolShortcut(protocol, guid);
                // The GUID is read again because the conversion can have given the protocol its
                // group's GUID. If that group was met before, its content needs no second walk.
                if (IsRepeatLocalShortcut(kestrel::GetComponentGuid(protocol))) {
                    return;
                }
                // The protocol is now a local member, so it must not be popped from m_expanded or
                // emptied below; it was never pushed there.
                shortcut = false;
            }
        }
        // This is the GUID read before any conversion, so below a converted shortcut the path
        // still holds the stored protocol's GUID.
        m_guidPath.push(guid);
        ConvertChildren(protocol, provider);
        m_guidPath.pop();
        if (shortcut) {
            m_expanded.pop();
            DepopulateSubprotocolShortcuts(protocol);
        }
        // Reached only when everything below succeeded; from here on leaving the scope undoes
        // nothing.
        fixer.Reset();
    });
}

// The children are taken first: a conversion below changes nothing of this protocol's own list.
void CMakeShortcutsLocalShortcuts::ConvertChildren(kestrel::iProtocolInfo* protocol,
                                                   kestrel::iComponentInfoProvider* provider) {
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>> members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        // Members that are no protocols are passed over, as they cannot contain shortcuts.
        if (kestrel::iProtocolInfo* child = makeLocalProtocolOf(members[i].get())) {
            ConvertSubprotocolShortcuts(child, provider);
        }
    }
}

bool CMakeShortcutsLocalShortcuts::OnGuidPath(const kestrel::WideString& guid) const {
    for (std::uint32_t i = 0; i < m_guidPath.getSize(); ++i) {
        if (m_guidPath[i] == guid) {
            return true;
        }
    }
    return false;
}

void CMakeShortcutsLocalShortcuts::ConvertOneSubprotocolShortcut(kestrel::iProtocolInfo* protocol,
                                                                 const kestrel::WideString& guid) {
    kestrel::guarded(kMakeLocalClass, u"ConvertOneSubprotocolShortcut", [&] {
        auto source = m_sources.find(guid);
        if (source == m_sources.end()) {
            throw kestrel::Exception(
                u"Cannot convert subprotocol shortcut: have an identifier without a corresponding local shortcut source.");
        }
        CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(protocol, source->getValue().get());
        // Marked only after the conversion succeeded; if it throws, the shortcuts around it stay
        // by-reference copies and their fixers collapse them.
        MarkShortcutStackModified();
    });
}

// Asks and records in one step: the first call for a GUID returns false and each later one true.
// The map ignores case.
bool CMakeShortcutsLocalShortcuts::IsRepeatLocalShortcut(const kestrel::WideString& guid) {
    return kestrel::guarded(kMakeLocalClass, u"IsRepeatLocalShortcut", [&] {
        if (m_seenGroups.find(guid) != m_seenGroups.end()) {
            return true;
        }
        m_seenGroups.put(guid, true);
        return false;
    });
}

void CMakeShortcutsLocalShortcuts::MarkShortcutStackModified() {
    kestrel::guarded(kMakeLocalClass, u"MarkShortcutStackModified", [&] {
        // The whole stack is marked, not just the innermost entry: if an outer shortcut were
        // emptied, the converted one inside it would be lost too.
        for (std::uint32_t i = 0; i < m_expanded.getSize(); ++i) {
            kestrel::iProtocolInfo* expanded = m_expanded[i];
            if (CheckByReferenceCopy(expanded)) {
                kestrel::SetByReference(expanded, false, false);
            }
            kestrel::SetSubprotocolModified(expanded, true, false);
        }
    });
}

void CMakeShortcutsLocalShortcuts::PopulateSubprotocolShortcuts(const kestrel::WideString& guid,
                                                                kestrel::iProtocolInfo* protocol,
                                                                kestrel::iComponentInfoProvider* provider) {
    kestrel::guarded(kMakeLocalClass, u"PopulateSubprotocolShortcuts", [&] {
        // A shortcut that is not by reference is left with the content it has, and the walk goes
        // through that.
        if (!kestrel::GetByReference(protocol)) {
            return;
        }
        kestrel::Ptr<kestrel::iComponentInfo> created = CreateComponent(guid, provider);
        kestrel::iProtocolInfo* stored = makeLocalProtocolOf(created.get());
        // Without a stored protocol the copy flag stays unset, so this call gives
        // DepopulateSubprotocolShortcuts nothing to clear.
        if (stored == nullptr) {
            return;
        }
        // Shared, then copied: the shortcut gets a content of its own that nothing else holds.
        protocol->shareComponentInfo(stored->getComponentList(), stored->getConnectionList());
        protocol->unshareComponentInfo();
        kestrel::SetMadeLinkIntoCopy(protocol, true, false);
    });
}

void CMakeShortcutsLocalShortcuts::DepopulateSubprotocolShortcuts(kestrel::iProtocolInfo* protocol) {
    kestrel::guarded(kMakeLocalClass, u"DepopulateSubprotocolShortcuts", [&] {
        // False for a shortcut that was modified during the walk, and also for one that was never
        // filled; both keep their components.
        if (CheckByReferenceCopy(protocol)) {
            kestrel::SetMadeLinkIntoCopy(protocol, false, false);
            protocol->clearComponents();
        }
    });
}

kestrel::Ptr<kestrel::iComponentInfo> CMakeShortcutsLocalShortcuts::CreateComponent(
    const kestrel::WideString& guid, kestrel::iComponentInfoProvider* provider) {
    return kestrel::guarded(u"CreateComponent", [&] {
        kestrel::Ptr<kestrel::iComponentInfo> created;
        auto* connection =
            provider != nullptr ? static_cast<CQNServerConnection*>(provider->findAs(CQNServerConnection::Tag())) : nullptr;
        // With another kind of provider the result is empty and the shortcut stays unexpanded,
        // without an error.
        if (connection != nullptr) {
            iWyvNetDocServices::Get().CreateComponentByNameWith(connection, guid.c_str(), false, created, true, true, true);
        }
        return created;
    });
}
