// CProtocolCollapseUtils: the checks of an expansion, the expansion of a subprotocol component into
// its surrounding protocol, and replacing references to a parameter by its definition.
#include "ProtocolEditUndo.h"
#include "EditingCommon.h"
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
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/ProtocolCollapseUtils.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iGroupParameter;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;
using protocol_sets::forEachMember;
using protocol_sets::lowestMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolCollapseUtils";
using editing_common::kPass;
using editing_common::kFail;
// Everything of a parameter but its name: a parameter made a copy of a definition keeps its own.
constexpr int kCopyAllButName = 0xFFFF & ~CProperty::COPY_NAME;

// Null when the component is not a protocol, which the callers use as their test. The const is
// cast away for the call of findAs, so even a check that was handed a const component gets a
// protocol it could change.
iProtocolInfo* protocolOf(const iComponentInfo* component) {
    return static_cast<iProtocolInfo*>(const_cast<iComponentInfo*>(component)->findAs(iProtocolInfo::Tag()));
}

const iParameter* parameterOf(const iProperty* property) {
    return static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
}

// A property that is no parameter counts as not internal, so the checks look at it as well.
bool isInternal(const iProperty* property) {
    const iParameter* parameter = parameterOf(property);
    return parameter != nullptr && parameter->isInternal();
}

// The stored text of a shown, non-internal parameter; false for any other, and for an empty text.
bool shownText(const iProperty* property, WideString& text) {
    // The order of the tests matters: the length is looked at only after findString has filled the
    // text. After a false result the text may hold anything, so callers read it only on true.
    return CProtocolCollapseUtils::IsVisible(property) && !isInternal(property) &&
           property->getRawValue().findString(text) && text.getLength() > 0;
}

// Whether the text holds the reference and is more than it.
bool partReference(const WideString& text, const WideString& reference) {
    // Case is ignored in both tests. For the reference "@Size", the text "@Size + 1" gives true,
    // while "@size" alone gives false, since a text that is nothing but the reference can be
    // swapped whole for a definition.
    return kestrel::findTextNoCase(text.c_str(), reference.c_str()) != nullptr &&
           kestrel::compareNoCase(text.c_str(), reference.c_str()) != 0;
}

// The local ids of a neighbour set of the snapshot, ascending by component number.
void localIDs(const CProtocolUtils& snapshot, const BitsetValue& set, int shift, Array<int>& out) {
    // The list is emptied first, so one array can be used again. The shift is 0 for neighbours in
    // the parent and the renumbering shift for members of the subprotocol: ids 3 and 5 with shift
    // 11 come out as 14 and 16.
    out.resize(0);
    forEachMember(set,
                  [&](std::uint32_t number) { out.add(snapshot.GetComponent(number)->getLocalID(false) + shift); });
}

void connectAll(iProtocolInfo* protocol, const Array<int>& sources, int destination, std::uint32_t type) {
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        protocol->connectComponents(sources[i], destination, type);
    }
}

}  // namespace

// ---- Checks

bool CProtocolCollapseUtils::CanUncollapseSubprotocol(const iComponentInfo* component, WideString& message) {
    return guarded(kClass, u"CanUncollapseSubprotocol", [&] { return IsOKToUnCollapse(component, message); });
}

