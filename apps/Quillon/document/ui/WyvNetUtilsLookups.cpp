// CWyvNetUtils: the lookups of documents, the governing top-level document and nodes by id, path or
// component, the node collections, and the opening of a protocol document with the loaded view.
#include <typeinfo>

#include "document/model/DocumentRules.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/Text.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetUtils";
constexpr int kLookupNesting = 64;

bool listedInLookup(const kestrel::Array<CLinkNode*>& list, const CLinkNode* node) {
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        if (list[i] == node) {
            return true;
        }
    }
    return false;
}

void walkNodes(CWyvNetDoc* doc, kestrel::Array<CLinkNode*>& list, bool recurse, int depth) {
    if (doc == nullptr || depth > kLookupNesting) {
        return;
    }
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (!listedInLookup(list, nodes[i])) {
            list.add(nodes[i]);
        }
        auto* sub = dynamic_cast<CProtocolNode*>(nodes[i]);
        CWyvNetDoc* owner = sub != nullptr ? sub->GetOwner() : nullptr;
        if (recurse && owner != nullptr && owner != doc) {
            walkNodes(owner, list, true, depth + 1);
        }
    }
}

// Plain components, nearly every node, are known by their exact class, without the cast that
// searches the classes: the walks over every node of a large diagram ask this of each object.
bool isPlainComponent(const CGoObject& object) { return typeid(object) == typeid(CComponentNode); }

void appendNew(const kestrel::Array<CLinkNode*>& found, kestrel::Array<CLinkNode*>& list) {
    for (std::uint32_t i = 0; i < found.getSize(); ++i) {
        if (found[i] != nullptr && !listedInLookup(list, found[i])) {
            list.add(found[i]);
        }
    }
}

}  // namespace

CWyvNetDoc* CWyvNetUtils::GetCWyvNetDoc(appframe::Document* document) { return dynamic_cast<CWyvNetDoc*>(document); }

CLinkNode* CWyvNetUtils::GetLinkNode(CGoObject* object) {
    if (object != nullptr && isPlainComponent(*object)) {
        return static_cast<CComponentNode*>(object);
    }
    return dynamic_cast<CLinkNode*>(object);
}

CProtocolNode* CWyvNetUtils::GetProtocolNode(CGoObject* object) {
    if (object != nullptr && isPlainComponent(*object)) {
        return nullptr;
    }
    return dynamic_cast<CProtocolNode*>(object);
}

CWyvNetDoc* CWyvNetUtils::GetDocRootDoc(CWyvNetDoc* doc) {
    if (doc == nullptr || doc->GetRootNode() == nullptr) {
        return nullptr;
    }
    return doc->GetRootNode()->GetTopLevelDocument();
}

CProtocolNode* CWyvNetUtils::GetSubNodeInTopLevelDoc(CWyvNetDoc* doc) {
    CProtocolNode* last = nullptr;
    for (int depth = 0; doc != nullptr && doc->IsSubprotocolDocument() && depth < kLookupNesting; ++depth) {
        last = doc->GetRootNode();
        if (last == nullptr) {
            return nullptr;
        }
        doc = last->GetWyvNetDoc();
    }
    return last;
}

bool CWyvNetUtils::HasOpenSubprotocolDocument(CProtocolNode* node) {
    return node != nullptr && node->GetOwner() != nullptr && node->GetOwner()->IsSubprotocolDocument();
}

bool CWyvNetUtils::IsBlankNewProtocol(CWyvNetDoc* doc) {
    return doc != nullptr && !doc->IsSubprotocolDocument() && doc->IsEmptyDocument() &&
           CWyvNetDocRules::IsNewProtocolTitle(doc->GetTitle().c_str());
}

CWyvNetDoc* CWyvNetUtils::GetSearchDocument(CWyvNetDoc* doc) {
    if (doc == nullptr || doc->IsDiffDocument()) {
        return nullptr;
    }
    if (doc->IsSubprotocolDocument()) {
        return doc->GetRootNode() != nullptr ? doc->GetRootNode()->GetTopLevelDocument() : nullptr;
    }
    return doc;
}

CLinkNode* CWyvNetUtils::FindNodeInDocByID(CWyvNetDoc* doc, int id) {
    if (doc == nullptr || id == -1) {
        return nullptr;
    }
    const CWyvNetDoc::NodeMap& map = doc->GetNodeMap();
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->getValue();
}

CLinkNode* CWyvNetUtils::FindNodeInDoc(CWyvNetDoc* doc, kestrel::iComponentInfo* component) {
    return component == nullptr ? nullptr : FindNodeInDocByID(doc, component->getLocalID(false));
}

CProtocolNode* CWyvNetUtils::FindProtocolInDoc(CWyvNetDoc* doc, kestrel::iProtocolInfo* protocol) {
    if (protocol == nullptr) {
        return nullptr;
    }
    auto* component = static_cast<kestrel::iComponentInfo*>(protocol->findAs(kestrel::iComponentInfo::Tag()));
    return dynamic_cast<CProtocolNode*>(FindNodeInDoc(doc, component));
}

