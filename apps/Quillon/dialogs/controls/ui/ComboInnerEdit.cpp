// CComboInnerEdit: the coloured edit with the triple-click selection.
#include "dialogs/controls/ui/ComboInnerEdit.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPalette>
#include <QtGui/QStyleHints>

CComboInnerEdit::CComboInnerEdit(QWidget* parent)
    : QLineEdit(parent),
      m_back(QGuiApplication::palette().color(QPalette::Base)),
      m_text(QGuiApplication::palette().color(QPalette::Text)) {
    ApplyColours();
}

QColor CComboInnerEdit::SetTextColor(const QColor& colour) {
    const QColor previous = m_text;
    m_text = colour;
    ApplyColours();
    return previous;
}

QColor CComboInnerEdit::SetBackColor(const QColor& colour) {
    const QColor previous = m_back;
    m_back = colour;
    ApplyColours();
    return previous;
}

void CComboInnerEdit::ApplyColours() {
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, m_back);
        colours.setColor(group, QPalette::Text, m_text);
    }
    setPalette(colours);
    update();
}

void CComboInnerEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    m_doubleClick.start();
    QLineEdit::mouseDoubleClickEvent(event);
}

void CComboInnerEdit::mousePressEvent(QMouseEvent* event) {
    m_selectAllOnRelease = false;
    const int doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (m_doubleClick.isValid() && m_doubleClick.elapsed() < doubleClickTime) {
        m_selectAllOnRelease = true;
        m_doubleClick.invalidate();
    }
    QLineEdit::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
}

void CComboInnerEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectAllOnRelease) {
        m_selectAllOnRelease = false;
        selectAll();
    }
}

void CComboInnerEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Q_EMIT focusLost();
}
