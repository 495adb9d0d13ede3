// CWsdlListCtrl: the return mapping of the older SOAP connector's set-up: each return part of the
// chosen method (column 0), the data-record property that receives it (column 1) and whether it
// is returned (the row's check box).
#pragma once

#include <vector>

#include "dialogs/model/WsdlBuilderRules.h"
#include "lists/ui/ListCtrlBase.h"

// Only the property name is edited in place, on a click into its cell; a click on the check box
// toggles it. Scrolling takes the focus back from an open editor, which ends it.
class CWsdlListCtrl : public CListCtrlBase {
    Q_OBJECT

public:
    static constexpr int NameColumn = 0;
    static constexpr int PropertyColumn = 1;

    explicit CWsdlListCtrl(QWidget* parent = nullptr);

    void SetRows(const std::vector<wsdlbuilder::ReturnRow>& rows);
    std::vector<wsdlbuilder::ReturnRow> Rows() const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    bool DeleteItem(int row) override;

    void OnEndLabelEdit(const EndLabelEdit& edit) override;

protected:
    CellLook GetCellLook(int row, int column) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::vector<bool> m_checked;
};
