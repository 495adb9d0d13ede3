// CProtocolCollapseUtils: the object, the checks of a collapse and the collapse itself.
#include "zqbaseclient/ProtocolCollapseUtils.h"
#include "EditingCommon.h"

#include "ProtocolEditUndo.h"
#include "ProtocolSets.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ParameterUtils.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;
using protocol_sets::lowestMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolCollapseUtils";
using editing_common::kBuckets;
using editing_common::kPass;
using editing_common::kVisibleFlag;
// How the component database resolves the subprotocol's references.
constexpr int kCreateFlags = 254;

constexpr const char16_t* kMixedUpstream =
    u"You cannot collapse with a component that has both upstream components in the selected set, and other "
    u"upstream components that are not";
constexpr const char16_t* kTwoEntries =
    u"Collapsing this set would result in a subprotocol with more than one input component";
constexpr const char16_t* kLoop = u"Collapsing this set would result in a loop";
constexpr const char16_t* kDifferentOutside =
    u"Components \"%ls\" and \"%ls\" have different %ls port connections outside the collapse set, not allowed";
constexpr const char16_t* kOpenPort =
    u"At least one member has an open %ls port, but other members connect outside the set via their %ls port. "
    u"Such a set cannot be collapsed.";

// Only the presence of the key counts; the stored value is never read. DerivePorts uses these maps
// as sets of local IDs.
bool marked(const kestrel::HashMap<int, bool>& map, int key) { return map.find(key) != map.end(); }

// A component with several inner pipes is marked again for each of them, so a key that is already
// there is left alone.
void mark(kestrel::HashMap<int, bool>& map, int key) {
    if (!marked(map, key)) {
        map.put(key, true);
    }
}

// The comparison ignores case, so a template attribute spelled in another case still counts as a
// port attribute and is dropped by DerivePorts.
bool isPortAttribute(const char16_t* text) {
    return kestrel::compareNoCase(text, VLT_ComponentTakesInput) == 0 ||
           kestrel::compareNoCase(text, VLT_ComponentReturnsPass) == 0 ||
           kestrel::compareNoCase(text, VLT_ComponentReturnsFail) == 0;
}

// Whether a walk downstream from the component, over one pipe or more, meets a member of the set.
bool reachesSet(const CProtocolUtils& snapshot, std::uint32_t start, const BitsetValue& set) {
    BitsetValue reached(snapshot.GetNumComponents());
    // The walk starts from the direct downstream neighbours and not from the component itself, so
    // the start counts only when a pipe leads back to it.
    BitsetValue work = snapshot.GetAdjacent(start, CProtocolUtils::AdjacentPassOrFail);
    for (int next = lowestMember(work); next >= 0; next = lowestMember(work)) {
        const auto component = static_cast<std::uint32_t>(next);
        if (set.isOn(component)) {
            return true;
        }
        // The component moves from work to reached before its neighbours are queued. A ring of
        // pipes therefore cannot queue it again: each component is expanded at most once and the
        // walk ends.
        work.setOff(component);
        reached.setOn(component);
        protocol_sets::forEachMember(snapshot.GetAdjacent(component, CProtocolUtils::AdjacentPassOrFail),
                                     [&](std::uint32_t downstream) {
                                         if (!reached.isOn(downstream)) {
                                             work.setOn(downstream);
                                         }
                                     });
    }
    return false;
}

}  // namespace

CProtocolCollapseUtils::CProtocolCollapseUtils()
    : m_innerTargets(kBuckets), m_innerPassSources(kBuckets), m_innerFailSources(kBuckets) {}

CProtocolCollapseUtils::~CProtocolCollapseUtils() = default;

// Both helpers get the same context; the checks and the collapse below work through m_layoutUtils.
void CProtocolCollapseUtils::SetContext(kestrel::iContext* context) {
    m_protocolUtils.SetContext(context);
    m_layoutUtils.SetContext(context);
}

// ---- Checks

