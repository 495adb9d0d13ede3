// CSQLSplitterWnd: the splitter of the SQL designer's panes: bars held a margin away from the
// edges while dragged, and put back in the middle when a resize leaves them outside it.
#pragma once

#include "grids/SplitterWnd.h"

class iSQLDesignerHost;

class CSQLSplitterWnd : public grids::SplitterWnd {
    Q_OBJECT

public:
    CSQLSplitterWnd(int rows, int columns, QWidget* parent = nullptr);

    // The dialog, for the outer and the top splitter; none for the others.
    void SetOwner(iSQLDesignerHost* owner) { m_owner = owner; }
    iSQLDesignerHost* GetOwner() const { return m_owner; }
    void SetMargin(int margin) { m_margin = margin; }
    int GetMargin() const { return m_margin; }

    // The pane holding the keyboard focus, when it is one of this splitter's, with its place.
    QWidget* GetActivePane(int* row, int* column) const;
    // Gives the focus to the window, or without one to the pane at (row, column).
    void SetActivePane(int row, int column, QWidget* window = nullptr);

    // Called by the dialog on every resize: a bar outside the margins goes to the middle.
    void RecentreBars();

protected:
    QRect TrackingLimit() const override;
    void StopTracking(bool accept) override;

private:
    iSQLDesignerHost* m_owner = nullptr;
    int m_margin = 20;
};
