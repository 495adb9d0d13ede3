// The editable report list: cell geometry, cell drawing, the grid under the rows, row moves and the
// in-place editors.
#include "lists/ui/ListCtrlBase.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyledItemDelegate>

#include "appframe/Text.h"
#include "core/model/QNVisualStyle.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/model/NamedColors.h"
#include "lists/ui/InPlaceComboList.h"
#include "lists/ui/InPlaceEditors.h"
#include "shell/model/DialogUtils.h"

namespace {

// Shared by all lists in the program and null until SetButtonGlyphs is called; drawButton then
// paints the bare button.
CListCtrlBase::GlyphPainter g_threeDots = nullptr;
CListCtrlBase::GlyphPainter g_expression = nullptr;

QColor gridColour() { return CellColor(QNVisualStyle::Get().gridLineColor); }

// A swatch's colour: a named colour's, else the text read as "#RRGGBB".
QColor swatchColour(const kestrel::WideString& text) {
    COLORREF colour = 0;
    if (!CQN_NamedColors::ColorFromName(text.c_str(), colour)) {
        colour = DialogUtils::COLORREFFromHexString(text.c_str());
    }
    return CellColor(colour);
}

}  // namespace

// Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255. The
// top byte is ignored.
QColor CellColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The header item is the one source of a column's alignment, for cells, editors and drawing. The
// vertical bits are masked off because callers add their own; a column without a header item is
// left-aligned.
Qt::Alignment ColumnAlignment(const QTableWidget& list, int column) {
    const QTableWidgetItem* header = list.horizontalHeaderItem(column);
    return header == nullptr ? Qt::Alignment(Qt::AlignLeft)
                             : Qt::Alignment(QFlag(header->textAlignment())) & Qt::AlignHorizontal_Mask;
}

QRect ToQRect(const ListRect& rect) { return QRect(rect.left, rect.top, rect.width(), rect.height()); }
// A ListRect's right and bottom lie one past the last pixel, while QRect::right() is the last
// pixel itself, hence the sums. A QRect at left 10 with width 50 gives right 60, where right()
// would give 59.
ListRect ToListRect(const QRect& rect) { return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}; }

// Every cell is drawn by the list itself, in the look its table chooses.
class CListCellDelegate : public QStyledItemDelegate {
public:
    explicit CListCellDelegate(CListCtrlBase* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        kestrel::guardedCatch(u"CListCtrlBase", u"DoCustomDraw", [&] {
            // A cell refused here stays unpainted by the delegate, as the base class's paint is
            // not called as a fallback.
            if (!m_list->IsCustomDrawn(index.row(), index.column())) {
                return;
            }
            // DoCustomDraw leaves its pen and font set, and the view uses the same painter for the
            // next cells.
            painter->save();
            // The delegate paints in viewport coordinates; the list's geometry is its own.
            const QPoint shift = m_list->viewport()->pos();
            // With a header 24 pixels high the viewport starts at y 24 of the list, so a cell at
            // list y 24 has to land at y 0 of the painter.
            painter->translate(-shift);
            m_list->DoCustomDraw(*painter, index.row(), index.column(), m_list->GetCellLook(index.row(), index.column()));
            painter->restore();
        });
    }

private:
    CListCtrlBase* m_list;
};

void CListCtrlBase::SetButtonGlyphs(GlyphPainter threeDots, GlyphPainter expression) {
    g_threeDots = threeDots;
    g_expression = expression;
}

CListCtrlBase::CListCtrlBase(QWidget* parent) : QTableWidget(parent) {
    m_thumbSize = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    verticalHeader()->hide();
    // Columns can be neither resized nor clicked.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // A table may hide a column by giving it no width.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(m_thumbSize);
    // Rows must fit both the text and a button as high as a scroll bar is wide: an extent of 17
    // and a font height of 15 give max(17, 19) = 19.
    verticalHeader()->setDefaultSectionSize(std::max(m_thumbSize, fontMetrics().height() + 4));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own cell editors stay shut; editing goes through EditSubLabel and the ShowInPlace
    // methods.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is drawn by DoCustomDraw and drawGridLines instead.
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling by whole rows lets Geometry describe the vertical position by its top row alone.
    // Per-pixel scrolling would put cell rectangles and hit tests off by the hidden part of that
    // row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setItemDelegate(new CListCellDelegate(this));
}

