// CPastePlan: the pasted group's edges and end, its join to the anchor and the pipes it goes into.
#include "view/model/PastePlan.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Plans how pasted components are wired into a diagram, using component and pipe numbers only and
// leaving the caller's graph unchanged. Join takes the edges and end found by Group and hangs the
// group on an anchor, splicing it into a pipe if one is given; IntoPipes threads a single copy
// through several pipes. Both add the planned pipes to a copy of the graph and walk it downstream
// to list what must shift. CEditGraph cannot remove a pipe, so replaced pipes are passed to that
// walk as gone.
bool holdsNumber(const std::vector<int>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The pass port, or the fail port when the pass port is missing or the fail port is preferred; -1
// without either.
int pastePortOf(const CEditGraph::Component& component, bool preferFail) {
    const bool pass = component.hasPort[CEditGraph::PassPort];
    const bool fail = component.hasPort[CEditGraph::FailPort];
    if ((!pass || preferFail) && fail) {
        return CEditGraph::FailPort;
    }
    return pass ? CEditGraph::PassPort : -1;
}

// Adds the components downstream of start, each once and never start itself, over the pipes that
// have not gone.
void addDownstreamOf(const CEditGraph& graph, const std::vector<int>& gone, int start, std::vector<int>& found) {
    // An explicit stack replaces recursion, and found doubles as the visited list, which ends the
    // walk on rings. Components found by an earlier call are not walked again.
    std::vector<int> pending{start};
    while (!pending.empty()) {
        const int number = pending.back();
        pending.pop_back();
        for (int port = CEditGraph::PassPort; port <= CEditGraph::FailPort; ++port) {
            for (int pipe : graph.PipesAt(number, port)) {
                const int next = graph.PipeAt(pipe).to;
                if (!holdsNumber(gone, pipe) && next != start && !holdsNumber(found, next)) {
                    found.push_back(next);
                    pending.push_back(next);
                }
            }
        }
    }
}

}  // namespace

PasteGroup CPastePlan::Group(const CEditGraph& graph, const std::vector<int>& members) {
    PasteGroup group;
    for (int member : members) {
        const CEditGraph::Component& component = graph.At(member);
        // The top is the largest y, since y grows upwards.
        group.top = std::max(group.top, component.y);
        // The strict comparison keeps the first listed member when two share the same x.
        if (group.leftmost < 0 || component.x < group.left) {
            group.left = component.x;
            group.leftmost = member;
        }
        bool feedsGroup = false;
        for (int port = CEditGraph::PassPort; port <= CEditGraph::FailPort; ++port) {
            for (int pipe : graph.PipesAt(member, port)) {
                // Only a pipe to another listed component counts; a member whose pipes all leave
                // the group can still be its end.
                feedsGroup = feedsGroup || holdsNumber(members, graph.PipeAt(pipe).to);
            }
        }
        if (!feedsGroup) {
            // With several candidates the last one listed wins. In a closed ring no member
            // qualifies and end keeps its initial value, which is why Join tests it.
            group.end = member;
        }
    }
    return group;
}

PasteJoin CPastePlan::Join(const CEditGraph& graph, const std::vector<int>& members, int anchor, int pipe) {
    PasteJoin join;
    join.group = Group(graph, members);
    const int leftmost = join.group.leftmost;
    // A replaced pipe that leaves a fail port makes the anchor prefer its fail port, so the group
    // takes over the same branch.
    const bool fromFail = pipe >= 0 && graph.PipeAt(pipe).port == CEditGraph::FailPort;
    join.anchorPort = anchor >= 0 ? pastePortOf(graph.At(anchor), fromFail) : -1;
    if (join.anchorPort < 0 || leftmost < 0 || !graph.At(leftmost).hasPort[CEditGraph::InputPort]) {
        // Set back to -1 because the anchor may have had a usable port while the group has no
        // input to receive the pipe.
        join.anchorPort = -1;
        return join;
    }
    const int end = join.group.end;
    const int endPort = end >= 0 ? pastePortOf(graph.At(end), false) : -1;
    const int target = pipe >= 0 ? graph.PipeAt(pipe).to : -1;
    // The order of the tests matters: without a pipe the target is -1 and must not reach At.
    if (pipe < 0 || endPort < 0 || !graph.At(target).hasPort[CEditGraph::InputPort]) {
        // Without a pipe, hanging the group on the anchor is the whole job. With one, the anchor
        // join stands but the plan is marked incomplete, because the group cannot be led on to the
        // target.
        join.complete = pipe < 0;
        return join;
    }
    join.replacedPipe = pipe;
    join.endPort = endPort;
    join.target = target;
    join.complete = true;
    const CEditGraph::Component& last = graph.At(end);
    // The distance from the group's left edge to the right edge of its end: left 100 and an end at
    // 340 with width 60 give 300.
    join.shift = std::abs(graph.At(leftmost).x - (last.x + last.width));
    CEditGraph joined = graph;
    joined.AddPipe(anchor, join.anchorPort, leftmost);
    joined.AddPipe(end, endPort, target);
    // The target is added by hand because the walk never lists its own start.
    join.shifted.push_back(target);
    addDownstreamOf(joined, {pipe}, target, join.shifted);
    return join;
}

