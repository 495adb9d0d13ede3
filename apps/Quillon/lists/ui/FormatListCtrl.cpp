// CFormatListCtrl: own rows above style rows, overriding a style's format, and the preview kept in
// step with every change.
#include "lists/ui/FormatListCtrl.h"

#include <array>
#include <vector>

#include "dialogs/ui/ClientErrorReport.h"
#include "kestrel/Constants.h"
#include "kestrel/Stylesheet.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "lists/model/FormatListRules.h"
#include "lists/model/FormatPreview.h"
#include "lists/ui/FormatEditors.h"
#include "lists/ui/OverrideFormatDlg.h"

namespace {

// Shows a format list in which the user's own rows come first and the rows of a style follow, with
// m_ownRows as the boundary between them; -1 means that no style is set. Initialize loads own rows
// and SetStyle appends the style's rows after them, so Initialize comes first. Code that inserts
// or deletes an own row has to move the boundary with it, or IsStyleRow and GetStrings would take
// rows for the wrong kind. Cells are edited through the editor GetEditor picks, and changes end in
// RefreshFormatPreview, which sends the rows to the preview again.
constexpr const char16_t* kFormatList = u"CFormatListCtrl";
// These indexes follow the order in which Initialize adds the column titles; changing one means
// changing the other.
constexpr int kFormatColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kConditionColumn = 2;

}  // namespace

CFormatListCtrl::CFormatListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                 const kestrel::WideString& parameterName, const kestrel::WideString& componentGuid,
                                 kestrel::Stylesheet* stylesheet, QWidget* parent)
    : CActionListCtrl(connection, component, parent),
      m_typeEditor(*this, parameterName, componentGuid),
      m_stylesheet(stylesheet) {}

// Derived from the boundary and the present row count, since m_ownRows is -1 and no count at all
// while there is no style.
int CFormatListCtrl::GetOwnRowCount() const { return formatlist::OwnRowCount(m_ownRows, GetItemCount()); }

bool CFormatListCtrl::IsStyleRow(int row) const { return formatlist::IsStyleRow(m_ownRows, row); }

// Asks the editor for the value, because a number format or link cell shows a display text that
// differs from what is stored. Without an editor, as on a row whose type is not chosen yet, the
// cell text is used.
kestrel::WideString CFormatListCtrl::CellText(int row, int column) {
    CFormatEditor* editor = GetEditor(row, column);
    return editor != nullptr ? editor->GetInternalText(row, column) : GetItemText(row, column);
}

bool CFormatListCtrl::MoveCurrentSelectionUp() {
    return kestrel::guarded(kFormatList, u"MoveCurrentSelectionUp", [&] {
        // Checked before the base class moves anything, so that a row cannot cross the boundary
        // between own and style rows.
        if (!formatlist::CanMoveUp(m_ownRows, GetSelectedRow())) {
            return false;
        }
        const bool moved = CActionListCtrl::MoveCurrentSelectionUp();
        if (moved) {
            RefreshFormatPreview();
        }
        return moved;
    });
}

bool CFormatListCtrl::MoveCurrentSelectionDown() {
    return kestrel::guarded(kFormatList, u"MoveCurrentSelectionDown", [&] {
        // Needs the row count as well: without a style the last own row is the last row of the
        // list, otherwise it is the one above the boundary.
        if (!formatlist::CanMoveDown(m_ownRows, GetSelectedRow(), GetItemCount())) {
            return false;
        }
        const bool moved = CActionListCtrl::MoveCurrentSelectionDown();
        if (moved) {
            RefreshFormatPreview();
        }
        return moved;
    });
}

