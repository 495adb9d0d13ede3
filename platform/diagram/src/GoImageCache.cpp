// GoImageCache: a hash of images keyed by name, size and transparent colour.
#include "diagram/GoImageCache.h"

#include <QtCore/QHash>

namespace {

QHash<QString, QImage>& images() {
    static QHash<QString, QImage> cache;
    return cache;
}

// Name, size and colour in one string; the separator cannot occur in a file or resource name.
QString keyOf(const QString& name, QSize size, const QColor& transparent) {
    const QString colour = transparent.isValid() ? QString::number(transparent.rgb(), 16) : QStringLiteral("-");
    return name + QChar(0) + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
           QChar(0) + colour;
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
