// CDisableTabCtrl: a tab bar whose tabs can be disabled one by one and which asks the active page
// before the selection moves.
#pragma once

#include <vector>

#include <QtWidgets/QTabBar>

// A disabled tab stays visible, drawn dimmed, and neither a click nor a key reaches it; the arrow
// keys step to the next or previous tab (wrapping) and skip disabled ones. In a CPropSheetResize a
// change happens only when the sheet's active page may be left (OnKillActive). The owner sets the
// tabs first and then disables some through EnableTab.
class CDisableTabCtrl : public QTabBar {
    Q_OBJECT

public:
    explicit CDisableTabCtrl(QWidget* parent = nullptr);

    // False for an index outside the tabs, and when disabling the selected tab finds no other
    // enabled tab to select; the tab then stays enabled.
    bool EnableTab(int index, bool enable);
    bool IsTabEnabled(int index) const;
    int FindNextEnabledTab(int start, bool forward) const;
    // Selects the tab, redirected past disabled tabs, when the active page may be left.
    void SelectTab(int index);
    // The selection request itself: the tab selected, or -1 when it is refused.
    int SetCurSel(int index);
    bool AllowLeavePage() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::vector<int> m_disabled;
};
