// CCheckListBoxEx: a list of check boxes whose clicks only select; the ticks change only through
// its owner.
#pragma once

#include <QtWidgets/QListWidget>

// A click on an enabled item selects as a list with extended selection does (Shift ranges, Ctrl
// toggles) and never toggles the check box; a click on a disabled item does nothing. Keys are
// handled before the list sees them: the arrows, Home and End move the caret and clear the
// selection without ticking anything; Enter asks the owner to toggle the caret item; Tab and
// Shift+Tab move the focus on; every other key is swallowed, Escape included; keys with Alt go to
// the dialog (its mnemonics).
class CCheckListBoxEx : public QListWidget {
    Q_OBJECT

public:
    explicit CCheckListBoxEx(QWidget* parent = nullptr);

    // An item whose check box the owner ticks (it is not user-checkable, so no click toggles it).
    QListWidgetItem* AddCheckItem(const QString& text, bool ticked);
    bool IsTicked(int index) const;
    void SetTicked(int index, bool ticked);
    // The selected rows, in list order.
    std::vector<int> SelectedRows() const;

Q_SIGNALS:
    // A click changed (or re-made) the selection; withModifier: Shift or Ctrl was held.
    void selectionClicked(bool withModifier);
    // Enter over the caret item.
    void caretToggleRequested();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool clickOnEnabledItem(QMouseEvent* event) const;
    void moveCaret(int target);

    bool m_pressedOnItem = false;
    bool m_pressedWithModifier = false;
};
