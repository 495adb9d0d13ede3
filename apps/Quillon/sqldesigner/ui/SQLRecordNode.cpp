// CRecordNode and its parts: building, laying out, drawing and clicking a table node.
#include "sqldesigner/ui/SQLRecordNode.h"

#include <algorithm>

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "appframe/MessageBox.h"
#include "diagram/GoView.h"
#include "dialogs/ui/QuillonBaseDlg.h"

#include "sqldesigner/model/SQLDiagramRules.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLSmallDialogs.h"
#include "sqldesigner/ui/SQLTableView.h"
#include "sqldesigner/ui/SQLTreeView.h"

using sqldiagram::AliasFault;
using sqldiagram::CheckRow;
using sqldiagram::ColumnEdit;
using sqldiagram::DocRect;
using sqldiagram::MenuEntry;
using sqldiagram::RowPlace;
using sqldiagram::Span;
using sqldiagram::aliasMessage;
using sqldiagram::checkAlias;
using sqldiagram::clickRow;
using sqldiagram::columnRowText;
using sqldiagram::foreignKeyQualifiedName;
using sqldiagram::foreignKeyTableName;
using sqldiagram::initialFrameHeight;
using sqldiagram::isProcedureKind;
using sqldiagram::joinMenuEntries;
using sqldiagram::kAllRow;
using sqldiagram::kCheckBoxSide;
using sqldiagram::kLastJoinCommand;
using sqldiagram::kLeastNodeWidth;
using sqldiagram::kLeftInset;
using sqldiagram::kRightInset;
using sqldiagram::kRowHeight;
using sqldiagram::kScrollBarWidth;
using sqldiagram::kTitleHeight;
using sqldiagram::kTitleRow;
using sqldiagram::placeRow;
using sqldiagram::rowEdges;
using sqldiagram::rowTop;
using sqldiagram::rowUnderPoint;
using sqldiagram::scrolledDown;
using sqldiagram::scrolledUp;
using sqldiagram::setChecks;
using sqldiagram::thumbSpan;

namespace {

using kestrel::WideString;

const QColor kTitleColour(90, 90, 180);
const QColor kScrollBarColour(230, 230, 230);
const QColor kPortKeyColour(255, 0, 255);
constexpr int kPortWidth = 7;
constexpr int kPortHeight = 11;

// A null string becomes a null QString before c_str() is read. Otherwise the length is passed
// along, so the conversion does not depend on a terminating zero.
QString recordText(const WideString& text) {
    return text.isNull() ? QString() : QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.getLength()));
}

// An etched line along y: a shadow line with a light one below it.
void drawEtchedLine(QPainter& painter, int left, int right, int y) {
    const QPalette palette = QApplication::palette();
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(left, y - 1, right, y - 1);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(left, y, right, y);
}

// A raised edge: light at the top and left, dark at the bottom and right; sunken swaps them.
void drawEdge(QPainter& painter, const QRect& area, bool sunken) {
    const QPalette palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    painter.setPen(sunken ? dark : light);
    painter.drawLine(area.left(), area.top(), area.right(), area.top());
    painter.drawLine(area.left(), area.top(), area.left(), area.bottom());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    painter.drawLine(area.right(), area.top(), area.right(), area.bottom());
}

}  // namespace

// The number is the picture's file name in the resources: 710 gives ":/quillon/bitmaps/710.png".
QString sqlDiagramPicture(int resourceId) { return QStringLiteral(":/quillon/bitmaps/%1.png").arg(resourceId); }

// ---- Check box

CRecordCheckBox::CRecordCheckBox() : CGoBitmap(GoRect{0, 0, kCheckBoxSide, -kCheckBoxSide}) {
    SetSelectable(false);
    SetResizable(false);
    SetDraggable(false);
    // This loads the first picture; until then the bitmap has bounds but no image. Those bounds
    // have a negative bottom because document y grows upwards.
    SetCheck(false);
}

// Changes the flag and the picture and nothing else. The SQL statement does not hear of it, so
// code that acts for the user must also send the edit, as ClickRow does.
void CRecordCheckBox::SetCheck(bool checked) {
    m_checked = checked;
    SetResource(sqlDiagramPicture(checked ? 711 : 710), QSize(kCheckBoxSide, kCheckBoxSide), 0);
    update();
}

