// CUncollapsePlan: the members that come out of a subprotocol and the pipes they take.
#include "view/model/UncollapsePlan.h"

#include <algorithm>
#include <cstdlib>

#include "view/model/CollapseRules.h"

namespace {

bool sameGuid(const kestrel::WideString& guid, const char16_t* wanted) {
    return kestrel::compareNoCase(guid.c_str(), wanted) == 0;
}

bool listed(const std::vector<int>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The pipes at the port whose far end has not gone.
std::vector<int> livePipes(const CEditGraph& graph, const std::vector<int>& removed, int number, int port) {
    std::vector<int> live;
    for (int pipe : graph.PipesAt(number, port)) {
        const CEditGraph::Pipe& p = graph.PipeAt(pipe);
        if (!listed(removed, port == CEditGraph::InputPort ? p.from : p.to)) {
            live.push_back(pipe);
        }
    }
    return live;
}

bool isBoundary(const CEditGraph& graph, const std::vector<int>& removed, int number) {
    const kestrel::WideString& guid = graph.At(number).guid;
    if (sameGuid(guid, CCollapseRules::BranchGuid)) {
        return livePipes(graph, removed, number, CEditGraph::InputPort).empty();
    }
    return (sameGuid(guid, CCollapseRules::PassJoinGuid) || sameGuid(guid, CCollapseRules::FailJoinGuid)) &&
           livePipes(graph, removed, number, CEditGraph::PassPort).empty() &&
           livePipes(graph, removed, number, CEditGraph::FailPort).empty();
}

bool hasOpenPort(const CEditGraph& graph, const std::vector<int>& removed, int number, int port) {
    return graph.At(number).hasPort[port] && livePipes(graph, removed, number, port).empty();
}

}  // namespace

UncollapsePlan CUncollapsePlan::Make(const CEditGraph& graph) {
    UncollapsePlan plan;
    std::vector<int> fed;
    for (int number = 0; number < graph.Size(); ++number) {
        if (!isBoundary(graph, plan.removed, number)) {
            plan.group.push_back(number);
            continue;
        }
        if (sameGuid(graph.At(number).guid, CCollapseRules::BranchGuid)) {
            for (int pipe : livePipes(graph, plan.removed, number, CEditGraph::PassPort)) {
                if (!listed(fed, graph.PipeAt(pipe).to)) {
                    fed.push_back(graph.PipeAt(pipe).to);
                }
            }
        }
        plan.removed.push_back(number);
    }
    // A member that went after the branch that fed it takes nothing.
    for (int number : fed) {
        if (!listed(plan.removed, number)) {
            plan.entries.push_back(number);
        }
    }
    for (int number : plan.group) {
        const bool startsPipeline = !graph.At(number).hasPort[CEditGraph::InputPort] ||
                                    livePipes(graph, plan.removed, number, CEditGraph::InputPort).empty();
        if (startsPipeline && (plan.start < 0 || graph.At(number).hasPort[CEditGraph::InputPort])) {
            plan.start = number;
        }
        if (hasOpenPort(graph, plan.removed, number, CEditGraph::PassPort)) {
            plan.openPass.push_back(number);
        }
        if (hasOpenPort(graph, plan.removed, number, CEditGraph::FailPort)) {
            plan.openFail.push_back(number);
        }
    }
    return plan;
}

UncollapseMove CUncollapsePlan::Move(const CEditGraph& graph, const UncollapsePlan& plan, int anchorX, int anchorY) {
    UncollapseMove move;
    if (plan.start < 0 || plan.group.empty()) {
        return move;
    }
    int topY = graph.At(plan.group.front()).y;
    int rightX = graph.At(plan.group.front()).x;
    for (int number : plan.group) {
        topY = std::max(topY, graph.At(number).y);
        rightX = std::max(rightX, graph.At(number).x);
    }
    const CEditGraph::Component& start = graph.At(plan.start);
    move.width = std::abs(start.x - rightX);
    move.dx = std::abs(anchorX - start.x);
    move.dy = std::abs(anchorY - start.y) - std::abs(topY - start.y);
    return move;
}
