// CWyvNetDocNodes: the lookups of a document's nodes and pipes.
#include "document/ui/WyvNetDocNodes.h"

#include <functional>

#include "document/ui/WyvNetDoc.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Finds a node or pipe from an id, a pipeline order, checkpoint bits or a watch number. Checkpoint
// and watch lookups share firstInDocument, which walks this document's nodes recursively and stops
// at the first match, while FindLink walks only the objects at the document's top level. A lookup
// without a match gives null, so callers have to test the result.
constexpr const char16_t* kClass = u"CWyvNetUtils";

// A missing node counts as -1, so FindLink can also compare a pipe end that has no node.
int localIdOf(const CLinkNode* node) { return node != nullptr ? node->GetLocalID() : -1; }

// The document a search over every node starts from: the top-level one above a subprotocol.
CWyvNetDoc* topLevelOf(CWyvNetDoc& doc) {
    // A document that is no subprotocol is its own top. A subprotocol without a root has no known
    // top, and the caller gets null.
    if (!doc.IsSubprotocolDocument()) {
        return &doc;
    }
    return doc.GetRootNode() != nullptr ? doc.GetRootNode()->GetTopLevelDocument() : nullptr;
}

CLinkNode* firstInDocument(CWyvNetDoc& doc, const std::function<bool(CLinkNode&)>& matches) {
    kestrel::Array<CLinkNode*> nodes;
    CWyvNetUtils::GetNodesInDocRecursive(&doc, nodes, true, true);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (nodes[i] != nullptr && matches(*nodes[i])) {
            return nodes[i];
        }
    }
    return nullptr;
}

}  // namespace

CLinkNode* CWyvNetDocNodes::FindNodeByID(int id) { return CWyvNetUtils::FindNodeInDocByID(&m_doc, id); }

CLink* CWyvNetDocNodes::FindLink(int fromId, bool fromPass, int toId) {
    return kestrel::guarded(kClass, u"FindLinkInView", [&]() -> CLink* {
        GoPosition pos = m_doc.GetFirstObjectPos();
        // GetNextObjectAtTop moves pos on by itself, so the continue below cannot stall the loop.
        while (CGoObject* object = m_doc.GetNextObjectAtTop(pos)) {
            auto* link = dynamic_cast<CLink*>(object);
            if (link == nullptr) {
                continue;
            }
            CLinkNode* from = nullptr;
            CLinkNode* to = nullptr;
            bool pass = false;
            CLink::GetLinkInfo(link, from, pass, to);
            // All three must agree. Two pipes from node 3 to node 7 are told apart by pass alone.
            if (localIdOf(from) == fromId && pass == fromPass && localIdOf(to) == toId) {
                return link;
            }
        }
        return nullptr;
    });
}

CLinkNode* CWyvNetDocNodes::FindPipeStartingNode(int order) {
    return kestrel::guarded(kClass, u"FindPipeStartingNode", [&]() -> CLinkNode* {
        // An order of zero or less skips the search and gives null.
        CWyvNetDoc* top = order > 0 ? topLevelOf(m_doc) : nullptr;
        if (top == nullptr) {
            return nullptr;
        }
        kestrel::Array<CLinkNode*> nodes;
        top->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            // The order is compared only for nodes that have a run state.
            if (nodes[i]->HasRunState() && nodes[i]->GetProcessingOrder() == order) {
                return nodes[i];
            }
        }
        return nullptr;
    });
}

CLinkNode* CWyvNetDocNodes::GetFirstPinnedComponent(int bits) {
    return kestrel::guarded(kClass, u"GetFirstPinnedComponent", [&] {
        const auto wanted = static_cast<unsigned>(bits);
        // Every wanted bit must be set: with bits 6, a state of 7 matches and a state of 4 does
        // not. With bits 0 the first node matches.
        return firstInDocument(m_doc, [wanted](CLinkNode& node) { return (node.GetCheckpointStateWord() & wanted) == wanted; });
    });
}

CLinkNode* CWyvNetDocNodes::GetDWComponent(int watchId) {
    return kestrel::guarded(kClass, u"GetDWComponent", [&] {
        return firstInDocument(m_doc, [watchId](CLinkNode& node) {
            return node.GetCheckpointState().IsUserCheckpoint() && node.GetWatchNumber() == watchId;
        });
    });
}

CLinkNode* CWyvNetDocNodes::GetLinkNodeByCPID(const char16_t* cpid, int bits) {
    return kestrel::guarded(kClass, u"GetLinkNodeByCPID", [&]() -> CLinkNode* {
        // An empty id or no bits gives null at once; no node could share a bit with 0.
        if (cpid == nullptr || cpid[0] == 0 || bits == 0) {
            return nullptr;
        }
        const kestrel::WideString wanted(cpid);
        const auto shared = static_cast<unsigned>(bits);
        return firstInDocument(m_doc, [&](CLinkNode& node) {
            const CCheckpointStateHolder& checkpoint = node.GetCheckpointState();
            // One shared bit is enough here, unlike in GetFirstPinnedComponent: with bits 6, a
            // state of 4 passes. The id is then compared without regard to case.
            return checkpoint.IsUserCheckpoint() && (node.GetCheckpointStateWord() & shared) != 0 &&
                   checkpoint.GetIdentifier().equalsNoCase(wanted);
        });
    });
}
