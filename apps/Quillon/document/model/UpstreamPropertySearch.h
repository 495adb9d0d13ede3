// CUpstreamPropertySearch: which nodes upstream of a node give it user properties: the nearest
// checkpoints holding data and the nearest nodes that ran, across subprotocol inputs.
#pragma once

#include <cstdint>
#include <vector>

// The diagrams as the search sees them; nodes are the graph's own handles (0 and up).
class iUpstreamGraph {
public:
    virtual ~iUpstreamGraph() = default;
    // The nodes whose outputs feed the node, in the node's own diagram, in order.
    virtual void GetUpstream(std::int32_t node, std::vector<std::int32_t>& out) = 0;
    // A checkpoint whose data is held on the server (state bits 0x1 and 0x8).
    virtual bool IsDataHoldingCheckpoint(std::int32_t node) = 0;
    // Disabled state 4: the node halts its data.
    virtual bool IsHalted(std::int32_t node) = 0;
    virtual bool HasRunState(std::int32_t node) = 0;
    // For a node of a subprotocol's diagram: the subprotocol node in the diagram around it; -1 in a
    // top-level diagram.
    virtual std::int32_t GetEnclosingNode(std::int32_t node) = 0;
};

class CUpstreamPropertySearch {
public:
    using Nodes = std::vector<std::int32_t>;
    // Adds to checkpoints and runNodes what feeds the node; visited keeps every upstream node met,
    // so that nodes shared by two pipes are looked at once. A negative node does nothing.
    static void GetNodesForProperties(iUpstreamGraph& graph, std::int32_t node, Nodes& checkpoints, Nodes& runNodes,
                                      Nodes& visited);
};
