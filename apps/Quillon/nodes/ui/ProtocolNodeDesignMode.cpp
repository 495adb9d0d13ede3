// CProtocolNode: design mode, automatic design-mode runs and the cache limit of the protocol, and
// the run marks of the nodes inside it.
#include "nodes/model/NodeUtilsDesignMode.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/ui/ProtocolDocument.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kDesignModeClass = u"CProtocolNode";

// The design-mode parameter lives on the outermost protocol: a subprotocol answers with its protocol's.
kestrel::iComponentInfo* designModeProtocol(const CProtocolNode& node) {
    // A null answer makes the node stand for itself, so a protocol without an outer one uses its
    // own component. The getters and setters of design mode, automatic runs and cache limit all
    // pass through here, so setting one of them on a subprotocol changes it for the whole
    // protocol.
    const CLinkNode* top = node.GetTopLevelProtocolNode();
    return top != nullptr ? top->GetComponentInfo() : node.GetComponentInfo();
}

}  // namespace

bool CProtocolNode::GetInDesignMode() const {
    return kestrel::guarded(kDesignModeClass, u"GetInDesignMode", [&] {
        const iProtocolDocument* doc = GetProtocolDoc();
        const iProtocolDocument* owner = GetOwnerDoc();
        // One comparison document is enough, be it the one from GetProtocolDoc or the one from
        // GetOwnerDoc. The answer is then false without reading the parameter, whatever it holds.
        if ((doc != nullptr && doc->GetKind() == ProtocolDocumentKind::Comparison) ||
            (owner != nullptr && owner->GetKind() == ProtocolDocumentKind::Comparison)) {
            return false;
        }
        return CNodeUtils::DesignMode::IsInDesignMode(designModeProtocol(*this));
    });
}

void CProtocolNode::SetInDesignMode(bool on) {
    kestrel::guarded(kDesignModeClass, u"SetInDesignMode",
                     [&] { CNodeUtils::DesignMode::SetInDesignMode(designModeProtocol(*this), on); });
}

bool CProtocolNode::GetDMAutoRun() const {
    return kestrel::guarded(kDesignModeClass, u"GetDMAutoRun",
                            [&] { return CNodeUtils::DesignMode::IsAutoRun(designModeProtocol(*this)); });
}

void CProtocolNode::SetDMAutoRun(bool on) {
    kestrel::guarded(kDesignModeClass, u"SetDMAutoRun",
                     [&] { CNodeUtils::DesignMode::SetAutoRun(designModeProtocol(*this), on); });
}

std::int32_t CProtocolNode::GetDMCacheLimit() const {
    return kestrel::guarded(kDesignModeClass, u"GetDMCacheLimit",
                            [&] { return CNodeUtils::DesignMode::GetCacheLimit(designModeProtocol(*this)); });
}

void CProtocolNode::SetDMCacheLimit(std::int32_t limit) {
    kestrel::guarded(kDesignModeClass, u"SetDMCacheLimit",
                     [&] { CNodeUtils::DesignMode::SetCacheLimit(designModeProtocol(*this), limit); });
}

// Resets this node first and then, if asked, the nodes of the owner document. The base class gets
// false because the walk over the inner nodes is done here.
void CProtocolNode::ResetNodeState(std::uint32_t flags, bool recursive) {
    kestrel::guarded(kDesignModeClass, u"ResetNodeState", [&] {
        CLinkNode::ResetNodeState(flags, false);
        iProtocolDocument* owner = GetOwnerDoc();
        // Without an owner document or a diagram view for it the reset ends with this node, and
        // the inner nodes are left as they are.
        if (!recursive || owner == nullptr || owner->GetDiagramView() == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        owner->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            // The flag is handed on as true, so that an inner node can carry the reset further
            // down.
            nodes[i]->ResetNodeState(flags, true);
        }
    });
}
