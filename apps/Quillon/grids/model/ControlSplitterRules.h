// CControlSplitterRules: the arithmetic of a splitter bar between dialog controls: its listed
// controls and edges, its limits and the moves of a drag.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle in the parent's client coordinates, right and bottom exclusive.
struct SplitterRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// What the rules reach of the dialog: its child controls by id.
class iSplitterControls {
public:
    virtual ~iSplitterControls() = default;
    // The control's rectangle; false when the dialog has no control of that id.
    virtual bool GetControlRect(int id, SplitterRect& rect) = 0;
    virtual void MoveControl(int id, const SplitterRect& rect) = 0;
};

class CControlSplitterRules {
public:
    enum Orientation : std::int32_t { Horizontal = 1, Vertical = 2 };
    // The edge flags of an entry (its high 16 bits); each flagged edge moves with the bar.
    static constexpr std::uint32_t TopEdge = 0x10;
    static constexpr std::uint32_t BottomEdge = 0x20;
    static constexpr std::uint32_t LeftEdge = 0x40;
    static constexpr std::uint32_t RightEdge = 0x80;
    static constexpr int MinimumDistance = 30;

    void SetOrientation(Orientation orientation) { m_orientation = orientation; }
    Orientation GetOrientation() const { return m_orientation; }

    // Append an entry; empty limits first become the parent's rectangle; then the side's limit is
    // recomputed from the new control, forced.
    void AddToTopOrLeftControls(int id, std::uint32_t edges, const SplitterRect& parent, iSplitterControls& controls);
    void AddToBottomOrRightControls(int id, std::uint32_t edges, const SplitterRect& parent, iSplitterControls& controls);
    // Both limits from all controls, forced.
    void ResetMaxExtents(iSplitterControls& controls);
    // The side's limit from the listed controls of the id (every one for 0), in list order. With
    // force each sets the edge in turn; without it an edge only moves toward the bar.
    void ResetTopOrLeftMax(int id, bool force, iSplitterControls& controls);
    void ResetBottomOrRightMax(int id, bool force, iSplitterControls& controls);

    // A press at the cursor with the bar's top-left corner (both in the parent's coordinates).
    void Press(int cursorX, int cursorY, int barLeft, int barTop);
    // A move while dragging: the bar's rectangle now and the cursor. False when the bar would come
    // within the minimum distance of a limit (nothing changes); else every listed control's
    // flagged edges of the drag direction move by the step and `bar` becomes the new rectangle.
    // Each step is measured from the press, not the previous step.
    bool Move(int cursorX, int cursorY, SplitterRect& bar, iSplitterControls& controls);

    const SplitterRect& Limits() const { return m_limits; }

private:
    static std::uint32_t entry(int id, std::uint32_t edges) {
        return (static_cast<std::uint32_t>(id) & 0xFFFF) | (edges << 16);
    }
    void resetSide(const std::vector<std::uint32_t>& side, bool topOrLeft, int id, bool force,
                   iSplitterControls& controls);
    void moveEdges(const std::vector<std::uint32_t>& side, int step, iSplitterControls& controls);

    Orientation m_orientation = Horizontal;
    std::vector<std::uint32_t> m_topOrLeft;
    std::vector<std::uint32_t> m_bottomOrRight;
    SplitterRect m_limits;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_pressLeft = 0;
    int m_pressTop = 0;
};
