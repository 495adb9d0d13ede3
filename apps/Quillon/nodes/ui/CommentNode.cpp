// CCommentNode, CEditText and CCommentOnOpenNode: a sticky note, its in-place text and the prompt panel.
#include "nodes/ui/CommentNode.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <stdexcept>

#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/DiagramMenus.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "appframe/ColorRef.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/model/StickyNoteGeometry.h"
#include "core/model/UIText.h"
#include "core/ui/DiagramView.h"
#include "nodes/ui/NodeDocument.h"
#include "view/model/NodeCommandRules.h"
#include "appframe/Text.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

using NC = CNodeCommandRules;

const char16_t* const kNote = u"CCommentNode";
const char16_t* const kText = u"CEditText";
const char16_t* const kPrompt = u"CCommentOnOpenNode";
// The same text opens the step in PreCheckPoint and closes it in PostCheckPoint, so it is kept in
// one place.
const char16_t* const kEditStep = u"Edit Sticky Note Text";

// These two only change the type. Neither flips or scales, so the geometry rules and the kit share
// the same document coordinates.
NodePoint nodePoint(QPoint point) { return NodePoint{point.x(), point.y()}; }
QPoint qPoint(NodePoint point) { return QPoint(point.x, point.y); }

// The grey shadow at the bottom and right and the black frame of a note, drawn above its children.
class CStickyNoteFrame : public CGoObject {
public:
    // The note is held by reference and asked for its view at each paint, so it must outlive the
    // frame. The frame covers the whole note but cannot be selected, resized or dragged by itself.
    CStickyNoteFrame(const CCommentNode& note, const GoRect& bounds) : CGoObject(bounds), m_note(note) {
        SetSelectable(false);
        SetResizable(false);
        SetDraggable(false);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        // Device pixels at the view's scale s are units here: a pen of width 2 is 2s pixels.
        const CGoView* view = m_note.GetNoteView();
        const double s = view != nullptr ? view->GetScale() / 100.0 : 1.0;
        // This is half the pen plus a quarter of a device pixel, in units. At scale 1 it is 2.5 *
        // 0.5 = 1.25, at scale 2 it is 4.5 * 0.5 / 2 = 1.125. Lines drawn this far in keep their
        // outer edge just within the bounds at any zoom.
        const double o = (2.0 * s + 0.5) * 0.5 / s;
        const double w = GetWidth();
        const double h = GetHeight();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPen grey(QColor::fromRgba(0xFFA0A0A0), 2.0);
        grey.setJoinStyle(Qt::MiterJoin);
        painter->setPen(grey);
        painter->drawLine(QPointF(0, h - o), QPointF(w - o, h - o));
        painter->drawLine(QPointF(w - o, h - o), QPointF(w - o, 0));
        QPen black(QColor::fromRgba(0xFF000000), 1.0);
        // Qt's default join would cut the corners of the rectangle, while a miter join keeps them
        // square.
        black.setJoinStyle(Qt::MiterJoin);
        painter->setPen(black);
        painter->setBrush(Qt::NoBrush);
        // The black frame is drawn after the shadow and so lies over it. At scale 1 its right side
        // is centred at w - 2.25, which is where the grey line from w - 2.25 to w - 0.25 begins.
        painter->drawRect(QRectF(0, 0, w - (1.0 + o), h - (1.0 + o)));
        painter->restore();
    }

protected:
    // A frame is bound to one note through its reference, so a copy could not be given to another
    // note. Asking for one is a programming error.
    CGoObject* CreateEmpty() const override { throw std::logic_error("Copying CStickyNoteFrame"); }

private:
    const CCommentNode& m_note;
};

CGoBitmap* makeImage(long id, const char* name, QPoint at, QSize size) {
    auto* image = new CNodeBitmap(GoRect::fromTopLeft(at, size));
    image->SetResource(QString::fromLatin1(name), size, id, QStringLiteral("PNG"), true);
    // The bounds are set again after the resource is loaded, so the image ends with the rectangle
    // the caller asked for, including the empty one used for a hidden overlay.
    image->SetBoundingRect(GoRect::fromTopLeft(at, size));
    image->SetSelectable(false);
    image->SetResizable(false);
    image->SetDraggable(false);
    return image;
}