bool CRecordCheckBox::Toggle() {
    SetCheck(!m_checked);
    return m_checked;
}

// ---- Port and link

CRecordPort::CRecordPort(CRecordField* row) : CGoPort(QPoint(0, 0), kPortWidth, kPortHeight), m_row(row) {
    // Pixels of this magenta in the port picture are left undrawn, so a new picture must use the
    // same colour for its background.
    SetTransparentColor(kPortKeyColour);
    SetResource(sqlDiagramPicture(709), QSize(kPortWidth, kPortHeight), 0);
    SetUserCreatedLinks(true);
    SetSelectable(false);
    SetDraggable(false);
    SetResizable(false);
}

CRecordLink::CRecordLink() { applyLook(); }

CRecordLink::CRecordLink(CGoPort* from, CGoPort* to) : CGoLink(from, to) { applyLook(); }

// Shared by both constructors, so a link looks the same whether it is made empty or between two
// ports.
void CRecordLink::applyLook() {
    SetStockPen(20);
    SetPenWidth(2);
    SetPenColor(QColor(174, 239, 247));
    SetHighlightWidth(12);
    SetHighlightColor(QColor(21, 179, 196));
}

// ---- Row

CRecordField::CRecordField(CRecordNode* node, int rowIndex, const WideString& name, const QString& text, int weight)
    : CGoText(node->GetFrame()->GetTopLeft(), QSize(0, 0), text, DefaultFaceName(), DefaultLineHeight(), weight),
      m_node(node), m_rowIndex(rowIndex), m_name(name) {}

// Gives the row its parts by kind. The title gets neither ports nor check box, rows up to kAllRow
// get a check box but no ports, and later rows get both. A row with a parameter kind, such as a
// procedure's argument, gets neither. The parts become children of the node, not of the row, so
// Layout has to move them along with the text.
void CRecordField::Initialize(bool hasParameterKind) {
    SetTextColor(Qt::black);
    SetBkMode(GoBkTransparent);
    SetSelectable(false);
    SetEditable(false);
    SetDraggable(false);
    SetResizable(false);
    if (!hasParameterKind) {
        if (m_rowIndex > kAllRow) {
            // Made where the row is, so that the node never grows to cover the origin.
            m_rightPort = new CRecordPort(this);
            m_rightPort->SetLocation(GetTopLeft());
            m_leftPort = new CRecordPort(this);
            m_leftPort->SetLocation(GetTopLeft());
            m_node->AddChildAtHead(m_rightPort);
            m_node->AddChildAtHead(m_leftPort);
        }
        if (m_rowIndex != kTitleRow) {
            m_checkBox = new CRecordCheckBox();
            m_checkBox->SetLocation(GetTopLeft());
            m_node->AddChildAtTail(m_checkBox);
        }
    }
    if (m_rowIndex == kTitleRow) {
        SetTextColor(Qt::white);
        SetLineHeight(kTitleHeight / 4 * 3);
    }
}

// The offset counts the rows hidden below the title: with an offset of 2, rows 1 and 2 are out and
// row 3 comes first. The title, row 0, does not scroll.
bool CRecordField::IsScrolledOut() const { return m_rowIndex >= 1 && m_rowIndex <= m_node->GetScrollOffset(); }

// Replaces the name that FindField compares as well as the text drawn. Column rows are built with
// a name that differs from their text, so calling this on one would make both the same.
void CRecordField::SetText(const WideString& text) {
    m_name = text;
    SetString(recordText(text));
}

