// Tests of the resource bitmap holder and of the SQL designer's pictures: what a load keeps, which
// paths and resources fail, and that drawing an empty holder paints nothing.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <functional>

#include "sqldesigner/ui/GoResourceBitmap.h"

namespace {

QImage blankCanvas() {
    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    return canvas;
}

TEST(GoResourceBitmapTest, ASecondLoadReplacesTheFirst) {
    CGoResourceBitmap holder;
    ASSERT_TRUE(holder.LoadFromResource(710, QStringLiteral("Bitmap")));
    ASSERT_TRUE(holder.LoadFromResource(709, QString()));  // an empty type is "Bitmap"
    EXPECT_EQ(QSize(7, 11), holder.GetBitmap().size());
    // The port is a purple block on magenta, which the diagram makes transparent.
    EXPECT_EQ(QColor(255, 0, 255), holder.GetBitmap().pixelColor(0, 0));
    EXPECT_EQ(QColor(128, 0, 128), holder.GetBitmap().pixelColor(3, 5));
}

TEST(GoResourceBitmapTest, AnUnreadableSourceAnswersFalseAndHoldsNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile notAnImage(folder.filePath(QStringLiteral("note.png")));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    notAnImage.close();

    const struct {
        const char* what;
        std::function<bool(CGoResourceBitmap&)> load;
    } cases[] = {
        {"a missing file", [&](CGoResourceBitmap& b) { return b.LoadFromPath(folder.filePath(QStringLiteral("none.png")), true); }},
        {"a file that is no image", [&](CGoResourceBitmap& b) { return b.LoadFromPath(notAnImage.fileName(), true); }},
        {"an empty path", [](CGoResourceBitmap& b) { return b.LoadFromPath(QString(), false); }},
        {"a number the program has no picture of", [](CGoResourceBitmap& b) { return b.LoadFromResource(9999, QStringLiteral("PNG")); }},
        {"a type the program has no folder for", [](CGoResourceBitmap& b) { return b.LoadFromResource(709, QStringLiteral("ICON")); }},
        {"number 0", [](CGoResourceBitmap& b) { return b.LoadFromResource(0, QStringLiteral("Bitmap")); }},
        {"an empty name without a number", [](CGoResourceBitmap& b) { return b.LoadFromResourceName({}, 0, QStringLiteral("PNG")); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        CGoResourceBitmap holder;
        ASSERT_TRUE(holder.LoadFromResource(711, QStringLiteral("Bitmap")));
        EXPECT_FALSE(row.load(holder));
        EXPECT_TRUE(holder.GetBitmap().isNull());  // the earlier image went with the failed load
    }
}

TEST(GoResourceBitmapTest, APathAndANamedResourceLoadToo) {
    CGoResourceBitmap holder;
    EXPECT_TRUE(holder.LoadFromPath(QStringLiteral(":/quillon/bitmaps/542.png"), true));
    // The tree's five 16-pixel images in one strip.
    EXPECT_EQ(QSize(80, 16), holder.GetBitmap().size());
    EXPECT_TRUE(holder.LoadFromResourceName(QStringLiteral("711.png"), 0, QStringLiteral("Bitmap")));
    EXPECT_EQ(QSize(14, 14), holder.GetBitmap().size());
    EXPECT_TRUE(holder.LoadFromResourceName(QStringLiteral("ignored"), 710, QStringLiteral("Bitmap")));
    EXPECT_EQ(QSize(14, 14), holder.GetBitmap().size());
}

TEST(GoResourceBitmapTest, DrawingPaintsTheImageAtTheOriginAndAnEmptyHolderNothing) {
    QImage canvas = blankCanvas();
    {
        QPainter painter(&canvas);
        CGoResourceBitmap().Draw(painter);
    }
    EXPECT_EQ(blankCanvas(), canvas);

    CGoResourceBitmap port;
    ASSERT_TRUE(port.LoadFromResource(709, QStringLiteral("Bitmap")));
    {
        QPainter painter(&canvas);
        port.Draw(painter);
    }
    EXPECT_EQ(QColor(128, 0, 128), canvas.pixelColor(3, 5));
    EXPECT_EQ(QColor(Qt::white), canvas.pixelColor(8, 5));  // right of the 7-pixel image
}

}  // namespace
