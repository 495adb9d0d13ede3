// Tests of the image list: strips cut into images, mask colours made transparent, indexes kept.
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "appframe/ImageList.h"

namespace {

// A strip of three 16 x 16 images on white, each with a square of its own colour.
QImage strip() {
    QImage image(48, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        for (int y = 4; y < 12; ++y) {
            for (int x = 4; x < 12; ++x) {
                image.setPixel(i * 16 + x, y, colours[i]);
            }
        }
    }
    return image;
}

TEST(ImageList, AStripBecomesImagesWithTheMaskColourTransparent) {
    appframe::ImageList list;
    EXPECT_EQ(list.AddStrip(strip(), qRgb(255, 255, 255)), 0);
    ASSERT_EQ(list.GetImageCount(), 3);
    const QImage second = list.GetImage(1);
    EXPECT_EQ(second.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);            // white: masked
    EXPECT_EQ(second.pixel(8, 8), qRgb(0, 128, 0));      // the image's own colour
    EXPECT_EQ(list.AddStrip(strip(), qRgb(255, 255, 255)), 3);  // appended after the others
    EXPECT_EQ(list.AddStrip(QImage(8, 16, QImage::Format_RGB32), qRgb(255, 255, 255)), -1);
    EXPECT_EQ(list.GetImageCount(), 6);
}

TEST(ImageList, ImagesOfAnotherSizeAreFittedAndNullOnesRefused) {
    appframe::ImageList list;
    QImage big(32, 32, QImage::Format_ARGB32);
    big.fill(qRgba(10, 20, 30, 255));
    EXPECT_EQ(list.Add(big), 0);
    EXPECT_EQ(list.GetImage(0).size(), QSize(16, 16));
    EXPECT_EQ(list.Add(QImage()), -1);
    EXPECT_EQ(list.Add(QImage(), qRgb(255, 255, 255)), -1);
    EXPECT_TRUE(list.GetImage(1).isNull());
    EXPECT_TRUE(list.GetIcon(-1).isNull());
    EXPECT_FALSE(list.GetIcon(0).isNull());
    EXPECT_EQ(list.ToStrip().size(), QSize(16, 16));
}

}  // namespace
