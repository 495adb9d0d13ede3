// The metadata table: names checked before they are stored, values typed or picked.
#include "lists/ui/ParamDefListCtrl.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "core/model/QNVisualStyle.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/ui/InPlaceEditors.h"
#include "shell/model/QNMetadata.h"

namespace {

// Shows metadata as a table of names and values and passes each finished edit to the owner, which
// holds the real rows. Clicks reach EditCell through HandleClickInCell, and EditCell opens a name
// combo, a plain label editor or a pick list. Ended edits meet in OnCellValueChanged, where
// CParamDefListRules picks the next step and an accepted text goes to the owner's SetItem. The
// table can be one row longer than the owner while a new row is being filled in, so row checks
// differ on whether they use the table's count or the owner's.
constexpr const char16_t* kClass = u"CParamDefListCtrl";

}  // namespace

CParamDefListCtrl::CParamDefListCtrl(CParamDefListOwner* owner, QWidget* parent)
    : CListCtrlBase(parent), m_owner(owner) {
    SetNoGridLines(true);
    // Without a server's definitions there are no suggestions, and names are typed plainly.
    kestrel::guardedCatch(kClass, u"CParamDefListCtrl", [&] {
        CQNMetadata::GetAllPredefinedMetadata(CQNMetadata::GetPredefinedMetaData(), m_suggestions);
    });
}

CParamDefListCtrl::CParamDefListCtrl(CParamDefListOwner* owner, const kestrel::Array<kestrel::WideString>& suggestions,
                                     QWidget* parent)
    : CListCtrlBase(parent), m_owner(owner), m_suggestions(suggestions) {
    SetNoGridLines(true);
}

bool CParamDefListCtrl::DeleteItem(int row) {
    return kestrel::guarded(kClass, u"DeleteItem", [&] {
        const bool deleted = CListCtrlBase::DeleteItem(row);
        // An emptied table has no row to move the selection to, so the selection is dropped
        // instead.
        if (GetItemCount() == 0) {
            clearSelection();
            return deleted;
        }
        // The selection stays at the same index, or moves to the new last row. Deleting row 2 of 3
        // leaves two rows, and min(2, 1) selects row 1; deleting row 0 selects the row that moved
        // up into its place.
        const int next = row < 0 ? 0 : std::min(row, GetItemCount() - 1);
        SelectRow(next);
        return deleted;
    });
}

kestrel::WideString CParamDefListCtrl::GetCellValue(int row, int column) const {
    // Without an owner the table counts as having two columns. A column outside the range gives an
    // empty string rather than a lookup.
    if (column < 0 || column >= (m_owner != nullptr ? m_owner->GetColumnCount() : 2)) {
        return kestrel::WideString();
    }
    return GetItemText(row, column);
}

// Overwrites just the two texts and leaves the rest of the item, such as its legal values, as the
// caller set it. OnCellValueChanged relies on this when it starts from the owner's row.
void CParamDefListCtrl::GetMetaDataItem(int row, MetaDataRow& item) const {
    item.Field(MetaDataRow::NameField).text = GetItemText(row, MetaDataRow::NameField);
    item.Field(MetaDataRow::ValueField).text = GetItemText(row, MetaDataRow::ValueField);
}

void CParamDefListCtrl::SetMetaDataItem(int row, const MetaDataRow& item) {
    kestrel::guarded(kClass, u"SetMetaDataItem", [&] {
        // A row equal to the count is appended, and other rows are overwritten in place. Filling
        // the table therefore has to go in order, without gaps.
        if (row == GetItemCount()) {
            InsertItem(row, item.Field(MetaDataRow::NameField).text);
        } else {
            SetItemText(row, MetaDataRow::NameField, item.Field(MetaDataRow::NameField).text);
        }
        SetItemText(row, MetaDataRow::ValueField, item.Field(MetaDataRow::ValueField).text);
    });
}