// With to null the item is left in no scene. QGraphicsScene::removeItem hands ownership back to
// the caller and addItem gives it to the new scene, so an item taken out here must be kept or
// deleted by its holder.
void moveToScene(QGraphicsItem& item, CGoView* from, CGoView* to) {
    if (from != nullptr && item.scene() != nullptr) {
        item.scene()->removeItem(&item);
    }
    if (to != nullptr && to->GetDocument() != nullptr) {
        to->GetDocument()->scene().addItem(&item);
        // The Z value is set on each move, so a note or prompt panel has the same stacking level
        // in whichever scene it joins.
        item.setZValue(CCommentNode::FloatingZ);
    }
}

}  // namespace

// ---- CEditText ----

CEditText::CEditText(CCommentNode* note, QPoint position, QSize size, const QString& faceName, int lineHeight,
                     int lineWidth)
    : CGoText(position, size, appframe::toQString(note->GetComment()), faceName, lineHeight, 400, false, false,
              GoSpotTopLeft, true, true, MaxTextSize, -1, lineWidth),
      m_note(note) {
    SetTextColor(Qt::black);
    // The background stays transparent so that the note's colour and the gradient overlay show
    // through the text.
    SetBkMode(GoBkTransparent);
}

// The document is looked up at each use, since it depends on the node the note belongs to. It is
// null for a note without a node.
iProtocolDocument* CEditText::documentOf() const { return m_note->GetNoteDocument(); }

// An edit is one undo step: PreCheckPoint opens it here and DoEndEdit closes it. Once the step is
// open, each way out has to reach PostCheckPoint, also the one where no editor appears.
void CEditText::DoStartEdit(CGoView* view, QPoint point) {
    kestrel::guardedCatch(kText, u"DoStartEdit", [&] {
        // m_editing says that a step is open, IsEditing that the kit's editor is. Either one
        // blocks a second start, which would open a step inside the first.
        if (m_editing || IsEditing()) {
            return;
        }
        iProtocolDocument* doc = documentOf();
        // Without a document, or when it refuses the step, the text stays as it is and no editor
        // opens.
        if (doc == nullptr || !doc->PreCheckPoint(kEditStep, true)) {
            return;
        }
        // The editor starts from the stored comment, not from whatever the text object happens to
        // show.
        SetString(appframe::toQString(m_note->GetComment()));
        m_editing = true;
        CGoText::DoStartEdit(view, point);
        if (!IsEditing()) {
            // The kit could not edit here (the note is in no scene): the step closes unchanged.
            m_editing = false;
            doc->PostCheckPoint(kEditStep);
        }
    });
}

void CEditText::DoEndEdit(CGoView* view) {
    kestrel::guardedCatch(kText, u"DoEndEdit", [&] {
        // No step was opened by DoStartEdit, so only the kit's own work is done. The comment and
        // the modified flag are left alone.
        if (!m_editing) {
            CGoText::DoEndEdit(view);
            return;
        }
        // The flag is cleared before the base call, so a nested DoEndEdit takes the short branch
        // above and does not close the step twice.
        m_editing = false;
        CGoText::DoEndEdit(view);
        // The string is read only after the base call has ended the edit. SetComment then stores
        // it in the note, which is what gets saved.
        m_note->SetComment(appframe::toWideString(GetString()));
        m_note->LayoutChildren();
        if (iProtocolDocument* doc = documentOf()) {
            // The document is marked modified after each finished edit, even if the text came out
            // the same, and before the step is closed.
            NodeDocumentOf(doc)->SetModifiedFlag(true);
            doc->PostCheckPoint(kEditStep);
        }
    });
}

// False leaves the click to others when the text is not editable. True means it was taken, even if
// DoStartEdit then declined to open an editor.
bool CEditText::DoLButtonClick(int, QPoint document, CGoView* view) {
    if (!IsEditable()) {
        return false;
    }
    DoStartEdit(view, document);
    return true;
}

// The text points back to its note, and a copy would write its edits into that same note, so
// copying throws.
CGoObject* CEditText::Copy() const {
    return kestrel::guarded(kText, u"Copy", [&]() -> CGoObject* { throw kestrel::Exception(u"Copying CEditText"); });
}

// ---- CCommentNode ----

CCommentNode::CCommentNode(const kestrel::WideString& text) : m_comment(text) {
    SetGrabChildSelection(true);
    SetResizable(false);
}

