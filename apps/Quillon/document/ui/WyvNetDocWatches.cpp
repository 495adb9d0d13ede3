// CWyvNetDoc: the data watches of a protocol, kept in the governing document's watch register.
#include "nodes/model/DataWatchRules.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/WatchMonitor.h"
#include "core/ui/CurrentNode.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kWatchClass = u"CWyvNetDoc";
}

CWatchMonitor* CWyvNetDoc::GetWatchMonitor() {
    return kestrel::guarded(kWatchClass, u"GetWatchMonitor", [&] {
        CWyvNetDoc* governing = GetGoverningDocument();
        if (governing->d->m_watchMonitor == nullptr) {
            governing->d->m_watchMonitor = std::make_unique<CWatchMonitor>();
        }
        // A node deleted without giving up its watch leaves the register: nothing may call it.
        CWatchMonitor* monitor = governing->d->m_watchMonitor.get();
        kestrel::Array<CLinkNode*> nodes;
        kestrel::Array<int> ids;
        monitor->GetWatches(nodes, ids);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (!CLinkNode::IsLiveObject(nodes[i])) {
                monitor->RemoveWatchNode(ids[i]);
            }
        }
        return monitor;
    });
}

int CWyvNetDoc::GetNextAvailableWatchID() {
    return kestrel::guarded(kWatchClass, u"GetNextAvailableWatchID", [&] {
        const int id = GetWatchMonitor()->GetNextAvailableWatchID();
        if (id < 0) {
            appframe::MessageBox(QString(), appframe::toQString(kestrel::WideString(CDataWatchRules::NoFreeWatchText)),
                                 QMessageBox::Ok, appframe::MessageIcon::Error)
                .exec();
        }
        return id;
    });
}

CLinkNode* CWyvNetDoc::GetWatchedNode(int id) {
    return kestrel::guarded(kWatchClass, u"GetWatchedNode", [&] { return GetWatchMonitor()->GetWatchedNode(id); });
}

void CWyvNetDoc::NotifyDataWatchAction(bool added, CLinkNode* node, bool notify) {
    kestrel::guarded(kWatchClass, u"NotifyDataWatchAction", [&] {
        if (node == nullptr) {
            return;
        }
        CWatchMonitor* monitor = GetWatchMonitor();
        if (added) {
            CWyvNetDoc* own = node->GetWyvNetDoc();
            monitor->AddWatchNode(node->GetWatchNumber(), node, own != nullptr ? own->GetView() : nullptr);
        } else {
            monitor->RemoveWatchNode(node->GetWatchNumber());
        }
        if (notify) {
            iCurrentNode::Get().NotifyWatchWindows();
        }
    });
}
