// grids::ColorPicker: a button that shows a colour and lets the user pick another.
#pragma once

#include <vector>

#include <QtGui/QColor>
#include <QtWidgets/QToolButton>

class QMenu;

namespace grids {

// A button showing its colour as a swatch. Pressed, it opens a palette of colours and an entry that
// opens the system's colour dialog for any other colour. colorChanged reports the user's pick only.
class ColorPicker : public QToolButton {
    Q_OBJECT

public:
    explicit ColorPicker(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The colours of the palette, in rows of eight; a standard set at construction.
    void setPaletteColors(const std::vector<QColor>& colors);
    const std::vector<QColor>& paletteColors() const { return m_palette; }
    // The popup (shown when the button is pressed); the palette's buttons are its first widgets.
    QMenu* popup() const { return m_popup; }
    // Opens the colour dialog; a colour chosen there becomes the button's.
    void chooseOtherColor();

Q_SIGNALS:
    void colorChanged(const QColor& color);

private:
    void rebuildPopup();
    void pick(const QColor& color);

    QColor m_color;
    std::vector<QColor> m_palette;
    QMenu* m_popup;
};

}  // namespace grids