// Places the row, its check box and its ports for the node's present frame and scroll offset, and
// returns true when the row is hidden. It can widen the frame on the way, so rows laid out earlier
// in the same pass may still have their right ports at the old edge until the next pass.
bool CRecordField::Layout() {
    const GoRect frame = m_node->GetFrame()->GetBoundingRect();
    const int top = frame.top - m_node->GetRowTop(m_rowIndex);
    const int textHeight = GetHeight();
    // The height the text leaves free in its row. Half of it goes above the text to centre it: a
    // slack of 6 lowers the text by 3.
    const int slack = (m_rowIndex == kTitleRow ? kTitleHeight : kRowHeight) - textHeight;
    const int boxSpace = m_checkBox != nullptr ? m_checkBox->GetWidth() + 5 : 0;
    const RowPlace place = placeRow(m_rowIndex, m_node->GetScrollOffset(), DocRect{frame.left, frame.top, frame.right,
                                                                                   frame.bottom},
                                    textHeight);
    if (m_checkBox != nullptr) {
        m_checkBox->SetLocation(frame.left + 5, top - 3);
        m_checkBox->SetVisible(place == RowPlace::Shown);
    }
    bool hidden = true;
    // The row is hidden, but its ports are not, so its links need somewhere to end. PositionPorts
    // takes half the text height off again, which puts the ports level with the lower edge of the
    // title.
    if (place == RowPlace::ScrolledOut) {
        SetLocation(frame.left + boxSpace + kLeftInset, frame.top - kTitleHeight + textHeight / 2);
    } else if (place == RowPlace::NoRoom) {
        // Likewise for rows below the frame: with the bottom at -200 and a text height of 14 the
        // text goes to -193, and the port centres come out at -193 - 7 = -200, on the bottom edge.
        SetLocation(frame.left + boxSpace + kLeftInset, frame.bottom + textHeight / 2);
    } else {
        const int x = kLeftInset + boxSpace;
        SetLocation(frame.left + x, top - slack / 2);
        int needed = GetWidth() + x + kRightInset;
        // The scroll bar starts under the title, so the title may run the full width while the
        // other rows must leave room for the bar.
        if (m_node->GetScrollBar()->IsVisible() && m_rowIndex != kTitleRow) {
            needed += m_node->GetScrollBar()->GetWidth();
        }
        // The frame grows to fit a shown row but is not narrowed here, so a width the user has
        // dragged wider survives a layout.
        if (frame.width() < needed) {
            m_node->widenFrame(needed);
        }
        hidden = false;
    }
    SetVisible(!hidden);
    PositionPorts();
    return hidden;
}

// Reads the frame again instead of taking it from Layout, which may just have widened it. The
// height follows the text's position, so this must run after SetLocation. The ports sit outside
// the frame on both sides, which makes the node's rectangle wider than the frame; DoResize has to
// allow for that.
void CRecordField::PositionPorts() {
    const GoRect frame = m_node->GetFrame()->GetBoundingRect();
    const int y = GetTopLeft().y() - GetHeight() / 2;
    if (m_leftPort != nullptr) {
        m_leftPort->SetSpotLocation(GoSpotCenter, frame.left - 7, y);
    }
    if (m_rightPort != nullptr) {
        m_rightPort->SetSpotLocation(GoSpotCenter, frame.right + 6, y);
    }
}

// ---- Frame

CRecordNodeRect::CRecordNodeRect(CRecordNode* node, const GoRect& bounds) : CGoRectangle(bounds), m_node(node) {
    SetStockPen(8);
    SetStockBrush(20);
    SetBrushColor(Qt::white);
}

bool CRecordNodeRect::DoLButtonClick(int, QPoint document, CGoView*) {
    // Document y grows upwards while rows are counted downwards, hence the subtraction: a frame
    // top of 300 and a click at 260 give 40 units below the top.
    const int row = rowUnderPoint(GetBoundingRect().top - document.y(), m_node->GetScrollOffset());
    m_node->ClickRow(row);
    return true;
}

// Fills text and rowRect only when it returns true. There is no tip for the title, a hidden row,
// the "*" and "[All]" rows, or a column the parser cannot describe.
bool CRecordNodeRect::GetRowTip(QPoint document, QString& text, GoRect& rowRect) const {
    const int row = rowUnderPoint(GetBoundingRect().top - document.y(), m_node->GetScrollOffset());
    const CRecordField* field = row > kTitleRow ? m_node->FindFieldByIndex(row) : nullptr;
    iSQLDesignerHost* owner = m_node->GetOwner();
    SQLParser* parser = owner != nullptr ? owner->GetParser() : nullptr;
    if (field == nullptr || parser == nullptr || !field->IsVisible() || field->GetName() == u"*" ||
        field->GetName() == u"[All]") {
        return false;
    }
    WideString tip;
    if (!parser->DescribeColumn(m_node->GetTableIndex(), field->GetName(), tip)) {
        return false;
    }
    text = QString::fromUtf16(tip.c_str(), static_cast<qsizetype>(tip.getLength()));
    const GoRect frame = GetBoundingRect();
    // The rectangle spans the whole row, not just its text, so a tip tied to it can stay while the
    // pointer moves along the row.
    const int top = frame.top - m_node->GetRowTop(row);
    rowRect = GoRect{frame.left, top, frame.right, top - kRowHeight};
    return true;
}

