// CWyvNetShortcutDocuments: the open protocol documents as the internal-shortcut rules see them.
#include "document/ui/WyvNetShortcutDocuments.h"

#include <algorithm>
#include <utility>

#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

const char16_t* const kClass = u"CWyvNetShortcutDocuments";

}  // namespace

CWyvNetShortcutDocuments::CWyvNetShortcutDocuments(DocumentsSource documents, ActiveSource active)
    : m_documents(std::move(documents)), m_active(std::move(active)) {}

iShortcutNode* CWyvNetShortcutDocuments::AsShortcutNode(CGoObject* object) {
    if (object == nullptr || !CLinkNode::IsLiveObject(object)) {
        return nullptr;
    }
    return dynamic_cast<CProtocolNode*>(object);
}

void CWyvNetShortcutDocuments::DeleteObject(CGoObject* object) { delete object; }

CWyvNetDoc* CWyvNetShortcutDocuments::GetActiveRootDocument() const {
    CWyvNetDoc* active = m_active ? m_active() : nullptr;
    if (active == nullptr) {
        return nullptr;
    }
    CWyvNetDoc* root = CWyvNetUtils::GetDocRootDoc(active);
    return root != nullptr ? root : active;
}

bool CWyvNetShortcutDocuments::FindProtocolNode(const iShortcutNode* node) {
    return kestrel::guarded(kClass, u"FindProtocolNode", [&] {
        CWyvNetDoc* root = GetActiveRootDocument();
        if (node == nullptr || root == nullptr) {
            return false;
        }
        if (root->GetRootNode() != nullptr && static_cast<const iShortcutNode*>(root->GetRootNode()) == node) {
            return true;
        }
        kestrel::Array<CLinkNode*> nodes;
        CWyvNetUtils::GetNodesInDocRecursive(root, nodes, true, true);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* protocol = dynamic_cast<CProtocolNode*>(nodes[i]);
            if (protocol != nullptr && static_cast<const iShortcutNode*>(protocol) == node) {
                return true;
            }
        }
        return false;
    });
}

kestrel::iProtocolInfo* CWyvNetShortcutDocuments::GetActiveRootProtocol() {
    CWyvNetDoc* root = GetActiveRootDocument();
    CProtocolNode* node = root != nullptr ? root->GetRootNode() : nullptr;
    return node != nullptr ? node->GetProtocolInfo() : nullptr;
}

void CWyvNetShortcutDocuments::FindAllLocalShortcutNodes(const ShortcutGuidSet& guids, ShortcutNodeList& nodes) {
    kestrel::guarded(kClass, u"FindAllLocalShortcutNodes", [&] {
        if (!m_documents) {
            return;
        }
        for (CWyvNetDoc* document : m_documents()) {
            kestrel::Array<CLinkNode*> top;
            document->GetLinkNodes(top);
            for (std::uint32_t i = 0; i < top.getSize(); ++i) {
                auto* protocol = dynamic_cast<CProtocolNode*>(top[i]);
                if (protocol == nullptr || !HasShortcutGuid(guids, protocol->GetGUID())) {
                    continue;
                }
                bool listed = false;
                for (std::uint32_t j = 0; j < nodes.getSize() && !listed; ++j) {
                    listed = nodes[j] == protocol;
                }
                if (!listed) {
                    nodes.add(protocol);
                }
            }
        }
    });
}

void CWyvNetShortcutDocuments::UpdateLocalShortcutNodeDisplays(const ShortcutNodeList& nodes) {
    kestrel::guarded(kClass, u"UpdateLocalShortcutNodeDisplays", [&] {
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (auto* protocol = dynamic_cast<CProtocolNode*>(nodes[i])) {
                protocol->ValidateParameters();
                protocol->UpdateIconAndPortsDisplay(false);
            }
        }
    });
}

void CWyvNetShortcutDocuments::UpdateDesigner(const ShortcutNodeList& nodes, int changeCode, bool checkDesignMode) {
    kestrel::guarded(kClass, u"UpdateDesigner", [&] {
        CWyvNetDoc* active = m_active ? m_active() : nullptr;
        if (checkDesignMode && (active == nullptr || !active->IsInDesignMode())) {
            return;
        }
        // One report per document that holds any of the nodes, in the order the documents are met.
        std::vector<std::pair<CWyvNetDoc*, std::vector<CGoObject*>>> byDocument;
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* protocol = dynamic_cast<CProtocolNode*>(nodes[i]);
            CWyvNetDoc* doc = protocol != nullptr ? protocol->GetWyvNetDoc() : nullptr;
            if (doc == nullptr) {
                continue;
            }
            auto group = std::find_if(byDocument.begin(), byDocument.end(),
                                      [doc](const auto& entry) { return entry.first == doc; });
            if (group == byDocument.end()) {
                byDocument.emplace_back(doc, std::vector<CGoObject*>());
                group = byDocument.end() - 1;
            }
            group->second.push_back(protocol);
        }
        for (auto& [doc, objects] : byDocument) {
            doc->UpdateDesignFeatures(changeCode, objects);
        }
    });
}
