// CDiagramEditGraph: the edit graph of some nodes of a diagram, with the nodes and pipes its
// numbers stand for, so that a plan made over it can be applied to the diagram.
#pragma once

#include <unordered_map>
#include <vector>

#include "view/model/EditGraph.h"

class CGoLink;
class CLinkNode;
class iProtocolDocument;

class CDiagramEditGraph {
public:
    // The nodes in the order given and the pipes between them; pipes to nodes not given are left out.
    explicit CDiagramEditGraph(const std::vector<CLinkNode*>& nodes);
    // Every node of the document, in its order, and the pipes between them.
    explicit CDiagramEditGraph(const iProtocolDocument& doc);

    const CEditGraph& Graph() const { return m_graph; }
    CLinkNode* Node(int number) const { return m_nodes[static_cast<std::size_t>(number)]; }
    CGoLink* Link(int pipe) const { return m_links[static_cast<std::size_t>(pipe)]; }
    // The number of the node, -1 when it is not in the graph.
    int NumberOf(const CLinkNode* node) const;
    // The number of the pipe, -1 when it is not in the graph.
    int PipeNumberOf(const CGoLink* link) const;

private:
    std::vector<CLinkNode*> m_nodes;
    std::vector<CGoLink*> m_links;
    // The numbers by node and by pipe (a node given twice keeps its first): a graph of thousands
    // of nodes asks one for each pipe.
    std::unordered_map<const CLinkNode*, int> m_numberOfNode;
    std::unordered_map<const CGoLink*, int> m_numberOfLink;
    CEditGraph m_graph;
};
