// CLinkNode: the node's data watch, the watch window it is bound to.
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "nodes/ui/NodeDocument.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Binds a node to a numbered data watch and keeps the document informed. A number has one holder
// in a document and a node has one number, so both old ties are cut first: a node on 2 that asks
// for 3 leaves 2, after the holder of 3 has let go.
constexpr const char16_t* kClass = u"CLinkNode";
}

void CLinkNode::SetDataWatch(bool on, int n, bool notify) {
    kestrel::guarded(kClass, u"SetDataWatch", [&] {
        CWatchWindowGuard guard(false, notify);
        iNodeDocument* doc = NodeDocumentOf(GetProtocolDoc());
        if (on) {
            CLinkNode* holder = doc != nullptr ? doc->GetWatchedNode(n) : nullptr;
            if (holder != nullptr && holder != this) {
                holder->SetDataWatch(false, n, false);
            }
            if (m_watchNumber > 0 && m_watchNumber != n) {
                SetDataWatch(false, m_watchNumber, false);
            }
            m_watchNumber = n;
            if (doc != nullptr) {
                doc->NotifyDataWatchAction(true, this, false);
            }
        } else {
            if (doc != nullptr) {
                // Told while m_watchNumber still holds the old number.
                doc->NotifyDataWatchAction(false, this, false);
            }
            m_watchNumber = -1;
        }
        UpdateAddOnImages();
        SetUpdateNeeded(true);
    });
}