bool CProtocolCollapseUtils::CanCollapseToSubprotocol(iProtocolInfo* protocol, const Array<WideString>& ids,
                                                      WideString& message) {
    return guarded(kClass, u"CanCollapseToSubprotocol", [&] { return IsOKToCollapse(protocol, ids, message); });
}

// A single ID is accepted before anything is loaded, so message stays untouched and the ID is not
// looked up in the protocol. Other lists are turned into m_memberSet and go through CheckMembers.
bool CProtocolCollapseUtils::IsOKToCollapse(iProtocolInfo* protocol, const Array<WideString>& ids,
                                            WideString& message) {
    return guarded(kClass, u"IsOKToCollapse", [&] {
        if (ids.getSize() == 1) {
            return true;
        }
        // The snapshot has to be loaded before the IDs are converted, because m_memberSet holds
        // positions in that snapshot. After another load the set has to be built again.
        m_layoutUtils.LoadProtocolComponents(protocol);
        if (!m_layoutUtils.ConvertIDsToBitset(ids, m_memberSet, message)) {
            return false;
        }
        return CheckMembers(message);
    });
}

// Needs a loaded m_layoutUtils and an m_memberSet built from that same load. The checks stop at
// the first refusal, so message describes that one alone, and the port checks run in the order
// input, pass, fail.
bool CProtocolCollapseUtils::CheckMembers(WideString& message) {
    return HasAtMostOneInputNode(m_layoutUtils, m_memberSet, message) &&
           WontFormALoop(m_layoutUtils, m_memberSet, message) &&
           CheckAllConnectionsToPortAreTheSame(m_layoutUtils, m_memberSet, CProtocolUtils::AdjacentInput, message) &&
           CheckAllConnectionsToPortAreTheSame(m_layoutUtils, m_memberSet, CProtocolUtils::AdjacentPass, message) &&
           CheckAllConnectionsToPortAreTheSame(m_layoutUtils, m_memberSet, CProtocolUtils::AdjacentFail, message);
}

// An entry is a member fed only from outside, or one that has an input port but no feed at all.
// With pipes A to B and B to C and the set {B, C}, B has one upstream and none inside, so it is
// the entry; C has one of one inside and is skipped. If an outside D also fed C, C would have one
// of two inside and the set would be refused as mixed. A set without an entry passes.
bool CProtocolCollapseUtils::HasAtMostOneInputNode(const CProtocolUtils& snapshot, const BitsetValue& set,
                                                   WideString& message) {
    return guarded(kClass, u"HasAtMostOneInputNode", [&] {
        bool haveEntry = false;
        // Starting at -1 puts the search before the first bit, so that position 0 is visited too.
        for (int position = -1; set.getNext(position);) {
            const auto member = static_cast<std::uint32_t>(position);
            const BitsetValue& upstream = snapshot.GetAdjacent(member, CProtocolUtils::AdjacentInput);
            const std::uint32_t all = upstream.getNumBitsOn();
            bool entry = false;
            if (all > 0) {
                const std::uint32_t inside = upstream.getAndBitsOn(set);
                if (inside == all) {
                    continue;
                }
                if (inside > 0) {
                    message = kMixedUpstream;
                    return false;
                }
                entry = true;
            } else {
                // A member without upstream pipes could still be fed through an open input port.
                // One that has no input port cannot be, so it does not use up the single entry.
                entry = CProtocolUtils::HasInputPort(snapshot.GetComponent(member));
            }
            if (!entry) {
                continue;
            }
            if (haveEntry) {
                message = kTwoEntries;
                return false;
            }
            haveEntry = true;
        }
        return true;
    });
}

