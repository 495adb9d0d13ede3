// CToolBarSetTransparency: the main toolbar with keyed button images.
#include "frame/ui/ToolBarSetTransparency.h"

#include <QtGui/QBitmap>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

// Turns button images into icons that are clear wherever they have the bar's colour. That colour
// starts as the palette's button colour and is read at each call, so SetTransparentColor has to
// come before the icons are made.
CToolBarSetTransparency::CToolBarSetTransparency(const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_transparent(palette().color(QPalette::Button).rgb()) {}

QIcon CToolBarSetTransparency::KeyedIcon(const QImage& image) const {
    QPixmap pixmap = QPixmap::fromImage(image);
    // Pixels of the colour are clear, all others opaque.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(m_transparent), Qt::MaskInColor));
    return QIcon(pixmap);
}

QIcon CToolBarSetTransparency::KeyedIcon(const QImage& image, const QImage& disabled) const {
    QIcon icon = KeyedIcon(image);
    QPixmap pixmap = QPixmap::fromImage(disabled);
    pixmap.setMask(pixmap.createMaskFromColor(QColor(m_transparent), Qt::MaskInColor));
    // Without a pixmap for this mode Qt would derive the disabled look from the normal one.
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}