void CRecordNodeRect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // Painting uses the item's own coordinates, with the origin at the top left and y growing
    // downwards, unlike the document coordinates used in the rest of the class.
    const QRect area(0, 0, GetWidth(), GetHeight());
    painter->save();
    painter->fillRect(area, Qt::white);
    if (GetHeight() >= kTitleHeight) {
        const std::vector<int> edges = rowEdges(GetHeight(), m_node->GetScrollOffset(), m_node->GetRowCount());
        const int titleBottom = edges.empty() ? kTitleHeight : edges.front();
        painter->fillRect(QRect(0, 0, area.width(), titleBottom), kTitleColour);
        // The first edge is the bottom of the title, already shown by the change of colour, so the
        // etched lines start with the second.
        for (std::size_t i = 1; i < edges.size(); ++i) {
            drawEtchedLine(*painter, 1, area.width() - 2, edges[i]);
        }
    } else {
        painter->fillRect(area, kTitleColour);
    }
    drawEdge(*painter, area.adjusted(0, 0, -1, -1), false);
    painter->restore();
}

// ---- Scroll bar

CRecordScrollBar::CRecordScrollBar(CRecordNode* node) : m_node(node) {
    SetResizable(false);
    SetStockPen(8);
    SetStockBrush(20);
    SetBrushColor(kScrollBarColour);
    // Each shot is started by hand, because the first wait and the later ones have different
    // lengths. The timer is a member of the bar, so the connection that captures this ends with
    // the bar.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { DoTimer(); });
}

// Notes which button is held but does not scroll yet; that happens on the timer or on release. The
// buttons are squares as wide as the bar: with the top at 100 and a width of 16, y from 85 to 100
// is the up button. A press between the buttons sets NoPart, for which step does nothing.
bool CRecordScrollBar::DoLButtonDown(int, QPoint document, CGoView*) {
    m_state = Pressed;
    const GoRect bar = GetBoundingRect();
    const int side = bar.width();
    if (document.y() <= bar.top && document.y() > bar.top - side) {
        m_part = UpButton;
    } else if (document.y() >= bar.bottom && document.y() < bar.bottom + side) {
        m_part = DownButton;
    } else {
        m_part = NoPart;
    }
    m_timer.start(kFirstRepeatMs);
    update();
    return true;
}

void CRecordScrollBar::DoTimer() {
    m_timer.stop();
    if (m_state == Pressed) {
        // Restarted before the step, so holding the button keeps scrolling until DoLButtonUp stops
        // the timer and leaves the pressed state.
        m_timer.start(kRepeatMs);
        step();
    }
}

bool CRecordScrollBar::DoLButtonUp(int, QPoint, CGoView*) {
    m_timer.stop();
    // A short click scrolls here, by one step, since the first timer shot has not come yet. After
    // a longer hold this adds a last step. A release with no press before it scrolls nothing.
    if (m_state == Pressed) {
        step();
    }
    m_state = Normal;
    m_part = NoPart;
    update();
    return true;
}

// The second press of a fast pair arrives as a double click, so it is played as a full press and
// release and scrolls one step. A further release finds the state Normal and does nothing.
bool CRecordScrollBar::DoLButtonDblClk(int flags, QPoint document, CGoView* view) {
    DoLButtonDown(flags, document, view);
    return DoLButtonUp(flags, document, view);
}

void CRecordScrollBar::step() {
    if (m_part == UpButton) {
        m_node->ScrollUp();
    } else if (m_part == DownButton) {
        m_node->ScrollDown();
    }
}

void CRecordScrollBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // For a width of 18 and a height of 100 the bar is 16 wide, from y 1 to 96. The up button
    // takes 1 to 16, the down button 81 to 96, and the track between them 19 to 78, with two
    // pixels free at either end.
    const QRect bar = QRect(0, 1, GetWidth() - 2, GetHeight() - 4);
    if (bar.width() <= 0 || bar.height() <= 0) {
        return;
    }
    const QPalette palette = QApplication::palette();
    painter->save();
    painter->fillRect(bar, GetBrushColor());
    const int side = bar.width();
    const QRect up(bar.left(), bar.top(), side, side);
    const bool pressed = m_state == Pressed;
    if (up.bottom() <= bar.bottom()) {
        painter->fillRect(up, palette.color(QPalette::Button));
        drawEdge(*painter, up.adjusted(0, 0, -1, -1), pressed && m_part == UpButton);
    }
    // In a short bar the down button is pushed below the up button instead of overlapping it. Each
    // button is drawn only if it fits whole, so the down button is the first to go.
    const QRect down(bar.left(), std::max(bar.bottom() - side + 1, up.bottom() + 1), side, side);
    if (down.bottom() <= bar.bottom()) {
        painter->fillRect(down, palette.color(QPalette::Mid));
        drawEdge(*painter, down.adjusted(0, 0, -1, -1), pressed && m_part == DownButton);
    }
    const int trackTop = up.bottom() + 1 + 2;
    const int trackHeight = down.top() - 2 - trackTop;
    // No thumb is drawn when the buttons leave no track. The visible and total row counts given to
    // thumbSpan both include the title.
    if (trackHeight > 0) {
        const Span thumb = thumbSpan(trackTop, trackHeight, m_node->GetScrollOffset(), m_node->GetVisibleRows(),
                                     m_node->GetRowCount());
        const QRect thumbArea(bar.left(), thumb.start, side, thumb.length);
        painter->fillRect(thumbArea, palette.color(QPalette::Mid));
        drawEdge(*painter, thumbArea.adjusted(0, 0, -1, -1), false);
    }
    painter->restore();
}

// ---- Node

CRecordNode::CRecordNode(iSQLDesignerHost* owner) : m_owner(owner) {}

// Results reached from graphical mode (2) still count as graphical. A node without an owner counts
// as being in text mode.
bool CRecordNode::InGraphicalMode() const {
    const int mode = m_owner != nullptr ? m_owner->GetMode() : 0;
    return mode == 1 || mode == 2;
}

// A click anywhere on the node is judged by the frame, which works out the row from the point.
// Before Initialize there is no frame and the click is not taken.
bool CRecordNode::DoLButtonClick(int flags, QPoint document, CGoView* view) {
    return m_frame != nullptr && m_frame->DoLButtonClick(flags, document, view);
}

// Looked up by catalogue name on every call instead of being stored, so it follows the parser's
// table list. The name is not the title, which can carry an alias. The callers that need a real
// table treat 0 and below as none.
int CRecordNode::GetTableIndex() const {
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    return parser != nullptr ? parser->FindTable(m_name) : -1;
}

void CRecordNode::Initialize(QPoint topLeft, int tableIndex, const kestrel::Array<SQLColumnDef>& columns,
                             const kestrel::Array<SQLForeignKey>& foreignKeys) {
    // The order from here on matters: the rows' constructor reads the frame's corner and their
    // layout reads the scroll bar, so both must exist before the first row is made and laid out.
    m_foreignKeys = foreignKeys;
    WideString title;
    if (SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr) {
        parser->GetTableName(tableIndex, m_name);
        parser->GetFromEntry(tableIndex, title);
    }
    const int records = static_cast<int>(columns.getSize());
    m_frame = new CRecordNodeRect(
        this, GoRect::fromTopLeft(topLeft, QSize(kLeastNodeWidth, initialFrameHeight(records))));
    AddChildAtHead(m_frame);
    m_scrollBar = new CRecordScrollBar(this);
    m_scrollBar->SetBoundingRect(GoRect::fromTopLeft(topLeft, QSize(kScrollBarWidth, kTitleHeight)));
    m_scrollBar->SetVisible(false);
    AddChildAtTail(m_scrollBar);
    m_rowCount = 0;

    auto* titleRow = new CRecordField(this, kTitleRow, title, recordText(title), 400);
    AddChildAtTail(titleRow);
    titleRow->Initialize(false);
    m_rows.push_back(titleRow);
    m_rowCount = 1;
    for (std::uint32_t i = 0; i < columns.getSize(); ++i) {
        const SQLColumnDef& column = columns[i];
        // The running count serves as the row's index and equals its place in m_rows, which
        // FindFieldByIndex depends on; the title holds place 0. The bare column name is kept for
        // lookups and the statement, while the text shown comes from columnRowText. Primary keys
        // are bold.
        auto* row = new CRecordField(this, m_rowCount, column.name, recordText(columnRowText(column)),
                                     column.isPrimaryKey ? 700 : 400);
        AddChildAtTail(row);
        row->Initialize(!column.parameterKind.isEmpty());
        m_rows.push_back(row);
        ++m_rowCount;
    }
    // Laid out once the rows are all there: each row's widening is kept by the frame, so the
    // result is the same as after a layout per row, without the quadratic cost. The second pass
    // places the rows again in the frame the widest row left.
    Layout();
    Layout();
    // The node covers its parts as they came to rest, nothing of where they passed on the way.
    ShrinkToFit();
}

