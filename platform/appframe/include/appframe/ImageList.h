// appframe::ImageList: a list of small images of one size with their masks, shared by list and tree controls.
#pragma once

#include <cstdint>
#include <vector>

#include <QtGui/QIcon>
#include <QtGui/QImage>

namespace appframe {

// Images of one size (16 x 16 unless told), each kept with its mask as one image with an alpha
// channel: what the mask hides is transparent. Images are appended and never moved, so that an
// index stays valid for the life of the list. An image of another size is scaled to the list's
// size. Used on the UI thread only.
class ImageList {
public:
    explicit ImageList(int width = 16, int height = 16);

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Appends the image (its own alpha channel as its mask); the new index, or -1 for a null image.
    int Add(const QImage& image);
    // Appends the image with every pixel of the mask colour transparent; the new index, or -1.
    int Add(const QImage& image, QRgb maskColour);
    // Cuts a strip (images of the list's width side by side) into images, each with every pixel of
    // the mask colour transparent, and appends them; the index of the first, or -1 for a null strip
    // or one narrower than an image.
    int AddStrip(const QImage& strip, QRgb maskColour);
    // The image at the index, or a null image outside the list.
    QImage GetImage(int index) const;
    QIcon GetIcon(int index) const;
    // Removes every image; the list then has a new generation.
    void Clear();
    // Names this list's contents: unique to the list and renewed by Clear, so that what was made
    // from its images (an overlay's index) is never taken for another list's, even one made later
    // at the same address.
    std::uint64_t GetGeneration() const { return m_generation; }

    // All images side by side in one row, transparent where they are (for a look at the list).
    QImage ToStrip() const;

private:
    QImage fitted(const QImage& image) const;

    int m_width;
    int m_height;
    std::vector<QImage> m_images;
    std::uint64_t m_generation;
};

}  // namespace appframe
