// kestrel::CProtocolInfo: construction, pooling and copying, shared and copied lists, members and pipes.
#include "Xylem/ProtocolInfo.h"

#include "ListedWarnings.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentList.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/ConnectionList.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

// Holds a protocol's network as two reference-counted lists, one of member components and one of
// connections by local ID, beside a version number. A pipe is kept twice, as an entry in the
// connection list and as a neighbour pointer on its source member, so connecting, disconnecting
// and clearing work on both halves. Copying goes through copyNetworkFrom, which either shares the
// source's lists or rebuilds them as new ones. The set from getComponentSet borrows the member
// array of the current list, so a swap of lists is followed by repointing it. The pooling hooks
// onActivate and onDeactivate create and drop the lists.
KESTREL_DEFINE_CLASS(CProtocolInfo, kProtocolInfoClassTag, iProtocolInfo, CComponentInfo)

namespace {

constexpr const char16_t* kClass = u"CProtocolInfo";

}  // namespace

// A missing destination is a null neighbour, which adds nothing.
void CProtocolInfo::connectIn(iComponentList& components, iConnectionList& connections, int source, int destination,
                              std::uint32_t type, ListedWarnings& warnings) {
    components.confirmLocalIDs();
    // The entry is recorded before the source is looked up. Connecting 7 to 9 with no member 7
    // therefore still leaves the entry 7 to 9 in the list, with a warning and no neighbour
    // pointer.
    connections.addConnection(source, destination, type);
    iComponentInfo* from = components.getComponentByLocalID(source);
    if (from == nullptr) {
        warnings.warn(u"Tried to connect two components, but source Local Id %d was not found in the protocol. SAD!",
                      source);
        return;
    }
    from->addDownstreamComponent(components.getComponentByLocalID(destination), static_cast<int>(type));
}

// ---- Construction, pooling and copying

CProtocolInfo::CProtocolInfo()
    : m_componentList(CComponentList::newInstance()), m_connectionList(CConnectionList::newInstance()) {
    AddToLeakDetector();
}

// Both list members start out null here and are filled by copyNetworkFrom in the body. The
// component set is not taken from the other protocol, since that view looks at the other
// protocol's list.
CProtocolInfo::CProtocolInfo(const CProtocolInfo& other)
    : CountedObject(other),
      iComponentInfo(other),
      PooledObject(other),
      iProtocolInfo(other),
      CComponentInfo(other),
      m_version(other.getVersion()) {
    AddToLeakDetector();
    // The destructor does not run for an object whose constructor throws, so a failed network copy
    // has to undo the registration here.
    OnFailure forget([&] { RemoveFromLeakDetector(); });
    guarded(kClass, u"copy constructor", [&] { copyNetworkFrom(other); });
}

CProtocolInfo& CProtocolInfo::operator=(const CProtocolInfo& other) {
    // Assigning a protocol to itself is a no-op; without the test, a protocol that is not a
    // shortcut would rebuild its own lists.
    if (this != &other) {
        guarded(kClass, u"assignment operator", [&] {
            CComponentInfo::operator=(other);
            m_version = other.getVersion();
            copyNetworkFrom(other);
        });
    }
    return *this;
}

CProtocolInfo::~CProtocolInfo() {
    guardedDestructor(kClass, [&] {
        RemoveFromLeakDetector();
        m_connectionList = nullptr;
        // The view borrows the member array of the component list, so it is released while that
        // list is still held here.
        m_componentSet = nullptr;
        m_componentList = nullptr;
    });
}

// A shortcut subprotocol refers to the same two lists as its source, so a member added through one
// is seen by the other. Any other protocol gets lists of its own and can change apart from the
// source.
void CProtocolInfo::copyNetworkFrom(const CProtocolInfo& source) {
    if (source.IsInternalSubprotocolShortcut()) {
        ShareComponentInformation(source);
    } else {
        CopyComponentInformation(source);
    }
}

void CProtocolInfo::onActivate() {
    guarded(kClass, u"onActivate", [&] {
        CComponentInfo::onActivate();
        m_version = 0;
        // Fresh lists keep a reused object from showing the members of its earlier use.
        m_componentList = CComponentList::newInstance();
        m_connectionList = CConnectionList::newInstance();
    });
}

// From here until the next onActivate the list members are null. The calls that go through
// components() or connections() dereference them unchecked and must not be made in between.
void CProtocolInfo::onDeactivate() {
    guarded(kClass, u"onDeactivate", [&] {
        CComponentInfo::onDeactivate();
        m_componentList = nullptr;
        m_componentSet = nullptr;
        m_connectionList = nullptr;
    });
}