// Collects the own rows and leaves out the style's, which come from the stylesheet again on the
// next SetStyle. The result is the number of own rows, not of texts added: with 2 own and 3 style
// rows it is 2.
int CFormatListCtrl::GetStrings(Texts& strings) {
    return kestrel::guarded(kFormatList, u"GetStrings", [&] {
        std::vector<formatlist::ShownRow> rows;
        const int own = GetOwnRowCount();
        for (int row = 0; row < own; ++row) {
            formatlist::ShownRow shown;
            shown.isExpression = IsValueExpression(row);
            shown.name = CellText(row, kFormatColumn);
            shown.value = CellText(row, kValueColumn);
            // An expression row has no condition of its own, so whatever the cell holds is not
            // passed on.
            shown.condition = shown.isExpression ? kestrel::WideString(u"") : CellText(row, kConditionColumn);
            rows.push_back(shown);
        }
        formatlist::AppendStoredTexts(rows, m_styleName, strings);
        return own;
    });
}

void CFormatListCtrl::Initialize(const Texts& rows) {
    kestrel::guarded(u"CFormatListCtrl::Initialize", [&] {
        Texts titles;
        titles.add(kestrel::WideString(u"Format"));
        titles.add(kestrel::WideString(u"Value"));
        titles.add(kestrel::WideString(u"Condition"));
        SetColumnTitles(titles);
        // Columns are inserted on the first call alone; a later call replaces just the rows. They
        // start with width 0 and get their real widths from SetColumnWidths at the end.
        if (columnCount() == 0) {
            for (std::uint32_t c = 0; c < titles.getSize(); ++c) {
                InsertColumn(static_cast<int>(c), QString::fromUtf16(titles[c].c_str()), 0);
            }
        }
        ExpressionEditor().SetTitle(kestrel::WideString(u"Format"));
        while (GetItemCount() > 0) {
            // Deleting from the end means the remaining rows keep their indexes.
            DeleteItem(GetItemCount() - 1);
        }
        AddStrings(rows);
        SetColumnWidths();
    });
}

// Appends rows at the bottom and does not touch m_ownRows. Whether they count as own or style rows
// depends on the boundary the caller has set.
void CFormatListCtrl::AddStrings(const Texts& rows) {
    kestrel::guarded(u"CFormatListCtrl::AddStrings", [&] {
        for (const formatlist::FormatTriple& triple : formatlist::ReadTriples(rows)) {
            kestrel::WideString name;
            m_typeEditor.MapFormatType(triple.name, name);
            // The check uses the mapped name, and a format the type editor does not accept is
            // skipped without an error, so fewer rows than triples may appear.
            if (!m_typeEditor.IsValidFormat(name)) {
                continue;
            }
            const int row = InsertItem(GetItemCount(), kestrel::WideString(u""));
            // The editor is attached before the value is written, because the editor decides how
            // the value is stored and shown.
            CFormatEditor* editor = m_typeEditor.ApplyEditor(name, row);
            SetItemText(row, kFormatColumn, name);
            if (triple.IsStoredExpression()) {
                SetIsValueExpression(row, true);
                // A stored expression travels in the triple's condition but is shown in the Value
                // column: a condition of "a + b" becomes the value "a + b" with an empty Condition
                // cell.
                SetItemText(row, kValueColumn, triple.condition);
                SetItemText(row, kConditionColumn, kestrel::WideString(u""));
            } else {
                // Goes through the editor, not SetItemText, so that editors with a display text
                // also record the raw value for the row.
                editor->SetInternalText(row, kValueColumn, triple.value);
                SetItemText(row, kConditionColumn, triple.condition);
            }
        }
    });
}

CFormatEditor* CFormatListCtrl::GetEditor(int row, int column) {
    // The return type is spelled out because the branches return pointers to different classes,
    // from which a lambda cannot deduce one type.
    return kestrel::guarded(kFormatList, u"GetEditor", [&]() -> CFormatEditor* {
        switch (column) {
        case kFormatColumn: return &m_typeEditor;
        case kValueColumn: {
            // Tested before the record, since an expression row keeps its type's editor there for
            // use after toggling back.
            if (IsValueExpression(row)) {
                return &ExpressionEditor();
            }
            const ItemData* record = GetItemDataObject(row);
            // Null when the row has no record or no editor; callers such as CellText and
            // ToggleIsValueExpression test for it.
            return record != nullptr ? record->editor : nullptr;
        }
        case kConditionColumn: return &ExpressionEditor();
        default: throw kestrel::Exception(u"No editor for column.");
        }
    });
}