bool CParamDefListCtrl::IsRowDisabled(int row) const {
    // A row outside the table counts as enabled, so callers that need an existing row must check
    // the range themselves.
    if (row < 0 || row >= GetItemCount()) {
        return false;
    }
    const kestrel::WideString name = GetItemText(row, MetaDataRow::NameField);
    // The owner is tested before it is asked about reserved names, so a table without one can
    // still be drawn.
    return CParamDefListRules::IsRowDisabled(m_owner != nullptr, m_owner != nullptr && m_owner->ShowsReservedMetadata(),
                                             name.c_str());
}

int CParamDefListCtrl::GetIcon(int row, int column) const {
    // The limit is the owner's count, not the table's: a row still being added is in the table but
    // has no item to ask for. With 3 stored rows, row 3 gets no button.
    if (column != MetaDataRow::ValueField || m_owner == nullptr || row < 0 || row >= m_owner->GetItemCount()) {
        return 0;
    }
    return m_owner->GetItem(row).Field(MetaDataRow::ValueField).legalValues.getSize() > 0 ? 1 : 0;
}

CellLook CParamDefListCtrl::GetCellLook(int row, int column) const {
    CellLook look;
    // The order of the tests matters: selection comes before shading, so a selected reserved row
    // is drawn as selected.
    if (row == GetSelectedRow()) {
        look.text = palette().color(QPalette::HighlightedText);
        look.background = palette().color(QPalette::Highlight);
    } else if (IsRowDisabled(row)) {
        look.text = palette().color(QPalette::WindowText);
        look.background = CellColor(QNVisualStyle::Get().readOnlyBackColor);
    } else {
        look.text = palette().color(QPalette::WindowText);
        look.background = palette().color(QPalette::Base);
    }
    // A disabled row shows no button even when its value has legal values, which matches
    // HandleClickInCell refusing to edit it.
    look.buttonKind = IsRowDisabled(row) ? 0 : GetIcon(row, column);
    return look;
}

// The caller supplies the item because a row being added has none at the owner. The item gives the
// combo its starting text and the pick list its choices. Reserved rows are not turned away here;
// HandleClickInCell does that for clicks.
void CParamDefListCtrl::EditCell(int row, int column, const MetaDataRow& item, bool useList) {
    kestrel::guardedCatch(kClass, u"EditCell", [&] {
        if (row < 0 || row >= GetItemCount()) {
            return;
        }
        if (GetSelectedRow() != row) {
            SelectRow(row);
        }
        if (column == MetaDataRow::NameField) {
            if (m_suggestions.getSize() > 0) {
                // The combo is held through a QPointer, which becomes null when the combo is
                // destroyed. The other methods can therefore take a non-null pointer to mean that
                // a name combo still exists.
                m_activeCombo = ShowInPlaceComboBox(row, column, m_suggestions, item.Field(MetaDataRow::NameField).text, this);
            } else {
                EditSubLabel(row, column, false);
            }
            return;
        }
        if (column != MetaDataRow::ValueField) {
            return;
        }
        const MetaDataCell& value = item.Field(MetaDataRow::ValueField);
        const std::uint32_t n = value.legalValues.getSize();
        if (useList && n > 0) {
            m_legalValues = value.legalValues;
            // The flags run parallel to the legal values, and at most one is 1: the first value
            // equal to the text, ignoring case. For the values Low, High, HIGH and the text "high"
            // they are 0, 1, 0. Both arrays are members, so the pointer passed to ShowInPlaceList
            // still points to a live object after this method returns.
            m_legalFlags.resize(0);
            bool matched = false;
            for (std::uint32_t i = 0; i < n; ++i) {
                const bool same = !matched && m_legalValues[i].equalsNoCase(value.text);
                m_legalFlags.add(same ? 1 : 0);
                matched = matched || same;
            }
            const QColor tint = CellColor(QNVisualStyle::Get().editorBackColor);
            const QColor light = palette().color(QPalette::Light);
            ShowInPlaceList(row, column, m_legalValues, &m_legalFlags, false, matched, false, &tint, &light);
            return;
        }
        // A value with legal values also comes here when the click missed the button, so it can
        // still be typed.
        EditSubLabel(row, column, n > 0);
    });
}

