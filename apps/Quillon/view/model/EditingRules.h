// CEditingRules: the rules of editing the diagram by hand: which pipe the user may draw, the arrow
// keys' moves, what a rubber band takes, the move markers a moved node leaves for the layout, and
// the double-click shortcuts.
#pragma once

// One end of a pipe the user draws.
struct LinkEnd {
    int node = -1;
    bool inputPort = false;
    bool outputPort = false;
};

struct EditRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum EditArrowKey : int { kArrowRight, kArrowLeft, kArrowUp, kArrowDown };

struct KeyMove {
    int dx = 0;
    int dy = 0;
    // The selection's spot in the direction of the move: 4 right, 8 left, 2 top, 6 bottom middle.
    int spot = 0;
};

struct MoveMarkers {
    bool write = false;
    int right = 0;
    int down = 0;
};

enum DoubleClickAction : int { kDoubleClickNothing, kDoubleClickFindParent, kDoubleClickInterfaceBuilder };

class CEditingRules {
public:
    // existingPipe: the from-node already has a pipe on the from-port's type to the to-node.
    static bool ValidLink(const LinkEnd& from, const LinkEnd& to, bool existingPipe);

    static KeyMove ArrowKeyMove(EditArrowKey key, int repeat);
    // The point the selection moves from; false under automatic layout, where keys move nothing.
    // A point off the canvas (x in 0..width, y in -height..0) is first brought 15 units inside.
    static bool KeyMoveStart(bool automaticLayout, int x, int y, int width, int height, int& startX, int& startY);

    // A node is taken when its icon's centre lies in the box, anything else only when its bounds lie
    // strictly inside it. The box may come in any orientation.
    static bool RubberBandTakes(const EditRect& box, bool isNode, int centreX, int centreY, const EditRect& bounds);

    // A node moved to (x, y) whose layout point is (cx, cy).
    static MoveMarkers MarkersForMove(bool automaticLayout, bool hasComponent, bool autoConnected, int x, int y, int cx,
                                      int cy);

    // flags: 8 Ctrl, 4 Shift.
    static DoubleClickAction ForDoubleClick(bool subprotocolDocument, unsigned flags);
};
