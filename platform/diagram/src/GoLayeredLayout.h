// layerGraph: the layer and row of each node of a directed graph, for a layered layout.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace diagram {

struct LayeredPlace {
    int layer = 0;
    int row = 0;
};

// Nodes are 0..count-1 and edges go from first to second. A node's layer is one past the furthest
// layer of the nodes with edges into it (nodes without such edges: layer 0); edges that would close a
// cycle, found depth first from the nodes in their order, and edges of a node to itself count for
// nothing. Rows number the nodes of each layer from 0: first in node order, then reordered by
// `sweeps` passes that put each node at the mean row of its neighbours in the layer before (and,
// on the way back, the layer after), which uncrosses edges; ties keep the earlier order.
std::vector<LayeredPlace> layerGraph(std::size_t count, const std::vector<std::pair<int, int>>& edges, int sweeps);

}  // namespace diagram
