// CSFDControlAnchor, its left and right placement rules and CSFDAnchorList.
#include "serverfiles/model/SFDControlAnchor.h"

// Attach measures a window's margins and size once, with both rectangles in screen coordinates so
// that they can be subtracted. Reposition later hands the parent's current client rectangle to
// Place and moves the window to the result, so the margins stay those of the moment of attaching.
void CSFDControlAnchor::Attach(iSFDAnchorWindow* window) {
    m_window = window;
    if (window == nullptr || !window->IsWindow() || !window->HasParentWindow()) {
        return;
    }
    const SFDRect client = window->ParentClientScreenRect();
    const SFDRect own = window->ScreenRect();
    m_leftMargin = own.left - client.left;
    m_topMargin = own.top - client.top;
    m_rightMargin = client.right - own.right;
    m_bottomMargin = client.bottom - own.bottom;
    m_width = own.right - own.left;
    m_height = own.bottom - own.top;
    m_attached = true;
}

void CSFDControlAnchor::Reposition() {
    if (!m_attached || m_window == nullptr || !m_window->IsWindow() || !m_window->HasParentWindow()) {
        return;
    }
    m_window->MoveTo(Place(m_window->ParentClientRect()));
}

// With margins left 10, top 20, bottom 30 and width 100, a 400 by 300 client gives left 10, top
// 20, right 110, bottom 270.
SFDRect CSFDLeftAnchor::Place(const SFDRect& client) const {
    SFDRect rect;
    rect.left = client.left + m_leftMargin;
    rect.top = client.top + m_topMargin;
    rect.right = rect.left + m_width;
    rect.bottom = client.bottom - m_bottomMargin;
    return rect;
}

// With right margin 10 and width 80, widening the client from 400 to 500 moves left from 310 to
// 410.
SFDRect CSFDRightAnchor::Place(const SFDRect& client) const {
    SFDRect rect;
    rect.top = client.top + m_topMargin;
    rect.bottom = rect.top + m_height;
    rect.right = client.right - m_rightMargin;
    rect.left = rect.right - m_width;
    return rect;
}

void CSFDAnchorList::Add(CSFDControlAnchor* anchor, iSFDAnchorWindow* window) {
    anchor->Attach(window);
    m_anchors.add(anchor);
}

void CSFDAnchorList::RepositionAll() {
    for (std::uint32_t i = 0; i < m_anchors.getSize(); ++i) {
        m_anchors[i]->Reposition();
    }
}
