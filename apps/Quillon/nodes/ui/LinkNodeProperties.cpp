// CLinkNode: the component's properties read and written as texts, its class, its upgrades and
// whether the server explorer holds it.
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/NodeUtils.h"
#include "connection/model/ServerConnection.h"
#include "core/ui/ExplorerLookup.h"
#include "core/model/UIText.h"
#include "connection/model/ServerList.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Gives the rest of the program the component's parameters as plain text and answers where the
// component stands in the server explorer. Text is put in system form in a copy before it is
// stored and in UI form after it is read, so the two directions mirror each other. The upgrade
// methods hand the node's component to a newer component info, which does the work. The explorer
// checks build on GetExplorerGUID and the lookup behind iExplorerLookup, with the server list as a
// last resort.
const char16_t* const kClass = u"CLinkNode";

// Throws for a node without parameters, so the methods below use the result at once; each calls it
// inside kestrel::guarded.
kestrel::iPropertyCollection* parametersOrThrow(const CLinkNode& node) {
    kestrel::iPropertyCollection* parameters = node.GetParameters();
    if (parameters == nullptr) {
        kestrel::throwNullDereference();
    }
    return parameters;
}

}  // namespace

void CLinkNode::SetStringPropertyForSystem(const char16_t* name, const char16_t* text) {
    kestrel::guarded(kClass, u"SetStringPropertyForSystem", [&] {
        // A name the component does not have is skipped without a word: no parameter is created
        // here.
        if (kestrel::iProperty* property = parametersOrThrow(*this)->find(name)) {
            // Null text is stored as empty text. The copy is needed because StandardizeForSystem
            // changes the string it is given.
            kestrel::WideString stored(text != nullptr ? text : u"");
            UIText::StandardizeForSystem(stored);
            property->setValue(stored.c_str());
        }
    });
}

void CLinkNode::SetStringArrayPropertyForSystem(const char16_t* name, const kestrel::Array<kestrel::WideString>& items) {
    kestrel::guarded(kClass, u"SetStringArrayPropertyForSystem", [&] {
        kestrel::iPropertyCollection* parameters = parametersOrThrow(*this);
        // Standardized item by item in a copy, so the caller's list keeps the wording it came
        // with.
        kestrel::Array<kestrel::WideString> stored(items);
        for (std::uint32_t i = 0; i < stored.getSize(); ++i) {
            UIText::StandardizeForSystem(stored[i]);
        }
        NodeText::SetList(parameters, name, stored);
    });
}

void CLinkNode::GetStringArrayPropertyForUI(const char16_t* name, kestrel::Array<kestrel::WideString>& items) const {
    kestrel::guarded(kClass, u"GetStringArrayPropertyForUI", [&] {
        // Emptied before the parameters are fetched, so a node without parameters leaves an empty
        // list and not the caller's old items.
        items.resize(0);
        NodeText::ListOf(parametersOrThrow(*this), name, items);
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            UIText::StandardizeForUI(items[i]);
        }
    });
}

kestrel::WideString CLinkNode::GetStringPropertyForUI(const char16_t* name) const {
    return kestrel::guarded(kClass, u"GetStringPropertyForUI", [&] {
        kestrel::Array<kestrel::WideString> items;
        GetStringArrayPropertyForUI(name, items);
        // Only the first item of the list comes back: a property holding "a" and "b" gives "a",
        // and one with no items gives an empty text.
        return items.getSize() > 0 ? items[0] : kestrel::WideString(u"");
    });
}

// Searches by parameter type, not by name. The first match in collection order wins, and null
// means that none matched.
kestrel::iProperty* CLinkNode::FindProperty(const char16_t* type) const {
    return kestrel::guarded(kClass, u"FindProperty", [&]() -> kestrel::iProperty* {
        const kestrel::iPropertyCollection* parameters = parametersOrThrow(*this);
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            kestrel::iProperty* property = parameters->get(i);
            const auto* parameter = property != nullptr ? static_cast<const kestrel::iParameter*>(
                                                              property->findAs(kestrel::iParameter::Tag()))
                                                        : nullptr;
            // Empty slots and properties that are not parameters are passed over.
            if (parameter == nullptr) {
                continue;
            }
            const char16_t* own = parameter->getType();
            const bool untyped = own == nullptr || *own == 0;
            // A null type asks for the first parameter whose own type is null or empty. With a
            // type given, an untyped parameter fails before EqualsAZ is called, so that call gets
            // no null text.
            if (type == nullptr ? untyped : !untyped && NodeText::EqualsAZ(own, type)) {
                return property;
            }
        }
        return nullptr;
    });
}