CListCtrlBase::~CListCtrlBase() = default;

// A row out of range is moved to the nearest end: 99 in a list of three rows appends as row 3, and
// -1 becomes 0. Callers should go on with the returned row.
int CListCtrlBase::InsertItem(int row, const kestrel::WideString& text) {
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    SetItemText(row, 0, text);
    return row;
}

bool CListCtrlBase::DeleteItem(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    removeRow(row);
    return true;
}

// A cell that was never filled has no item and reads as an empty text.
kestrel::WideString CListCtrlBase::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell == nullptr ? kestrel::WideString(u"") : appframe::toWideString(cell->text());
}

void CListCtrlBase::SetItemText(int row, int column, const kestrel::WideString& text) {
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem();
        // The alignment is taken once, when the item is made, so the column's header should be in
        // place before its texts. The table owns the item from setItem on.
        cell->setTextAlignment(ColumnAlignment(*this, column) | Qt::AlignVCenter);
        setItem(row, column, cell);
    }
    cell->setText(appframe::toQString(text));
}

void CListCtrlBase::InsertColumn(int column, const QString& title, int width, Qt::Alignment alignment) {
    insertColumn(column);
    auto* header = new QTableWidgetItem(title);
    header->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
}

// The selection model promises no order, so the smallest row is searched for; -1 means that
// nothing is selected.
int CListCtrlBase::GetFirstSelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

void CListCtrlBase::SelectRow(int row) {
    // A row that doesn't exist, such as -1, is a way to clear the selection.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Takes a snapshot of the current layout in the list's own coordinates. It goes stale with any
// scroll, resize or row change, so it is built anew for each question rather than kept.
CListGeometry CListCtrlBase::Geometry() const {
    ListLayout layout;
    for (int c = 0; c < columnCount(); ++c) {
        // A hidden column keeps its place with width 0, so that indices into columnWidths stay
        // column numbers.
        layout.columnWidths.push_back(isColumnHidden(c) ? 0 : columnWidth(c));
    }
    const QRect view = viewport()->geometry();
    const int header = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    // The client area includes the header: a viewport at y 24 below a 24-pixel header gives a
    // client top of 0.
    layout.client = {view.left(), view.top() - header, view.left() + view.width(), view.top() + view.height()};
    layout.headerHeight = header;
    layout.hasHeader = columnCount() > 0;
    layout.horizontalScroll = horizontalScrollBar()->value();
    // Row 0 stands for all rows, so they must share one height. An empty list falls back to the
    // default height.
    layout.rowHeight = rowCount() > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
    // rowAt gives -1 when no row lies at the viewport's top edge; that counts as row 0.
    layout.topRow = rowCount() > 0 ? std::max(0, rowAt(0)) : 0;
    layout.rowCount = rowCount();
    layout.thumbSize = m_thumbSize;
    // Also the height of one entry in the drop lists.
    layout.textHeight = fontMetrics().height() + 2;
    return CListGeometry(std::move(layout));
}

bool CListCtrlBase::GetCellRect(int row, int column, ListRect& rect) const { return Geometry().GetCellRect(row, column, rect); }

// The point is in list coordinates; a mouse position from the viewport has to go through ToList
// first.
int CListCtrlBase::HitTestEx(const QPoint& point, int* column) const { return Geometry().HitTestEx(point.x(), point.y(), column); }

QPoint CListCtrlBase::ToList(const QPoint& viewportPoint) const { return viewportPoint + viewport()->pos(); }

// Brings the row into view for the editor openers. It has to run before they ask for geometry,
// because scrolling moves the cells.
bool CListCtrlBase::prepareRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    return true;
}

