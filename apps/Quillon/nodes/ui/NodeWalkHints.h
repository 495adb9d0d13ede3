// Hints for the walks of every node of a diagram: the lines of the nodes a walk reaches next are
// asked for before it reads them. They change nothing and never fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nodes/ui/LinkNode.h"
#include "zqbaseclient/MemoryHints.h"

namespace NodeWalkHints {

// How many nodes ahead of the one read a walk asks for a node; the parts it reads of a node are
// asked for half as far ahead, once the node's own lines have arrived. A large diagram's nodes,
// their parts and components are not in the cache, and each node's read is a chain of misses
// (the node, then what it points to): asked for ahead, the misses of several nodes overlap
// instead of following one another.
constexpr std::size_t kAhead = 8;

// The node's own lines, for a walk kAhead nodes behind it.
inline void askForNode(const CLinkNode* node) { zqb::prefetchObject(node, sizeof(CLinkNode)); }

// One line of a part (a port, the icon, the pipe marker, the component), or nothing for null.
inline void askForPart(const void* part) {
    if (part != nullptr) {
        __builtin_prefetch(part);
    }
}

// Before a walk of nodes reads nodes[i]: asks for the node kAhead places on, and answers the node
// half as far on, whose own lines were asked for earlier, for the walk to ask for the parts it
// reads of it (null past the end).
inline CLinkNode* askAhead(const kestrel::Array<CLinkNode*>& nodes, std::uint32_t i) {
    if (i + kAhead < nodes.getSize()) {
        askForNode(nodes[i + kAhead]);
    }
    return i + kAhead / 2 < nodes.getSize() ? nodes[i + kAhead / 2] : nullptr;
}

}  // namespace NodeWalkHints