kestrel::WideString CLinkNode::GetBuilderClassName() const {
    const char* name = m_component.get() != nullptr ? m_component->getClassName() : nullptr;
    kestrel::WideString text(u"");
    // With no component, or one that reports no class name, the text stays empty.
    if (name != nullptr) {
        text = name;
    }
    return text;
}

bool CLinkNode::MapNewParameters(kestrel::iComponentInfo* newer, bool flag) const {
    return kestrel::guarded(kClass, u"MapNewParameters", [&] {
        // The newer info is the one called and the node's component is its argument, so a null
        // newer gives false with nothing upgraded.
        return newer != nullptr && newer->upgradeComponent(m_component.get(), flag ? 1 : 0);
    });
}

bool CLinkNode::MapParameterValues(kestrel::iComponentInfo* newer, bool flag) const {
    return kestrel::guarded(kClass, u"MapParameterValues", [&] {
        // Same call as in MapNewParameters, but with other numbers: a true flag passes 4 and a
        // false one 12, where that method passes 1 and 0.
        return newer != nullptr && newer->upgradeComponent(m_component.get(), flag ? 4 : 12);
    });
}

kestrel::WideString CLinkNode::GetExplorerGUID() const {
    // Only a logged-on server can say which GUIDs it retired; without one the GUID is asked as it is.
    CQNServerConnection* connection = m_connection.get();
    const bool mapped = connection != nullptr && connection->GetState() == CQNServerConnection::StateLoggedOn;
    kestrel::WideString guid;
    CNodeUtils::GetGUID(connection, mapped, GetGUID().c_str(), guid);
    return guid;
}

bool CLinkNode::IsComponentInExplorer(bool skipGeneric) const {
    return kestrel::guarded(kClass, u"IsComponentInExplorer", [&] {
        const kestrel::WideString guid = GetExplorerGUID();
        // With skipGeneric the two general protocol GUIDs are refused before any lookup, in either
        // letter case. An empty GUID is refused with or without it.
        if (guid.isEmpty() || (skipGeneric && (guid.equalsNoCase(VLT_ProtocolGUID) || guid.equalsNoCase(VLT_SubprotocolGUID)))) {
            return false;
        }
        // Without explorer panes nothing can be looked up: the component counts as found, as the
        // drawing's references do, so that its menu keeps the items a lookup could not refuse.
        return iExplorerLookup::Get().HoldsItemOfGuid(guid.c_str());
    });
}

// The tests run from cheap to specific: a node without a connection is refused, then the GUID is
// looked up, then the path. The first test that settles the matter ends the call.
bool CLinkNode::CanMakeByRef(CLinkNode* node) {
    return kestrel::guarded(u"CWyvNetView", u"CanMakeByRef", [&] {
        if (node == nullptr || node->GetServerConnection() == nullptr) {
            return false;
        }
        iExplorerLookup& explorer = iExplorerLookup::Get();
        // Without explorer panes nothing can be looked up: the reference the drawing resolved counts
        // as found, so that no protocol is reported broken only for want of a pane.
        if (!explorer.HasPane(0)) {
            return true;
        }
        if (explorer.FindItemPathByGuid(node->GetGUID().c_str(), false, false) != nullptr) {
            return true;
        }
        // No first server (none is listed yet): the path cannot be looked up on it.
        CQNServerList& servers = CQNServerList::GetInstance();
        const kestrel::Ptr<CQNServerConnection> first =
            servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
        // The path counts only when the node's connection is the very object listed first. A node
        // of the second server whose GUID was not found is therefore refused, even if the first
        // server has an item at the same path.
        return first.get() != nullptr && first.get() == node->GetServerConnection() &&
               explorer.FindItemPath(node->GetComponentPath().c_str()) != nullptr;
    });
}
