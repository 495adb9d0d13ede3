// ifacedrop: where a row dragged in the interface grid goes: the target under the pointer, how the
// pointer's x nests the drop, whether it is allowed, and the mark that shows it.
#pragma once

#include <vector>

namespace ifacedrop {

// One indent level is 14 pixels wide; a row of indent n has its nesting line at n × 14 + 3 and its
// content at n × 14 + 17. Top-level parameter rows have indent 1, their members 2, and so on.
constexpr int kIndent = 14;
inline int LineX(int indent) { return indent * kIndent + 3; }
inline int ContentX(int indent) { return indent * kIndent + 17; }

// A shown row, in the order shown (no category rows): parent is the index of its parent row, -1
// for a top-level row; top and bottom in the same pixels as the pointer.
struct Row {
    int indent = 1;
    int parent = -1;
    bool hasChildren = false;
    bool expanded = false;
    int top = 0;
    int bottom = 0;
};

enum class Kind { None, Into, After, Top };
struct Target {
    Kind kind = Kind::None;
    int row = -1;
    // For Into: the row goes first among the children (else last).
    bool first = false;
};

// Over a row's middle (its rectangle less 4 pixels at the top and 3 at the bottom): into it. Its
// top 4 pixels: after the row before it, or at the top for the first row. Its bottom 3 pixels:
// after it. Below the last row: after the last row. Elsewhere: none.
Target TargetAt(const std::vector<Row>& rows, int y);
// The drop as it is carried out: after an expanded group with children, into it first when x is
// at its content, else after its first child; an after-target then climbs to its parent while x
// is left of its nesting line and its indent is 2 or more.
Target Resolve(const std::vector<Row>& rows, const Target& target, int x);
// At the top always; otherwise not onto the dragged row itself or a row below it.
bool IsValid(const std::vector<Row>& rows, int dragged, const Target& target);
// Whether row is below ancestor (at any depth).
bool IsBelow(const std::vector<Row>& rows, int row, int ancestor);
// The last row of the row's subtree as shown (the row itself without shown children).
int LastShownDescendant(const std::vector<Row>& rows, int row);

// What shows a resolved drop: a highlighted group (-1: none) and a line under a row (-1: none;
// lineAtTop: above the first row instead) starting at lineX.
struct Mark {
    int highlight = -1;
    int lineBelow = -1;
    bool lineAtTop = false;
    int lineX = -1;
};
Mark MarkFor(const std::vector<Row>& rows, const Target& resolved);

}  // namespace ifacedrop