// Returns null when the cell doesn't exist, its column is narrower than 5 pixels or no edit
// rectangle is found. Otherwise the edit deletes itself once it has ended, so the pointer must not
// be kept beyond that.
CInPlaceEdit* CListCtrlBase::EditSubLabel(int row, int column, bool keepButtonRoom) {
    CInPlaceEdit* edit = nullptr;
    kestrel::guardedCatch(u"CListCtrlBase", u"EditSubLabel", [&] {
        if (!prepareRow(row) || column < 0 || column >= columnCount() || columnWidth(column) < 5) {
            return;
        }
        // A column whose start lies outside the client is scrolled to it first.
        const CListGeometry before = Geometry();
        const ListLayout& layout = before.layout();
        int offset = 0;
        for (int c = 0; c < column; ++c) {
            offset += layout.columnWidths[static_cast<std::size_t>(c)];
        }
        // With client left 0, a scroll of 100 and 80 pixels of columns before this one, x is -20,
        // so the list scrolls to 80 and the column starts at the left edge. A column that starts
        // inside the client but runs past its right edge is not scrolled.
        const int x = layout.client.left - layout.horizontalScroll + offset;
        if (x < layout.client.left || x > layout.client.right) {
            horizontalScrollBar()->setValue(offset);
        }
        ListRect rect;
        // The geometry is asked for again, since the scroll above may have moved the cell.
        if (!Geometry().EditRect(row, column, keepButtonRoom, rect)) {
            return;
        }
        edit = new CInPlaceEdit(this, row, column, GetItemText(row, column));
        edit->setAlignment(ColumnAlignment(*this, column));
        edit->setGeometry(ToQRect(rect));
        edit->show();
        edit->raise();
        // Comes last, when the edit is visible and in place: the edit lives by its focus and ends
        // on losing it.
        edit->setFocus(Qt::OtherFocusReason);
    });
    return edit;
}

void CListCtrlBase::placeDropList(QListWidget& list, const DropPlacement& placement, int entryHeight) {
    for (int i = 0; i < list.count(); ++i) {
        list.item(i)->setSizeHint(QSize(0, entryHeight));
    }
    // Whole entries only; the frame comes on top of them.
    ListRect rect = placement.rect;
    const int height = CListGeometry::IntegralHeight(rect.height(), entryHeight, list.count()) + 2 * list.frameWidth();
    if (placement.above) {
        // A list above ends at the cell's top edge whatever its height became.
        rect.top = placement.rect.bottom - height;
    }
    // For a list above with placement bottom 200 and height 82, the top became 118 and the bottom
    // is 200 again. For one below, the top stays and the bottom follows the height.
    rect.bottom = rect.top + height;
    list.setGeometry(ToQRect(rect));
    list.show();
    list.raise();
    list.setFocus(Qt::OtherFocusReason);
}

// The flags pointer is kept by the editor until the edit ends. The result is null when the row
// doesn't exist; otherwise the list widget deletes itself after reporting.
CInPlaceList* CListCtrlBase::ShowInPlaceList(int row, int column, const kestrel::Array<kestrel::WideString>& items,
                                             SelectionFlags* flags, bool sort, bool preselect, bool wholeRow,
                                             const QColor* background, const QColor* highlight) {
    CInPlaceList* list = nullptr;
    kestrel::guardedCatch(u"CListCtrlBase", u"ShowInPlaceList", [&] {
        if (!prepareRow(row)) {
            return;
        }
        const CListGeometry geometry = Geometry();
        const DropPlacement placement = geometry.GetRectForInPlaceLists(row, column, static_cast<int>(items.getSize()), wholeRow);
        // The background decides which class is made. A highlight without a background has no
        // effect, and a background without a highlight takes the palette's.
        if (background != nullptr) {
            list = new CCustomDrawInPlaceList(this, row, column, items, flags, preselect, sort, *background,
                                              highlight != nullptr ? *highlight : palette().color(QPalette::Highlight));
        } else {
            list = new CInPlaceList(this, row, column, items, flags, preselect, sort);
        }
        // The layout was read after prepareRow had scrolled, so the placement matches what is on
        // screen.
        placeDropList(*list, placement, geometry.layout().textHeight);
    });
    return list;
}

