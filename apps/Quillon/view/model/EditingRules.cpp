// CEditingRules: pipes drawn by hand, key moves, the rubber band, move markers, double-clicks.
#include "view/model/EditingRules.h"

#include <algorithm>

// Decides what a hand edit of the diagram does, from plain numbers and flags alone. Each method is
// static and keeps no state, so the calls stand alone in any order. The caller gathers
// coordinates, ports and key flags first and then applies the answer itself.
bool CEditingRules::ValidLink(const LinkEnd& from, const LinkEnd& to, bool existingPipe) {
    if (from.inputPort || to.outputPort) {
        return false;
    }
    if (from.node == to.node) {
        return false;
    }
    return !existingPipe;
}

// The steps of 24 and 25 equal the grid that CLayoutRules::GridForLayout gives without automatic
// layout. Up is positive because y grows upwards; a left key with repeat 3 gives dx -72.
KeyMove CEditingRules::ArrowKeyMove(EditArrowKey key, int repeat) {
    switch (key) {
    case kArrowRight:
        return KeyMove{24 * repeat, 0, 4};
    case kArrowLeft:
        return KeyMove{-24 * repeat, 0, 8};
    case kArrowUp:
        return KeyMove{0, 25 * repeat, 2};
    case kArrowDown:
    default:
        return KeyMove{0, -25 * repeat, 6};
    }
}

bool CEditingRules::KeyMoveStart(bool automaticLayout, int x, int y, int width, int height, int& startX, int& startY) {
    if (automaticLayout) {
        return false;
    }
    startX = x;
    startY = y;
    // A point exactly on an edge fails this test but matches none of the corrections below, so it
    // too is returned unchanged.
    if (0 < x && x < width && -height < y && y < 0) {
        return true;
    }
    if (x < 0) {
        startX = 15;
    }
    if (y > 0) {
        startY = -15;
    }
    // On an 800 x 600 canvas the point (900, -700) starts from (785, -585).
    if (x > width) {
        startX = width - 15;
    }
    if (y < -height) {
        startY = 15 - height;
    }
    return true;
}

bool CEditingRules::RubberBandTakes(const EditRect& box, bool isNode, int centreX, int centreY, const EditRect& bounds) {
    const int left = std::min(box.left, box.right);
    const int right = std::max(box.left, box.right);
    const int low = std::min(box.top, box.bottom);
    const int high = std::max(box.top, box.bottom);
    if (isNode) {
        return left <= centreX && centreX <= right && low <= centreY && centreY <= high;
    }
    // Only top and bottom are put in order here; left and right of the bounds are used as given,
    // so left must not exceed right.
    const int objectLow = std::min(bounds.top, bounds.bottom);
    const int objectHigh = std::max(bounds.top, bounds.bottom);
    return left < bounds.left && bounds.right < right && low < objectLow && objectHigh < high;
}

MoveMarkers CEditingRules::MarkersForMove(bool automaticLayout, bool hasComponent, bool autoConnected, int x, int y,
                                          int cx, int cy) {
    MoveMarkers markers;
    // With a layout point of (140, 200), a node at (100, -200) gives 0 and 0, and one at (130,
    // -230) gives 30 and 30. Both numbers are filled in even when write is false.
    markers.right = x + 40 - cx;
    markers.down = -cy - y;
    markers.write = automaticLayout && hasComponent && !autoConnected && (markers.right != 0 || markers.down != 0);
    return markers;
}

DoubleClickAction CEditingRules::ForDoubleClick(bool subprotocolDocument, unsigned flags) {
    // Ctrl is tested first, so Ctrl and Shift together (12) find the parent in a subprotocol
    // document and open the interface builder in any other.
    if (subprotocolDocument && (flags & 8u) != 0) {
        return kDoubleClickFindParent;
    }
    if ((flags & 4u) != 0) {
        return kDoubleClickInterfaceBuilder;
    }
    return kDoubleClickNothing;
}
