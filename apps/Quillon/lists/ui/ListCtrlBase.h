// CListCtrlBase: the designer's editable report list, its cell geometry, cell drawing and the
// in-place editors it opens over a cell.
#pragma once

#include <memory>

#include <QtGui/QColor>
#include <QtWidgets/QTableWidget>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/InPlaceListRules.h"
#include "lists/model/ListGeometry.h"

class CInPlaceEdit;
class CInPlaceList;
class CInPlaceComboList;
class InPlaceComboOwner;
struct InPlaceComboResult;
class QListWidget;
class QPainter;

// The end of an in-place edit, handed synchronously to the list while the editor still exists.
struct EndLabelEdit {
    int editorId = 0;  // 10000 edit, 20671 one-choice list, 26042 check list
    int row = -1;
    int column = -1;
    bool hasText = false;  // false when the edit was cancelled
    kestrel::WideString text;
    int flags = 0;  // 4 for a cancelled list edit; the text edit always sends 0
};

// How one cell is drawn: a table chooses the colours and the button, the base draws.
struct CellLook {
    QColor text;
    QColor background;
    int buttonKind = 0;  // 0 none, 1 drop-down, 2 browse "...", 3 expression
    bool centred = false;
    bool colorSwatch = false;
    bool italic = false;
    int checkBox = 0;  // 0 none, 1 clear, 2 checked: a row's check box before the text
};

class CListCtrlBase : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int IDC_INPLACE_EDIT = 10000;
    static constexpr int IDC_INPLACE_COMBO = 10002;
    static constexpr int IDC_INPLACE_LIST = 20671;
    static constexpr int IDC_INPLACE_CHECKLIST = 26042;

    // The glyphs of the browse and expression buttons are the parameter grids'; the program
    // installs them at start-up. Without them the buttons are drawn bare.
    using GlyphPainter = void (*)(QPainter*, const QRect&);
    static void SetButtonGlyphs(GlyphPainter threeDots, GlyphPainter expression);

    explicit CListCtrlBase(QWidget* parent = nullptr);
    ~CListCtrlBase() override;

    // ---- Rows and texts (the list view's item calls)
    int GetItemCount() const { return rowCount(); }
    int InsertItem(int row, const kestrel::WideString& text);
    virtual bool DeleteItem(int row);
    kestrel::WideString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const kestrel::WideString& text);
    void InsertColumn(int column, const QString& title, int width, Qt::Alignment alignment = Qt::AlignLeft);
    int GetFirstSelectedRow() const;
    void SelectRow(int row);
    // Whether cells are edited at all (the list view's label-editing style).
    void SetEditLabels(bool on) { m_editLabels = on; }
    bool EditLabels() const { return m_editLabels; }
    void SetNoGridLines(bool on) { m_noGridLines = on; }
    bool NoGridLines() const { return m_noGridLines; }

    // ---- Geometry, in this widget's coordinates, read from the view as it stands now
    CListGeometry Geometry() const;
    bool GetCellRect(int row, int column, ListRect& rect) const;
    int HitTestEx(const QPoint& point, int* column) const;
    // The check box of a cell whose look has one, in the list's coordinates.
    QRect CheckBoxRect(int row, int column) const;
    int ThumbSize() const { return m_thumbSize; }

    // ---- Editors; each ends by OnEndLabelEdit, or for the combo a queued OnInPlaceComboListNotify
    CInPlaceEdit* EditSubLabel(int row, int column, bool keepButtonRoom);
    CInPlaceList* ShowInPlaceList(int row, int column, const kestrel::Array<kestrel::WideString>& items,
                                  SelectionFlags* flags, bool sort, bool preselect, bool wholeRow,
                                  const QColor* background = nullptr, const QColor* highlight = nullptr);
    void ShowInPlaceCheckList(int row, int column, const kestrel::Array<kestrel::WideString>& items,
                              SelectionFlags* flags, bool sort);
    CInPlaceComboList* ShowInPlaceComboBox(int row, int column, const kestrel::Array<kestrel::WideString>& suggestions,
                                           const kestrel::WideString& text, InPlaceComboOwner* owner);

    // ---- Row moves
    void Swap(int a, int b);
    bool MoveCurrentSelectionUp();
    bool MoveCurrentSelectionDown();

    // The editors' calls back.
    virtual void OnEndLabelEdit(const EndLabelEdit& edit);
    virtual void OnInPlaceComboListNotify(std::unique_ptr<InPlaceComboResult> result);
    // A key an editor passes on (Tab): it reaches the list as a key press (its event filters see
    // it) and then OnEditorKey; the focus stays with the editor unless the table moves it.
    void EditorKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnEditorKey(int key, Qt::KeyboardModifiers modifiers);
    // Puts a combo's result in the list's event queue; it is handled after the editor is gone.
    void PostComboResult(std::unique_ptr<InPlaceComboResult> result);

    // Draws one cell whole: background, its grid edges, swatch, text and button.
    void DoCustomDraw(QPainter& painter, int row, int column, const CellLook& look) const;

protected:
    // The look of a cell; the base draws every cell plainly.
    virtual CellLook GetCellLook(int row, int column) const;
    // Whether the list draws the cell itself; a cell it does not is left to the table's own
    // drawing. A zero-width column's geometry falls on the column before it, so a table that
    // hides columns by width leaves them undrawn.
    virtual bool IsCustomDrawn(int row, int column) const;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // Mouse positions of the viewport in this widget's coordinates.
    QPoint ToList(const QPoint& viewportPoint) const;

private:
    void drawGridLines(QPainter& painter) const;
    void drawButton(QPainter& painter, const QRect& rect, int kind) const;
    bool prepareRow(int row);
    void placeDropList(QListWidget& list, const DropPlacement& placement, int entryHeight);

    int m_thumbSize = 16;
    bool m_noGridLines = false;
    bool m_editLabels = true;
    bool m_deliveringEditorKey = false;
    friend class CListCellDelegate;
};

// A stored colour (red in the lowest byte) as Qt's.
QColor CellColor(std::uint32_t colour);
inline bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
// A column's alignment, from its header.
Qt::Alignment ColumnAlignment(const QTableWidget& list, int column);

// Rectangles cross between the model's form and Qt's here.
QRect ToQRect(const ListRect& rect);
ListRect ToListRect(const QRect& rect);