void CListCtrlBase::ShowInPlaceCheckList(int row, int column, const kestrel::Array<kestrel::WideString>& items,
                                         SelectionFlags* flags, bool sort) {
    kestrel::guardedCatch(u"CListCtrlBase", u"ShowInPlaceCheckList", [&] {
        if (!prepareRow(row)) {
            return;
        }
        const CListGeometry geometry = Geometry();
        const DropPlacement placement = geometry.GetRectForInPlaceLists(row, column, static_cast<int>(items.getSize()), false);
        auto* list = new CInPlaceCheckList(this, row, column, items, flags, sort);
        placeDropList(*list, placement, geometry.layout().textHeight);
    });
}

CInPlaceComboList* CListCtrlBase::ShowInPlaceComboBox(int row, int column,
                                                      const kestrel::Array<kestrel::WideString>& suggestions,
                                                      const kestrel::WideString& text, InPlaceComboOwner* owner) {
    CInPlaceComboList* combo = nullptr;
    kestrel::guardedCatch(u"CListCtrlBase", u"ShowInPlaceComboBox", [&] {
        if (!prepareRow(row)) {
            return;
        }
        // Unlike the other editors, the combo places, shows and focuses itself in Create, so the
        // alignment is set beforehand.
        combo = new CInPlaceComboList(this, row, column, suggestions, text, owner);
        combo->setAlignment(ColumnAlignment(*this, column));
        combo->Create();
    });
    return combo;
}

// Exchanges the texts of all columns, but the user data of column 0 alone, where a row's own data
// is kept. Data stored on other columns, and other item properties, stay with their old row.
void CListCtrlBase::Swap(int a, int b) {
    kestrel::guarded(u"CListCtrlBase", u"Swap", [&] {
        const int columns = std::max(1, columnCount());
        for (int c = 0; c < columns; ++c) {
            const kestrel::WideString first = GetItemText(a, c);
            SetItemText(a, c, GetItemText(b, c));
            SetItemText(b, c, first);
        }
        // Fetched after the texts were exchanged, since SetItemText makes cells that were missing.
        QTableWidgetItem* x = item(a, 0);
        QTableWidgetItem* y = item(b, 0);
        if (x != nullptr && y != nullptr) {
            const QVariant itemData = x->data(Qt::UserRole);
            x->setData(Qt::UserRole, y->data(Qt::UserRole));
            y->setData(Qt::UserRole, itemData);
        }
    });
}

bool CListCtrlBase::MoveCurrentSelectionUp() {
    const int row = GetFirstSelectedRow();
    // Covers both no selection (-1) and the top row (0).
    if (row <= 0) {
        return false;
    }
    // The content moves, not the row itself, so the selection has to be moved after it. Repeated
    // calls then carry the same entry further up.
    Swap(row - 1, row);
    SelectRow(row - 1);
    scrollTo(model()->index(row - 1, 0));
    return true;
}

bool CListCtrlBase::MoveCurrentSelectionDown() {
    const int row = GetFirstSelectedRow();
    // In a list of three rows, row 2 gives 2 + 1 >= 3 and stays where it is.
    if (row < 0 || row + 1 >= rowCount()) {
        return false;
    }
    Swap(row, row + 1);
    SelectRow(row + 1);
    scrollTo(model()->index(row + 1, 0));
    return true;
}

void CListCtrlBase::OnEndLabelEdit(const EndLabelEdit&) {}

// Does nothing with the result, but taking the pointer by value still frees the record.
void CListCtrlBase::OnInPlaceComboListNotify(std::unique_ptr<InPlaceComboResult>) {}

