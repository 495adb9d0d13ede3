// CLinkNode: the run-state answers of a node: may a run start here, the checkpoint data page's
// query, the record counts, and the editors' per-parameter states.
#include "nodes/ui/LinkNode.h"

#include "nodes/model/NodeText.h"
#include "nodes/ui/NodeDocument.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Collects facts from a node and its documents and leaves the decisions and the query text to
// CNodeRunQueries. Whether a run is going on and the record counts come from the top-level
// document, while CanRunFromHere looks at the node's own. GetCheckpointQuery takes its counts from
// GetStats.
const char16_t* const kClass = u"CLinkNode";
const char16_t* const kOutputImageTag = u"Output Image Tag";
}  // namespace

bool CLinkNode::IsProtocolRunning(CLinkNode* node) {
    return kestrel::guarded(kClass, u"IsProtocolRunning", [&] {
        // A null node or one without a top-level document counts as not running.
        iProtocolDocument* doc = node != nullptr ? node->GetTopLevelProtocolDoc() : nullptr;
        return doc != nullptr && doc->IsRunning();
    });
}

bool CLinkNode::CanRunFromHere(CLinkNode* node) {
    return kestrel::guarded(kClass, u"CanRunFromHere", [&] {
        if (node == nullptr) {
            return false;
        }
        iProtocolDocument* doc = node->GetProtocolDoc();
        NodeRunFacts facts;
        facts.hasDocument = doc != nullptr;
        facts.running = doc != nullptr && doc->IsRunning();
        facts.comparisonDocument = doc != nullptr && doc->GetKind() == ProtocolDocumentKind::Comparison;
        facts.disabled = node->GetDisabled();
        facts.stateAffected = node->IsNodeStateAffected();
        facts.checkpointState = node->GetCheckpointState().GetState();
        return CNodeRunQueries::CanRunFromHere(facts);
    });
}

void CLinkNode::GetStats(int& passCount, int& failCount) {
    // A port the last run did not report keeps the caller's value.
    iNodeRunDocument* doc = NodeRunDocumentOf(GetTopLevelProtocolDoc());
    if (doc == nullptr) {
        return;
    }
    int count = 0;
    // The count is copied only after a true answer, so the pass count cannot slip into failCount
    // when the second call reports nothing.
    if (doc->GetStats(this, 1, count)) {
        passCount = count;
    }
    if (doc->GetStats(this, 2, count)) {
        failCount = count;
    }
}

void CLinkNode::GetCheckpointQuery(kestrel::WideString& out) {
    kestrel::guarded(kClass, u"GetCheckpointQuery", [&] {
        // GetStats leaves unreported ports alone, so -1 marks them in the query: 12 passed records
        // and no fail report give 12 and -1.
        int pass = -1;
        int fail = -1;
        GetStats(pass, fail);
        const kestrel::WideString tag = NodeText::TextOf(GetParameters(), kOutputImageTag);
        const kestrel::WideString id = GetRuntimeID();
        CNodeRunQueries::AppendCheckpointQuery(out, id.c_str(),
                                               CNodeRunQueries::PortMask(GetPort(1) != nullptr, GetPort(2) != nullptr),
                                               pass, fail, tag.c_str(), GetDisplayAttr().Serialize().c_str());
    });
}