void CParamDefListCtrl::HandleClickInCell(int row, int column, const QPoint& listPoint) {
    // One row past the owner's last is let through, as that is the row being added. With 3 stored
    // rows, row 3 can be edited and row 4 cannot.
    if (!EditLabels() || IsRowDisabled(row) || m_owner == nullptr || row >= m_owner->GetItemCount() + 1) {
        return;
    }
    MetaDataRow empty;
    const bool stored = row < m_owner->GetItemCount();
    const MetaDataRow& item = stored ? m_owner->GetItem(row) : empty;
    // The pick list needs a click on the button itself; elsewhere in the cell the value is edited
    // as text.
    const bool useList = column == MetaDataRow::ValueField && item.Field(MetaDataRow::ValueField).legalValues.getSize() > 0 &&
                         Geometry().IsPointInIcon(listPoint.x(), listPoint.y(), row, column, false);
    EditCell(row, column, item, useList);
}

void CParamDefListCtrl::mousePressEvent(QMouseEvent* event) {
    kestrel::guardedCatch(kClass, u"OnLButtonDown", [&] {
        // The selection is read before the base class sees the event. Otherwise a selection made
        // by the base handler would make a first click look like a second one and open an editor.
        const int selectedBefore = GetSelectedRow();
        const QPoint point = ToList(event->position().toPoint());
        int column = 0;
        const int row = HitTestEx(point, &column);
        // This path returns without calling the base handler. The clicked cell comes back later as
        // nextRow and nextColumn in the combo's result.
        if (m_activeCombo != nullptr) {
            // The open name ends first; the clicked cell is edited once its result is applied.
            m_activeCombo->SetNextCell(row, column);
            setFocus(Qt::MouseFocusReason);
            return;
        }
        CListCtrlBase::mousePressEvent(event);
        if (row >= 0) {
            if (row == selectedBefore) {
                HandleClickInCell(row, column, point);
            } else {
                SelectRow(row);
            }
        }
        UpdateParent();
    });
}

void CParamDefListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    kestrel::guardedCatch(kClass, u"OnLButtonDblClk", [&] {
        const int selectedBefore = GetSelectedRow();
        const QPoint point = ToList(event->position().toPoint());
        CListCtrlBase::mouseDoubleClickEvent(event);
        int column = 0;
        const int row = HitTestEx(point, &column);
        if (row >= 0) {
            // A double click edits the cell even if its row was not selected before, unlike a
            // single click.
            if (row != selectedBefore) {
                SelectRow(row);
            }
            HandleClickInCell(row, column, point);
        }
        UpdateParent();
    });
}

void CParamDefListCtrl::scrollContentsBy(int dx, int dy) {
    CListCtrlBase::scrollContentsBy(dx, dy);
    // An in-place editor that holds the focus loses it here, since the cells move under it.
    setFocus(Qt::OtherFocusReason);
}

void CParamDefListCtrl::resizeEvent(QResizeEvent* event) {
    CListCtrlBase::resizeEvent(event);
    if (m_activeCombo != nullptr) {
        m_activeCombo->RepositionList();
    }
}

void CParamDefListCtrl::OnParentMoved() {
    if (m_activeCombo != nullptr) {
        m_activeCombo->RepositionList();
    }
}

void CParamDefListCtrl::OnParentCanceled() {
    if (m_activeCombo != nullptr) {
        m_activeCombo->SetCancelButton();
    }
}

void CParamDefListCtrl::UpdateParent() {
    if (m_owner != nullptr) {
        m_owner->OnListCallback();
    }
}

void CParamDefListCtrl::OnEndLabelEdit(const EndLabelEdit& edit) {
    kestrel::guardedCatch(kClass, u"OnEndLabelEdit", [&] {
        // A label edit carries no next cell, hence -1 twice, which keeps OnCellValueChanged from
        // opening a further editor. An edit without text is passed as null, which is different
        // from an empty text.
        OnCellValueChanged(edit.row, edit.column, edit.flags, edit.hasText ? &edit.text : nullptr, -1, -1);
    });
}

void CParamDefListCtrl::OnInPlaceComboListNotify(std::unique_ptr<InPlaceComboResult> result) {
    if (result == nullptr) {
        return;
    }
    kestrel::guardedCatch(kClass, u"OnInPlaceComboListNotify", [&] {
        // The text is passed by address. It stays valid for the whole call because the result is
        // owned here until this method returns.
        OnCellValueChanged(result->row, result->column, result->flags, &result->text, result->nextRow, result->nextColumn);
    });
}