void CListCtrlBase::PostComboResult(std::unique_ptr<InPlaceComboResult> result) {
    // The record goes with the queued call: freed with it when the list is gone before it runs.
    auto record = std::make_shared<std::unique_ptr<InPlaceComboResult>>(std::move(result));
    // Queued, so that the list handles the result from the event loop, after the combo's code that
    // posted it has returned. The shared_ptr makes the lambda copyable, which a captured
    // unique_ptr would not allow; the record is moved out when the call runs.
    QMetaObject::invokeMethod(
        this, [this, record] { OnInPlaceComboListNotify(std::move(*record)); }, Qt::QueuedConnection);
}

void CListCtrlBase::EditorKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // Marks the press as an editor's for event(). sendEvent delivers it before returning, so the
    // flag is set for exactly this delivery and the list's own key presses keep their normal
    // handling.
    m_deliveringEditorKey = true;
    QCoreApplication::sendEvent(this, &press);
    m_deliveringEditorKey = false;
}

void CListCtrlBase::OnEditorKey(int, Qt::KeyboardModifiers) {}

bool CListCtrlBase::event(QEvent* event) {
    // An editor's Tab goes to the list's key handling, not to the focus chain: it does not end the
    // edit by itself.
    if (m_deliveringEditorKey && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        OnEditorKey(key->key(), key->modifiers());
        return true;
    }
    return QTableWidget::event(event);
}

// In list coordinates, and empty when the cell has no rectangle. A cell at left 100, top 40 and
// height 20 with a 13-pixel indicator gives side min(16, 13) = 13, left 104 and top 40 + 7 / 2 =
// 43.
QRect CListCtrlBase::CheckBoxRect(int row, int column) const {
    ListRect cell;
    if (!GetCellRect(row, column, cell)) {
        return {};
    }
    const QRect rect = ToQRect(cell);
    const int side = std::min(rect.height() - 4, style()->pixelMetric(QStyle::PM_IndicatorWidth));
    return {rect.left() + 4, rect.top() + (rect.height() - side) / 2, side, side};
}

bool CListCtrlBase::IsCustomDrawn(int, int) const { return true; }

CellLook CListCtrlBase::GetCellLook(int row, int) const {
    CellLook look;
    // Asks for the whole row, so its cells get the same colours whichever column was clicked.
    const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
    look.text = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    look.background = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    return look;
}

// Paints from back to front: fill, grid edges, check box, swatch, text, button. The painter must
// already be shifted to list coordinates, and the caller has to save and restore its state.
void CListCtrlBase::DoCustomDraw(QPainter& painter, int row, int column, const CellLook& look) const {
    ListRect cell;
    if (!GetCellRect(row, column, cell)) {
        return;
    }
    const QRect rect = ToQRect(cell);
    painter.fillRect(rect, look.background);
    painter.setPen(QPen(gridColour(), 1));
    // The lines take the cell's last pixel column and row, inside the fill. The lower one stops a
    // pixel short, as the corner already belongs to the right one.
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter.drawLine(rect.left(), rect.bottom(), rect.right() - 1, rect.bottom());

    const kestrel::WideString text = GetItemText(row, column);
    int textLeft = rect.left() + 5;
    if (look.checkBox != 0) {
        QStyleOptionButton check;
        check.initFrom(this);
        check.rect = CheckBoxRect(row, column);
        // 0 means no box, 2 a ticked one, any other value an empty one.
        check.state |= look.checkBox == 2 ? QStyle::State_On : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, this);
        textLeft = check.rect.right() + 5;
    }
    if (!text.isEmpty()) {
        if (look.colorSwatch) {
            // A square inset in the cell: a height of 20 leaves 14, so the swatch is 14 by 14 and
            // the text starts 24 pixels from the cell's left edge. An empty text gets no swatch,
            // as the text is its colour.
            QRect swatch = rect.adjusted(5, 3, -5, -3);
            swatch.setWidth(swatch.height());
            painter.fillRect(swatch, swatchColour(text));
            painter.setPen(QPen(gridColour(), 1));
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            textLeft = rect.left() + swatch.width() + 10;
        }
        // Leaves 5 pixels free at the right; Qt clips a longer text to this rectangle.
        const QRect textRect(textLeft, rect.top(), rect.right() - 5 - textLeft, rect.height());
        painter.setPen(look.text);
        if (look.italic) {
            QFont italic = font();
            italic.setItalic(true);
            painter.setFont(italic);
        }
        painter.drawText(textRect, ColumnAlignment(*this, column) | Qt::AlignVCenter | Qt::TextSingleLine, appframe::toQString(text));
    }
    if (look.buttonKind != 0) {
        // CalcIconRect narrows this copy of the cell to the button. It is drawn last, so it covers
        // a text that reaches under it.
        ListRect button = cell;
        Geometry().CalcIconRect(button, column, look.centred);
        drawButton(painter, ToQRect(button), look.buttonKind);
    }
}

