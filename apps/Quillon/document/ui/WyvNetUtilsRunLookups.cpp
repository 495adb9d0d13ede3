// CWyvNetUtils: the active protocol document, and the checkpoint a run from a checkpoint starts from.
// (The active page view is the browser's, HtmlViewLookups.cpp.)
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolWindows.h"
#include "connection/model/WyvNetUtils.h"
#include "Xylem/ComponentReferenceSet.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

// Resolves the document behind the active view, and picks the checkpoint from which the whole
// protocol can be run. The document lookup is null when no view is active and also when the view
// holds another kind of document, since the dynamic_cast then fails. The checkpoint lookup climbs
// from a subprotocol to its top-level document, takes the checkpoints that hold data and drops the
// nested ones. A single name left is resolved directly; several are sorted as components before
// one is chosen.
CWyvNetDoc* CWyvNetUtils::GetActiveWyvNetDoc() {
    iDiagramView* view = iProtocolWindows::Get().GetActiveWyvNetView();
    return view != nullptr ? dynamic_cast<CWyvNetDoc*>(view->GetProtocolDoc()) : nullptr;
}

CLinkNode* CWyvNetUtils::GetFirstFilledCheckpoint(CWyvNetDoc* doc) {
    return kestrel::guarded(u"CWyvNetUtils", u"GetFirstFilledCheckpoint", [&]() -> CLinkNode* {
        if (doc == nullptr) {
            return nullptr;
        }
        CWyvNetDoc* top = doc;
        if (doc->IsSubprotocolDocument()) {
            top = doc->GetRootNode() != nullptr ? doc->GetRootNode()->GetTopLevelDocument() : nullptr;
        }
        kestrel::Array<kestrel::WideString> listed;
        if (top == nullptr || top->GetDataHoldingCheckpoints(listed) == 0) {
            return nullptr;
        }
        // Checkpoints inside subprotocols cannot start a run of the whole protocol.
        kestrel::Array<kestrel::WideString> entries;
        for (std::uint32_t i = 0; i < listed.getSize(); ++i) {
            // A colon marks an entry inside a subprotocol: of "12" and "3:7" only "12" is kept.
            if (listed[i].find(u":") == kestrel::WideString::npos) {
                entries.add(listed[i]);
            }
        }
        if (entries.getSize() == 0) {
            return nullptr;
        }
        if (entries.getSize() == 1) {
            return FindNodeInDocByID(top, kestrel::util::stringToInt(entries[0].c_str()));
        }
        kestrel::Ptr<kestrel::CComponentSetOrdered> ordered(kestrel::CComponentSetOrdered::newInstance());
        // The node map is walked only to turn the listed ids into components; its order does not
        // matter, as the set is sorted afterwards.
        for (const CWyvNetDoc::NodeMap::Node& entry : top->GetNodeMap()) {
            CLinkNode* node = entry.getValue();
            kestrel::iComponentInfo* component = node != nullptr ? node->GetComponentInfo() : nullptr;
            kestrel::WideString localId;
            // The id is appended as text because the entries are texts too. The -1 of a node
            // without a component is never compared, since the loop below does not run for it.
            localId += component != nullptr ? component->getLocalID(false) : -1;
            for (std::uint32_t i = 0; component != nullptr && i < entries.getSize(); ++i) {
                if (entries[i].equalsNoCase(localId)) {
                    ordered->add(component, 0);
                    break;
                }
            }
        }
        ordered->Sort(true);
        // The first component in sorted order whose node can be run from wins; when none can, the
        // result is null.
        for (std::uint32_t i = 0; i < ordered->getSize(); ++i) {
            CLinkNode* node = FindNodeInDoc(top, ordered->getAt(i));
            if (node != nullptr && CLinkNode::CanRunFromHere(node)) {
                return node;
            }
        }
        return nullptr;
    });
}
