// COutputListCtrl: the table of a parameter definition's outputs (Name, Type, Category).
#pragma once

#include "lists/model/OutputListRules.h"
#include "lists/ui/ListCtrlBase.h"

// A name is typed once, into a new empty row; a click on a Type cell opens the value classes, a
// click on a Category cell an edit. Every committed cell goes to the owner page.
class COutputListCtrl : public CListCtrlBase {
    Q_OBJECT

public:
    explicit COutputListCtrl(QWidget* parent = nullptr);

    // The page's set-up: itself as owner and the type names offered.
    void SetOwner(COutputListOwner* owner) { m_owner = owner; }
    void SetTypeNames(const kestrel::Array<kestrel::WideString>& names) { m_typeNames = names; }
    const SelectionFlags& TypeFlags() const { return m_typeFlags; }
    // The name edit of a row that has no name yet; nothing for a named row.
    CInPlaceEdit* EditLabel(int row);

    void OnEndLabelEdit(const EndLabelEdit& edit) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    kestrel::Array<kestrel::WideString> m_typeNames;
    SelectionFlags m_typeFlags;
    COutputListOwner* m_owner = nullptr;
};
