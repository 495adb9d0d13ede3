// GoImageCache: the application's one store of diagram images, shared by every bitmap object.
#pragma once

#include <cstddef>

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

// The images of the diagrams, ready to draw, by name, size and transparent colour: a thousand
// nodes that show the same picture share one image (QImage shares its pixels between copies).
// An entry stays for the life of the application unless cleared. A null size or an invalid colour
// is part of the key like any other, so that a lookup by name alone finds what was added by name
// alone. Used on the UI thread only.
class GoImageCache {
public:
    // The image stored under the key; a null image when there is none.
    static QImage LookUp(const QString& name, QSize size = QSize(), const QColor& transparent = QColor());
    // Stores the image under the key, replacing what was there; a null image is not stored.
    static void Add(const QString& name, QSize size, const QColor& transparent, const QImage& image);
    static std::size_t Count();
    static void Clear();
};