bool CFormatListCtrl::IsDisabled(int row, int column) {
    return kestrel::guarded(kFormatList, u"IsDisabled", [&] {
        // Style rows are locked in every column. On an expression row the condition is locked too,
        // because the expression in the Value column takes its place.
        return IsStyleRow(row) || (column == kConditionColumn && IsValueExpression(row));
    });
}

void CFormatListCtrl::SetColumnWidths() {
    catchForWindow(kFormatList, u"SetColumnWidths", [&] {
        const std::array<int, 3> widths = formatlist::ColumnWidths(viewport()->width());
        ApplyColumnWidths(std::vector<int>(widths.begin(), widths.end()));
    });
}

// Editing the value of a style row offers to override it; other cells take the base class's route.
// The override path returns false even when it succeeds, as no edit was opened in the cell that
// was asked for.
bool CFormatListCtrl::BeginEdit(int row, int column, bool onButton, bool requireEditable) {
    return kestrel::guarded(kFormatList, u"BeginEdit", [&] {
        if (!IsStyleRow(row) || column != kValueColumn) {
            return CActionListCtrl::BeginEdit(row, column, onButton, requireEditable);
        }
        // A style's format cannot change here; an own row of the same type overrides it.
        const kestrel::WideString name = GetItemText(row, kFormatColumn);
        if (!m_typeEditor.IsValidFormat(name) || !COverrideFormatDlg::AskToOverride(name, m_styleName, this)) {
            return false;
        }
        // The boundary moves before the row goes in. If the list holds style rows alone, m_ownRows
        // is 0, and without this step the new row 0 would be taken for a style row as soon as it
        // is selected. The old style row stays, one place lower.
        m_ownRows = formatlist::GrownBy(m_ownRows, 1);
        InsertItem(0, name);
        SetSelectedRow(0);
        // Finishes the new row as if the user had just chosen this type in its Format cell.
        m_typeEditor.OnEndEdit(name, 0);
        RefreshFormatPreview();
        return false;
    });
}

// Puts an empty row on top and opens its type choice at once. The preview is left alone until that
// choice ends in OnEndLabelEdit, which also removes the row if the choice is cancelled.
void CFormatListCtrl::AddNewRow() {
    catchForWindow(kFormatList, u"AddNewRow", [&] {
        m_ownRows = formatlist::GrownBy(m_ownRows, 1);
        InsertItem(0, kestrel::WideString(u""));
        SetSelectedRow(0);
        BeginEdit(0, kFormatColumn, false, false);
    });
}

void CFormatListCtrl::OnEndLabelEdit(const EndLabelEdit& edit) {
    // The base class handles the edit first, so the preview below is built from the new cell text.
    CActionListCtrl::OnEndLabelEdit(edit);
    catchForWindow(kFormatList, u"OnEndlabeledit", [&] {
        // A type choice cancelled, above all on a row just added, takes the row away.
        if (!edit.hasText && edit.column == kFormatColumn) {
            // The index is checked against the present count, since the base class has already
            // run. The boundary then shrinks with the list: 3 own rows become 2.
            if (edit.row >= 0 && edit.row < GetItemCount()) {
                DeleteItem(edit.row);
                m_ownRows = formatlist::GrownBy(m_ownRows, -1);
            }
            return;
        }
        RefreshFormatPreview();
    });
}

