// CDiagramEditGraph: the edit graph of some nodes of a diagram.
#include "view/ui/DiagramEditGraph.h"

#include "nodes/ui/DiagramLinks.h"
#include "core/ui/ProtocolDocument.h"
#include "nodes/ui/LinkNode.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace {

// Missing parameters, a missing property and a null value all leave the text empty, and that empty
// text is then compared like any other. Case is ignored.
bool drainsTopDown(const CLinkNode& node) {
    const kestrel::iPropertyCollection* parameters = node.GetParameters();
    const kestrel::iProperty* order = parameters != nullptr ? parameters->find(VLT_ProcessingOrder) : nullptr;
    kestrel::WideString orderText;
    if (order != nullptr && !order->hasNullValue()) {
        order->getRawValue().getString(orderText);
    }
    return kestrel::compareNoCase(orderText.c_str(), VLT_DrainTopDown) == 0;
}

// A null port or one that is not a CPort gives null, which NumberOf turns into -1, so the
// constructor passes over that pipe.
CLinkNode* nodeAt(CGoPort* port) {
    auto* own = dynamic_cast<CPort*>(port);
    return own != nullptr ? own->GetNode() : nullptr;
}

std::vector<CLinkNode*> linkNodesOf(const iProtocolDocument& doc) {
    kestrel::Array<CLinkNode*> all;
    doc.GetLinkNodes(all);
    std::vector<CLinkNode*> nodes;
    for (std::uint32_t i = 0; i < all.getSize(); ++i) {
        nodes.push_back(all[i]);
    }
    return nodes;
}

}  // namespace

// Works in three passes: number the nodes, add the components with their pipes, then set each
// input's pipe order. All nodes need their numbers before the first pipe is read, since a pipe may
// lead to a node later in the list. No entry may be null, as each is dereferenced.
CDiagramEditGraph::CDiagramEditGraph(const std::vector<CLinkNode*>& nodes) : m_nodes(nodes) {
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        m_numberOfNode.emplace(m_nodes[i], static_cast<int>(i));
    }
    for (CLinkNode* node : m_nodes) {
        CEditGraph::Component component;
        component.guid = node->GetGUID();
        component.drainTopDown = drainsTopDown(*node);
        // The port types 0 to 2 serve directly as indexes into hasPort.
        for (int kind = CPort::InputPort; kind <= CPort::FailPort; ++kind) {
            component.hasPort[kind] = node->GetPort(kind) != nullptr;
        }
        component.x = node->GetLocation().x();
        component.y = node->GetLocation().y();
        component.width = node->GetWidth();
        m_graph.Add(component);
    }
    // Pipes are numbered by source node, pass before fail: if the first node has two pass pipes
    // and one fail pipe, these become 0, 1 and 2. Each AddPipe goes with one push to m_links, so a
    // pipe's number is also its place there.
    for (std::size_t from = 0; from < m_nodes.size(); ++from) {
        for (int kind = CPort::PassPort; kind <= CPort::FailPort; ++kind) {
            const CPort* port = m_nodes[from]->GetPort(kind);
            for (CGoLink* link : port != nullptr ? port->GetLinks() : std::vector<CGoLink*>{}) {
                const int to = NumberOf(nodeAt(link->GetToPort()));
                // A link counts only at the port it leaves from, and only when its target is among
                // the given nodes.
                if (link->GetFromPort() == port && to >= 0) {
                    m_graph.AddPipe(static_cast<int>(from), kind, to);
                    m_numberOfLink.emplace(link, static_cast<int>(m_links.size()));
                    m_links.push_back(link);
                }
            }
        }
    }
    // An input lists its pipes in the order the diagram holds them.
    for (std::size_t to = 0; to < m_nodes.size(); ++to) {
        const CPort* input = m_nodes[to]->GetPort(CPort::InputPort);
        std::vector<int> order;
        for (CGoLink* link : input != nullptr ? input->GetLinks() : std::vector<CGoLink*>{}) {
            // Pipes from nodes outside the graph have no number and are dropped, while the rest
            // keep their relative order. An input holding pipe 4, an outside pipe and pipe 1 gives
            // the order 4, 1.
            const int pipe = PipeNumberOf(link);
            if (link->GetToPort() == input && pipe >= 0) {
                order.push_back(pipe);
            }
        }
        m_graph.InputOrder(static_cast<int>(to), order);
    }
}

CDiagramEditGraph::CDiagramEditGraph(const iProtocolDocument& doc) : CDiagramEditGraph(linkNodesOf(doc)) {}

// A null link gives -1, just as an unknown one does, so callers need no check of their own.
int CDiagramEditGraph::PipeNumberOf(const CGoLink* link) const {
    const auto found = m_numberOfLink.find(link);
    return link != nullptr && found != m_numberOfLink.end() ? found->second : -1;
}

int CDiagramEditGraph::NumberOf(const CLinkNode* node) const {
    const auto found = m_numberOfNode.find(node);
    return node != nullptr && found != m_numberOfNode.end() ? found->second : -1;
}