// ---- The lists

iComponentList& CProtocolInfo::components() const { return *m_componentList; }
iConnectionList& CProtocolInfo::connections() const { return *m_connectionList; }

// Keeps the view object and changes only the array it looks at, so callers that already hold the
// set see the new members. With no view built yet there is nothing to move; getComponentSet
// borrows from the current list when first asked.
void CProtocolInfo::repointComponentSet() const {
    if (m_componentSet.get() == nullptr) {
        return;
    }
    auto* view = static_cast<CComponentSetArrayRef*>(m_componentSet->getAs(CComponentSetArrayRef::Tag()));
    view->BorrowArrayRef(components().getComponents());
}

// Takes references to the given lists and copies nothing, so later changes by any other holder
// show up here too. Both pointers are tested before either member is set, so a null argument
// leaves the old pair in place.
void CProtocolInfo::SetComponentInfo(const Ptr<iComponentList>& components, const Ptr<iConnectionList>& connections) {
    guarded(kClass, u"SetComponentInfo", [&] {
        if (components.get() == nullptr || connections.get() == nullptr) {
            throw Exception(u"%ls", u"Invalid: Null component list information.");
        }
        m_componentList = components;
        m_connectionList = connections;
        repointComponentSet();
    });
}

// Builds a new pair of lists: the component list is assigned from the given one, then each
// connection is replayed through connectIn so that the neighbour pointers are set on the members
// of the new list.
void CProtocolInfo::ReplaceComponentInfo(const Ptr<iComponentList>& components,
                                         const Ptr<iConnectionList>& connections) {
    guarded(kClass, u"ReplaceComponentInfo", [&] {
        if (components.get() == nullptr || connections.get() == nullptr) {
            throw Exception(u"%ls", u"Invalid null component information.");
        }
        // The given lists may be this protocol's own: they stay held while the copies are made.
        const Ptr<iComponentList> heldComponents = components;
        const Ptr<iConnectionList> heldConnections = connections;
        const Ptr<iComponentList> copiedComponents(CComponentList::newInstance());
        copiedComponents->assign(heldComponents.get());
        const Ptr<iConnectionList> copiedConnections(CConnectionList::newInstance());
        ListedWarnings warnings;
        for (std::uint32_t i = 0; i < heldConnections->getConnectionCount(); ++i) {
            int source = -1;
            int destination = -1;
            std::uint32_t type = 0;
            // An entry from 3 to 5 of type 1 is read here, added to the new connection list, and
            // mirrored by looking up 3 and 5 in the new component list and making 5 a downstream
            // neighbour of 3.
            heldConnections->getConnection(i, source, destination, type);
            connectIn(*copiedComponents, *copiedConnections, source, destination, type, warnings);
        }
        warnings.finish();
        // The swap waits until both lists are complete, so an exception during the copy leaves the
        // protocol on its old pair.
        m_componentList = copiedComponents;
        m_connectionList = copiedConnections;
        repointComponentSet();
    });
}

void CProtocolInfo::CopyComponentInformation(const CProtocolInfo& source) {
    guarded(kClass, u"CopyComponentInformation", [&] {
        ReplaceComponentInfo(source.getComponentList(), source.getConnectionList());
    });
}

void CProtocolInfo::ShareComponentInformation(const CProtocolInfo& source) {
    guarded(kClass, u"ShareComponentInformation", [&] {
        SetComponentInfo(source.getComponentList(), source.getConnectionList());
    });
}

void CProtocolInfo::shareComponentInfo(iComponentList* components, iConnectionList* connections) {
    guarded(kClass, u"shareComponentInfo", [&] { SetComponentInfo(components, connections); });
}

// Copies from the protocol itself: its possibly shared lists are the input, and the new pair
// replaces them here only. Other holders keep the old lists.
void CProtocolInfo::unshareComponentInfo() {
    guarded(kClass, u"unshareComponentInfo", [&] { CopyComponentInformation(*this); });
}

void CProtocolInfo::replaceComponentInfo(iComponentList* components, iConnectionList* connections) {
    guarded(kClass, u"replaceComponentInfo", [&] { ReplaceComponentInfo(components, connections); });
}

// The pointer is raw. A caller that needs the list beyond a swap or deactivation has to hold it in
// a Ptr, as ReplaceComponentInfo does.
iComponentList* CProtocolInfo::getComponentList() const { return m_componentList.get(); }
iConnectionList* CProtocolInfo::getConnectionList() const { return m_connectionList.get(); }

// ---- Members

std::uint32_t CProtocolInfo::addComponent(iComponentInfo* component, bool newLocalID) {
    return guarded(kClass, u"addComponent", [&] { return components().addComponent(component, newLocalID); });
}

