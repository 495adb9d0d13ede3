// proplayout: where a child of a resized page goes, by its flags on each axis.
#pragma once

namespace proplayout {

// Flag bits of one axis (the near edge is the left or top one, the far edge the right or bottom).
enum Flag : int { kKeepSize = 1, kKeepNear = 2, kFollowFar = 4 };

struct Span {
    int nearEdge = 0;
    int farEdge = 0;
};

// The child's recorded span on one axis of a parent recorded at recordedSize, now newSize.
// The near edge: with 2 it stays; else with 1 and 4 it moves by the growth; else it scales with the
// parent. The far edge: with 4 it moves by the growth; else with 1 by as much as the near edge
// moved; else it scales. Scaled values are truncated toward zero. A recorded size of 0 scales by 1.
Span PlaceSpan(Span recorded, int flags, int recordedSize, int newSize);

}  // namespace proplayout