bool CProtocolCollapseUtils::WontFormALoop(const CProtocolUtils& snapshot, const BitsetValue& set,
                                           WideString& message) {
    return guarded(kClass, u"WontFormALoop", [&] {
        for (int position = -1; set.getNext(position);) {
            const auto member = static_cast<std::uint32_t>(position);
            const BitsetValue& downstream = snapshot.GetAdjacent(member, CProtocolUtils::AdjacentPassOrFail);
            const std::uint32_t all = downstream.getNumBitsOn();
            // A path that leaves the set does so through a member with an outside pipe, so members
            // whose pipes all stay inside, or that have none, need no walk of their own.
            if (all == 0 || downstream.getAndBitsOn(set) == all) {
                continue;
            }
            if (reachesSet(snapshot, member, set)) {
                message = kLoop;
                return false;
            }
        }
        return true;
    });
}

// After a collapse the members share one port of each kind on the subprotocol, so those that
// connect outside must agree on where. If B and C both pass to X, the set is accepted; if B passes
// to X and C to X and Y, it is refused and the message names B and C. The working sets are fields
// that each call overwrites.
bool CProtocolCollapseUtils::CheckAllConnectionsToPortAreTheSame(const CProtocolUtils& snapshot,
                                                                 const BitsetValue& set,
                                                                 CProtocolUtils::Adjacent kind,
                                                                 WideString& message) {
    return guarded(kClass, u"CheckAllConnectionsToPortAreTheSame", [&] {
        CProtocolUtils::Port port = CProtocolUtils::PortInput;
        if (kind == CProtocolUtils::AdjacentPass) {
            port = CProtocolUtils::PortPass;
        } else if (kind == CProtocolUtils::AdjacentFail) {
            port = CProtocolUtils::PortFail;
        } else if (kind != CProtocolUtils::AdjacentInput) {
            // The check looks at one port at a time, so a combined kind such as AdjacentPassOrFail
            // ends here.
            throw kestrel::Exception(u"Unrecognized adjacent flag");
        }
        snapshot.GetComponentsWithPort(set, port, m_portMembers);
        // With fewer than two members that have this port there is nothing to compare.
        if (m_portMembers.getNumBitsOn() < 2) {
            return true;
        }
        bool anyOpen = false;
        for (int position = -1; !anyOpen && m_portMembers.getNext(position);) {
            // Open means no pipe of this kind at all, inside or outside. A member piped only to
            // other members is not open.
            anyOpen = snapshot.GetAdjacent(static_cast<std::uint32_t>(position), kind).isEmpty();
        }
        const char16_t* portName = CProtocolUtils::GetAdjacencyName(kind);
        int first = -1;
        for (int position = -1; m_portMembers.getNext(position);) {
            const auto member = static_cast<std::uint32_t>(position);
            m_currentOutside = snapshot.GetAdjacent(member, kind);
            // Only the outside neighbours are compared, so members may differ in their pipes
            // within the set.
            m_currentOutside.andNot(set);
            if (m_currentOutside.isEmpty()) {
                continue;
            }
            // An open port and an outside connection cannot share one port of the subprotocol: the
            // open member would gain the other's connection.
            if (anyOpen) {
                message.format(kOpenPort, portName, portName);
                return false;
            }
            // The first member with outside pipes becomes the reference for the rest. Comparing
            // each later one with it is enough, since sets equal to the same set are equal to each
            // other.
            if (first < 0) {
                first = position;
                m_firstOutside = m_currentOutside;
            } else if (m_currentOutside != m_firstOutside) {
                message.format(kDifferentOutside, snapshot.GetDisplayName(static_cast<std::uint32_t>(first)).c_str(),
                               snapshot.GetDisplayName(member).c_str(), portName);
                return false;
            }
        }
        return true;
    });
}

// ---- Collapse

iProtocolInfo* CProtocolCollapseUtils::CollapseToSubprotocol(kestrel::iServerConfigAndDB* db, iProtocolInfo* protocol,
                                                             const Array<WideString>& ids, const char16_t* displayName,
                                                             bool layout) {
    return guarded(kClass, u"CollapseToSubprotocol",
                   [&] { return Collapse(db, protocol, ids, displayName, layout); });
}