// The distance is measured downwards from the frame's top, so callers subtract it from the top to
// get a document y.
int CRecordNode::GetRowTop(int rowIndex) const { return rowTop(rowIndex, m_scrollOffset); }

void CRecordNode::DoResize(CGoView*, const GoRect&, int spot, QPoint handle, int event) {
    if (m_frame == nullptr) {
        return;
    }
    // The node's rectangle holds the ports outside the frame: the frame's own spot follows the
    // handle at the distance they had at the press.
    if (event == GoEventLButtonDown) {
        m_resizeFrameStart = m_frame->GetBoundingRect();
        // Example: with the frame's corner at x 200 and the handle at 207 the offset is -7, so
        // dragging the handle to 227 puts the corner at 220. Without it the frame would jump by
        // the width of the ports when the drag starts.
        m_resizeHandleOffset = m_frame->GetSpotLocation(spot) - handle;
        return;
    }
    // Worked out from the rectangle at the press, not from the last one, so a drag that goes below
    // the least size and comes back returns to the matching size.
    const GoRect frame = CGoObject::ResizedRect(m_resizeFrameStart, spot, handle + m_resizeHandleOffset,
                                                QSize(m_preferredWidth, kTitleHeight));
    m_frame->SetBoundingRect(frame);
    Layout();
    if (event == GoEventLButtonUp) {
        ShrinkToFit();
    }
}

// Moves the right edge and keeps the left. It sets the width as given, even a smaller one, so the
// caller must check first that it is wider.
void CRecordNode::widenFrame(int width) {
    GoRect bounds = m_frame->GetBoundingRect();
    bounds.right = bounds.left + width;
    m_frame->SetBoundingRect(bounds);
}

void CRecordNode::Layout() {
    if (m_frame == nullptr) {
        return;
    }
    const bool barWasVisible = m_scrollBar->IsVisible();
    layoutRows();
    // The rows' widths count the bar only while it shows: once more when it came or went.
    if (m_scrollBar->IsVisible() != barWasVisible) {
        layoutRows();
    }
    m_frame->update();
    m_scrollBar->update();
}

// One pass over all rows. It counts the shown ones, title included, and shows the scroll bar if at
// least one row is hidden.
void CRecordNode::layoutRows() {
    int widest = 0;
    bool anyHidden = false;
    m_visibleRows = 0;
    for (CRecordField* row : m_rows) {
        if (row->Layout()) {
            anyHidden = true;
        } else {
            ++m_visibleRows;
        }
        // Hidden rows count too, so the least width for resizing does not change with scrolling.
        // It leaves out check boxes and the scroll bar; the layout after a resize widens the frame
        // again where a shown row needs them.
        widest = std::max(widest, row->GetWidth());
    }
    // Read after the loop because the rows may have widened the frame, and the bar has to sit at
    // the final right edge.
    const GoRect frame = m_frame->GetBoundingRect();
    m_scrollBar->SetBoundingRect(GoRect{frame.right - kScrollBarWidth, frame.top - kTitleHeight, frame.right,
                                        frame.bottom});
    m_scrollBar->SetVisible(anyHidden);
    m_preferredWidth = widest + kRightInset + kLeftInset;
}

void CRecordNode::ScrollDown() {
    // The row count lets scrolledDown know where the list ends. Only the offset changes here; the
    // layout then decides which rows show and moves ports and thumb to match.
    m_scrollOffset = scrolledDown(m_scrollOffset, m_rowCount);
    Layout();
}