CCommentNode::~CCommentNode() {
    kestrel::guardedDestructor(kNote, [&] {
        update();
        // This must come before RemoveComment. It ends an open edit, which stores the text and
        // closes the undo step, and for that the note still needs its node to find the document.
        SetView(nullptr);
        if (m_node != nullptr) {
            m_node->RemoveComment(this);
        }
    });
}

QSize CCommentNode::GetMinimumSize() {
    // The size is worked out at the first call and kept for the whole run, so a later change of
    // the default line height does not alter it.
    static const QSize minimum = [] {
        int width = 0;
        int height = 0;
        CStickyNoteGeometry::MinimumSize(CornerSize, CGoText::DefaultLineHeight(), width, height);
        return QSize(width, height);
    }();
    return minimum;
}

// Builds the four children, then lets LayoutChildren give them their final places. A set m_text
// marks the note as built, so a second call does nothing. Errors are caught here, so callers learn
// of a failure by finding m_text still null.
void CCommentNode::Initialize(QPoint topLeft, QSize size) {
    kestrel::guardedCatch(kNote, u"Initialize", [&] {
        if (m_text != nullptr) {
            return;
        }
        // Setting bounds calls GeometryChange and through it LayoutChildren. The flag holds that
        // back until the children exist.
        m_laying = true;
        SetBoundingRect(GoRect::fromTopLeft(topLeft, size));
        const int line = CGoText::DefaultLineHeight();
        int textWidth = 0;
        int textHeight = 0;
        CStickyNoteGeometry::TextSize(size.width(), size.height(), CornerSize, line, textWidth, textHeight);
        // Without a gradient the overlay gets an empty size instead of being left out, so
        // SetGradient can bring it back later.
        m_overlay = makeImage(OverlayId, "StickyOverlay", topLeft, m_gradient ? size : QSize(0, 0));
        // The corner goes where the layout will put it, so that it never stretches the note beyond
        // its top-left corner meanwhile.
        int placedWidth = size.width();
        int placedHeight = size.height();
        CStickyNoteGeometry::RaiseToMinimum(placedWidth, placedHeight, GetMinimumSize().width(),
                                            GetMinimumSize().height());
        const NodePoint corner =
            CStickyNoteGeometry::CornerPosition(nodePoint(topLeft), placedWidth, placedHeight, CornerSize, CornerSize);
        m_corner = makeImage(CornerId, "StickyCorner", qPoint(corner), QSize(CornerSize, CornerSize));
        const QPoint textAt = qPoint(CStickyNoteGeometry::TextPosition(nodePoint(topLeft)));
        m_text = new CEditText(this, textAt, QSize(textWidth, textHeight), CGoText::DefaultFaceName(), line,
                               CStickyNoteGeometry::MinimumTextWidth);
        m_text->SetResizable(false);
        m_text->SetDraggable(false);
        m_text->SetSelectable(false);
        if (size.isEmpty()) {
            // A new note: its text on one line, as wide as it is.
            m_text->SetMultiLine(false);
            m_text->SetLineWidth(m_text->Measure().width());
            m_text->SetMultiLine(true);
        }
        // The frame is added last so that it is drawn over the overlay, the corner and the text.
        m_frame = new CStickyNoteFrame(*this, GoRect::fromTopLeft(topLeft, size));
        AddChildAtTail(m_overlay);
        AddChildAtTail(m_corner);
        AddChildAtTail(m_text);
        AddChildAtTail(m_frame);
        m_laying = false;
        // The layouts held back above are made up for here. This also raises a note that is too
        // small, such as a new one of size 0 by 0, to the minimum.
        LayoutChildren();
        SetColor(CStickyNoteStore::DefaultColour);
    });
}

