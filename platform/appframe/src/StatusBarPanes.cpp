// appframe::StatusBarPanes: panes of a status bar, each with its text and colours.
#include "appframe/StatusBarPanes.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

#include "kestrelCore/Exception.h"

namespace appframe {

namespace {
// An invalid colour takes the role back to the colour of the bar, the label's parent.
void setPaneColor(QLabel* label, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(role, color.isValid() ? color : label->parentWidget()->palette().color(role));
    label->setPalette(palette);
}
}  // namespace

StatusBarPanes::StatusBarPanes(QStatusBar& bar) : m_bar(bar) {}

void StatusBarPanes::addPane(int id, int minimumWidth, const QString& text) {
    // Tested before the label is made, so a refused id leaves the bar as it was.
    if (m_panes.contains(id)) {
        throw kestrel::Exception(u"StatusBarPanes::addPane: the pane id %d is taken", id);
    }
    // The bar is the parent and deletes the label; m_panes only points to it, so the bar must
    // outlive the use of these panes.
    auto* label = new QLabel(text, &m_bar);
    label->setObjectName(QStringLiteral("StatusPane%1").arg(id));
    label->setMinimumWidth(minimumWidth);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    m_bar.addPermanentWidget(label);
    m_panes[id] = label;
}

void StatusBarPanes::setPaneText(int id, const QString& text) {
    if (QLabel* label = pane(id)) {
        label->setText(text);
    }
}

QString StatusBarPanes::paneText(int id) const {
    const QLabel* label = pane(id);
    return label == nullptr ? QString() : label->text();
}

void StatusBarPanes::setPaneTextColor(int id, const QColor& color) {
    if (QLabel* label = pane(id)) {
        setPaneColor(label, QPalette::WindowText, color);
    }
}

void StatusBarPanes::setPaneBackground(int id, const QColor& color) {
    if (QLabel* label = pane(id)) {
        // A label paints its Window colour only when it fills its background. An invalid colour
        // turns the filling off again and lets the bar show through.
        label->setAutoFillBackground(color.isValid());
        setPaneColor(label, QPalette::Window, color);
    }
}

// Null for an unknown id: the setters then do nothing and paneText answers a null string.
QLabel* StatusBarPanes::pane(int id) const {
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? nullptr : found->second;
}

}  // namespace appframe
