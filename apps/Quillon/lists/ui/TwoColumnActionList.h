// CTwoColumnActionList: an action list of two columns, each edited by one editor, whose rows hold
// their editor itself rather than a row record.
#pragma once

#include "lists/ui/ActionListCtrl.h"

class CTwoColumnActionList : public CActionListCtrl {
    Q_OBJECT

public:
    bool SetFormatEditor(int row, CFormatEditor* editor) override;
    // The column's editor; any other column fails with "No editor for column.".
    CFormatEditor* GetEditor(int row, int column) override;
    // The first column takes its share of the width, truncated; the second the rest.
    void SetColumnWidths() override;
    // A row with the two texts at the end of the list; its index.
    int AddNewRow(const kestrel::WideString& first, const kestrel::WideString& second);
    // A new row with the texts whose first cell is edited at once, as if its button was pressed.
    void AddRowAndEdit(const kestrel::WideString& first, const kestrel::WideString& second);

protected:
    // The class name in the context of a failure, and the first column's share of the width.
    CTwoColumnActionList(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent,
                         const char16_t* className, double firstShare);
    virtual CFormatEditor& ColumnEditor(int column) = 0;
    // The two columns with their titles, and the title of the expression dialog.
    void AddColumns(const char16_t* first, const char16_t* second, const char16_t* expressionTitle);
    const char16_t* ClassName() const { return m_className; }

private:
    const char16_t* m_className;
    double m_firstShare;
};
