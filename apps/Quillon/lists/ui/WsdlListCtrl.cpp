// The return mapping: property names edited in place, rows checked or not.
#include "lists/ui/WsdlListCtrl.h"

#include <QtGui/QMouseEvent>

#include "kestrelCore/CatchProtocol.h"

namespace {
// Holds a check state for each row in m_checked, beside the texts in the table, with the row index
// as the link between them. SetRows fills both, Rows joins them again and DeleteItem removes from
// both. A mouse press is hit-tested to toggle a box or open the property editor, whose text comes
// back through OnEndLabelEdit.
constexpr const char16_t* kWsdlListClass = u"CWsdlListCtrl";
}

CWsdlListCtrl::CWsdlListCtrl(QWidget* parent) : CListCtrlBase(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CWsdlListCtrl::SetRows(const std::vector<wsdlbuilder::ReturnRow>& rows) {
    setRowCount(0);
    // Cleared together with the rows, since old flags would otherwise be read for the new ones.
    m_checked.clear();
    for (const wsdlbuilder::ReturnRow& row : rows) {
        const int at = InsertItem(GetItemCount(), row.name);
        SetItemText(at, PropertyColumn, row.property);
        m_checked.push_back(row.checked);
    }
    viewport()->update();
}

std::vector<wsdlbuilder::ReturnRow> CWsdlListCtrl::Rows() const {
    std::vector<wsdlbuilder::ReturnRow> rows;
    for (int row = 0; row < GetItemCount(); ++row) {
        rows.push_back({GetItemText(row, NameColumn), GetItemText(row, PropertyColumn), IsChecked(row)});
    }
    return rows;
}

bool CWsdlListCtrl::IsChecked(int row) const {
    // A row that has no stored flag yet counts as unchecked.
    return row >= 0 && static_cast<std::size_t>(row) < m_checked.size() && m_checked[static_cast<std::size_t>(row)];
}

void CWsdlListCtrl::SetChecked(int row, bool checked) {
    if (row < 0 || row >= GetItemCount()) {
        return;
    }
    // Grows the flags to the row count first: with three rows and one flag, checking row 2 adds
    // two unchecked entries before setting the last.
    m_checked.resize(static_cast<std::size_t>(GetItemCount()), false);
    m_checked[static_cast<std::size_t>(row)] = checked;
    viewport()->update();
}

bool CWsdlListCtrl::DeleteItem(int row) {
    if (!CListCtrlBase::DeleteItem(row)) {
        return false;
    }
    // The flag goes only after the row itself was deleted, which keeps later rows aligned:
    // deleting row 1 from checked, unchecked, checked leaves checked, checked.
    if (static_cast<std::size_t>(row) < m_checked.size()) {
        m_checked.erase(m_checked.begin() + row);
    }
    return true;
}

CellLook CWsdlListCtrl::GetCellLook(int row, int column) const {
    CellLook look = CListCtrlBase::GetCellLook(row, column);
    if (column == NameColumn) {
        // The look's value 2 stands for a checked box and 1 for an unchecked one; other columns
        // keep the base class's look.
        look.checkBox = IsChecked(row) ? 2 : 1;
    }
    return look;
}

void CWsdlListCtrl::mousePressEvent(QMouseEvent* event) {
    kestrel::guardedCatch(kWsdlListClass, u"OnLButtonDown", [&] {
        CListCtrlBase::mousePressEvent(event);
        const QPoint point = ToList(event->position().toPoint());
        int column = 0;
        const int row = HitTestEx(point, &column);
        if (row < 0) {
            return;
        }
        // The base class has handled the press by now, so the row is selected here only if that
        // did not make it current.
        if (currentRow() != row) {
            SelectRow(row);
        }
        if (column == NameColumn && CheckBoxRect(row, column).contains(point)) {
            SetChecked(row, !IsChecked(row));
            // Stops here so that a press on the box never goes on to open an editor.
            return;
        }
        if (EditLabels() && column == PropertyColumn) {
            EditSubLabel(row, PropertyColumn, false);
        }
    });
}

void CWsdlListCtrl::OnEndLabelEdit(const EndLabelEdit& edit) {
    kestrel::guardedCatch(kWsdlListClass, u"OnEndLabelEdit", [&] {
        // An edit that ended without a text leaves the cell as it was; an empty text with hasText
        // set is still written.
        if (!edit.hasText) {
            return;
        }
        SetItemText(edit.row, edit.column, edit.text);
        viewport()->repaint();
    });
}

void CWsdlListCtrl::scrollContentsBy(int dx, int dy) {
    CListCtrlBase::scrollContentsBy(dx, dy);
    if (!hasFocus()) {
        viewport()->repaint();
    }
    // Taking the focus ends an open editor with what it holds.
    setFocus(Qt::OtherFocusReason);
}
