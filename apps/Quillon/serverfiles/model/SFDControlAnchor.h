// CSFDControlAnchor, its left and right placement rules and CSFDAnchorList: child windows of the
// server file dialog kept at their distances to the edges of the dialog's client area.
#pragma once

#include "kestrel/Array.h"

// A rectangle in pixels; right and bottom lie past the last pixel.
struct SFDRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The anchored child window as the anchors see it; the dialog's widgets implement it.
class iSFDAnchorWindow {
public:
    virtual ~iSFDAnchorWindow() = default;
    // Whether the window and its parent are live windows.
    virtual bool IsWindow() const = 0;
    virtual bool HasParentWindow() const = 0;
    // The window's rectangle and its parent's client rectangle, both in screen coordinates.
    virtual SFDRect ScreenRect() const = 0;
    virtual SFDRect ParentClientScreenRect() const = 0;
    // The parent's client rectangle in its own coordinates.
    virtual SFDRect ParentClientRect() const = 0;
    // Moves the window there (parent coordinates) and repaints it at once.
    virtual void MoveTo(const SFDRect& rect) = 0;
};

class CSFDControlAnchor {
public:
    virtual ~CSFDControlAnchor() = default;

    // Remembers the window and, when it and its parent are windows, its margins and size.
    void Attach(iSFDAnchorWindow* window);
    // Applies the placement rule to the parent's client area; nothing unless attached.
    void Reposition();
    bool IsAttached() const { return m_attached; }

    // The placement rule: the window's rectangle for the parent's client rectangle.
    virtual SFDRect Place(const SFDRect& client) const = 0;

protected:
    iSFDAnchorWindow* m_window = nullptr;
    int m_rightMargin = 0;
    int m_bottomMargin = 0;
    int m_leftMargin = 0;
    int m_topMargin = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_attached = false;
};

// Fixed width, follows the left edge, stretches vertically.
class CSFDLeftAnchor : public CSFDControlAnchor {
public:
    SFDRect Place(const SFDRect& client) const override;
};

// Fixed size, follows the top right corner.
class CSFDRightAnchor : public CSFDControlAnchor {
public:
    SFDRect Place(const SFDRect& client) const override;
};

// The anchors of one dialog, in the order added; not owned (each is a member of its control).
class CSFDAnchorList {
public:
    void Add(CSFDControlAnchor* anchor, iSFDAnchorWindow* window);
    // The dialog calls it when its size changes.
    void RepositionAll();

private:
    kestrel::Array<CSFDControlAnchor*> m_anchors;
};
