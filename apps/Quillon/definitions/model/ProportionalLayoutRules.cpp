// proplayout: the arithmetic of the proportional layout.
#include "definitions/model/ProportionalLayoutRules.h"

namespace proplayout {

Span PlaceSpan(Span recorded, int flags, int recordedSize, int newSize) {
    const int growth = newSize - recordedSize;
    const double ratio = recordedSize != 0 ? static_cast<double>(newSize) / recordedSize : 1.0;
    Span placed;
    if ((flags & kKeepNear) != 0) {
        placed.nearEdge = recorded.nearEdge;
    } else if ((flags & kKeepSize) != 0 && (flags & kFollowFar) != 0) {
        placed.nearEdge = recorded.nearEdge + growth;
    } else {
        placed.nearEdge = static_cast<int>(recorded.nearEdge * ratio);
    }
    if ((flags & kFollowFar) != 0) {
        placed.farEdge = recorded.farEdge + growth;
    } else if ((flags & kKeepSize) != 0) {
        placed.farEdge = recorded.farEdge + (placed.nearEdge - recorded.nearEdge);
    } else {
        placed.farEdge = static_cast<int>(recorded.farEdge * ratio);
    }
    return placed;
}

}  // namespace proplayout