void CRecordNode::ScrollUp() {
    m_scrollOffset = scrolledUp(m_scrollOffset);
    Layout();
}

// Ignores case and compares the stored name, not the text shown, which for a column comes from
// columnRowText. The first match wins and null means none.
CRecordField* CRecordNode::FindField(const WideString& column) const {
    for (CRecordField* row : m_rows) {
        if (row->GetName().equalsNoCase(column)) {
            return row;
        }
    }
    return nullptr;
}

CRecordField* CRecordNode::FindFieldByIndex(int rowIndex) const {
    return rowIndex >= 0 && rowIndex < static_cast<int>(m_rows.size()) ? m_rows[rowIndex] : nullptr;
}

// Sets the boxes to match given states without editing the statement, unlike ClickRow. Rows
// without a box still get an entry in the list, so that its positions stay equal to the row
// indexes.
void CRecordNode::SetChecks(bool starTicked, bool allTicked, bool allClicked) {
    std::vector<CheckRow> boxes;
    for (CRecordField* row : m_rows) {
        boxes.push_back({row->GetCheckBox() != nullptr, row->GetCheckBox() != nullptr && row->GetCheckBox()->IsChecked()});
    }
    setChecks(boxes, starTicked, allTicked, allClicked);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (CRecordCheckBox* box = m_rows[i]->GetCheckBox()) {
            box->SetCheck(boxes[i].checked);
        }
    }
}

// Carries a click through to the statement. clickRow works on plain copies of the boxes and names,
// changes the copies and returns the column edits that follow; the boxes that differ are then
// redrawn and the edits go to the owner in order. A row without a box is passed on like the
// others.
void CRecordNode::ClickRow(int rowIndex) {
    std::vector<CheckRow> boxes;
    std::vector<std::u16string> names;
    for (CRecordField* row : m_rows) {
        CRecordCheckBox* box = row->GetCheckBox();
        boxes.push_back({box != nullptr, box != nullptr && box->IsChecked()});
        // A null name becomes an empty string, as a u16string must not be built from a null
        // pointer.
        names.emplace_back(row->GetName().isNull() ? u"" : row->GetName().c_str());
    }
    const std::vector<ColumnEdit> edits = clickRow(boxes, names, rowIndex, InGraphicalMode());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (CRecordCheckBox* box = m_rows[i]->GetCheckBox(); box != nullptr && box->IsChecked() != boxes[i].checked) {
            box->SetCheck(boxes[i].checked);
        }
    }
    if (edits.empty() || m_owner == nullptr) {
        return;
    }
    const int table = GetTableIndex();
    for (const ColumnEdit& edit : edits) {
        m_owner->DoCheckCol(edit.add, table, WideString(edit.column.c_str()));
    }
}

// Puts each ticked row back into the select list. It trusts the boxes as the record of what was
// chosen, so they must not be cleared between the table leaving the statement and this call.
void CRecordNode::ReCheckColumns() {
    if (m_owner == nullptr) {
        return;
    }
    const int table = GetTableIndex();
    for (CRecordField* row : m_rows) {
        if (row->GetCheckBox() != nullptr && row->GetCheckBox()->IsChecked()) {
            m_owner->DoCheckCol(true, table, row->GetName());
        }
    }
}

// ---- Context menu

const SQLTableDef* CRecordNode::catalogueTable() const {
    // Null means no owner, no parser or no such table. The result points into the parser's own
    // list, so use it at once and do not keep it across a change of the catalogue.
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    const int table = GetTableIndex();
    if (parser == nullptr || table <= 0 || table >= static_cast<int>(parser->GetTables().getSize())) {
        return nullptr;
    }
    return &parser->GetTables()[static_cast<std::uint32_t>(table)];
}

bool CRecordNode::OffersAlias() const {
    const SQLTableDef* table = catalogueTable();
    // A table the catalogue does not know still gets the menu entry; SetAlias then returns without
    // opening its dialog.
    return table == nullptr || !isProcedureKind(table->kind);
}

