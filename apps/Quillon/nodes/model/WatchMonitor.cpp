// CWatchMonitor: the watches of one document.
#include "nodes/model/WatchMonitor.h"

#include "nodes/model/DataWatchRules.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kClass = u"CWatchMonitor";
}

int CWatchMonitor::GetNextAvailableWatchID() const {
    return kestrel::guarded(kClass, u"GetNextAvailableWatchID", [&] {
        for (int id = CDataWatchRules::FirstWatchID; id <= CDataWatchRules::LastWatchID; ++id) {
            if (GetNodeIdx(id) < 0) {
                return id;
            }
        }
        return -1;
    });
}

void CWatchMonitor::AddWatchNode(int id, CLinkNode* node, CWyvNetView* view) {
    kestrel::guarded(kClass, u"AddWatchNode", [&] {
        if (node == nullptr || GetNodeIdx(id) >= 0) {
            return;
        }
        m_nodes.add(node);
        kestrel::OnFailure dropNode([this] { m_nodes.remove(m_nodes.getSize() - 1); });
        m_ids.add(id);
        kestrel::OnFailure dropId([this] { m_ids.remove(m_ids.getSize() - 1); });
        m_views.add(view);
    });
}

void CWatchMonitor::RemoveWatchNode(int id) {
    kestrel::guarded(kClass, u"RemoveWatchNode", [&] {
        const int index = GetNodeIdx(id);
        if (index < 0) {
            return;
        }
        const auto at = static_cast<std::uint32_t>(index);
        m_nodes.remove(at);
        m_ids.remove(at);
        m_views.remove(at);
    });
}

CLinkNode* CWatchMonitor::GetWatchedNode(int id) const {
    const int index = GetNodeIdx(id);
    return index < 0 ? nullptr : m_nodes[static_cast<std::uint32_t>(index)];
}

int CWatchMonitor::GetNodeIdx(int id) const {
    for (std::uint32_t i = 0; i < m_ids.getSize(); ++i) {
        if (m_ids[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CWatchMonitor::GetWatchNodesInView(const CWyvNetView* view, kestrel::Array<CLinkNode*>& nodes) const {
    kestrel::guarded(kClass, u"GetWatchNodesInView", [&] {
        nodes.resize(0);
        if (view == nullptr) {
            return;
        }
        for (std::uint32_t i = m_views.getSize(); i > 0; --i) {
            if (m_views[i - 1] == view) {
                nodes.add(m_nodes[i - 1]);
            }
        }
    });
}

void CWatchMonitor::GetWatches(kestrel::Array<CLinkNode*>& nodes, kestrel::Array<int>& ids) const {
    nodes = m_nodes;
    ids = m_ids;
}

void CWatchMonitor::RemoveAll() {
    m_nodes.resize(0);
    m_ids.resize(0);
    m_views.resize(0);
}
