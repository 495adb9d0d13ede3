/*
 * Paints a push button through an exchangeable theme object instead of the widget style. On each
 * paint the button's condition is gathered into a set of bits, then the theme draws the background
 * and the text over it. The default theme takes its button colours from the button's own palette.
 * The button owns its theme and has one from construction on.
 */
#include "grids/ThemedButton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace grids {

bool ButtonTheme::DrawBackground(QPainter& painter, const ThemedButton& button, QRect rect) {
    painter.fillRect(rect, FaceColor(button));
    painter.setPen(EdgeColor(button, 1));
    // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's size, so 80
    // by 24 is reduced to end at column 79 and row 23.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    return true;
}

void ButtonTheme::DrawButtonText(QPainter& painter, const ThemedButton& button, QRect rect, unsigned state) {
    painter.setFont(button.font());
    painter.setPen(TextColor(button, state));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextShowMnemonic, button.text());
}

QColor ButtonTheme::FaceColor(const ThemedButton& button) const { return button.palette().color(QPalette::Button); }

QColor ButtonTheme::EdgeColor(const ThemedButton& button, int edge) const {
    switch (edge) {
        case 0:
            return button.palette().color(QPalette::Light);
        case 1:
            return button.palette().color(QPalette::Mid);
        default:
            return button.palette().color(QPalette::Dark);
    }
}

QColor ButtonTheme::ManagerColor(int index) {
    // Only the tab line is asked for; it is the palette's dark shadow.
    return index == 16 ? QApplication::palette().color(QPalette::Shadow) : QApplication::palette().color(QPalette::Mid);
}

QColor ButtonTheme::TextColor(const ThemedButton& button, unsigned state) const {
    // Naming the Active group keeps the text colour the same when the window is inactive.
    return (state & Disabled) != 0 ? button.palette().color(QPalette::Disabled, QPalette::ButtonText)
                                   : button.palette().color(QPalette::Active, QPalette::ButtonText);
}

ThemedButton::ThemedButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_theme(std::make_unique<ButtonTheme>()) {}

ThemedButton::~ThemedButton() = default;

void ThemedButton::SetTheme(std::unique_ptr<ButtonTheme> theme) {
    // Null brings back the default theme, so paintEvent can use m_theme without a check.
    m_theme = theme ? std::move(theme) : std::make_unique<ButtonTheme>();
    update();
}

void ThemedButton::SetCheckedState(bool checked) {
    m_checked = checked;
    update();
}

unsigned ThemedButton::DrawingState() const {
    // The checked state comes from m_checked, not from QPushButton's own isChecked(). The other
    // bits are added to it: a checked button held down has both Checked and Pressed.
    unsigned state = m_checked ? ButtonTheme::Checked : ButtonTheme::Normal;
    if (!isEnabled()) {
        state |= ButtonTheme::Disabled;
    }
    if (isDown()) {
        state |= ButtonTheme::Pressed;
    }
    if (underMouse()) {
        state |= ButtonTheme::Hover;
    }
    return state;
}

void ThemedButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const unsigned state = DrawingState();
    // A theme that returns false has left the background undone, and the plain face colour fills
    // it before the text is drawn.
    if (!m_theme->DrawBackground(painter, *this, rect())) {
        painter.fillRect(rect(), m_theme->FaceColor(*this));
    }
    m_theme->DrawButtonText(painter, *this, rect(), state);
}

}  // namespace grids