// Answers at the first test that fails and puts the reason in the message; on success the message
// is left as it was. Each call loads the subprotocol into m_layoutUtils and overwrites
// m_inputComponents and m_messageText, so nothing held in them from before survives it. UnCollapse
// does not depend on this state and loads its own.
bool CProtocolCollapseUtils::IsOKToUnCollapse(const iComponentInfo* component, WideString& message) {
    return guarded(kClass, u"IsOKToUnCollapse", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        iProtocolInfo* inner = protocolOf(component);
        if (inner == nullptr) {
            message = u"No protocol";
            return false;
        }
        m_layoutUtils.LoadProtocolComponents(inner);
        const bool hasInputPort = CProtocolUtils::HasInputPort(component);
        const bool hasUpstream = !CProtocolUtils::IsStartNode(component);
        m_layoutUtils.GetInputComponents(m_inputComponents);
        const std::uint32_t inputs = m_inputComponents.getNumBitsOn();
        // Pipes into the component are all led to one entry member, so with two candidates there
        // would be no telling which takes them.
        if (inputs >= 2) {
            message = u"More than one start node with open input port";
            return false;
        }
        if (inputs == 1 && !hasInputPort) {
            message = u"Found start node with input port, but protocol has no input port";
            return false;
        }
        // Without an open start node inside there is no member to take an incoming pipe. That is
        // acceptable only where the component is itself a start node; UnCollapse throws if it
        // meets such pipes without an entry.
        if (inputs == 0 && hasUpstream) {
            message = u"Found no start nodes with input ports, but protocol has an input port";
            return false;
        }
        const kestrel::iPropertyCollection* parameters = component->getParameterValues();
        // The expansion deletes the component together with its parameters, so a value set here
        // would be lost. An absent or empty one passes.
        for (const char16_t* name : {VLT_DeclareLocal, VLT_Tempfiles}) {
            const iProperty* property = parameters->find(name);
            if (property == nullptr) {
                continue;
            }
            property->getRawValue().getString(m_messageText);
            if (m_messageText.getLength() > 0) {
                message = u"Parameter ";
                message += name;
                message += u" is defined with non-empty value";
                return false;
            }
        }
        // Any text that contains "true", in whatever case, refuses the expansion; an absent
        // parameter does not.
        if (const iProperty* property = parameters->find(VLT_RunToCompletion); property != nullptr) {
            property->getRawValue().getString(m_messageText);
            if (kestrel::findTextNoCase(m_messageText.c_str(), u"true") != nullptr) {
                message = u"Subprotocol is marked Run to Completion";
                return false;
            }
        }
        // Each parameter that is not internal costs a walk over the component and everything
        // nested in it, so this comes after the cheaper tests. The walk reuses m_messageText,
        // which therefore must not hold anything needed across the call.
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            const iProperty* property = parameters->get(i);
            if (isInternal(property) || CanParamDefinitionBeReplaced(component, property->getName())) {
                continue;
            }
            message = u"Parameter definition for ";
            message += property->getName();
            message += u" could not be replaced";
            return false;
        }
        return true;
    });
}

// Looks for two spellings of a reference, the name between the global tokens and the name after
// "@", in the component's own shown parameters and then, by recursion, in its members at any
// depth. Only a reference embedded in a longer text refuses: for the name Size, "@Size" alone
// passes and "@Size + 1" does not.
bool CProtocolCollapseUtils::CanParamDefinitionBeReplaced(const iComponentInfo* component, const char16_t* name) {
    return guarded(kClass, u"CanParamDefinitionBeReplaced", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        WideString token(VLT_GlobalStartToken);
        token += name;
        token += VLT_GlobalEndToken;
        WideString script(u"@");
        script += name;
        const kestrel::iPropertyCollection* parameters = component->getParameterValues();
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            if (shownText(parameters->get(i), m_messageText) &&
                (partReference(m_messageText, token) || partReference(m_messageText, script))) {
                return false;
            }
        }
        // A component that is no protocol ends the recursion. The shared text buffer is free again
        // by now, so the nested calls may overwrite it.
        if (const iProtocolInfo* inner = protocolOf(component); inner != nullptr) {
            const Array<Ptr<iComponentInfo>> members = inner->getComponents();
            for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                if (!CanParamDefinitionBeReplaced(members[i].get(), name)) {
                    return false;
                }
            }
        }
        return true;
    });
}

// ---- Expansion

void CProtocolCollapseUtils::UncollapseSubprotocol(iComponentInfo* component, iProtocolInfo* parent,
                                                   Array<int>& newIds) {
    // The parameter checks of CanUncollapseSubprotocol are not repeated on this path, so a caller
    // has to ask them first.
    guarded(kClass, u"UncollapseSubprotocol", [&] { UnCollapse(component, parent, newIds); });
}

