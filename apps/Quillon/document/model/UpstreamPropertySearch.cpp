// CUpstreamPropertySearch: the walk upstream from a node to the checkpoints and run nodes that
// give it properties.
#include "document/model/UpstreamPropertySearch.h"

#include <algorithm>

namespace {

// Depth starts at 0 and is tested with >, so calls at depths 0 to 256 still look at their node,
// and a call at 257 returns with nothing added.
constexpr int kNestingLimit = 256;

bool contains(const CUpstreamPropertySearch::Nodes& nodes, std::int32_t node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

void search(iUpstreamGraph& graph, std::int32_t node, CUpstreamPropertySearch::Nodes& checkpoints,
            CUpstreamPropertySearch::Nodes& runNodes, CUpstreamPropertySearch::Nodes& visited, int depth) {
    // A cyclic graph cannot send the walk on for ever.
    if (node < 0 || depth > kNestingLimit) {
        return;
    }
    std::vector<std::int32_t> upstream;
    graph.GetUpstream(node, upstream);
    if (upstream.empty()) {
        if (graph.IsDataHoldingCheckpoint(node) && !graph.IsHalted(node)) {
            checkpoints.push_back(node);
        } else if (!graph.HasRunState(node) || graph.IsHalted(node) || contains(runNodes, node)) {
            // The start of a subprotocol's pipe takes its data from the subprotocol's input.
            search(graph, graph.GetEnclosingNode(node), checkpoints, runNodes, visited, depth + 1);
        } else {
            runNodes.push_back(node);
        }
        return;
    }
    for (const std::int32_t from : upstream) {
        if (contains(visited, from)) {
            continue;
        }
        // Marked before any test, so a second pipe reaching this node skips it whatever the
        // outcome here. The node the search starts from is not marked unless a pipe leads back to
        // it.
        visited.push_back(from);
        const bool halted = graph.IsHalted(from);
        if (graph.IsDataHoldingCheckpoint(from) && !halted && !contains(checkpoints, from)) {
            checkpoints.push_back(from);
            continue;
        }
        // A halted node ends its branch whether it ran or not: it is not listed and nothing above
        // it is searched through it.
        if (!graph.HasRunState(from)) {
            if (!halted) {
                search(graph, from, checkpoints, runNodes, visited, depth + 1);
            }
        } else if (!halted) {
            // A run node that is already listed, for instance because the caller passed it in,
            // does not stop the walk: the search goes on to what lies above it.
            if (contains(runNodes, from)) {
                search(graph, from, checkpoints, runNodes, visited, depth + 1);
            } else {
                runNodes.push_back(from);
            }
        }
    }
}

}  // namespace

void CUpstreamPropertySearch::GetNodesForProperties(iUpstreamGraph& graph, std::int32_t node, Nodes& checkpoints,
                                                    Nodes& runNodes, Nodes& visited) {
    search(graph, node, checkpoints, runNodes, visited, 0);
}
