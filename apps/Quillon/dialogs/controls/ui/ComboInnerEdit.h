// CComboInnerEdit: the edit part of the designer's combos (and an edit of its own elsewhere), with
// colours of its own and a third click that selects the whole text.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtGui/QColor>
#include <QtWidgets/QLineEdit>

// The colours start as the system's window and window-text colours. A click that follows a
// double-click within the system's double-click time selects the whole text when released. Losing
// the focus is announced (focusLost), so that an owning combo can restore its selection. UI thread.
class CComboInnerEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CComboInnerEdit(QWidget* parent = nullptr);

    // Each answers the colour it replaces.
    QColor SetTextColor(const QColor& colour);
    QColor SetBackColor(const QColor& colour);
    QColor TextColor() const { return m_text; }
    QColor BackColor() const { return m_back; }

Q_SIGNALS:
    void focusLost();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyColours();

    QColor m_back;
    QColor m_text;
    bool m_selectAllOnRelease = false;
    // Runs from the last double-click; invalid when there is none to follow.
    QElapsedTimer m_doubleClick;
};
