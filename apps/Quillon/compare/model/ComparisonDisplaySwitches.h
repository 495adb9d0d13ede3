// ComparisonDisplaySwitches: how the comparison diagrams mark their differences (the three
// process-wide switches the main window changes from the keyboard) and the look of a difference
// label by the kind of its difference.
#pragma once

#include "XylemClient/DiffItemInterfaces.h"

struct ComparisonDisplaySwitches {
    // Where a node's difference label sits, 1 to 6 (see LabelPlace).
    int labelCorner = 2;
    // false: a label has the colour of its difference's kind; true: every label is black on yellow.
    bool labelColour = false;
    // true: a differing node is framed besides its label.
    bool nodeMarker = true;

    // The one set of the process, read by every comparison diagram.
    static ComparisonDisplaySwitches& Get();
};

namespace ComparisonLabels {

// The label style of a node's difference kind: 0 new, 1 deleted, 2 modified or replaced, 3 with
// differences inside; -1 for a kind that is no node's. A branch order change raises "Display of
// Protocol Diff type - BranchOrderChange is not implemented in Client!".
int StyleOf(kestrel::iProtocolDiffItem::ProtocolDiffItemType kind);

// Where the label of a corner setting sits on the node's box: -1 at the left (or top) edge, 0
// centred, 1 at the right (or bottom) edge. Corners 1 top left, 2 top right, 3 bottom right,
// 4 bottom left, 5 top centre, 6 bottom centre; any other setting is taken as 2.
struct Place {
    int horizontal;
    int vertical;
};
Place LabelPlace(int corner);

// The label's colours as 0xRRGGBB: its background and its text.
struct Colours {
    unsigned int background;
    unsigned int text;
};
Colours LabelColours(int style, bool singleColour);

}  // namespace ComparisonLabels
