// CCollapsePlan: what collapsing a set of components into one new subprotocol component changes in
// the diagram, worked out over its components and pipes, without widgets.
#pragma once

#include <vector>

#include "view/model/EditGraph.h"

struct CollapsePlan {
    // An outside output port that feeds the set.
    struct Source {
        int component = 0;
        int port = CEditGraph::PassPort;
        bool operator==(const Source&) const = default;
    };
    // Pipes between members: they go inside with the members.
    std::vector<int> innerPipes;
    // The outside ports that feed the set, each once, by the port kind that feeds it; each becomes
    // one pipe into the new component's input.
    std::vector<Source> passSources;
    std::vector<Source> failSources;
    // The outside components the set's pass (fail) ports feed, each once; each becomes one pipe from
    // the new component's pass (fail) port.
    std::vector<int> passTargets;
    std::vector<int> failTargets;
    // The members whose first outside component on the pass (fail) port drains top-down: inside,
    // their outputs are joined into one.
    std::vector<int> passJoined;
    std::vector<int> failJoined;
    // The member whose place the new component takes: the last member that nothing feeds, else the
    // first member.
    int anchor = -1;
};

class CCollapsePlan {
public:
    // members: component numbers in selection order; an empty set plans nothing (anchor -1).
    static CollapsePlan Make(const CEditGraph& graph, const std::vector<int>& members);
};