void CParamDefListCtrl::OnCellValueChanged(int row, int column, int flags, const kestrel::WideString* text, int nextRow,
                                           int nextColumn) {
    kestrel::guarded(kClass, u"OnCellValueChanged", [&] {
        if (m_owner == nullptr) {
            return;
        }
        // The owner's count decides this, because the table already contains the row being added.
        const bool newRow = row >= m_owner->GetItemCount();
        kestrel::WideString message;
        // Only a name that was really entered is checked. For a value, a cancelled edit or a
        // missing text the message stays empty.
        if (text != nullptr && column == MetaDataRow::NameField && (flags & kEditCancelled) == 0) {
            message = CParamDefListRules::ValidateMetaDataName(text->c_str(), m_owner->IsDuplicate(text->c_str(), row));
        }
        switch (CParamDefListRules::FirstStep(flags, text != nullptr ? text->c_str() : nullptr, newRow, column, message)) {
        // This case and KeepRow go on to the code after the switch, so a cell clicked while the
        // name was open is still edited.
        case MetadataEditStep::RemoveNewRow:
            DeleteItem(row);
            break;
        case MetadataEditStep::KeepRow:
            break;
        case MetadataEditStep::ReportName: {
            appframe::MessageBox box(appframe::toQString(CParamDefListRules::MessageCaption), appframe::toQString(message),
                                     QMessageBox::Ok, appframe::MessageIcon::Error);
            box.setTextFormat(Qt::PlainText);
            box.exec(this);
            // The name editor opens again once what the box left in the queue (its window going,
            // the focus coming back) has been handled, so that none of it ends the new editor.
            // The window system's part of it (the box's activation and its end) comes after the
            // posted calls, and a name editor whose window loses the activation commits what it
            // holds: an empty name, refused once more. It is handled first, user input aside.
            QPointer<CParamDefListCtrl> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, row, column, newRow] {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    if (self == nullptr || self->m_owner == nullptr || row >= self->GetItemCount()) {
                        return;
                    }
                    // A new row has no item at the owner and starts from an empty one. A stored
                    // row starts from the owner's item, so the combo offers the old name again and
                    // not the refused one.
                    self->EditCell(row, column, newRow ? MetaDataRow() : self->m_owner->GetItem(row), false);
                },
                Qt::QueuedConnection);
            UpdateParent();
            return;
        }
        case MetadataEditStep::Store: {
            // The text has to be in the table first, because GetMetaDataItem reads the cells back
            // to build the item.
            SetItemText(row, column, *text);
            MetaDataRow item;
            if (!newRow) {
                // Starting from the stored row keeps what the table does not show, such as the
                // legal values; an empty item would lose them.
                item = m_owner->GetItem(row);
            }
            GetMetaDataItem(row, item);
            const bool stored = m_owner->SetItem(row, column, item);
            // The row is rewritten from the owner, so the cells show what it holds whether or not
            // it took the edit. A new row that was refused has nothing to read back and goes to
            // the else branch.
            if (stored || !newRow) {
                SetMetaDataItem(row, m_owner->GetItem(row));
                SelectRow(row);
                CParamDefListRules::NextCellAfterStore(newRow, column, nextRow, nextColumn, row);
            } else {
                // The name is asked for again with the entered texts kept in the item. Returning
                // here keeps a next cell from opening a second editor.
                EditCell(row, MetaDataRow::NameField, item, false);
                UpdateParent();
                return;
            }
            break;
        }
        }
        viewport()->update();
        // A click outside the rows or a plain label edit leaves nextRow negative, and nothing more
        // opens. The owner's count is the limit because GetItem is called for that row.
        if (nextRow >= 0 && nextRow < m_owner->GetItemCount() && (nextColumn == 0 || nextColumn == 1)) {
            EditCell(nextRow, nextColumn, m_owner->GetItem(nextRow), false);
        }
        UpdateParent();
    });
}
