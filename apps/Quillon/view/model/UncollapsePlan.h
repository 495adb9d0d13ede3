// CUncollapsePlan: what taking the members of a subprotocol back into its parent changes, worked
// out over the members as pasted into the parent, without widgets.
#pragma once

#include <vector>

#include "view/model/EditGraph.h"

struct UncollapsePlan {
    // The components a collapse put on the border (a branch that nothing feeds, a join that feeds
    // nothing), in member order; each is judged without the pipes of those before it that went.
    std::vector<int> removed;
    // The members that stay, in their order.
    std::vector<int> group;
    // The members a removed branch fed: each takes the pipes into the subprotocol. Empty: the start
    // takes them.
    std::vector<int> entries;
    // The member that starts the group's pipeline (the last one nothing feeds that has an input,
    // else the first one nothing feeds); -1 when none does.
    int start = -1;
    // The members whose pass (fail) port feeds nothing once the border is gone: each feeds every
    // component the subprotocol's pass (fail) port fed.
    std::vector<int> openPass;
    std::vector<int> openFail;
};

// How far the group and what lay downstream of the subprotocol move.
struct UncollapseMove {
    int dx = 0;
    int dy = 0;
    // Rightwards, for the components downstream of the subprotocol.
    int width = 0;
};

class CUncollapsePlan {
public:
    // graph: the pasted members and the pipes among them.
    static UncollapsePlan Make(const CEditGraph& graph);
    // The group takes the place of the subprotocol at (anchorX, anchorY).
    static UncollapseMove Move(const CEditGraph& graph, const UncollapsePlan& plan, int anchorX, int anchorY);
};
