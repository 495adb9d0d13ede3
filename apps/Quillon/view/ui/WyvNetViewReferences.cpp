// CWyvNetView: the references of a drawn protocol: shortcuts made again from the database, retired
// GUIDs drawn as their successors, and those that cannot be as the protocol's errors.
#include "jobs/model/FlowStatusData.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/model/NodeUtils.h"
#include "nodes/ui/ProtocolNode.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";

// Whether the server retired the node's GUID; a mapper that cannot be asked counts as no.
bool isRetired(CProtocolNode* node) {
    try {
        kestrel::WideString replacement;
        kestrel::WideString text;
        return CNodeUtils::GuidIsDeprecated(node->GetServerConnection(), node->GetGUID().c_str(), replacement, text);
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"DrawProtocol");
        return false;
    }
}

// The name the message gives a broken reference: its database path, else its name.
kestrel::WideString targetNameOf(CProtocolNode* node) {
    kestrel::WideString name = node->GetComponentPath();
    if (name.isEmpty()) {
        name = node->GetName();
    }
    return name;
}

bool containsLocation(const CFlowStatusData::Texts& locations, const kestrel::WideString& location) {
    for (std::uint32_t i = 0; i < locations.getSize(); ++i) {
        if (locations[i] == location) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CWyvNetView::checkReferences(NodeMap& map) {
    d->m_referenceErrorIds.resize(0);
    d->m_referenceErrorMessages.resize(0);
    kestrel::Array<CProtocolNode*> broken;
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        auto* node = dynamic_cast<CProtocolNode*>(entry->getValue());
        if (node == nullptr || !(node->IsByRef() || isRetired(node))) {
            continue;
        }
        CLinkNode* made = node->MakeByRef(true, false, true);
        auto* subprotocol = dynamic_cast<CProtocolNode*>(made);
        if (made == nullptr) {
            broken.add(node);
        } else if (subprotocol != nullptr && subprotocol->GetDisabled() == 0 && !CLinkNode::CanMakeByRef(subprotocol)) {
            // Drawn from the database, but the database cannot be asked for it again.
            broken.add(subprotocol);
        }
    }
    for (std::uint32_t i = 0; i < broken.getSize(); ++i) {
        d->m_referenceErrorIds.add(broken[i]->GetRuntimeID());
        kestrel::WideString message;
        message.format(VLT_InvalidRefMessage, targetNameOf(broken[i]).c_str());
        d->m_referenceErrorMessages.add(message);
    }
}

void CWyvNetView::showReferenceErrors() {
    if (d->m_referenceErrorIds.getSize() == 0) {
        return;
    }
    CWyvNetDoc* doc = GetWyvNetDoc();
    CWyvNetDoc* top = doc != nullptr ? doc->GetGoverningDocument() : nullptr;
    if (top == nullptr) {
        return;
    }
    top->UpdateProtocol();
    // The broken references join the protocol's errors (the last run's stay), each once however
    // often the protocol is drawn, and are shown with their nodes marked.
    CFlowStatusData& status = top->GetStatusData();
    bool added = false;
    {
        CFlowStatusData::Lock hold(status);
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        status.GetErrors(messages, locations);
        for (std::uint32_t i = 0; i < d->m_referenceErrorIds.getSize(); ++i) {
            if (!containsLocation(locations, d->m_referenceErrorIds[i])) {
                messages.add(d->m_referenceErrorMessages[i]);
                locations.add(d->m_referenceErrorIds[i]);
                added = true;
            }
        }
        if (added) {
            status.SetErrors(messages, locations);
        }
    }
    if (!top->AreErrorsShown()) {
        top->DisplayErrors(true);
    }
}
