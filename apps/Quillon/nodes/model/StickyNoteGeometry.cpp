// CStickyNoteGeometry: the layout rules of a sticky note and the corners of its connecting lines.
#include "nodes/model/StickyNoteGeometry.h"

#include <algorithm>

NodePoint CStickyNoteGeometry::TextPosition(NodePoint topLeft) {
    return NodePoint{topLeft.x + TextInset, topLeft.y - TextInset};
}

void CStickyNoteGeometry::TextSize(int width, int height, int cornerHeight, int lineHeight, int& textWidth,
                                   int& textHeight) {
    textWidth = std::max(MinimumTextWidth, width - 2 * TextInset);
    textHeight = std::max(lineHeight, height - cornerHeight - TextInset);
}

NodePoint CStickyNoteGeometry::CornerPosition(NodePoint topLeft, int width, int height, int cornerWidth,
                                              int cornerHeight) {
    return NodePoint{topLeft.x + width - cornerWidth, topLeft.y + cornerHeight - height};
}

void CStickyNoteGeometry::MinimumSize(int cornerHeight, int lineHeight, int& width, int& height) {
    width = MinimumWidth;
    height = cornerHeight + lineHeight + TextInset;
}

bool CStickyNoteGeometry::RaiseToMinimum(int& width, int& height, int minimumWidth, int minimumHeight) {
    bool raised = false;
    if (width < minimumWidth) {
        width = minimumWidth;
        raised = true;
    }
    if (height < minimumHeight) {
        height = minimumHeight;
        raised = true;
    }
    return raised;
}

void CStickyNoteGeometry::GrowWithText(NodePoint textTopLeft, int textWidth, int textHeight, int cornerHeight,
                                       int lineHeight, NodePoint& topLeft, int& width, int& height) {
    width = textWidth < MinimumTextWidth ? MinimumWidth : textWidth + 2 * TextInset;
    height = cornerHeight + std::max(textHeight, lineHeight) + TextInset;
    topLeft = NodePoint{textTopLeft.x - TextInset, textTopLeft.y + TextInset};
}

NodePoint CStickyNoteGeometry::LineOrigin(const NodeRect& icon) {
    return NodePoint{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
}

NodePoint CStickyNoteGeometry::LineStartPoint(const NodeRect& note, NodePoint origin, int line, double scale) {
    const int pen = static_cast<int>(2 * scale);
    const int left = note.left;
    const int top = note.top;
    const int right = note.right - pen;
    const int bottom = note.bottom + pen;
    const bool first = line == 1;
    // Which side of the note the origin lies on, across and up.
    const int across = origin.x < left ? -1 : (origin.x > right ? 1 : 0);
    const int up = origin.y < bottom ? -1 : (origin.y > top ? 1 : 0);
    if (across < 0) {
        if (up < 0) return first ? NodePoint{right, bottom} : NodePoint{left, top};
        if (up > 0) return first ? NodePoint{left, bottom} : NodePoint{right, top};
        return first ? NodePoint{left, bottom} : NodePoint{left, top};
    }
    if (across > 0) {
        if (up < 0) return first ? NodePoint{right, top} : NodePoint{left, bottom};
        if (up > 0) return first ? NodePoint{left, top} : NodePoint{right, bottom};
        return first ? NodePoint{right, top} : NodePoint{right, bottom};
    }
    if (up < 0) return first ? NodePoint{right, bottom} : NodePoint{left, bottom};
    if (up > 0) return first ? NodePoint{left, top} : NodePoint{right, top};
    return first ? NodePoint{right, top} : NodePoint{right, bottom};
}