CWyvNetDoc* CWyvNetUtils::FindNodeOwnerDoc(CWyvNetDoc* doc, const char16_t* path, int& lastId) {
    lastId = -1;
    try {
        if (doc == nullptr || doc->GetRootNode() == nullptr || path == nullptr || path[0] == 0) {
            return nullptr;
        }
        if (std::u16string(path).find(u':') == std::u16string::npos) {
            return doc;
        }
        kestrel::Array<int> ids;
        CWyvNetDocRules::SplitNodePath(path, ids);
        CWyvNetDoc* current = doc;
        for (std::uint32_t i = 0; i + 1 < ids.getSize(); ++i) {
            if (ids[i] < 0) {
                return nullptr;
            }
            auto* sub = dynamic_cast<CProtocolNode*>(FindNodeInDocByID(current, ids[i]));
            if (sub == nullptr || sub->GetOwner() == nullptr) {
                return nullptr;
            }
            current = sub->GetOwner();
        }
        lastId = ids[ids.getSize() - 1];
        return current;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"FindNodeOwnerDoc");
        return nullptr;
    }
}

bool CWyvNetUtils::GetParentRunID(kestrel::WideString& runId) { return CWyvNetDocRules::GetParentRunID(runId); }

void CWyvNetUtils::GetNodesInDocRecursive(CWyvNetDoc* doc, kestrel::Array<CLinkNode*>& list, bool fromTopLevel,
                                          bool recurse) {
    kestrel::guarded(kClass, u"GetNodesInDocRecursive", [&] {
        if (doc == nullptr) {
            return;
        }
        if (fromTopLevel && doc->IsSubprotocolDocument() && doc->GetRootNode() != nullptr) {
            if (CWyvNetDoc* top = doc->GetRootNode()->GetTopLevelDocument()) {
                doc = top;
            }
        }
        walkNodes(doc, list, recurse, 0);
    });
}

void CWyvNetUtils::ClearHighlightsRecursive(CWyvNetDoc* doc) {
    kestrel::guarded(u"CWyvNetView", u"ClearHighlightsRecursive", [&] {
        if (doc == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        GetNodesInDocRecursive(doc, nodes, false, true);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            nodes[i]->SetHighlightState(0);
        }
    });
}

void CWyvNetUtils::GetDownstreamLinkNodes(CWyvNetDoc* doc, CLinkNode* start, kestrel::Array<CLinkNode*>& list) {
    kestrel::guarded(kClass, u"GetDownstreamLinkNodes", [&] {
        if (doc == nullptr || doc->GetDiagramView() == nullptr || start == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> found;
        CLinkNode::CollectLinkedNodes(start, true, found);
        appendNew(found, list);
    });
}

void CWyvNetUtils::ResetTopLevelDownstreamAffectedNodes(std::uint32_t flags, CLinkNode* node) {
    kestrel::guarded(kClass, u"ResetTopLevelDownstreamAffectedNodes", [&] {
        CWyvNetDoc* doc = node != nullptr ? node->GetWyvNetDoc() : nullptr;
        if (doc == nullptr) {
            return;
        }
        CLinkNode* start = GetSubNodeInTopLevelDoc(doc);
        CWyvNetDoc* top = GetDocRootDoc(doc);
        if (start == nullptr || top == nullptr) {
            start = node;
            top = doc;
        }
        kestrel::Array<CLinkNode*> downstream;
        GetDownstreamLinkNodes(top, start, downstream);
        for (std::uint32_t i = 0; i < downstream.getSize(); ++i) {
            if (downstream[i]->IsNodeStateAffected()) {
                downstream[i]->ResetNodeState(flags, true);
            }
        }
    });
}

void CWyvNetUtils::GetUpstreamLinkNodes(CWyvNetDoc* doc, CLinkNode* start, kestrel::Array<CLinkNode*>& list) {
    kestrel::guarded(kClass, u"GetUpstreamLinkNodes", [&] {
        if (doc == nullptr || doc->GetDiagramView() == nullptr || start == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> found;
        CLinkNode::CollectLinkedNodes(start, false, found);
        appendNew(found, list);
    });
}

void CWyvNetUtils::GetMyNetwork(CWyvNetDoc* doc, CLinkNode* node, kestrel::Array<CLinkNode*>& out) {
    kestrel::guarded(kClass, u"GetMyNetwork", [&] {
        out.resize(0);
        if (doc == nullptr || node == nullptr || node->GetComponentInfo() == nullptr) {
            return;
        }
        doc->UpdateProtocol();
        kestrel::Ptr<kestrel::iEditableComponentReferenceSet> set;
        node->GetComponentInfo()->getNetwork(set, 2);
        const auto* members =
            set.get() != nullptr
                ? static_cast<const kestrel::iComponentReferenceSet*>(set->findAs(kestrel::iComponentReferenceSet::Tag()))
                : nullptr;
        for (std::uint32_t i = 0; members != nullptr && i < members->getSize(); ++i) {
            if (CLinkNode* found = FindNodeInDoc(doc, members->getAt(i))) {
                out.add(found);
            }
        }
    });
}

