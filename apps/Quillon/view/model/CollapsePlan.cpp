// CCollapsePlan: the border of a collapsed set and what its pipes become.
#include "view/model/CollapsePlan.h"

#include <algorithm>

namespace {

// Sorts the pipes around a set of members into inner pipes, outside sources and outside targets in
// one pass over the members. Inner pipes are noted from their input end only, and the output side
// skips them. Lists built through this helper keep the order of first appearance.
template <class T>
void addOnce(std::vector<T>& items, const T& item) {
    if (std::find(items.begin(), items.end(), item) == items.end()) {
        items.push_back(item);
    }
}

bool isMember(const std::vector<int>& members, int number) {
    return std::find(members.begin(), members.end(), number) != members.end();
}

}  // namespace

CollapsePlan CCollapsePlan::Make(const CEditGraph& graph, const std::vector<int>& members) {
    CollapsePlan plan;
    for (int member : members) {
        const std::vector<int>& inputs = graph.PipesAt(member, CEditGraph::InputPort);
        for (int pipe : inputs) {
            const CEditGraph::Pipe& in = graph.PipeAt(pipe);
            if (isMember(members, in.from)) {
                addOnce(plan.innerPipes, pipe);
            } else {
                addOnce(in.port == CEditGraph::FailPort ? plan.failSources : plan.passSources,
                        CollapsePlan::Source{in.from, in.port});
            }
        }
        // With members 3, 5, 8 and only 5 fed, the anchor goes 3, 3, 8. Pipes from other members
        // count as feeding too.
        if (inputs.empty() || plan.anchor < 0) {
            plan.anchor = member;
        }
        for (int port = CEditGraph::PassPort; port <= CEditGraph::FailPort; ++port) {
            int firstOutside = -1;
            for (int pipe : graph.PipesAt(member, port)) {
                const int to = graph.PipeAt(pipe).to;
                if (!isMember(members, to)) {
                    addOnce(port == CEditGraph::FailPort ? plan.failTargets : plan.passTargets, to);
                    firstOutside = firstOutside >= 0 ? firstOutside : to;
                }
            }
            // Only the first outside target decides: if a port feeds 9 and then 12, the drain
            // setting of 12 is not consulted.
            if (firstOutside >= 0 && graph.At(firstOutside).drainTopDown) {
                (port == CEditGraph::FailPort ? plan.failJoined : plan.passJoined).push_back(member);
            }
        }
    }
    return plan;
}
