// appframe::AnchorMoves: the arithmetic of anchored controls, apart from any widget.
#pragma once

namespace appframe {

// A size or a rectangle in pixels of the dialog's client area; right and bottom lie past the last
// pixel (a rectangle of width w has right = left + w).
struct AnchorSize {
    int width = 0;
    int height = 0;
};
struct AnchorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// How far the anchored edges move when the client area goes from last to now. The area counts as
// never smaller than its size when the layout was attached, so that no control moves left of or
// above its first place and shrinking back restores every control.
struct AnchorShift {
    int dx = 0;
    int dy = 0;
};
AnchorShift anchorShift(AnchorSize now, AnchorSize attached, AnchorSize last);

// The rectangle moved by the shift as the anchors say (1 with the right edge, 2 with the bottom edge,
// 4 the right edge stretches, 8 the bottom edge stretches; they combine, so 5 moves the right edge
// twice the shift and the left edge once).
AnchorRect applyAnchors(AnchorRect rect, int anchors, AnchorShift shift);

}  // namespace appframe
