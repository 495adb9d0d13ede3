// CMultiImageStatic: loading the images and painting the current one over the background.
#include "browser/ui/MultiImageStatic.h"

#include <QtGui/QPainter>

#include "sqldesigner/ui/GoResourceBitmap.h"

// Keeps the resource images that loaded and paints one of them over a plain or blended background.
// Both add methods pass their load result to take, which drops a failed image, so an index counts
// successful loads only. Each paint composes the whole picture again through Render, so no cached
// buffer has to be refreshed after a change.
CMultiImageStatic::CMultiImageStatic(QWidget* parent) : QWidget(parent) {}

CMultiImageStatic::~CMultiImageStatic() = default;

bool CMultiImageStatic::take(std::unique_ptr<CGoResourceBitmap> image, bool loaded) {
    if (!loaded) {
        return false;
    }
    m_images.push_back(std::move(image));
    return true;
}

bool CMultiImageStatic::AddBitmapImage(long resourceId) {
    auto image = std::make_unique<CGoResourceBitmap>();
    const bool loaded = image->LoadFromResource(resourceId, QStringLiteral("Bitmap"));
    return take(std::move(image), loaded);
}

bool CMultiImageStatic::AddPngImage(const QString& name, long resourceId) {
    auto image = std::make_unique<CGoResourceBitmap>();
    const bool loaded = image->LoadFromResourceName(name, resourceId, QStringLiteral("PNG"));
    return take(std::move(image), loaded);
}

// Any index is accepted and stored as given; Render does the range check. Unlike
// SetBackgroundColor, this repaints at once.
void CMultiImageStatic::SetCurrentImage(int index) {
    m_current = index;
    repaint();
}

void CMultiImageStatic::SetBackgroundColor(QColor colour) {
    m_backgroundMode = true;
    m_background = colour;
}

QImage CMultiImageStatic::Render() const {
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(palette().color(QPalette::Button));
    QPainter painter(&buffer);
    if (m_backgroundMode) {
        // What lies beneath: the parent's painting of this area, ANDed with the colour.
        QImage beneath(size(), QImage::Format_RGB32);
        beneath.fill(Qt::black);
        if (parentWidget() != nullptr) {
            QPainter under(&beneath);
            // DrawChildren is left out of the flags: with it the parent would render this control
            // too, which leads back into Render.
            parentWidget()->render(&under, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        }
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        QImage colour(size(), QImage::Format_RGB32);
        colour.fill(m_background);
        painter.drawImage(0, 0, colour);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.drawImage(0, 0, beneath);
        // Back to normal blending before Draw; under the OR mode the image would be merged bit by
        // bit with the background.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (m_current >= 0 && static_cast<std::size_t>(m_current) < m_images.size()) {
        m_images[static_cast<std::size_t>(m_current)]->Draw(painter);
    }
    return buffer;
}

void CMultiImageStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}
