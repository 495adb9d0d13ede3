// CCommentNode, CEditText and CCommentOnOpenNode: a sticky note on the diagram, its text edited in
// place, and the note-like panel of an empty diagram's prompt.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <cstdint>

#include "nodes/model/StickyNoteStore.h"
#include "diagram/GoArea.h"
#include "diagram/GoText.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CCommentNode;
class CGoBitmap;
class CGoView;
class CLinkNode;
class iProtocolDocument;

// The text of a note. Editing it is one undo step "Edit Sticky Note Text" of the note's document:
// opened when the edit starts (refused while the protocol runs) and closed when it ends. A click on
// the text starts it.
class CEditText : public CGoText {
public:
    static constexpr int MaxTextSize = 8192;

    CEditText(CCommentNode* note, QPoint position, QSize size, const QString& faceName, int lineHeight, int lineWidth);

    void DoStartEdit(CGoView* view, QPoint point) override;
    void DoEndEdit(CGoView* view) override;
    // A click on the text edits it (false when it is not editable).
    bool DoLButtonClick(int flags, QPoint document, CGoView* view) override;
    bool IsNoteEditing() const { return m_editing; }
    CGoObject* Copy() const override;

private:
    iProtocolDocument* documentOf() const;

    CCommentNode* m_note;
    bool m_editing = false;
};

// A sticky note: a coloured box with the overlay image 834 "StickyOverlay" (shown while the gradient
// is on), the corner image 835 "StickyCorner" at its bottom-right corner, a black frame and its
// text. The owning node keeps it; the view shows it above the diagram as one of its floating
// objects (it is then an item of the view's scene, in no document's list, so that the diagram's
// own walks, deletes and selection never meet it: the kit selects document objects only, and an
// edit ends when its editor loses the focus). Lines from the note to its node's icon are drawn by the view. UI thread.
class CCommentNode : public CGoArea {
public:
    static constexpr int OverlayId = 834;
    static constexpr int CornerId = 835;
    static constexpr int CornerSize = 19;
    // Floating objects stand above every object of the diagram.
    static constexpr double FloatingZ = 1.0e9;

    explicit CCommentNode(const kestrel::WideString& text);
    ~CCommentNode() override;

    // First set-up: the children at the top-left with the size; a size of 0 x 0 fits the text to one
    // line, and the layout raises the note to its minimum size. Failures are logged.
    void Initialize(QPoint topLeft, QSize size);
    // Places the overlay, the corner and the text after a change of the note's geometry.
    void LayoutChildren();

    std::uint32_t GetColor() const { return m_colour; }
    void SetColor(std::uint32_t colour);
    bool GetGradient() const { return m_gradient; }
    void SetGradient(bool gradient);
    const kestrel::WideString& GetComment() const { return m_comment; }
    void SetComment(const kestrel::WideString& text);
    CLinkNode* GetLinkNode() const { return m_node; }
    // The document whose diagram shows the note: its node's, or for a protocol's own note the
    // document whose root the protocol is; null without one.
    iProtocolDocument* GetNoteDocument() const;
    void SetLinkNode(CLinkNode* node) { m_node = node; }
    // The view that shows the note, or null; the note is an item of that view's scene.
    CGoView* GetNoteView() const { return m_view; }
    void SetView(CGoView* view);
    // The note's top-left corner less its node's (the node's top-left taken as (0, 0) without one).
    void UpdateOffset();
    QPoint GetOffset() const { return m_offset; }
    void StartEdit(CGoView* view, QPoint point);
    void EndEdit(CGoView* view);
    CEditText* GetTextChild() const { return m_text; }
    CGoBitmap* GetOverlay() const { return m_overlay; }
    CGoBitmap* GetCorner() const { return m_corner; }

    // Width 300, height corner height + line height + 30, taken once for the process.
    static QSize GetMinimumSize();

    // ---- Stored elements (StickyNoteStore.h).
    void SaveComment(kestrel::Array<kestrel::WideString>& items) const;
    StickyNoteRecord ToRecord() const;
    static void DeserializeVersionString(const kestrel::Array<kestrel::WideString>& items, int& version,
                                         std::uint32_t& index);
    // Reads the note at index (leaving index on its last element) and makes it for the node; null when
    // too few elements remain.
    static CCommentNode* AddComment(const kestrel::Array<kestrel::WideString>& items, int version,
                                    std::uint32_t& index, CLinkNode* node, CGoView* view);

    // ---- Connecting lines to the node's icon, in document units: false when the note has none
    // (no node, a protocol's own note, no icon).
    bool GetLineOriginPoint(QPoint& origin) const;
    QPoint GetLineStartPoint1(QPoint origin, int line) const;
    // Draws both lines with the painter in scene coordinates (the view's DoDrawViewObjects).
    void DoDrawConnectingLines(QPainter& painter) const;

    // Notes are copied by their node.
    CGoObject* Copy() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // A right click makes the note the one the view's note commands address, selects it and shows
    // menu 643 (its colours and the gradient, checked while on).
    bool DoRButtonUp(int flags, QPoint document, CGoView* view) override;
    // A click on the text goes to the text; the note takes every other click and every double click.
    bool DoLButtonClick(int flags, QPoint document, CGoView* view) override;
    bool DoLButtonDblClk(int flags, QPoint document, CGoView* view) override;

protected:
    void GeometryChange(const GoRect& oldBounds) override;
    void GeometryChangeChild(CGoObject* child, const GoRect& oldBounds) override;

private:
    double viewScale() const;

    CLinkNode* m_node = nullptr;
    CGoView* m_view = nullptr;
    CGoBitmap* m_overlay = nullptr;
    CGoBitmap* m_corner = nullptr;
    CEditText* m_text = nullptr;
    CGoObject* m_frame = nullptr;
    std::uint32_t m_colour = CStickyNoteStore::DefaultColour;
    bool m_gradient = true;
    kestrel::WideString m_comment{u""};
    QPoint m_offset;
    bool m_laying = false;
};

// The panel of an empty diagram's prompt: a grey, centred, read-only text on the paper colour.
class CCommentOnOpenNode : public CGoArea {
public:
    explicit CCommentOnOpenNode(const kestrel::WideString& text);
    ~CCommentOnOpenNode() override;

    // Replaces what the holder holds by a new panel at (x, y) with the size and the text; a failure
    // while it is made leaves the holder empty.
    static void CreateComment(int x, int y, int width, int height, const kestrel::WideString& text, CGoView* view,
                              CCommentOnOpenNode*& holder);
    void Initialize(QPoint topLeft, QSize size);
    void LayoutChildren();
    void SetComment(const kestrel::WideString& text);
    const kestrel::WideString& GetComment() const { return m_comment; }
    void SetView(CGoView* view);
    CGoView* GetNoteView() const { return m_view; }
    CGoText* GetTextChild() const { return m_text; }
    CGoObject* Copy() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    CGoView* m_view = nullptr;
    CGoText* m_text = nullptr;
    kestrel::WideString m_comment{u""};
};