// Puts the children in place from the note's own bounds, and does nothing before they exist or
// while a layout is running. Moving a child reports back to the note, so without m_laying the
// layout would call itself.
void CCommentNode::LayoutChildren() {
    if (m_overlay == nullptr || m_corner == nullptr || m_text == nullptr || m_laying) {
        return;
    }
    m_laying = true;
    QPoint topLeft = GetTopLeft();
    int width = GetWidth();
    int height = GetHeight();
    const QSize minimum = GetMinimumSize();
    if (CStickyNoteGeometry::RaiseToMinimum(width, height, minimum.width(), minimum.height())) {
        // The flag has to be cleared before SetSize. Otherwise the layout started by the size
        // change would return at once and the children would stay where they were.
        m_laying = false;
        SetSize(QSize(width, height));  // whose geometry change lays the children out again
        return;
    }
    m_overlay->SetBoundingRect(GoRect::fromTopLeft(topLeft, m_gradient ? QSize(width, height) : QSize(0, 0)));
    const NodePoint corner =
        CStickyNoteGeometry::CornerPosition(nodePoint(topLeft), width, height, CornerSize, CornerSize);
    m_corner->SetBoundingRect(GoRect::fromTopLeft(qPoint(corner), QSize(CornerSize, CornerSize)));
    int textWidth = 0;
    int textHeight = 0;
    CStickyNoteGeometry::TextSize(width, height, CornerSize, CGoText::DefaultLineHeight(), textWidth, textHeight);
    // The wrapping width is set before the box, so the text is already broken into lines for the
    // new width when its bounds are applied.
    m_text->SetLineWidth(textWidth);
    m_text->SetBoundingRect(
        GoRect::fromTopLeft(qPoint(CStickyNoteGeometry::TextPosition(nodePoint(topLeft))), QSize(textWidth, textHeight)));
    m_frame->SetBoundingRect(GoRect::fromTopLeft(topLeft, QSize(width, height)));
    m_laying = false;
    // A text taller than its room grew the note meanwhile; the frame follows it.
    if (GetSize() != QSize(width, height)) {
        LayoutChildren();
        return;
    }
    // Only the pass that ends with a settled size gets here, so the offset is taken from the final
    // position.
    UpdateOffset();
    update();
}

void CCommentNode::GeometryChange(const GoRect& oldBounds) {
    CGoArea::GeometryChange(oldBounds);
    LayoutChildren();
}

// The text is the only child that resizes the note. With a corner of 19 and a line of 40, a text
// of 500 by 120 at (130, 170) gives a note of 560 by 169 at (100, 200). Changes made by the layout
// itself are ignored through m_laying.
void CCommentNode::GeometryChangeChild(CGoObject* child, const GoRect& oldBounds) {
    CGoArea::GeometryChangeChild(child, oldBounds);
    if (child != m_text || m_text == nullptr || m_laying) {
        return;
    }
    NodePoint topLeft;
    int width = 0;
    int height = 0;
    CStickyNoteGeometry::GrowWithText(nodePoint(m_text->GetTopLeft()), m_text->GetWidth(), m_text->GetHeight(),
                                      CornerSize, CGoText::DefaultLineHeight(), topLeft, width, height);
    // The new bounds trigger GeometryChange, which lays out the overlay, corner and frame around
    // the grown or shrunken text.
    SetBoundingRect(GoRect::fromTopLeft(qPoint(topLeft), QSize(width, height)));
}

void CCommentNode::SetColor(std::uint32_t colour) {
    if (colour != m_colour) {
        m_colour = colour;
        update();
    }
}

// Before Initialize only the flag is stored, and Initialize reads it to size the overlay.
// Afterwards the overlay is given the full note or nothing, and is shown or hidden to match.
void CCommentNode::SetGradient(bool gradient) {
    if (gradient == m_gradient) {
        return;
    }
    m_gradient = gradient;
    if (m_overlay != nullptr) {
        m_overlay->SetBoundingRect(GoRect::fromTopLeft(GetTopLeft(), gradient ? GetSize() : QSize(0, 0)));
        m_overlay->SetVisible(gradient);
    }
    update();
}

void CCommentNode::SetComment(const kestrel::WideString& text) {
    kestrel::guardedCatch(kNote, u"SetComment", [&] {
        m_comment = text;
        if (m_text != nullptr) {
            // A new string may change the bounds of the text, and then GeometryChangeChild fits
            // the note to it.
            m_text->SetString(appframe::toQString(text));
        }
    });
}

// Moves the note between views in a fixed order: end the edit, leave the old view's list, change
// scene, store the new view, join its list. A null view takes the note off the screen, as the
// destructor does.
void CCommentNode::SetView(CGoView* view) {
    if (view == m_view) {
        return;
    }
    if (m_text != nullptr && m_text->IsEditing()) {
        // The edit is ended while m_view and the scene are still the old ones, since the editor
        // was opened there.
        m_text->DoEndEdit(m_view);
    }
    // A dynamic_cast of null gives null, so a missing view and a view that is no iDiagramView are
    // both passed over.
    if (auto* shown = dynamic_cast<iDiagramView*>(m_view)) {
        shown->ForgetFloatingObject(this);
    }
    moveToScene(*this, m_view, view);
    m_view = view;
    if (auto* shown = dynamic_cast<iDiagramView*>(view)) {
        shown->AddFloatingObject(this);
    }
}