void CFormatListCtrl::OnDeleteRow(int row) {
    kestrel::guarded(kFormatList, u"OnDeleteRow", [&] {
        // A style row is not deleted here; it leaves the list when the style changes.
        if (row < 0 || row >= GetItemCount() || IsStyleRow(row)) {
            return;
        }
        DeleteItem(row);
        m_ownRows = formatlist::GrownBy(m_ownRows, -1);
        // The selection stays at the same index, now held by the following row. Of rows 0 to 3,
        // deleting 1 selects the former 2; deleting 3 leaves nothing at that index, so row 0 is
        // selected.
        if (row < GetItemCount()) {
            SetSelectedRow(row);
        } else if (GetItemCount() > 0) {
            SetSelectedRow(0);
        }
        RefreshFormatPreview();
    });
}

// Removes the own rows so that the style's formats alone remain, or an empty list without a style.
void CFormatListCtrl::ResetToDefaults() {
    kestrel::guarded(kFormatList, u"ResetToDefaults", [&] {
        // Both numbers are taken before the deletion, because the new selection is worked out from
        // where the old one stood.
        const int selected = GetSelectedRow();
        const int own = GetOwnRowCount();
        // Counts down because deleting a row shifts the ones below it. With 2 own and 3 style
        // rows, rows 1 and 0 go and the style's rows become 0 to 2.
        for (int row = own - 1; row >= 0; --row) {
            DeleteItem(row);
        }
        // 0 means a style with no own rows above it, whereas -1 means no style, so -1 has to be
        // kept.
        if (m_ownRows != -1) {
            m_ownRows = 0;
        }
        const int select = formatlist::SelectionAfterReset(own, selected, m_ownRows);
        if (select != -1 && select < GetItemCount()) {
            SetSelectedRow(select);
        }
        RefreshFormatPreview();
    });
}

// Switches the selected own row between a value with a condition and a single expression,
// exchanging the present texts with those kept from the previous switch. With a plain editor,
// value "12" and condition "a > 1" first become the expression form of "12" with an empty
// condition; switching again brings "12" and "a > 1" back.
void CFormatListCtrl::ToggleIsValueExpression() {
    kestrel::guarded(kFormatList, u"ToggleIsValueExpression", [&] {
        const int row = GetSelectedRow();
        if (row < 0 || row >= GetItemCount() || IsStyleRow(row)) {
            return;
        }
        // Editor and texts are read before the flag changes, because GetEditor answers with the
        // expression editor once the row is an expression.
        CFormatEditor* oldValueEditor = GetEditor(row, kValueColumn);
        const kestrel::WideString value = CellText(row, kValueColumn);
        const kestrel::WideString condition = CellText(row, kConditionColumn);
        const kestrel::WideString* kept = GetRowValue(row, kValueColumn);
        // Copied out of the record, since SetPreviousText below stores the present value for the
        // same cell.
        kestrel::WideString saved = kept != nullptr ? *kept : kestrel::WideString(u"");

        const bool nowExpression = !IsValueExpression(row);
        SetIsValueExpression(row, nowExpression);
        if (nowExpression) {
            // Nothing kept means no earlier expression to restore, so one is made from the value.
            // The old editor can still read it, as the cell is overwritten afterwards.
            if (saved.isEmpty() && oldValueEditor != nullptr) {
                saved = oldValueEditor->GetValueAsExpression(row, kValueColumn);
            }
            SetItemText(row, kValueColumn, saved);
            SetItemText(row, kConditionColumn, kestrel::WideString(u""));
        } else {
            // Asked again after the flag change, so this is now the editor of the row's type. It
            // supplies the default when no value was kept, and may be null on a row without a
            // type.
            CFormatEditor* valueEditor = GetEditor(row, kValueColumn);
            if (saved.isEmpty() && valueEditor != nullptr) {
                saved = valueEditor->GetDefaultValue();
            }
            const kestrel::WideString* keptCondition = GetRowValue(row, kConditionColumn);
            if (valueEditor != nullptr) {
                valueEditor->SetInternalText(row, kValueColumn, saved);
            } else {
                SetItemText(row, kValueColumn, saved);
            }
            SetItemText(row, kConditionColumn, keptCondition != nullptr ? *keptCondition : kestrel::WideString(u""));
        }
        // Kept so that toggling back restores them.
        SetPreviousText(row, kValueColumn, value);
        SetPreviousText(row, kConditionColumn, condition);
        viewport()->update();
        RefreshFormatPreview();
        // A fresh expression is opened for editing at once; going back to a value needs no further
        // input.
        if (nowExpression) {
            BeginEdit(row, kValueColumn, false, false);
        }
    });
}

