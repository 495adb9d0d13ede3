// CGoBitmap: images by resource or path through the application's image cache, drawn to the bounds.
#include "diagram/GoBitmap.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <QtGui/QColorSpace>
#include <QtGui/QPainter>

#include "diagram/GoImageCache.h"

namespace {

QString typeFolder(const QString& type) { return type.isEmpty() ? QStringLiteral("Bitmap") : type; }

// Pixels of the colour (alpha aside) become fully transparent.
QImage withTransparent(QImage image, const QColor& transparent) {
    // The 32-bit format makes each scan line an array of QRgb, which the cast below relies on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Masking both sides ignores alpha: with a key of 0xFF00FF, a pixel 0x80FF00FF matches as well
    // as 0xFFFF00FF.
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

// What an image was asked for, apart from its pixels. Objects with equal requests point to the
// same const Picture, so a change means pointing to another one, never editing it.
struct CGoBitmap::Picture {
    QString name;
    QSize size;
    long resourceId = 0;
    QString type;
    QColor transparent;
};

// Finds the description equal to the arguments or adds it. The returned reference stays good as
// the table grows, because each Picture has its own allocation and the vectors move only the
// pointers.
const CGoBitmap::Picture& CGoBitmap::pictureOf(const QString& name, QSize size, long resourceId,
                                               const QString& type, const QColor& transparent) {
    // UI thread only, as the objects are; never freed, so that no object outlives its description.
    // The few colours of one image are told apart by the colour's own equality.
    using Key = std::tuple<QString, int, int, long, QString>;
    static auto* const pictures = new std::map<Key, std::vector<std::unique_ptr<const Picture>>>();
    auto& alike = (*pictures)[Key(name, size.width(), size.height(), resourceId, type)];
    for (const auto& picture : alike) {
        if (picture->transparent == transparent) {
            return *picture;
        }
    }
    alike.push_back(std::make_unique<const Picture>(Picture{name, size, resourceId, type, transparent}));
    return *alike.back();
}

// Stands in one shared empty description while none is set, so the getters need no null check.
const CGoBitmap::Picture& CGoBitmap::picture() const {
    if (m_picture == nullptr) {
        static const Picture* const none = &pictureOf(QString(), QSize(), 0, QString(), QColor());
        return *none;
    }
    return *m_picture;
}

const QString& CGoBitmap::ResourceName() const { return picture().name; }

long CGoBitmap::GetResourceID() const { return picture().resourceId; }

const QString& CGoBitmap::GetResourceType() const { return picture().type; }

QColor CGoBitmap::GetTransparentColor() const { return picture().transparent; }

CGoBitmap::CGoBitmap() = default;

CGoBitmap::CGoBitmap(const GoRect& bounds) : CGoObject(bounds) {}

// Answers a null image for an empty path or a failed load. Pixels are converted only when the file
// carries a valid colour space other than sRGB.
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

// Id 12 with an empty type loads ":/Bitmap/12"; an id of zero or less gives a null image.
QImage CGoBitmap::CreateBitmapFromResource(long resourceId, const QString& type) {
    if (resourceId <= 0) {
        return QImage();
    }
    return CreateBitmapFromPath(QStringLiteral(":/%1/%2").arg(typeFolder(type)).arg(resourceId), true);
}

// A positive id decides alone: the name is not tried when that resource fails to load.
QImage CGoBitmap::CreateBitmap(const QString& name, long resourceId, const QString& type) {
    if (resourceId > 0) {
        return CreateBitmapFromResource(resourceId, type);
    }
    if (name.isEmpty()) {
        return QImage();
    }
    return CreateBitmapFromPath(QStringLiteral(":/%1/%2").arg(typeFolder(type), name), true);
}

// Tries the cache, then the resources, then, only without a positive id, the name as a file path.
// A failure is not cached, so a later call tries again.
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
    // A size with a width or height of zero or less keeps the image's own dimensions.
    if (!size.isEmpty() && image.size() != size) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    GoImageCache::Add(name, size, transparent, image);
    return image;
}

// A negative height counts by its magnitude: (32, -16) asks for 32 by 16. On failure the object
// keeps its former picture, image and size. The transparent colour set earlier carries over.
bool CGoBitmap::SetResource(const QString& name, QSize size, long resourceId, const QString& type, bool) {
    const QSize asked(size.width(), std::abs(size.height()));
    const QColor transparent = picture().transparent;
    QImage image = imageFor(name, asked, resourceId, type, transparent);
    if (image.isNull()) {
        return false;
    }
    m_picture = &pictureOf(name, asked, resourceId, type, transparent);
    m_image = image;
    SetSize(asked.isEmpty() ? image.size() : asked);
    update();
    return true;
}

// Only drops the loaded image; GetBitmap makes the new one when next asked, and the object's size
// stays.
void CGoBitmap::SetTransparentColor(const QColor& color) {
    const Picture& now = picture();
    if (color != now.transparent) {
        m_picture = &pictureOf(now.name, now.size, now.resourceId, now.type, color);
        m_image = QImage();
        update();
    }
}

// Loads on first use and keeps the result; with no id and no name it answers the null image
// without a lookup.
QImage CGoBitmap::GetBitmap() const {
    const Picture& named = picture();
    if (m_image.isNull() && (named.resourceId > 0 || !named.name.isEmpty())) {
        m_image = imageFor(named.name, named.size, named.resourceId, named.type, named.transparent);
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
    // Smoothing is needed only when the bounds differ from the image's size; the painter's former
    // hint is put back after drawing.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != QSizeF(image.size()));
    painter->drawImage(target, image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

CGoObject* CGoBitmap::CreateEmpty() const { return new CGoBitmap(); }

// The description can be shared because it is immutable and never freed, and QImage shares its
// pixels until one side writes.
CGoObject* CGoBitmap::Copy() const {
    auto* copy = static_cast<CGoBitmap*>(CGoObject::Copy());
    copy->m_picture = m_picture;
    copy->m_image = m_image;
    return copy;
}