iProtocolDocument* CCommentNode::GetNoteDocument() const {
    if (m_node == nullptr) {
        return nullptr;
    }
    // A protocol's own note stands in the diagram whose root the protocol is.
    if (m_node->IsProtocolComment(this)) {
        const auto* protocol = dynamic_cast<const CProtocolNode*>(m_node);
        // The owner document is used here because GetProtocolDoc, right for ordinary nodes below,
        // would not name the diagram where this note is drawn.
        return protocol != nullptr ? protocol->GetOwnerDoc() : nullptr;
    }
    return m_node->GetProtocolDoc();
}

// The offset is the note's place relative to its node. A node at (50, 80) and a note at (120, 40)
// give (70, -40). Without a node it equals the note's own position.
void CCommentNode::UpdateOffset() {
    const QPoint origin = m_node != nullptr ? m_node->GetTopLeft() : QPoint(0, 0);
    m_offset = GetTopLeft() - origin;
}

void CCommentNode::StartEdit(CGoView* view, QPoint point) {
    if (m_text != nullptr) {
        m_text->DoStartEdit(view, point);
    }
}

void CCommentNode::EndEdit(CGoView* view) {
    if (m_text != nullptr) {
        m_text->DoEndEdit(view);
    }
}

// The text comes from m_comment, so words typed in an editor that is still open are not in the
// record until DoEndEdit stores them.
StickyNoteRecord CCommentNode::ToRecord() const {
    StickyNoteRecord record;
    record.position = nodePoint(GetTopLeft());
    record.width = GetWidth();
    record.height = GetHeight();
    record.colour = m_colour;
    record.gradient = m_gradient;
    record.text = m_comment;
    return record;
}

void CCommentNode::SaveComment(kestrel::Array<kestrel::WideString>& items) const {
    kestrel::guarded(kNote, u"SaveComment", [&] {
        StickyNoteRecord record = ToRecord();
        // The line ends and other text rules are applied to the record's own copy, so saving does
        // not change the comment shown.
        UIText::StandardizeForSystem(record.text);
        CStickyNoteStore::SaveComment(record, items);
    });
}

// Call this once before the first AddComment. The version and index it sets are the ones
// AddComment takes, and the index then moves on from note to note.
void CCommentNode::DeserializeVersionString(const kestrel::Array<kestrel::WideString>& items, int& version,
                                            std::uint32_t& index) {
    CStickyNoteStore::DeserializeVersionString(items, version, index);
}

CCommentNode* CCommentNode::AddComment(const kestrel::Array<kestrel::WideString>& items, int version,
                                       std::uint32_t& index, CLinkNode* node, CGoView* view) {
    return kestrel::guarded(kNote, u"AddComment", [&]() -> CCommentNode* {
        StickyNoteRecord record;
        if (!CStickyNoteStore::DeserializeComment(items, version, index, record)) {
            // Null means that the list holds no further complete note, so a caller can stop there.
            // It is not an error.
            return nullptr;
        }
        auto* note = new CCommentNode(record.text);
        // The node is set before Initialize, because the layout in there measures the note's
        // offset from it.
        note->SetLinkNode(node);
        note->m_colour = record.colour;
        // The gradient also has to be known beforehand, since Initialize sizes the overlay by it.
        note->m_gradient = record.gradient;
        note->SetView(view);
        note->Initialize(qPoint(record.position), QSize(record.width, record.height));
        // Initialize catches its own errors, so a missing text child is the sign that it failed.
        // Deleting the note also takes it out of the view and off its node.
        if (note->m_text == nullptr) {
            delete note;
            throw kestrel::Exception(u"Unable to Create comment node");
        }
        // Initialize ends by setting the default colour, so the stored colour has to be set again
        // after it.
        note->SetColor(record.colour);
        return note;
    });
}

// The view gives its scale in percent: 150 becomes 1.5. A note in no view counts as unscaled.
double CCommentNode::viewScale() const { return m_view != nullptr ? m_view->GetScale() / 100.0 : 1.0; }

