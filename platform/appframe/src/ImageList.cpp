// appframe::ImageList: images of one size with their masks.
#include "appframe/ImageList.h"

#include <algorithm>
#include <atomic>

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace appframe {

namespace {

// The image with every pixel of the colour (alpha ignored) made fully transparent.
QImage masked(QImage image, QRgb maskColour) {
    // ARGB32 gives each pixel one QRgb, which the cast of the scan line below relies on, and an
    // alpha channel to clear.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = maskColour & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == key) {
                line[x] = 0;
            }
        }
    }
    return image;
}

// Numbers start at 1 and no two calls in the process get the same one, whichever list or thread
// asks.
std::uint64_t nextGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

ImageList::ImageList(int width, int height) : m_width(width), m_height(height), m_generation(nextGeneration()) {}

void ImageList::Clear() {
    m_images.clear();
    // After this an index handed out earlier may stand for a different image, so the list takes a
    // new number. Adding keeps the number, since images are only appended and existing indexes
    // still hold.
    m_generation = nextGeneration();
}

QImage ImageList::fitted(const QImage& image) const {
    QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    if (converted.width() != m_width || converted.height() != m_height) {
        converted = converted.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return converted;
}

int ImageList::Add(const QImage& image) {
    if (image.isNull()) {
        return -1;
    }
    m_images.push_back(fitted(image));
    return GetImageCount() - 1;
}

int ImageList::Add(const QImage& image, QRgb maskColour) {
    if (image.isNull()) {
        return -1;
    }
    // The mask is taken before scaling, so that a blend of the mask colour never stays opaque.
    return Add(masked(image, maskColour));
}

// Cuts the strip into cells as wide as the list's images and returns the index of the first. A
// rest narrower than a cell is dropped: with a width of 16, a strip of 50 pixels gives cells at 0,
// 16 and 32, and the last 2 pixels are left out. The width must be positive, as the loop advances
// by it.
int ImageList::AddStrip(const QImage& strip, QRgb maskColour) {
    if (strip.isNull() || strip.width() < m_width) {
        return -1;
    }
    const int first = GetImageCount();
    const QImage whole = masked(strip, maskColour);
    for (int x = 0; x + m_width <= whole.width(); x += m_width) {
        m_images.push_back(fitted(whole.copy(x, 0, m_width, whole.height())));
    }
    return first;
}

QImage ImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount()) {
        return QImage();
    }
    return m_images[static_cast<std::size_t>(index)];
}

QIcon ImageList::GetIcon(int index) const {
    const QImage image = GetImage(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QImage ImageList::ToStrip() const {
    // An empty list still yields one transparent cell, because a painter cannot work on an image
    // of zero width.
    QImage strip(m_width * std::max(GetImageCount(), 1), m_height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the images are blended over what is there, so it has
    // to be cleared first.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int i = 0; i < GetImageCount(); ++i) {
        painter.drawImage(i * m_width, 0, m_images[static_cast<std::size_t>(i)]);
    }
    return strip;
}

}  // namespace appframe