// Loads and checks first, then lists the pipes and builds the new component, and edits the
// protocol last. IDs that cannot be converted give a null result with the reason in m_messageText,
// while a set refused by CheckMembers throws. The result is a raw pointer: the local reference
// ends on return, and the component stays held by the protocol it was added to.
iProtocolInfo* CProtocolCollapseUtils::Collapse(kestrel::iServerConfigAndDB* db, iProtocolInfo* protocol,
                                                const Array<WideString>& ids, const char16_t* displayName,
                                                bool layout) {
    return guarded(kClass, u"Collapse", [&]() -> iProtocolInfo* {
        m_layoutUtils.LoadProtocolComponents(protocol);
        if (!m_layoutUtils.ConvertIDsToBitset(ids, m_memberSet, m_messageText)) {
            return nullptr;
        }
        // A set the checks refuse would make a subprotocol that cannot run or cannot be expanded
        // again; a single component is always accepted, as the checks accept it.
        if (ids.getSize() != 1 && !CheckMembers(m_messageText)) {
            throw kestrel::Exception(u"%ls", m_messageText.c_str());
        }
        // The pipes are listed before any edit because these lists drive everything after: the
        // ports in DerivePorts, the cutting of the old pipes and the laying of the new ones. They
        // name components by local ID.
        m_layoutUtils.GetInternalConnections(m_memberSet, m_internalSources, m_internalDestinations,
                                             m_internalTypes);
        m_layoutUtils.GetExternalConnections(m_memberSet, m_externalSources, m_externalDestinations, m_externalTypes,
                                             m_externalIncoming);
        Array<Ptr<iComponentInfo>> members;
        Array<int> memberIDs;
        for (int position = -1; m_memberSet.getNext(position);) {
            iComponentInfo* member = m_layoutUtils.GetComponent(static_cast<std::uint32_t>(position));
            // The reference keeps the member alive between its deletion from the protocol and its
            // arrival in the subprotocol.
            members.add(Ptr<iComponentInfo>(member));
            memberIDs.add(member->getLocalID(false));
        }

        // The new component is made and finished before the protocol changes at all.
        if (db == nullptr) {
            kestrel::throwNullDereference();
        }
        Ptr<iComponentInfo> made;
        db->createComponentByGUID(VLT_SubprotocolGUID, made, kCreateFlags);
        if (made.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        auto* subprotocol = static_cast<iProtocolInfo*>(made->findAs(iProtocolInfo::Tag()));
        if (subprotocol == nullptr) {
            kestrel::throwNullDereference();
        }
        CProtocolUtils::Point centre;
        // The new component is placed at the centre of the members it replaces, taken while the
        // snapshot still describes them.
        m_layoutUtils.GetSubsetCenter(m_memberSet, centre);
        m_layoutUtils.SetComponentPoint(made.get(), centre.x, centre.y);
        CProtocolUtils::SetComponentDisplayName(made.get(), displayName);
        CarryParentLinks(members, made.get());
        // Needs m_internalSources, m_internalDestinations and m_internalTypes as filled above,
        // because a port counts as open when no inner pipe uses it.
        DerivePorts(members, made.get());

        ProtocolEditUndo undo;
        // Both networks are recorded because members move from one to the other, and putting back
        // only one would leave them listed or wired in the wrong place.
        undo.SaveNetwork(protocol);
        undo.SaveNetwork(subprotocol);
        // Declared after undo, so it is destroyed first and can still call Restore while the
        // records exist.
        kestrel::OnFailure putBack([&] { undo.Restore(); });

        protocol->addComponent(made.get(), true);
        // Read only after the add, so that the pipes below use the ID the component has within
        // this protocol.
        const int newId = made->getLocalID(false);
        // Pipes are cut by local ID, so this has to happen while the members are still in the
        // protocol for those IDs to be found.
        for (std::uint32_t i = 0; i < m_internalSources.getSize(); ++i) {
            CProtocolUtils::disconnectComponents(protocol, m_internalSources[i], m_internalDestinations[i],
                                                 m_internalTypes[i]);
        }
        for (std::uint32_t i = 0; i < m_externalSources.getSize(); ++i) {
            CProtocolUtils::disconnectComponents(protocol, m_externalSources[i], m_externalDestinations[i],
                                                 m_externalTypes[i]);
        }
        protocol->getComponentList()->deleteComponents(memberIDs);
        // The inner pipes are laid again below with the IDs recorded before the move, so the
        // members have to keep their local IDs here.
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            subprotocol->addComponent(members[i].get(), false);
        }
        // Each outside pipe keeps its type: a member's pass pipe out of the set leaves from the
        // subprotocol's pass port, and a feed from an outside fail port still comes from it.
        for (std::uint32_t i = 0; i < m_externalSources.getSize(); ++i) {
            // An incoming pipe keeps its source and gets the new component as its destination; an
            // outgoing one keeps its destination and gets it as its source. With a new ID of 9, a
            // feed from 2 to member 4 becomes 2 to 9, and a pipe from member 5 to 7 becomes 9 to
            // 7.
            if (m_externalIncoming[i]) {
                protocol->connectComponents(m_externalSources[i], newId, m_externalTypes[i]);
            } else {
                protocol->connectComponents(newId, m_externalDestinations[i], m_externalTypes[i]);
            }
        }
        // Can run only once the members are in the subprotocol, as both ends are looked up there
        // by ID.
        for (std::uint32_t i = 0; i < m_internalSources.getSize(); ++i) {
            subprotocol->connectComponents(m_internalSources[i], m_internalDestinations[i], m_internalTypes[i]);
        }
        // The layout comes last, when the subprotocol has both its members and its pipes. What it
        // reports in changed and notesChanged is not used here.
        if (layout) {
            kestrel::BitsetValue changed;
            bool notesChanged = false;
            m_layoutUtils.LayoutProtocol(subprotocol, nullptr, changed, notesChanged);
        }
        return subprotocol;
    });
}

