// ifacedrop: the interface grid's drop targets, free of any window.
#include "definitions/model/InterfaceDropRules.h"

namespace ifacedrop {

namespace {

// Turns a pointer position over the shown rows into a drop and its mark. TargetAt picks a row from
// y alone, Resolve then settles the nesting from x, IsValid tests a target against the dragged
// row, and MarkFor works out what to paint. Targets hold indices into the rows vector, so each
// step needs the same rows in the same order.
constexpr int kTopEdge = 4;
// For a row from 100 to 120, y 100 to 103 is the top edge, 104 to 116 the middle and 117 to 119
// the bottom edge.
constexpr int kBottomEdge = 3;

}  // namespace

Target TargetAt(const std::vector<Row>& rows, int y) {
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        if (y < row.top || y >= row.bottom) {
            continue;
        }
        // A row of 7 pixels or less has no middle; its top edge is then tested before the bottom
        // one.
        if (y >= row.top + kTopEdge && y < row.bottom - kBottomEdge) {
            return {Kind::Into, i, false};
        }
        if (y < row.top + kTopEdge) {
            return i > 0 ? Target{Kind::After, i - 1, false} : Target{Kind::Top, -1, false};
        }
        return {Kind::After, i, false};
    }
    if (!rows.empty() && y >= rows.back().bottom) {
        return {Kind::After, static_cast<int>(rows.size()) - 1, false};
    }
    return {};
}

Target Resolve(const std::vector<Row>& rows, const Target& target, int x) {
    if (target.kind != Kind::After) {
        return target;
    }
    int after = target.row;
    const Row& row = rows[static_cast<std::size_t>(after)];
    if (row.hasChildren && row.expanded && after + 1 < static_cast<int>(rows.size())) {
        if (x >= ContentX(row.indent)) {
            return {Kind::Into, after, true};
        }
        // For a group of indent 1 and a first child of indent 2, x = 20 is left of the child's
        // line at 31, so the loop below climbs back to the group.
        after = after + 1;
    }
    while (after >= 0 && x < LineX(rows[static_cast<std::size_t>(after)].indent) &&
           rows[static_cast<std::size_t>(after)].indent >= 2 && rows[static_cast<std::size_t>(after)].parent >= 0) {
        after = rows[static_cast<std::size_t>(after)].parent;
    }
    return {Kind::After, after, false};
}

bool IsBelow(const std::vector<Row>& rows, int row, int ancestor) {
    // Starting at the parent keeps a row from counting as below itself; the walk ends only because
    // parent links lead to -1.
    for (int at = row >= 0 ? rows[static_cast<std::size_t>(row)].parent : -1; at >= 0;
         at = rows[static_cast<std::size_t>(at)].parent) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

bool IsValid(const std::vector<Row>& rows, int dragged, const Target& target) {
    if (target.kind == Kind::Top) {
        return true;
    }
    if (dragged < 0 || target.kind == Kind::None || target.row < 0) {
        return false;
    }
    return target.row != dragged && !IsBelow(rows, target.row, dragged);
}

int LastShownDescendant(const std::vector<Row>& rows, int row) {
    int last = row;
    // Relies on a subtree being contiguous: the first row outside it ends the scan.
    for (int i = row + 1; i < static_cast<int>(rows.size()) && IsBelow(rows, i, row); ++i) {
        last = i;
    }
    return last;
}

Mark MarkFor(const std::vector<Row>& rows, const Target& resolved) {
    Mark mark;
    switch (resolved.kind) {
    case Kind::Top:
        mark.lineAtTop = true;
        mark.lineX = ContentX(0);
        break;
    case Kind::Into:
        mark.highlight = resolved.row;
        if (resolved.first) {
            mark.lineBelow = resolved.row;
            mark.lineX = ContentX(rows[static_cast<std::size_t>(resolved.row)].indent);
        }
        break;
    case Kind::After: {
        const Row& row = rows[static_cast<std::size_t>(resolved.row)];
        mark.highlight = row.parent;
        // A drop after a group lands behind its whole subtree, so the line goes under the last
        // shown descendant, yet keeps the group's own indent.
        mark.lineBelow = LastShownDescendant(rows, resolved.row);
        mark.lineX = LineX(row.indent);
        break;
    }
    default:
        break;
    }
    return mark;
}

}  // namespace ifacedrop
