// layerGraph: longest-path layers over an acyclic part of the graph, then barycentre sweeps.
#include "GoLayeredLayout.h"

#include <algorithm>
#include <numeric>

namespace diagram {
namespace {

using Adjacency = std::vector<std::vector<int>>;

// Keeps the edges that close no cycle: a depth-first walk from each node in order drops every edge
// to a node still on the walk's path. Iterative, so that long chains cannot exhaust the stack.
Adjacency acyclicSuccessors(std::size_t count, const std::vector<std::pair<int, int>>& edges) {
    Adjacency all(count);
    for (const auto& [from, to] : edges) {
        // Self-loops and ends out of range are dropped here, so the indexing below needs no
        // checks. Duplicate edges stay and count twice in the means later.
        if (from != to && from >= 0 && to >= 0 && static_cast<std::size_t>(from) < count &&
            static_cast<std::size_t>(to) < count) {
            all[from].push_back(to);
        }
    }
    enum : char { Unseen, OnPath, Done };
    std::vector<char> state(count, Unseen);
    Adjacency kept(count);
    for (std::size_t root = 0; root < count; ++root) {
        if (state[root] != Unseen) {
            continue;
        }
        // Each path entry holds a node and the index of its next successor to try, which takes the
        // place of a recursive call's frame.
        std::vector<std::pair<int, std::size_t>> path{{static_cast<int>(root), 0}};
        state[root] = OnPath;
        while (!path.empty()) {
            // These are references into path, and emplace_back may move its storage, so neither
            // may be used after a push within the same turn.
            auto& [node, next] = path.back();
            if (next == all[node].size()) {
                state[node] = Done;
                path.pop_back();
                continue;
            }
            const int to = all[node][next++];
            // With edges 0-1, 1-2 and 2-0, the walk reaches 2 while 0 is still on the path, so 2-0
            // is dropped and the layers become 0, 1, 2.
            if (state[to] == OnPath) {
                continue;
            }
            // An edge to a Done node is kept too: all that node reaches is finished, so it cannot
            // lead back to the path.
            kept[node].push_back(to);
            if (state[to] == Unseen) {
                state[to] = OnPath;
                path.emplace_back(to, 0);
            }
        }
    }
    return kept;
}

// Longest path from the sources, in topological order (Kahn's walk over the kept edges).
std::vector<int> longestPathLayers(const Adjacency& successors) {
    const std::size_t count = successors.size();
    std::vector<int> incoming(count, 0);
    for (const auto& targets : successors) {
        for (int to : targets) {
            ++incoming[to];
        }
    }
    std::vector<int> ready;
    for (std::size_t node = 0; node < count; ++node) {
        if (incoming[node] == 0) {
            ready.push_back(static_cast<int>(node));
        }
    }
    std::vector<int> layer(count, 0);
    // ready grows while it is walked, hence the index instead of an iterator. A node joins only
    // when its last incoming edge is counted off, so its layer is final when read; a cycle would
    // leave its nodes out.
    for (std::size_t at = 0; at < ready.size(); ++at) {
        const int node = ready[at];
        for (int to : successors[node]) {
            // With edges 0-1, 0-2 and 1-2, node 2 first gets layer 1 from node 0, then 2 from node
            // 1.
            layer[to] = std::max(layer[to], layer[node] + 1);
            if (--incoming[to] == 0) {
                ready.push_back(to);
            }
        }
    }
    return layer;
}

// Reorders one layer by the mean row of each node's neighbours in the fixed layer; a node without
// such neighbours keeps its own row as its key.
void orderByNeighbours(std::vector<int>& layerNodes, const Adjacency& neighbours, const std::vector<int>& row) {
    std::vector<double> key(layerNodes.size());
    for (std::size_t i = 0; i < layerNodes.size(); ++i) {
        const auto& around = neighbours[layerNodes[i]];
        if (around.empty()) {
            // The own row competes directly with the means: a node in row 2 without neighbours
            // goes after one whose neighbours sit in rows 0 and 3, mean 1.5.
            key[i] = row[layerNodes[i]];
            continue;
        }
        double sum = 0;
        for (int other : around) {
            sum += row[other];
        }
        key[i] = sum / static_cast<double>(around.size());
    }
    std::vector<std::size_t> order(layerNodes.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps nodes with equal keys in their current order, so ties do not reshuffle
    // between sweeps.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    std::vector<int> sorted;
    for (std::size_t i : order) {
        sorted.push_back(layerNodes[i]);
    }
    layerNodes = sorted;
}

}  // namespace

// The result is indexed by node number, with layers and rows both counted from 0. Rows start in
// node order, and zero or fewer sweeps leave them so.
std::vector<LayeredPlace> layerGraph(std::size_t count, const std::vector<std::pair<int, int>>& edges, int sweeps) {
    const Adjacency successors = acyclicSuccessors(count, edges);
    const std::vector<int> layer = longestPathLayers(successors);
    Adjacency predecessors(count);
    for (std::size_t node = 0; node < count; ++node) {
        for (int to : successors[node]) {
            predecessors[to].push_back(static_cast<int>(node));
        }
    }
    // An empty graph has no largest element to dereference, so it is given zero layers.
    const int layers = count == 0 ? 0 : *std::max_element(layer.begin(), layer.end()) + 1;
    std::vector<std::vector<int>> byLayer(layers);
    for (std::size_t node = 0; node < count; ++node) {
        byLayer[layer[node]].push_back(static_cast<int>(node));
    }
    std::vector<int> row(count, 0);
    const auto numberRows = [&](const std::vector<int>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            row[nodes[i]] = static_cast<int>(i);
        }
    };
    for (const auto& nodes : byLayer) {
        numberRows(nodes);
    }
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        // Going forward, each layer is ordered by its predecessors, which all lie in earlier
        // layers and so already have this pass's rows. An edge may skip layers, so these
        // neighbours need not be in the layer just before.
        for (int l = 1; l < layers; ++l) {
            orderByNeighbours(byLayer[l], predecessors, row);
            // Rows are renumbered at once because the next layer's means read them.
            numberRows(byLayer[l]);
        }
        // The way back orders by successors and starts at the last layer but one, as the last has
        // none.
        for (int l = layers - 2; l >= 0; --l) {
            orderByNeighbours(byLayer[l], successors, row);
            numberRows(byLayer[l]);
        }
    }
    std::vector<LayeredPlace> places(count);
    for (std::size_t node = 0; node < count; ++node) {
        places[node] = LayeredPlace{layer[node], row[node]};
    }
    return places;
}

}  // namespace diagram