// Kind 1 is a drop-down arrow, 2 the three dots, and any other value the expression glyph. The
// caller has already left out 0.
void CListCtrlBase::drawButton(QPainter& painter, const QRect& rect, int kind) const {
    if (kind == 1) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.rect = rect;
        option.subControls = QStyle::SC_ComboBoxArrow;
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = rect;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &arrow, &painter, this);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    GlyphPainter glyph = kind == 2 ? g_threeDots : g_expression;
    if (glyph != nullptr) {
        glyph(&painter, rect);
    }
}

void CListCtrlBase::paintEvent(QPaintEvent* event) {
    // The base class paints the cells first; the grid lines go over them, in viewport coordinates
    // and thus without the delegate's shift.
    QTableWidget::paintEvent(event);
    // drawGridLines measures row 0, so it must not run for an empty list. A hidden header switches
    // these lines off too.
    if (m_noGridLines || !horizontalHeader()->isVisible() || columnCount() == 0 || rowCount() == 0) {
        return;
    }
    QPainter painter(viewport());
    drawGridLines(painter);
}

void CListCtrlBase::drawGridLines(QPainter& painter) const {
    // Lines only under the rows there are: a list with few rows shows no grid below its last row,
    // except where a partly visible row continues to the bottom.
    const int clientHeight = viewport()->height();
    const int rowHeightPx = rowHeight(0);
    const int top = std::max(0, rowAt(0));
    // The max keeps a row height of 0 from causing a division by zero.
    const int rowsPerPage = clientHeight / std::max(1, rowHeightPx);
    const int rows = std::min(rowsPerPage, rowCount() - top);
    int bottom = rows * rowHeightPx;
    // With a client height of 210 and rows of 20, thirty rows give 10 whole ones and a bottom of
    // 200; more rows follow, so the vertical lines run on to 210. With four rows the bottom stays
    // at 80.
    if (rows * rowHeightPx < clientHeight && rowCount() > top + rows) {
        bottom = clientHeight;
    }
    painter.setPen(QPen(gridColour(), 1));
    // Starts left of the viewport by the scrolled amount. The width is added before drawing, so a
    // line stands at the end of its column, and the loop stops at the first one beyond the right
    // edge.
    int x = -horizontalScrollBar()->value();
    for (int c = 0; c < columnCount(); ++c) {
        x += isColumnHidden(c) ? 0 : columnWidth(c);
        if (x >= viewport()->width()) {
            break;
        }
        painter.drawLine(x, 0, x, bottom);
    }
    for (int i = 0; i < rows; ++i) {
        // The last pixel line of the row: 19 and 39 for rows of 20, which is where DoCustomDraw
        // puts a cell's lower edge.
        const int y = -1 + (i + 1) * rowHeightPx;
        painter.drawLine(0, y, viewport()->width(), y);
    }
}
