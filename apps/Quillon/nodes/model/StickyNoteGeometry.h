// CStickyNoteGeometry: where a sticky note's text and corner image go, its minimum size, how it grows
// with its text and which of its corners the two connecting lines start from.
#pragma once

#include "nodes/model/LinkRouting.h"

// Diagram units with y growing upwards: "lower" is a smaller y. A note's rectangle is its top-left
// corner and its size; the corner image ends at the note's bottom-right corner.
class CStickyNoteGeometry {
public:
    static constexpr int MinimumWidth = 300;
    static constexpr int MinimumTextWidth = 240;
    static constexpr int TextInset = 30;

    // 30 to the right of and 30 below the note's top-left corner.
    static NodePoint TextPosition(NodePoint topLeft);
    // Width max(240, note width - 60); height max(line height, note height - corner height - 30).
    static void TextSize(int width, int height, int cornerHeight, int lineHeight, int& textWidth, int& textHeight);
    static NodePoint CornerPosition(NodePoint topLeft, int width, int height, int cornerWidth, int cornerHeight);
    // Width 300, height corner height + line height + 30.
    static void MinimumSize(int cornerHeight, int lineHeight, int& width, int& height);
    // Raises each short dimension to its minimum; true when anything was raised.
    static bool RaiseToMinimum(int& width, int& height, int minimumWidth, int minimumHeight);
    // The note's rectangle around its grown or shrunk text.
    static void GrowWithText(NodePoint textTopLeft, int textWidth, int textHeight, int cornerHeight, int lineHeight,
                             NodePoint& topLeft, int& width, int& height);

    // The lines' origin: the centre of the node's icon rectangle (integer halves).
    static NodePoint LineOrigin(const NodeRect& icon);
    // The corner of the note's rectangle that line 1 or 2 starts from, as seen from the origin, at
    // the view's scale factor (scale / 100).
    static NodePoint LineStartPoint(const NodeRect& note, NodePoint origin, int line, double scale);
};