PipeInsertion CPastePlan::IntoPipes(const CEditGraph& graph, int copy, const std::vector<int>& pipes) {
    PipeInsertion insertion;
    // The empty test must come first, since front() below needs at least one pipe.
    if (pipes.empty() || !graph.At(copy).hasPort[CEditGraph::InputPort]) {
        return insertion;
    }
    insertion.firstFrom = graph.PipeAt(pipes.front()).from;
    insertion.firstTo = graph.PipeAt(pipes.front()).to;
    insertion.allFromOne = true;
    insertion.allIntoOne = true;
    for (int pipe : pipes) {
        insertion.allFromOne = insertion.allFromOne && graph.PipeAt(pipe).from == insertion.firstFrom;
        insertion.allIntoOne = insertion.allIntoOne && graph.PipeAt(pipe).to == insertion.firstTo;
    }
    const CEditGraph::Component& from = graph.At(insertion.firstFrom);
    const CEditGraph::Component& to = graph.At(insertion.firstTo);
    insertion.location = CPasteRules::PipeInsertLocation(insertion.allFromOne, {from.x, from.y}, {to.x, to.y});

    CEditGraph inserted = graph;
    // A running record of the copy's ports. The input is known to exist from the test above; the
    // others are marked as steps turn them on, so only the first pipe of a missing kind asks for
    // its port.
    bool hasPort[3] = {true, graph.At(copy).hasPort[CEditGraph::PassPort], graph.At(copy).hasPort[CEditGraph::FailPort]};
    std::vector<CEditGraph::Pipe> feeding;
    std::vector<int> targets;
    // Take a copy with only a pass port and the pipes A pass to C, A pass to D and B fail to C.
    // The first step feeds the copy, the second does not because A's pass port already does, and
    // the third feeds it and turns on the fail port. The targets are C and D.
    for (int pipe : pipes) {
        const CEditGraph::Pipe& p = graph.PipeAt(pipe);
        PipeInsertion::Step step;
        step.pipe = pipe;
        // Pipes from one port feed the copy once.
        step.feedsCopy = std::none_of(feeding.begin(), feeding.end(), [&](const CEditGraph::Pipe& fed) {
            return fed.from == p.from && fed.port == p.port;
        });
        if (step.feedsCopy) {
            feeding.push_back({p.from, p.port, copy});
            inserted.AddPipe(p.from, p.port, copy);
        }
        step.turnsOnPort = !hasPort[p.port];
        hasPort[p.port] = true;
        // The copy passes each pipe on from the same kind of port, so a fail branch remains a fail
        // branch behind it.
        inserted.AddPipe(copy, p.port, p.to);
        insertion.steps.push_back(step);
        if (!holdsNumber(targets, p.to)) {
            targets.push_back(p.to);
        }
    }
    // The walks wait until every new pipe is in place, so they see the finished wiring. A target
    // may already be listed as downstream of an earlier one, hence the test before adding it.
    for (int target : targets) {
        if (!holdsNumber(insertion.shifted, target)) {
            insertion.shifted.push_back(target);
        }
        addDownstreamOf(inserted, pipes, target, insertion.shifted);
    }
    return insertion;
}
