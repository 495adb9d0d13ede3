// CToolBarSetTransparency: the main toolbar, whose button images are keyed on a transparent colour
// of its own (magenta for the main toolbar).
#pragma once

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QToolBar>

// An image given to the bar shows clear wherever it has the bar's transparent colour: the colour
// becomes the pixmap's mask. Setting another colour keys the images added after it.
class CToolBarSetTransparency : public QToolBar {
    Q_OBJECT

public:
    explicit CToolBarSetTransparency(const QString& title, QWidget* parent = nullptr);

    void SetTransparentColor(QRgb colour) { m_transparent = colour; }
    QRgb GetTransparentColor() const { return m_transparent; }
    // The icon of an image keyed on the transparent colour.
    QIcon KeyedIcon(const QImage& image) const;
    // The same with its own image for a disabled button.
    QIcon KeyedIcon(const QImage& image, const QImage& disabled) const;

private:
    QRgb m_transparent;
};
