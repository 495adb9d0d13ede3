// The output table: names typed once, types picked, categories typed, each change to the page.
#include "lists/ui/OutputListCtrl.h"

#include <QtGui/QMouseEvent>

#include "kestrelCore/CatchProtocol.h"
#include "lists/ui/InPlaceEditors.h"

namespace {
// Turns mouse presses on the outputs table into in-place edits and passes the results to the
// owner. The pressed column decides which editor opens; when it ends, OnEndLabelEdit lets
// COutputListRules choose between ignoring the result, removing the row and storing the text.
// Stored text goes into the cell first and is then reported to the owner, if one is set.
constexpr const char16_t* kClass = u"COuputListCtrl";
}

COutputListCtrl::COutputListCtrl(QWidget* parent) : CListCtrlBase(parent) {}

CInPlaceEdit* COutputListCtrl::EditLabel(int row) {
    if (row < 0 || row >= GetItemCount() || !GetItemText(row, COutputListRules::NameColumn).isEmpty()) {
        return nullptr;
    }
    return EditSubLabel(row, COutputListRules::NameColumn, false);
}

void COutputListCtrl::mousePressEvent(QMouseEvent* event) {
    kestrel::guardedCatch(kClass, u"OnLButtonDown", [&] {
        // Read before the base class handles the press, which may itself select the row. Read
        // afterwards, the first click on a new row would look like the second and open the name
        // edit at once.
        const int selectedBefore = GetFirstSelectedRow();
        CListCtrlBase::mousePressEvent(event);
        int column = 0;
        const int row = HitTestEx(ToList(event->position().toPoint()), &column);
        if (row < 0) {
            return;
        }
        if (currentRow() != row) {
            SelectRow(row);
        }
        if (!EditLabels()) {
            return;
        }
        switch (column) {
        case COutputListRules::NameColumn:
            // A second click on a new row's empty name starts its name edit.
            if (selectedBefore == row) {
                EditLabel(row);
            }
            break;
        case COutputListRules::TypeColumn: {
            // The flags run parallel to m_typeNames and are rebuilt on each press. With three
            // types and the second one in the cell they become 0, 1, 0; a text that matches no
            // type leaves them all 0.
            m_typeFlags.resize(0);
            for (std::uint32_t i = 0; i < m_typeNames.getSize(); ++i) {
                m_typeFlags.add(0);
            }
            const kestrel::WideString current = GetItemText(row, column);
            for (std::uint32_t i = 0; i < m_typeNames.getSize(); ++i) {
                if (m_typeNames[i] == current) {
                    m_typeFlags[i] = 1;
                    break;
                }
            }
            ShowInPlaceList(row, column, m_typeNames, &m_typeFlags, false, true, false);
            break;
        }
        case COutputListRules::CategoryColumn:
            EditSubLabel(row, column, false);
            break;
        default:
            break;
        }
    });
}

void COutputListCtrl::OnEndLabelEdit(const EndLabelEdit& edit) {
    kestrel::guardedCatch(kClass, u"OnEndLabelEdit", [&] {
        // A cancelled edit is passed as null, which keeps it distinct from an edit that was
        // committed with empty text.
        const OutputEditStep step = COutputListRules::StepFor(edit.hasText ? edit.text.c_str() : nullptr, edit.column);
        if (step == OutputEditStep::EndOnly) {
            return;
        }
        if (step == OutputEditStep::RemoveRow) {
            DeleteItem(edit.row);
            return;
        }
        // The cell is written before the three texts are read back, so the owner receives the new
        // value together with the row's other two.
        SetItemText(edit.row, edit.column, edit.text);
        const kestrel::WideString name = GetItemText(edit.row, COutputListRules::NameColumn);
        const kestrel::WideString type = GetItemText(edit.row, COutputListRules::TypeColumn);
        const kestrel::WideString category = GetItemText(edit.row, COutputListRules::CategoryColumn);
        // Without an owner the edited text stays in the cell, but a newly named row gets no
        // default type.
        if (m_owner == nullptr) {
            return;
        }
        switch (step) {
        // A new output is reported with its row and true, and with no category; changes to an
        // existing one send -1 and false instead.
        case OutputEditStep::NameNewOutput:
            SetItemText(edit.row, COutputListRules::TypeColumn, kestrel::WideString(COutputListRules::NewOutputTypeTag()));
            m_owner->SetOutput(name.c_str(), COutputListRules::NewOutputTypeTag(), nullptr, edit.row, true);
            break;
        case OutputEditStep::ChangeType:
        case OutputEditStep::ChangeCategory:
            m_owner->SetOutput(name.c_str(), type.c_str(), category.c_str(), -1, false);
            break;
        default:
            break;
        }
        viewport()->update();
    });
}

void COutputListCtrl::scrollContentsBy(int dx, int dy) {
    CListCtrlBase::scrollContentsBy(dx, dy);
    // Taking the focus ends an open editor with what it holds.
    setFocus(Qt::OtherFocusReason);
}