// Works in three stages: reading both protocols and refusing what cannot be done, saving the state
// for an undo, then moving the members and their pipes into the parent. A component that is no
// protocol leaves newIds empty and changes nothing. On success newIds holds the members' new local
// ids in the order of the subprotocol's list.
void CProtocolCollapseUtils::UnCollapse(iComponentInfo* component, iProtocolInfo* parent, Array<int>& newIds) {
    guarded(kClass, u"UnCollapse", [&] {
        newIds.resize(0);
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        iProtocolInfo* inner = protocolOf(component);
        if (inner == nullptr) {
            return;
        }
        if (parent == nullptr) {
            kestrel::throwNullDereference();
        }
        // Everything that can refuse the expansion is settled before the first change.
        m_protocolUtils.LoadProtocolComponents(parent);
        m_layoutUtils.LoadProtocolComponents(inner);
        const int self = component->getLocalID(false);
        const int number = m_protocolUtils.GetComponentIndexByLocalID(self);
        // The id alone is not enough: a component of some other protocol may carry the same id,
        // and of two with one id the snapshot finds only the later number. Comparing the pointer
        // makes sure the parent holds this very component.
        if (number < 0 || m_protocolUtils.GetComponent(static_cast<std::uint32_t>(number)) != component) {
            throw kestrel::Exception(u"Did not find requested subprotocol component within parent protocol");
        }
        const auto s = static_cast<std::uint32_t>(number);
        // A pipe from the component back into itself is no neighbour to connect to, since the
        // component goes: it becomes pipes from the open members back to the entry.
        BitsetValue neighbours;
        const auto neighbourIDs = [&](CProtocolUtils::Adjacent kind, Array<int>& ids) {
            neighbours = m_protocolUtils.GetAdjacent(s, kind);
            const bool itself = neighbours.isOn(s);
            neighbours.setOff(s);
            localIDs(m_protocolUtils, neighbours, 0, ids);
            return itself;
        };
        Array<int> fromPass;
        Array<int> fromFail;
        Array<int> toPass;
        Array<int> toFail;
        const bool feedsItselfByPass = neighbourIDs(CProtocolUtils::AdjacentInputFromPass, fromPass);
        const bool feedsItselfByFail = neighbourIDs(CProtocolUtils::AdjacentInputFromFail, fromFail);
        // The results are ignored here because a pipe from the component to itself has already
        // shown up among its inputs.
        neighbourIDs(CProtocolUtils::AdjacentPass, toPass);
        neighbourIDs(CProtocolUtils::AdjacentFail, toFail);

        // The former members take ids above every id the parent has, the component's own included.
        const int shift = GetLargestLocalId(parent) + 1;
        // Tested again, since this method can be reached without the check; nothing has been
        // changed yet when it throws.
        m_layoutUtils.GetInputComponents(m_inputComponents);
        if (m_inputComponents.getNumBitsOn() >= 2) {
            throw kestrel::Exception(u"Cannot uncollapse with more than one input component");
        }
        // These ids are already shifted, since they are used only once the members carry their new
        // ids.
        Array<int> passOut;
        Array<int> failOut;
        BitsetValue open;
        m_layoutUtils.GetOutputPassComponents(open);
        localIDs(m_layoutUtils, open, shift, passOut);
        m_layoutUtils.GetOutputFailComponents(open);
        localIDs(m_layoutUtils, open, shift, failOut);

        // The anchor lands on the component's position: the input component, else the first start node.
        int anchor = lowestMember(m_inputComponents);
        const bool haveEntry = anchor >= 0;
        // Stops at the first member without an input. Such an anchor only fixes the position:
        // haveEntry stays false, so no pipe is led to it.
        for (std::uint32_t i = 0; anchor < 0 && i < m_layoutUtils.GetNumComponents(); ++i) {
            if (m_layoutUtils.GetAdjacent(i, CProtocolUtils::AdjacentInput).isEmpty()) {
                anchor = static_cast<int>(i);
            }
        }
        // Reached when the subprotocol is empty or when every member has an input, as in a closed
        // ring.
        if (anchor < 0) {
            kestrel::throwInvalidIndex(0, static_cast<int>(m_layoutUtils.GetNumStartNodes()) - 1);
        }
        if (!haveEntry &&
            (fromPass.getSize() > 0 || fromFail.getSize() > 0 || feedsItselfByPass || feedsItselfByFail)) {
            throw kestrel::Exception(
                u"Found upstream components from subprotocol, but it did not contain any input nodes");
        }
        const auto anchorNumber = static_cast<std::uint32_t>(anchor);
        const int entryId = m_layoutUtils.GetComponent(anchorNumber)->getLocalID(false) + shift;
        const CProtocolUtils::Point& at = m_protocolUtils.GetPoint(s);
        const CProtocolUtils::Point& from = m_layoutUtils.GetPoint(anchorNumber);
        // One offset moves all members, so their layout among themselves is kept. With the
        // component at (200, 100) and the anchor at (50, 40) the offset is (150, 60), and a member
        // at (90, 40) goes to (240, 100).
        const int dx = at.x - from.x;
        const int dy = at.y - from.y;
        // A copy of the list, because clearComponents empties the protocol's own while the loops
        // below still walk the members. The inner pipes are likewise read now, with their old ids.
        const Array<Ptr<iComponentInfo>> members = inner->getComponents();
        inner->getConnections(m_internalSources, m_internalDestinations, m_internalTypes, 1);

        // Saved before the first change: both networks, and the parameters of the component and of
        // each member, since members are unlinked, renumbered and moved.
        ProtocolEditUndo undo;
        undo.SaveNetwork(parent);
        undo.SaveNetwork(inner);
        undo.SaveParameters(component);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            undo.SaveParameters(members[i].get());
        }
        // Declared after the undo, so it is destroyed first and the undo still exists when it
        // restores. The ids are emptied too, since after a restore they would name members the
        // parent does not have.
        kestrel::OnFailure putBack([&] {
            newIds.resize(0);
            undo.Restore();
        });

        // Every pipe of the component goes, a doubled one too: none may be left pointing at it.
        const auto disconnectAll = [&](int source, int destination, std::uint32_t type) {
            while (CProtocolUtils::disconnectComponents(parent, source, destination, type)) {
            }
        };
        // The four lists were taken from the snapshot, so removing pipes does not disturb the walk
        // over them.
        for (std::uint32_t i = 0; i < fromPass.getSize(); ++i) {
            disconnectAll(fromPass[i], self, kPass);
        }
        for (std::uint32_t i = 0; i < fromFail.getSize(); ++i) {
            disconnectAll(fromFail[i], self, kFail);
        }
        for (std::uint32_t i = 0; i < toPass.getSize(); ++i) {
            disconnectAll(self, toPass[i], kPass);
        }
        for (std::uint32_t i = 0; i < toFail.getSize(); ++i) {
            disconnectAll(self, toFail[i], kFail);
        }
        // The component was taken out of its own neighbour lists, so its pipes to itself need a
        // removal of their own.
        disconnectAll(self, self, kPass);
        disconnectAll(self, self, kFail);

        // A member that linked to a parameter of the subprotocol takes a copy of its definition, so
        // that nothing of the member depends on the component that goes.
        Array<WideString> links;
        // Must run while the component still exists, as its definitions are what the members copy.
        // The names are gathered first, since unpromoting changes the parameters that the inner
        // loop walks.
        for (std::uint32_t m = 0; m < members.getSize(); ++m) {
            iComponentInfo* member = members[m].get();
            const kestrel::iPropertyCollection* parameters = member->getParameterValues();
            links.resize(0);
            for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
                const iParameter* parameter = parameterOf(parameters->get(i));
                if (parameter != nullptr && CParameterUtils::isParentLinkType(parameter->getType())) {
                    links.add(WideString(parameters->get(i)->getName()));
                }
            }
            for (std::uint32_t i = 0; i < links.getSize(); ++i) {
                member->unpromoteParameter(links[i].c_str(), component, false);
            }
        }

        // The members leave the subprotocol before they join the parent, so none is listed in
        // both.
        inner->clearComponents();
        for (std::uint32_t m = 0; m < members.getSize(); ++m) {
            iComponentInfo* member = members[m].get();
            // With 10 as the largest id in the parent the shift is 11, and member 3 becomes 14.
            // The id is set before the member is added, so it never meets an equal one there.
            const int id = member->getLocalID(false) + shift;
            member->setLocalID(id);
            newIds.add(id);
            parent->addComponent(member, false);
            int x = 0;
            int y = 0;
            m_protocolUtils.GetComponentPoint(member, x, y);
            m_protocolUtils.SetComponentPoint(member, x + dx, y + dy);
        }
        // Made only after all members are in the parent, since both ends of a pipe must be found
        // by their new ids: 3 to 5 becomes 14 to 16, with its type kept.
        for (std::uint32_t i = 0; i < m_internalSources.getSize(); ++i) {
            parent->connectComponents(m_internalSources[i] + shift, m_internalDestinations[i] + shift,
                                      m_internalTypes[i]);
        }
        // Deleting by id hits only the component, because the shift has put the members' ids above
        // it.
        parent->getComponentList()->deleteComponent(self);

        // Without an entry there is nothing to connect, as incoming pipes were refused above. A
        // pass pipe from the component to itself becomes one from each open pass output to the
        // entry, and a fail pipe likewise from the fail outputs.
        if (haveEntry) {
            connectAll(parent, fromPass, entryId, kPass);
            connectAll(parent, fromFail, entryId, kFail);
            if (feedsItselfByPass) {
                connectAll(parent, passOut, entryId, kPass);
            }
            if (feedsItselfByFail) {
                connectAll(parent, failOut, entryId, kFail);
            }
        }
        // Each open output is joined to each former downstream neighbour: two open pass outputs
        // and three neighbours give six pipes. If no output is open, none is made.
        for (std::uint32_t i = 0; i < toPass.getSize(); ++i) {
            for (std::uint32_t p = 0; p < passOut.getSize(); ++p) {
                parent->connectComponents(passOut[p], toPass[i], kPass);
            }
        }
        for (std::uint32_t i = 0; i < toFail.getSize(); ++i) {
            for (std::uint32_t f = 0; f < failOut.getSize(); ++f) {
                parent->connectComponents(failOut[f], toFail[i], kFail);
            }
        }
    });
}

