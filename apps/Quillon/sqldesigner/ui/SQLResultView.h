// CSQLResultView: the grid of a query's rows in the SQL designer, with the page tabs below it.
#pragma once

#include <QtWidgets/QWidget>

#include "grids/SplitterWnd.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "sqldesigner/model/SQLResultTable.h"
#include "sqldesigner/ui/SQLTabButtons.h"

class CListCtrlBase;
class iSQLDesignerHost;

class CSQLResultView : public QWidget, public CSQLViewTabs, public grids::CommandTarget {
    Q_OBJECT

public:
    static constexpr int kGridId = 122506;

    explicit CSQLResultView(QWidget* parent = nullptr);
    ~CSQLResultView() override;

    void SetOwner(iSQLDesignerHost* owner) { m_owner = owner; }
    CListCtrlBase& Grid() const { return *m_grid; }

    // Empties the grid and fills it: a column per property of the first record, a row per record.
    void LoadResultList(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records);
    void ClearResultList();
    void SetTabsFont(const QFont& font);

    // "Build SQL Select" and "Edit SQL" go to the dialog; "Results" does nothing here.
    bool OnPaneCommand(int command) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sizeColumns();

    iSQLDesignerHost* m_owner = nullptr;
    CListCtrlBase* m_grid;
    SQLResultTable m_table;
};