// Gives the new component one parameter for each distinct outer parameter that the members link
// to. If a member's "Tol" links to "RunTol", made gets a "RunTol" of the same link type whose
// value is again "RunTol". m_messageText serves as scratch space, so text left in it earlier is
// lost.
void CProtocolCollapseUtils::CarryParentLinks(const Array<Ptr<iComponentInfo>>& members, iComponentInfo* made) {
    kestrel::iParameterCollection* declared = made->getParameterValuesAsParameterCollection();
    kestrel::iPropertyCollection* defined = made->getParameterValues();
    if (declared == nullptr || defined == nullptr) {
        kestrel::throwNullDereference();
    }
    for (std::uint32_t m = 0; m < members.getSize(); ++m) {
        iComponentInfo* member = members[m].get();
        member->getParameterValuesAsParameterCollection();
        const kestrel::iPropertyCollection* parameters = member->getParameterValues();
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            const iProperty* property = parameters->get(i);
            const auto* link = static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
            // Properties that are not parameters, and parameters of any type other than a parent
            // link, hold their own values and need nothing from outside.
            if (link == nullptr || !CParameterUtils::isParentLinkType(link->getType())) {
                continue;
            }
            // The subprotocol's own parameter links on, one level further out, to the parameter
            // the members linked to; the members' links now resolve through it.
            property->getRawValue().getString(m_messageText);
            // A link without a name has nothing to carry. A name already defined is left as it is,
            // so when several members link to one parameter, the first supplies the type and the
            // help text.
            if (m_messageText.getLength() == 0 || defined->isDefined(m_messageText.c_str())) {
                continue;
            }
            iParameter* outer = declared->declare(m_messageText.c_str());
            outer->setType(link->getType());
            outer->setHelp(link->getHelp());
            // The flags are set afresh and not copied from the link, so the carried parameter
            // passes IsVisible even if the member's own was hidden.
            outer->setFlags(kVisibleFlag);
            static_cast<iProperty*>(outer->getAs(iProperty::Tag()))->setValue(m_messageText.c_str());
        }
    }
}

