// GoImageCache: a hash of images keyed by name, size and transparent colour.
#include "diagram/GoImageCache.h"

#include <QtCore/QHash>
#include <QtCore/QHashFunctions>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QRgb>

namespace {

// Name, size and colour, compared as they are: no text is built for a look-up. A colour that is
// not valid is one key of its own, whatever it holds.
struct ImageKey {
    QString name;
    QSize size;
    bool hasColour = false;
    QRgb colour = 0;

    bool operator==(const ImageKey& other) const {
        return size == other.size && hasColour == other.hasColour && colour == other.colour && name == other.name;
    }
};

size_t qHash(const ImageKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), key.hasColour, key.colour);
}

QHash<ImageKey, QImage>& images() {
    static QHash<ImageKey, QImage> cache;
    return cache;
}

ImageKey keyOf(const QString& name, QSize size, const QColor& transparent) {
    const bool hasColour = transparent.isValid();
    return ImageKey{name, size, hasColour, hasColour ? transparent.rgb() : QRgb{0}};
}

}  // namespace

QImage GoImageCache::LookUp(const QString& name, QSize size, const QColor& transparent) {
    return images().value(keyOf(name, size, transparent));
}

void GoImageCache::Add(const QString& name, QSize size, const QColor& transparent, const QImage& image) {
    if (!image.isNull()) {
        images().insert(keyOf(name, size, transparent), image);
    }
}

std::size_t GoImageCache::Count() { return static_cast<std::size_t>(images().size()); }

void GoImageCache::Clear() { images().clear(); }
