// CTwoColumnActionList: the columns, widths, rows and editors of a two-column action list.
#include "lists/ui/TwoColumnActionList.h"

#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "lists/model/ActionListRules.h"
#include "lists/ui/FormatEditors.h"

// Supplies what lists with two columns share, while the derived class picks each column's editor
// in ColumnEditor. AddColumns inserts both columns with width 0, so SetColumnWidths has to follow
// before they can be seen. AddNewRow appends the texts, and AddRowAndEdit builds on it to open the
// new row's first cell. The class name is kept as a bare pointer and must outlive the list.
CTwoColumnActionList::CTwoColumnActionList(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                           QWidget* parent, const char16_t* className, double firstShare)
    : CActionListCtrl(connection, component, parent), m_className(className), m_firstShare(firstShare) {}

void CTwoColumnActionList::AddColumns(const char16_t* first, const char16_t* second, const char16_t* expressionTitle) {
    kestrel::Array<kestrel::WideString> titles;
    titles.add(kestrel::WideString(first));
    titles.add(kestrel::WideString(second));
    SetColumnTitles(titles);
    InsertColumn(0, appframe::toQString(titles[0]), 0);
    InsertColumn(1, appframe::toQString(titles[1]), 0);
    ExpressionEditor().SetTitle(kestrel::WideString(expressionTitle));
}

bool CTwoColumnActionList::SetFormatEditor(int row, CFormatEditor* editor) {
    return kestrel::guarded(m_className, u"SetFormatEditor", [&] {
        QTableWidgetItem* first = item(row, 0);
        if (first != nullptr) {
            // Only the editor's address is stored, as an integer in the first cell's user data, so
            // the row does not keep the editor alive. A row without a first cell stores nothing
            // and gives false.
            first->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(editor)));
        }
        return first != nullptr;
    });
}

// The row is ignored: rows share one editor per column.
CFormatEditor* CTwoColumnActionList::GetEditor(int, int column) {
    return kestrel::guarded(m_className, u"GetEditor", [&]() -> CFormatEditor* {
        if (column != 0 && column != 1) {
            throw kestrel::Exception(u"No editor for column.");
        }
        return &ColumnEditor(column);
    });
}

void CTwoColumnActionList::SetColumnWidths() {
    catchForWindow(m_className, u"SetColumnWidths", [&] {
        // With a share of 0.6 and a viewport 201 wide, the first column gets 120 and the second
        // the remaining 81, so no pixel is lost to rounding.
        const auto [first, second] = actionlist::SplitWidth(viewport()->width(), m_firstShare);
        ApplyColumnWidths({first, second});
    });
}

int CTwoColumnActionList::AddNewRow(const kestrel::WideString& first, const kestrel::WideString& second) {
    return kestrel::guarded(m_className, u"AddNewRow", [&] {
        const int row = InsertItem(GetItemCount(), first);
        // Uses the index InsertItem returned, so both texts land in the same row.
        SetItemText(row, 1, second);
        return row;
    });
}

void CTwoColumnActionList::AddRowAndEdit(const kestrel::WideString& first, const kestrel::WideString& second) {
    kestrel::guarded(m_className, u"OnAddRow", [&] {
        const int row = AddNewRow(first, second);
        // The new row is selected before its editor opens, so selection and edited cell agree.
        SetSelectedRow(row);
        BeginEdit(row, 0, true, true);
    });
}
