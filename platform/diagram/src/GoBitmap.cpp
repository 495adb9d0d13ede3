// CGoBitmap: images by resource or path through the application's image cache, drawn to the bounds.
#include "diagram/GoBitmap.h"

#include <cstdlib>

#include <QtGui/QColorSpace>
#include <QtGui/QPainter>

#include "diagram/GoImageCache.h"

namespace {

QString typeFolder(const QString& type) { return type.isEmpty() ? QStringLiteral("Bitmap") : type; }

// Pixels of the colour (alpha aside) become fully transparent.
QImage withTransparent(QImage image, const QColor& transparent) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) == key) {
                line[x] = 0;
            }
        }
    }
    return image;
}

}  // namespace

CGoBitmap::CGoBitmap() = default;

CGoBitmap::CGoBitmap(const GoRect& bounds) : CGoObject(bounds) {}

QImage CGoBitmap::CreateBitmapFromPath(const QString& path, bool useEmbeddedColorManagement) {
    QImage image;
    if (path.isEmpty() || !image.load(path)) {
        return QImage();
    }
    if (useEmbeddedColorManagement && image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb) {
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    return image;
}

QImage CGoBitmap::CreateBitmapFromResource(long resourceId, const QString& type) {
    if (resourceId <= 0) {
        return QImage();
    }
    return CreateBitmapFromPath(QStringLiteral(":/%1/%2").arg(typeFolder(type)).arg(resourceId), true);
}

QImage CGoBitmap::CreateBitmap(const QString& name, long resourceId, const QString& type) {
    if (resourceId > 0) {
        return CreateBitmapFromResource(resourceId, type);
    }
    if (name.isEmpty()) {
        return QImage();
    }
    return CreateBitmapFromPath(QStringLiteral(":/%1/%2").arg(typeFolder(type), name), true);
}

QImage CGoBitmap::imageFor(const QString& name, QSize size, long resourceId, const QString& type,
                           const QColor& transparent) {
    QImage image = GoImageCache::LookUp(name, size, transparent);
    if (!image.isNull()) {
        return image;
    }
    image = CreateBitmap(name, resourceId, type);
    if (image.isNull() && resourceId <= 0) {
        image = CreateBitmapFromPath(name, true);
    }
    if (image.isNull()) {
        return image;
    }
    // The key colour goes before scaling, which would blend it into its neighbours; scaling a
    // premultiplied image keeps the transparent pixels from tinting the edges.
    if (transparent.isValid()) {
        image = withTransparent(image, transparent);
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!size.isEmpty() && image.size() != size) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    GoImageCache::Add(name, size, transparent, image);
    return image;
}

bool CGoBitmap::SetResource(const QString& name, QSize size, long resourceId, const QString& type, bool) {
    const QSize asked(size.width(), std::abs(size.height()));
    QImage image = imageFor(name, asked, resourceId, type, m_transparent);
    if (image.isNull()) {
        return false;
    }
    m_name = name;
    m_imageSize = asked;
    m_resourceId = resourceId;
    m_type = type;
    m_image = image;
    SetSize(asked.isEmpty() ? image.size() : asked);
    update();
    return true;
}

void CGoBitmap::SetTransparentColor(const QColor& color) {
    if (color != m_transparent) {
        m_transparent = color;
        m_image = QImage();
        update();
    }
}

QImage CGoBitmap::GetBitmap() const {
    if (m_image.isNull() && (m_resourceId > 0 || !m_name.isEmpty())) {
        m_image = imageFor(m_name, m_imageSize, m_resourceId, m_type, m_transparent);
    }
    return m_image;
}

void CGoBitmap::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QImage image = GetBitmap();
    if (image.isNull()) {
        return;
    }
    const QRectF target = boundingRect();
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != QSizeF(image.size()));
    painter->drawImage(target, image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

CGoObject* CGoBitmap::CreateEmpty() const { return new CGoBitmap(); }

CGoObject* CGoBitmap::Copy() const {
    auto* copy = static_cast<CGoBitmap*>(CGoObject::Copy());
    copy->m_name = m_name;
    copy->m_imageSize = m_imageSize;
    copy->m_resourceId = m_resourceId;
    copy->m_type = m_type;
    copy->m_transparent = m_transparent;
    copy->m_image = m_image;
    return copy;
}
