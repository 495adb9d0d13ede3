// grids::ColorPicker: a button that shows a colour and lets the user pick another.
#include "grids/ColorPicker.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>

namespace grids {

namespace {

// Shows the current colour as an icon and offers others in a popup: a grid of swatches held by one
// widget action, with an entry for the colour dialog below it. The popup is rebuilt whole when the
// palette changes. Both ways of choosing end in pick, which emits colorChanged; a direct setColor
// changes the icon without that signal.
QIcon swatch(const QColor& color, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one-pixel outline reaches one pixel past the given width and height, so size 16 passes 15
    // to keep the right and bottom edges inside the pixmap.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

std::vector<QColor> standardColors() {
    const char* names[] = {"#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
                           "#800000", "#FF6600", "#808000", "#008000", "#008080", "#0000FF", "#666699", "#808080",
                           "#FF0000", "#FF9900", "#99CC00", "#339966", "#33CCCC", "#3366FF", "#800080", "#969696",
                           "#FF00FF", "#FFCC00", "#FFFF00", "#00FF00", "#00FFFF", "#00CCFF", "#993366", "#C0C0C0",
                           "#FF99CC", "#FFCC99", "#FFFF99", "#CCFFCC", "#CCFFFF", "#99CCFF", "#CC99FF", "#FFFFFF"};
    std::vector<QColor> colors;
    for (const char* name : names) {
        colors.emplace_back(QString::fromLatin1(name));
    }
    return colors;
}

}  // namespace

ColorPicker::ColorPicker(QWidget* parent) : QToolButton(parent), m_palette(standardColors()), m_popup(new QMenu(this)) {
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_popup);
    setColor(Qt::black);
    rebuildPopup();
}

void ColorPicker::setColor(const QColor& color) {
    m_color = color;
    setIcon(swatch(color, 16));
}

void ColorPicker::setPaletteColors(const std::vector<QColor>& colors) {
    m_palette = colors;
    rebuildPopup();
}

void ColorPicker::rebuildPopup() {
    // The menu owns the old widget action, so clearing deletes it together with its grid and
    // buttons.
    m_popup->clear();
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        auto* button = new QToolButton(grid);
        const QColor color = m_palette[i];
        button->setIcon(swatch(color, 14));
        button->setAutoRaise(true);
        button->setToolTip(color.name(QColor::HexRgb).toUpper());
        connect(button, &QToolButton::clicked, this, [this, color] {
            // A click on a widget inside the menu does not close it by itself.
            m_popup->close();
            pick(color);
        });
        // Eight swatches to a row: entry 10 lands in row 1, column 2.
        layout->addWidget(button, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    auto* palette = new QWidgetAction(m_popup);
    palette->setDefaultWidget(grid);
    m_popup->addAction(palette);
    m_popup->addSeparator();
    m_popup->addAction(tr("More Colors..."), this, [this] { chooseOtherColor(); });
}

void ColorPicker::chooseOtherColor() {
    const QColor chosen = QColorDialog::getColor(m_color, this);
    // A cancelled dialog gives an invalid colour, which leaves the current one and sends no
    // signal.
    if (chosen.isValid()) {
        pick(chosen);
    }
}

void ColorPicker::pick(const QColor& color) {
    // Set before the signal, so that a slot already finds the new colour here.
    setColor(color);
    Q_EMIT colorChanged(color);
}

}  // namespace grids
