// appframe::AnchorMoves: shifts of the anchored edges.
#include "appframe/AnchorMoves.h"

#include <algorithm>

namespace appframe {

AnchorShift anchorShift(AnchorSize now, AnchorSize attached, AnchorSize last) {
    AnchorShift shift;
    shift.dx = std::max(now.width, attached.width) - std::max(last.width, attached.width);
    shift.dy = std::max(now.height, attached.height) - std::max(last.height, attached.height);
    return shift;
}

AnchorRect applyAnchors(AnchorRect rect, int anchors, AnchorShift shift) {
    // The order of the four steps is that of the flags' values from the top; as each adds to the
    // edges it touches, the result is the same in any order.
    if ((anchors & 8) != 0) {
        rect.bottom += shift.dy;
    }
    if ((anchors & 4) != 0) {
        rect.right += shift.dx;
    }
    if ((anchors & 2) != 0) {
        rect.top += shift.dy;
        rect.bottom += shift.dy;
    }
    if ((anchors & 1) != 0) {
        rect.left += shift.dx;
        rect.right += shift.dx;
    }
    return rect;
}

}  // namespace appframe