// Lines run only from a note to the icon of an ordinary node. For a note without a node, a
// protocol's own note or a node without an icon, the result is false and the origin is (-1, -1),
// which must not be drawn to.
bool CCommentNode::GetLineOriginPoint(QPoint& origin) const {
    origin = QPoint(-1, -1);
    if (m_node == nullptr || m_node->IsProtocolComment(this) || m_node->GetIcon() == nullptr) {
        return false;
    }
    const GoRect icon = m_node->GetIcon()->GetBoundingRect();
    origin = qPoint(CStickyNoteGeometry::LineOrigin(NodeRect{icon.left, icon.top, icon.right, icon.bottom}));
    return true;
}

// The line is 1 or 2. Which corner it gets depends on where the origin lies around the note, and
// the scale decides how far the right and bottom edges are moved in for the pen.
QPoint CCommentNode::GetLineStartPoint1(QPoint origin, int line) const {
    const GoRect r = GetBoundingRect();
    return qPoint(CStickyNoteGeometry::LineStartPoint(NodeRect{r.left, r.top, r.right, r.bottom}, nodePoint(origin),
                                                      line, viewScale()));
}

// Draws two lines that run from two corners of the note together to the middle of the icon. The
// painter belongs to the caller, so its pen and hints are saved and restored. Points are worked
// out in document coordinates and converted by toScene only when drawn.
void CCommentNode::DoDrawConnectingLines(QPainter& painter) const {
    kestrel::guardedCatch(kNote, u"DoDrawConnectingLines", [&] {
        QPoint origin;
        if (!GetLineOriginPoint(origin)) {
            return;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor::fromRgba(0xFFA0A0A0), 2.0));
        for (int line = 1; line <= 2; ++line) {
            painter.drawLine(diagram::toScene(GetLineStartPoint1(origin, line)), diagram::toScene(origin));
        }
        painter.restore();
    });
}

// A note is tied to its node, its view and its children by pointers, so a plain copy is refused
// with an exception.
CGoObject* CCommentNode::Copy() const {
    return kestrel::guarded(kNote, u"Copy", [&]() -> CGoObject* { throw kestrel::Exception(u"Copying CommentNode"); });
}

void CCommentNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    kestrel::guardedCatch(kNote, u"DrawObject", [&] {
        // Three units short at the right and bottom, where the shadow lies.
        painter->fillRect(QRectF(0, 0, GetWidth() - 3, GetHeight() - 3), appframe::FromColorRef(m_colour));
    });
}

// ---- CCommentOnOpenNode ----

CCommentOnOpenNode::CCommentOnOpenNode(const kestrel::WideString& text) : m_comment(text) {}

CCommentOnOpenNode::~CCommentOnOpenNode() {
    // The panel leaves its scene here, while it is still a whole object.
    kestrel::guardedDestructor(kPrompt, [&] { SetView(nullptr); });
}

// Replaces the panel in holder. Afterwards holder is either a finished panel or null, since errors
// are caught and end with null.
void CCommentOnOpenNode::CreateComment(int x, int y, int width, int height, const kestrel::WideString& text,
                                       CGoView* view, CCommentOnOpenNode*& holder) {
    kestrel::guarded(kPrompt, u"CreateComment", [&] {
        delete holder;
        // Cleared at once, so that a failure before the new panel is stored cannot leave a pointer
        // to the deleted one.
        holder = nullptr;
    });
    try {
        kestrel::WideString shown(text);
        UIText::StandardizeForUI(shown);
        auto* panel = new CCommentOnOpenNode(shown);
        // The holder takes the panel before SetView and Initialize run, so the handler below can
        // delete it if either throws.
        holder = panel;
        panel->SetView(view);
        panel->Initialize(QPoint(x, y), QSize(width, height));
        if (panel->m_text == nullptr) {
            delete panel;
            holder = nullptr;
        }
    } catch (...) {
        delete holder;
        holder = nullptr;
        // The cleanup is done first. The current exception is then thrown again inside
        // guardedCatch, so it is handled like the errors of the other methods.
        kestrel::guardedCatch(kPrompt, u"CreateComment", [] { throw; });
    }
}