// Replaces the style's rows and leaves the own rows in place. A null or empty name removes the
// style.
void CFormatListCtrl::SetStyle(const kestrel::WideString& style) {
    kestrel::guarded(kFormatList, u"SetStyle", [&] {
        if (m_ownRows != -1) {
            // The old boundary is still needed here, so it is reset after this loop. With
            // m_ownRows 3 and 5 rows, rows 4 and 3 are deleted.
            for (int row = GetItemCount() - 1; row >= m_ownRows; --row) {
                DeleteItem(row);
            }
        }
        m_ownRows = -1;
        m_styleName = style.isNull() ? kestrel::WideString(u"") : style;
        if (!m_styleName.isEmpty()) {
            // Set before AddStrings, while the list holds own rows alone: with 3 of them the
            // boundary is 3, and what is appended from index 3 on counts as the style's. If the
            // sheet fails, the boundary still fits the list.
            m_ownRows = GetItemCount();
            // A style the sheet cannot answer for simply contributes no rows.
            kestrel::guardedCatch(kFormatList, u"SetStyle", [&] {
                if (m_stylesheet != nullptr) {
                    AddStrings(formatlist::StyleFormatTexts(
                        m_stylesheet->getStylePropertyValue(m_styleName.c_str(), VLT_Format)));
                }
            });
        }
        RefreshFormatPreview();
    });
}

// Null detaches the preview, after which RefreshFormatPreview returns without doing anything. A
// new preview is told what kind of object it shows before it receives the formats.
void CFormatListCtrl::SetFormatPreview(iFormatPreview* preview) {
    kestrel::guarded(kFormatList, u"SetFormatPreview", [&] {
        m_preview = preview;
        if (m_preview != nullptr) {
            m_preview->SetIsImage(m_typeEditor.IsImage());
            m_preview->SetIsLine(m_typeEditor.IsLine());
        }
        RefreshFormatPreview();
    });
}

// Rebuilds the preview from scratch, own and style rows alike, from top to bottom. guardedCatch
// keeps a preview error from reaching the edit, move or deletion that called for the refresh.
void CFormatListCtrl::RefreshFormatPreview() {
    kestrel::guardedCatch(kFormatList, u"RefreshFormatPreview", [&] {
        if (m_preview == nullptr) {
            return;
        }
        // Old formats are cleared first, or those of deleted rows would remain in the preview.
        m_preview->ResetFormatInfo(false);
        std::vector<formatlist::PreviewRow> rows;
        for (int row = 0; row < GetItemCount(); ++row) {
            formatlist::PreviewRow shown;
            shown.isExpression = IsValueExpression(row);
            shown.condition = shown.isExpression ? kestrel::WideString(u"") : GetItemText(row, kConditionColumn);
            const ItemData* record = GetItemDataObject(row);
            // The type comes from the record's editor, not from GetEditor, which would give the
            // expression editor for an expression row and lose the format's type. -1 marks a row
            // with no type yet.
            shown.formatType = record != nullptr && record->editor != nullptr ? record->editor->GetFormatType() : -1;
            shown.value = GetItemText(row, kValueColumn);
            rows.push_back(shown);
        }
        const formatlist::PreviewPlan plan = formatlist::PlanPreview(rows);
        for (const auto& [type, value] : plan.formats) {
            m_preview->SetFormat(type, value, false);
        }
        // Sent once after the loop, when the whole set has been handed over; the validity from the
        // plan follows it.
        m_preview->FormatsSent();
        m_preview->SetIsValid(plan.complete);
    });
}