// ---- Replacing references by a definition

namespace {

// Goes through the component's parameters and then, by recursion, those of its members. The text
// and the member list are buffers shared by all levels, so neither may be relied on after a nested
// call.
void replaceReferences(iComponentInfo* component, const iParameter* definition, const WideString& token,
                       WideString& text, Array<WideString>& members, ProtocolEditUndo& undo) {
    kestrel::iPropertyCollection* parameters = component->getParameterValues();
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        iProperty* property = parameters->get(i);
        // The search returns the first match, so comparing it with the start of the text accepts
        // only a text that begins with the token. No match gives null and is skipped as well.
        if (!shownText(property, text) || kestrel::findTextNoCase(text.c_str(), token.c_str()) != text.c_str()) {
            continue;
        }
        // Saved just before the change, so components without a match are never recorded.
        undo.SaveParameters(component);
        auto* parameter = static_cast<iParameter*>(property->getAs(iParameter::Tag()));
        auto* group = static_cast<iGroupParameter*>(parameter->findAs(iGroupParameter::Tag()));
        // The group's members are noted before the copy and added again after it, so that taking
        // over the definition does not cost the group its own members.
        members.resize(0);
        if (group != nullptr) {
            group->getMembers(members);
        }
        // The copy leaves the name alone: renaming to the definition's name and back would collide
        // with a parameter of that name in the same component.
        parameter->assignFrom(definition, kCopyAllButName);
        if (group != nullptr) {
            for (std::uint32_t m = 0; m < members.getSize(); ++m) {
                group->addMember(members[m].c_str());
            }
        }
    }
    if (iProtocolInfo* inner = protocolOf(component); inner != nullptr) {
        const Array<Ptr<iComponentInfo>> inside = inner->getComponents();
        for (std::uint32_t i = 0; i < inside.getSize(); ++i) {
            replaceReferences(inside[i].get(), definition, token, text, members, undo);
        }
    }
}

}  // namespace

// Replaces the form between the global tokens only; a reference written with "@" stays. A text
// that begins with the token is replaced whole, along with whatever follows it, so
// CanParamDefinitionBeReplaced should have agreed beforehand: it is not asked here. The definition
// must be a parameter, otherwise this throws before any change.
void CProtocolCollapseUtils::ReplaceParamDefinition(iComponentInfo* component, const iProperty* definition) {
    guarded(kClass, u"ReplaceParamDefinition", [&] {
        if (component == nullptr || definition == nullptr) {
            kestrel::throwNullDereference();
        }
        const iParameter* source = parameterOf(definition);
        if (source == nullptr) {
            kestrel::throwNullDereference();
        }
        WideString token(VLT_GlobalStartToken);
        token += definition->getName();
        token += VLT_GlobalEndToken;
        Array<WideString> members;
        ProtocolEditUndo undo;
        // A failure partway through the nested components puts back those already changed, so the
        // replacement takes effect everywhere or nowhere.
        kestrel::OnFailure putBack([&] { undo.Restore(); });
        replaceReferences(component, source, token, m_messageText, members, undo);
    });
}