void CCommentOnOpenNode::Initialize(QPoint topLeft, QSize size) {
    kestrel::guardedCatch(kPrompt, u"Initialize", [&] {
        SetSelectable(false);
        SetResizable(false);
        SetDraggable(false);
        SetGrabChildSelection(false);
        SetBoundingRect(GoRect::fromTopLeft(topLeft, size));
        // The text starts with no height, and LayoutChildren below stretches it over the whole
        // panel. It cannot be edited and its lines are centred at the top.
        m_text = new CGoText(topLeft, QSize(size.width(), 0), appframe::toQString(m_comment), CGoText::DefaultFaceName(),
                             CGoText::DefaultLineHeight() + 3, 400, false, false, GoSpotTopMiddle, true, false, 1000,
                             -1, -1);
        m_text->SetResizable(false);
        m_text->SetDraggable(false);
        m_text->SetSelectable(false);
        m_text->SetTextColor(QColor(180, 180, 180));
        // An opaque background hides what lies behind the text. Its colour is set in paint,
        // because the paper colour is known only through the view's document.
        m_text->SetBkMode(GoBkOpaque);
        AddChildAtHead(m_text);
        LayoutChildren();
    });
}

// The text always fills the panel. Unlike a sticky note, the panel does not grow with its text.
void CCommentOnOpenNode::LayoutChildren() {
    if (m_text == nullptr) {
        return;
    }
    m_text->SetBoundingRect(GoRect::fromTopLeft(GetSpotLocation(GoSpotTopLeft), GetSize()));
    update();
}

void CCommentOnOpenNode::SetComment(const kestrel::WideString& text) {
    kestrel::guardedCatch(kPrompt, u"SetComment", [&] {
        m_comment = text;
        if (m_text != nullptr) {
            m_text->SetString(appframe::toQString(text));
        }
    });
}

// The panel only changes scene. It is not put in the view's list of floating objects as a sticky
// note is, so there is nothing to forget here.
void CCommentOnOpenNode::SetView(CGoView* view) {
    if (view == m_view) {
        return;
    }
    moveToScene(*this, m_view, view);
    m_view = view;
}

CGoObject* CCommentOnOpenNode::Copy() const {
    return kestrel::guarded(kPrompt, u"Copy",
                            [&]() -> CGoObject* { throw kestrel::Exception(u"Copying CCommentOnOpenNode"); });
}

void CCommentOnOpenNode::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {
    kestrel::guardedCatch(kPrompt, u"DrawObject", [&] {
        if (m_text != nullptr && m_view != nullptr && m_view->GetDocument() != nullptr) {
            // The panel draws nothing itself. It takes the paper colour at each paint, so a
            // changed paper colour is picked up without any other call.
            m_text->SetBkColor(m_view->GetDocument()->GetPaperColor());
        }
    });
}

// Opens the note menu at the clicked point. A view that is no iDiagramView gets false and no menu.
// In other cases the click counts as handled.
bool CCommentNode::DoRButtonUp(int, QPoint document, CGoView* view) {
    auto* shown = dynamic_cast<iDiagramView*>(view);
    if (shown == nullptr) {
        return false;
    }
    catchForWindow(kNote, u"DoRButtonUp", [&] {
        // The note is recorded in the view before the menu opens, so it is already known there
        // when a command is chosen.
        shown->SetHookedNote(this);
        CGoSelection& selection = *view->GetSelection();
        // A note that is already selected leaves the selection as it is, so a group of selected
        // objects is not lost by opening the menu on one of them.
        if (!selection.IsInSelection(this)) {
            selection.SelectObject(this);
        }
        DiagramMenus::Track(*view, shown->GetViewCommands(), DiagramMenus::NoteMenu, document, [&](QMenu* menu) {
            if (QAction* gradient = DiagramMenus::FindCommand(menu, shown->GetViewCommands(), NC::GradientCommand)) {
                gradient->setCheckable(true);
                // The tick is taken from m_gradient each time the menu is set up, so it shows the
                // present state of this note.
                gradient->setChecked(m_gradient);
            }
        });
    });
    return true;
}

bool CCommentNode::DoLButtonClick(int flags, QPoint document, CGoView* view) {
    if (m_text != nullptr && m_text->PtInObject(document)) {
        // A click on the text starts editing, and the text's own answer is passed on. Elsewhere on
        // the note the click is taken without further action.
        return m_text->DoLButtonClick(flags, document, view);
    }
    return true;
}

// Double clicks are taken and do nothing, so they are not passed on as clicks on something else.
bool CCommentNode::DoLButtonDblClk(int, QPoint, CGoView*) { return true; }