std::vector<std::pair<int, QString>> CRecordNode::JoinEntries() const {
    std::vector<std::pair<int, QString>> entries;
    if (const SQLTableDef* table = catalogueTable()) {
        for (const MenuEntry& entry : joinMenuEntries(table->foreignKeys)) {
            entries.emplace_back(entry.command, recordText(entry.text));
        }
    }
    return entries;
}

bool CRecordNode::DoRButtonUp(int, QPoint, CGoView* view) {
    auto* diagram = dynamic_cast<CSQLTableView*>(view);
    if (diagram == nullptr) {
        return false;
    }
    // Must come before the menu opens: the diagram's handlers are not passed a node, so this is
    // how they learn which one was clicked.
    diagram->SetContextNode(this);
    QMenu menu(diagram->widget());
    if (OffersAlias()) {
        menu.addAction(QStringLiteral("Set Table &Alias..."), [diagram] { diagram->OnSetTableAlias(); });
    }
    for (const auto& [command, text] : JoinEntries()) {
        // Entries with a higher command are left out of the menu, although JoinEntries returns
        // them.
        if (command <= kLastJoinCommand) {
            // The command is copied into the capture because it is a structured binding, which a
            // lambda could not capture directly before C++20.
            menu.addAction(text, [diagram, command = command] { diagram->OnJoinToTable(command); });
        }
    }
    if (!menu.isEmpty()) {
        menu.exec(QCursor::pos());
    }
    // The click counts as handled even when the menu was empty and nothing was shown.
    return true;
}

void CRecordNode::SetAlias() {
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    const int table = GetTableIndex();
    if (parser == nullptr || table <= 0) {
        return;
    }
    WideString current;
    parser->GetTableAlias(table, current);
    CSQLAlias dialog(current, GetView() != nullptr ? GetView()->widget() : nullptr);
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return;
    }
    WideString alias = dialog.GetAlias();
    // Trimmed before the check, so blanks around a name do no harm and an alias of blanks alone
    // becomes empty, which means no alias.
    alias.trimLeft();
    alias.trimRight();
    AliasFault fault = checkAlias(alias);
    // The statement is asked only once the alias has passed checkAlias, so a malformed one does
    // not reach it. A refusal by the owner is reported as a name already in use. Either fault ends
    // the call with ticks and title as they were.
    if (fault == AliasFault::None && !m_owner->SetTableAlias(table, alias)) {
        fault = AliasFault::NotUnique;
    }
    if (fault != AliasFault::None) {
        appframe::MessageBox(QString(), recordText(aliasMessage(fault, alias)), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(GetView() != nullptr ? GetView()->widget() : nullptr);
        return;
    }
    // The statement took the table out and back in under its new name: its columns go back too.
    ReCheckColumns();
    WideString title;
    // The title is read back from the statement instead of being put together here, so it matches
    // the FROM entry exactly. The layout that follows widens the frame if the new title is longer.
    parser->GetFromEntry(table, title);
    m_rows.front()->SetText(title);
    Layout();
}

// Selects in the schema tree the table that a foreign key of this node points to. False means the
// entry is out of range, the table is not in the catalogue, or there is no tree or tree item for
// it.
bool CRecordNode::OpenForeignKey(int entry) {
    const SQLTableDef* table = catalogueTable();
    if (table == nullptr || entry < 0 || entry >= static_cast<int>(table->foreignKeys.getSize())) {
        return false;
    }
    // No null check is needed: catalogueTable has returned a table, which it does only with an
    // owner and a parser present.
    SQLParser* parser = m_owner->GetParser();
    const SQLForeignKey& key = table->foreignKeys[static_cast<std::uint32_t>(entry)];
    int other = parser->FindTable(foreignKeyTableName(key));
    // The bare table name is tried first; the name with its owner is a second attempt, made only
    // if the key names an owner.
    if (other <= 0 && !key.otherOwner.isEmpty()) {
        other = parser->FindTable(foreignKeyQualifiedName(key));
    }
    auto* diagram = dynamic_cast<CSQLTableView*>(GetView());
    CSQLTreeView* tree = diagram != nullptr ? diagram->GetSchemaTree() : nullptr;
    QTreeWidgetItem* item = other > 0 && tree != nullptr ? tree->FindItemByTableIndex(other) : nullptr;
    if (item == nullptr) {
        return false;
    }
    tree->SelectEntity(item, true);
    return true;
}