// The reference points into the current list, so it must not be kept across a call that replaces
// or releases that list.
const Array<Ptr<iComponentInfo>>& CProtocolInfo::getComponents() const {
    return guarded(kClass, u"getComponents const",
                   [&]() -> const Array<Ptr<iComponentInfo>>& { return components().getComponents(); });
}

const Ptr<iComponentReferenceSet>& CProtocolInfo::getComponentSet() const {
    return guarded(kClass, u"getComponentSet", [&]() -> const Ptr<iComponentReferenceSet>& {
        // The view is built on first use and then kept, even though the method is const. Later
        // calls return the same object, which repointComponentSet keeps in step with the list.
        if (m_componentSet.get() == nullptr) {
            const Ptr<CComponentSetArrayRef> view(CComponentSetArrayRef::newInstance());
            view->BorrowArrayRef(components().getComponents());
            m_componentSet = view.get();
        }
        return m_componentSet;
    });
}

iComponentInfo* CProtocolInfo::getComponentByLocalID(int id) const {
    return guarded(kClass, u"getComponentByRunTimeID", [&] { return components().getComponentByLocalID(id); });
}

void CProtocolInfo::clearComponents() {
    guarded(kClass, u"clearComponents", [&] {
        // A member that someone else still holds must not keep pointers to members that go now.
        const Array<Ptr<iComponentInfo>>& members = components().getComponents();
        // This pass needs the list still filled, because members refers to the list's own array
        // and not to a copy.
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            if (members[i].get() != nullptr) {
                members[i]->clearConnections();
            }
        }
        components().clearComponents();
        connections().clear();
    });
}

// Without recursion this is the length of the list. With it, a subprotocol counts as one and adds
// its own recursive total: three members, one of them a subprotocol holding four plain components,
// give 3 or 3 + 4 = 7.
std::uint32_t CProtocolInfo::getComponentTotal(bool recursive) const {
    return guarded(kClass, u"getComponentTotal", [&] {
        const iComponentList& list = components();
        if (!recursive) {
            return list.getComponentCount();
        }
        std::uint32_t total = 0;
        for (std::uint32_t i = 0; i < list.getComponentCount(); ++i) {
            const iComponentInfo* member = list.getComponentByIndex(i);
            ++total;
            if (const auto* sub = static_cast<const iProtocolInfo*>(member->findAs(iProtocolInfo::Tag()));
                sub != nullptr) {
                total += sub->getComponentTotal(true);
            }
        }
        return total;
    });
}

std::uint32_t CProtocolInfo::getVersion() const { return m_version; }

void CProtocolInfo::setVersion(std::uint32_t version) { m_version = version; }

// ---- Pipes

void CProtocolInfo::connectComponents(int fromID, int toID, std::uint32_t type) {
    guarded(kClass, u"connectComponents", [&] {
        ListedWarnings warnings;
        connectIn(components(), connections(), fromID, toID, type, warnings);
    });
}

void CProtocolInfo::disconnectComponents(int fromID, int toID) {
    guarded(kClass, u"disconnectComponents", [&] {
        components().confirmLocalIDs();
        // Filled in by the removal below, so that the neighbour pointer is removed for the same
        // type as the list entry.
        int type = -1;
        if (!connections().findAndRemoveConnection(fromID, toID, type)) {
            return;
        }
        // Without its source member the pipe had no mirror to remove.
        iComponentInfo* from = components().getComponentByLocalID(fromID);
        if (from != nullptr) {
            from->removeDownstreamComponent(components().getComponentByLocalID(toID), type);
        }
    });
}

// Sources and destinations are parallel arrays, with one pipe at each position. The types array is
// passed on only when its flag is set and is otherwise left as the caller gave it.
void CProtocolInfo::getConnections(Array<int>& sources, Array<int>& destinations, Array<unsigned int>& types,
                                   int flags) const {
    guarded(kClass, u"getConnections", [&] {
        if ((flags & kConnectionsWithTypes) != 0) {
            connections().getConnections(sources, destinations, types);
        } else {
            connections().getConnections(sources, destinations);
        }
        if ((flags & kConnectionsAsIndices) == 0) {
            return;
        }
        const iComponentList& list = components();
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            // Local IDs are overwritten in place by positions in the component list. With members
            // 4, 9 and 2 in that order, a pipe from 9 to 2 becomes 1 to 2.
            sources[i] = list.findComponentIndexByLocalID(sources[i]);
            destinations[i] = list.findComponentIndexByLocalID(destinations[i]);
        }
    });
}

}  // namespace kestrel
