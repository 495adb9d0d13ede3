// CPastePlan: where a pasted group stands and how it is joined to what the paste aimed at (a
// component, a pipe out of it, or several selected pipes), worked out over the diagram's components
// and pipes, without widgets.
#pragma once

#include <climits>
#include <vector>

#include "view/model/EditGraph.h"
#include "view/model/PasteRules.h"

struct PasteGroup {
    // The member with the smallest x (the first of equals); the group's left edge and its top, the
    // largest y.
    int leftmost = -1;
    int left = INT_MAX;
    int top = INT_MIN;
    // The last member whose pipes feed no other member; -1 when every member feeds another.
    int end = -1;
};

// The group joined to the component a paste aimed at (the anchor), or put into the pipe aimed at.
struct PasteJoin {
    PasteGroup group;
    // The anchor's output port (its pass port, or its fail port when it has no pass port or the pipe
    // aimed at leaves the fail port) that feeds the leftmost member; -1: the group is not joined.
    int anchorPort = -1;
    // The pipe aimed at goes and the end's output port feeds its target instead; -1: no pipe goes.
    int replacedPipe = -1;
    int endPort = -1;
    int target = -1;
    // With the pipe replaced, the target and what lies downstream of it (after the new pipes) move
    // right by the group's width, from the leftmost member's left to the end's right edge.
    int shift = 0;
    std::vector<int> shifted;
    // Joined and, when a pipe was aimed at, in its place; a group left loose moves out of the way.
    bool complete = false;
};

// One component pasted into several selected pipes.
struct PipeInsertion {
    // Per selected pipe, in order: the pipe goes; the first pipe from an output port makes that port
    // feed the copy; the copy turns on its output port of the pipe's kind when it lacks it; that port
    // feeds the pipe's target.
    struct Step {
        int pipe = -1;
        bool feedsCopy = false;
        bool turnsOnPort = false;
    };
    // Empty when the copy has no input or no pipe is given: nothing changes.
    std::vector<Step> steps;
    bool allFromOne = false;
    bool allIntoOne = false;
    int firstFrom = -1;
    int firstTo = -1;
    CPasteRules::Point location;
    // The targets and what lies downstream of them once the copy is in, each once: what makes room.
    std::vector<int> shifted;
};

class CPastePlan {
public:
    // members: the pasted components in paste order.
    static PasteGroup Group(const CEditGraph& graph, const std::vector<int>& members);
    // pipe: the selected pipe out of the anchor that the paste aimed at, -1 for none.
    static PasteJoin Join(const CEditGraph& graph, const std::vector<int>& members, int anchor, int pipe);
    // copy: the one pasted component; pipes: the selected pipes, each between two components.
    static PipeInsertion IntoPipes(const CEditGraph& graph, int copy, const std::vector<int>& pipes);
};
