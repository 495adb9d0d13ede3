// CControlSplitterRules: the arithmetic of a splitter bar between dialog controls.
#include "grids/model/ControlSplitterRules.h"

#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kSplitterClass = u"CControlSplitter";

int splitterIdOf(std::uint32_t entry) { return static_cast<int>(entry & 0xFFFF); }
std::uint32_t splitterEdgesOf(std::uint32_t entry) { return entry >> 16; }

}  // namespace

void CControlSplitterRules::AddToTopOrLeftControls(int id, std::uint32_t edges, const SplitterRect& parent,
                                                   iSplitterControls& controls) {
    kestrel::guarded(kSplitterClass, u"AddToTopOrLeftControls", [&] {
        m_topOrLeft.push_back(entry(id, edges));
        if (m_limits.isEmpty()) {
            m_limits = parent;
        }
        ResetTopOrLeftMax(id, true, controls);
    });
}

void CControlSplitterRules::AddToBottomOrRightControls(int id, std::uint32_t edges, const SplitterRect& parent,
                                                       iSplitterControls& controls) {
    kestrel::guarded(kSplitterClass, u"AddToBottomOrRightControls", [&] {
        m_bottomOrRight.push_back(entry(id, edges));
        if (m_limits.isEmpty()) {
            m_limits = parent;
        }
        ResetBottomOrRightMax(id, true, controls);
    });
}

void CControlSplitterRules::ResetMaxExtents(iSplitterControls& controls) {
    kestrel::guarded(kSplitterClass, u"ResetMaxExtents", [&] {
        ResetTopOrLeftMax(0, true, controls);
        ResetBottomOrRightMax(0, true, controls);
    });
}

void CControlSplitterRules::ResetTopOrLeftMax(int id, bool force, iSplitterControls& controls) {
    kestrel::guarded(kSplitterClass, u"ResetTopOrLeftMax", [&] { resetSide(m_topOrLeft, true, id, force, controls); });
}

void CControlSplitterRules::ResetBottomOrRightMax(int id, bool force, iSplitterControls& controls) {
    kestrel::guarded(kSplitterClass, u"ResetBottomOrRightMax", [&] { resetSide(m_bottomOrRight, false, id, force, controls); });
}

void CControlSplitterRules::resetSide(const std::vector<std::uint32_t>& side, bool topOrLeft, int id, bool force,
                                      iSplitterControls& controls) {
    const bool vertical = m_orientation == Vertical;
    for (std::uint32_t each : side) {
        SplitterRect rect;
        if ((id != 0 && splitterIdOf(each) != id) || !controls.GetControlRect(splitterIdOf(each), rect)) {
            continue;
        }
        if (topOrLeft) {
            int& edge = vertical ? m_limits.top : m_limits.left;
            const int candidate = vertical ? rect.top : rect.left;
            edge = force || candidate > edge ? candidate : edge;
        } else {
            int& edge = vertical ? m_limits.bottom : m_limits.right;
            const int candidate = vertical ? rect.bottom : rect.right;
            edge = force || candidate < edge ? candidate : edge;
        }
    }
}

void CControlSplitterRules::Press(int cursorX, int cursorY, int barLeft, int barTop) {
    m_pressX = cursorX;
    m_pressY = cursorY;
    m_pressLeft = barLeft;
    m_pressTop = barTop;
}

bool CControlSplitterRules::Move(int cursorX, int cursorY, SplitterRect& bar, iSplitterControls& controls) {
    const bool vertical = m_orientation == Vertical;
    const int displacement = vertical ? cursorY - m_pressY : cursorX - m_pressX;
    const int back = vertical ? m_pressTop - bar.top : m_pressLeft - bar.left;
    const int step = back + displacement;
    SplitterRect moved = bar;
    if (vertical) {
        moved.top += step;
        moved.bottom += step;
        if (moved.top - m_limits.top <= MinimumDistance || m_limits.bottom - moved.bottom <= MinimumDistance) {
            return false;
        }
    } else {
        moved.left += step;
        moved.right += step;
        if (moved.left - m_limits.left <= MinimumDistance || m_limits.right - moved.right <= MinimumDistance) {
            return false;
        }
    }
    moveEdges(m_topOrLeft, step, controls);
    moveEdges(m_bottomOrRight, step, controls);
    bar = moved;
    return true;
}

void CControlSplitterRules::moveEdges(const std::vector<std::uint32_t>& side, int step, iSplitterControls& controls) {
    const bool vertical = m_orientation == Vertical;
    for (std::uint32_t each : side) {
        SplitterRect rect;
        if (!controls.GetControlRect(splitterIdOf(each), rect)) {
            continue;
        }
        const std::uint32_t edges = splitterEdgesOf(each);
        if (vertical) {
            rect.top += (edges & TopEdge) != 0 ? step : 0;
            rect.bottom += (edges & BottomEdge) != 0 ? step : 0;
        } else {
            rect.left += (edges & LeftEdge) != 0 ? step : 0;
            rect.right += (edges & RightEdge) != 0 ? step : 0;
        }
        controls.MoveControl(splitterIdOf(each), rect);
    }
}