// Works from the inner pipes alone, matching members by local ID. Take B passing to C, both with
// input, pass and fail ports: C is marked as a target and B as a pass source. B's input, C's pass
// and both fail ports stay open, so the subprotocol gets all three ports. A port that is piped
// inside on every member that has it is left off.
void CProtocolCollapseUtils::DerivePorts(const Array<Ptr<iComponentInfo>>& members, iComponentInfo* made) {
    // The maps are fields and still hold the IDs of an earlier collapse by the same object.
    m_innerTargets.clear();
    m_innerPassSources.clear();
    m_innerFailSources.clear();
    for (std::uint32_t i = 0; i < m_internalSources.getSize(); ++i) {
        mark(m_innerTargets, m_internalDestinations[i]);
        // Any type other than kPass is counted as a fail pipe.
        mark(m_internalTypes[i] == kPass ? m_innerPassSources : m_innerFailSources, m_internalSources[i]);
    }
    // A port of the subprotocol is one that some member leaves open inside it.
    bool needInput = false;
    bool needPass = false;
    bool needFail = false;
    for (std::uint32_t m = 0; m < members.getSize(); ++m) {
        const iComponentInfo* member = members[m].get();
        const int id = member->getLocalID(false);
        needInput = needInput || (!marked(m_innerTargets, id) && CProtocolUtils::HasInputPort(member));
        needPass = needPass || (!marked(m_innerPassSources, id) && CProtocolUtils::HasPassPort(member));
        needFail = needFail || (!marked(m_innerFailSources, id) && CProtocolUtils::HasFailPort(member));
    }

    // The template's own attributes stay, in their order; its port attributes give way to the
    // ports the members need.
    Array<WideString>& list = m_attributes.getArray();
    list.resize(0);
    kestrel::iPropertyCollection* parameters = made->getParameterValues();
    // A template without this attribute leaves the list empty, and the result then holds nothing
    // but the ports found above.
    if (const iProperty* existing = parameters->find(VLT_ComponentAttributes); existing != nullptr) {
        const kestrel::Value& value = existing->getRawValue();
        const auto* elements =
            static_cast<const kestrel::StringArrayValue*>(value.findAs(kestrel::StringArrayValue::Tag()));
        // The value may be a list or a single text; a value that is not a list is read as text and
        // treated as one entry.
        if (elements != nullptr) {
            for (std::uint32_t i = 0; i < elements->getArray().getSize(); ++i) {
                if (!isPortAttribute(elements->getArray()[i].c_str())) {
                    list.add(elements->getArray()[i]);
                }
            }
        } else {
            value.getString(m_messageText);
            if (!isPortAttribute(m_messageText.c_str())) {
                list.add(m_messageText);
            }
        }
    }
    if (needInput) {
        list.add(WideString(VLT_ComponentTakesInput));
    }
    if (needPass) {
        list.add(WideString(VLT_ComponentReturnsPass));
    }
    if (needFail) {
        list.add(WideString(VLT_ComponentReturnsFail));
    }
    // Writes the whole list back as an array, even where the template held a single text.
    parameters->define(VLT_ComponentAttributes, m_attributes, 0);
}

// ---- Shared helpers

int CProtocolCollapseUtils::GetLargestLocalId(const iProtocolInfo* protocol) {
    return guarded(kClass, u"GetLargestLocalId", [&] {
        if (protocol == nullptr) {
            kestrel::throwNullDereference();
        }
        const Array<Ptr<iComponentInfo>>& components = protocol->getComponents();
        if (components.getSize() == 0) {
            return 0;
        }
        int largest = components[0]->getLocalID(false);
        for (std::uint32_t i = 1; i < components.getSize(); ++i) {
            const int id = components[i]->getLocalID(false);
            if (id > largest) {
                largest = id;
            }
        }
        return largest;
    });
}

// A null property and a property that is not a parameter both count as not visible.
bool CProtocolCollapseUtils::IsVisible(const iProperty* property) {
    if (property == nullptr) {
        return false;
    }
    const auto* parameter = static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
    return parameter != nullptr && (parameter->getFlags() & kVisibleFlag) != 0;
}
