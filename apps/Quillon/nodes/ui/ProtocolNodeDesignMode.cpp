// CProtocolNode: design mode, automatic design-mode runs and the cache limit of the protocol, and
// the run marks of the nodes inside it.
#include "nodes/model/NodeUtilsDesignMode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kDesignModeClass = u"CProtocolNode";

// The design-mode parameter lives on the outermost protocol: a subprotocol answers with its protocol's.
kestrel::iComponentInfo* designModeProtocol(const CProtocolNode& node) {
    const CLinkNode* top = node.GetTopLevelProtocolNode();
    return top != nullptr ? top->GetComponentInfo() : node.GetComponentInfo();
}

}  // namespace

bool CProtocolNode::GetInDesignMode() const {
    return kestrel::guarded(kDesignModeClass, u"GetInDesignMode", [&] {
        const CWyvNetDoc* doc = GetWyvNetDoc();
        const CWyvNetDoc* owner = GetOwner();
        if ((doc != nullptr && doc->IsDiffDocument()) || (owner != nullptr && owner->IsDiffDocument())) {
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

void CProtocolNode::ResetNodeState(std::uint32_t flags, bool recursive) {
    kestrel::guarded(kDesignModeClass, u"ResetNodeState", [&] {
        CLinkNode::ResetNodeState(flags, false);
        CWyvNetDoc* owner = GetOwner();
        if (!recursive || owner == nullptr || owner->GetView() == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        owner->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            nodes[i]->ResetNodeState(flags, true);
        }
    });
}
