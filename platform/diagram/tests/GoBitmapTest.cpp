// Tests of diagram bitmaps: loading that fails without harm, the one shared image per name and size,
// the transparent colour as rendered, and copies.
#include <memory>
#include <ostream>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "diagram/GoBitmap.h"
#include "diagram/GoDocument.h"
#include "diagram/GoImageCache.h"

// GoogleTest calls this to print a GoRect in a failed comparison. It is declared outside the
// unnamed namespace so that it keeps external linkage.
void PrintTo(const GoRect& r, std::ostream* out);

namespace {

// A folder with a 4 x 2 picture, magenta on the left half and red on the right, and a file that is
// no picture at all.
class GoBitmapTest : public testing::Test {
protected:
    GoBitmapTest() {
        // The cache is static and outlives a test, so it is emptied before and after each one;
        // otherwise the exact values expected of Count() would depend on which tests ran earlier.
        GoImageCache::Clear();
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 2; ++y) {
            image.setPixelColor(0, y, Qt::magenta);
            image.setPixelColor(1, y, Qt::magenta);
        }
        // PNG loses nothing, so the tests can compare the loaded pixels with exact colours.
        EXPECT_TRUE(image.save(picture));
        QFile text(notPicture);
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not an image");
    }
    ~GoBitmapTest() override { GoImageCache::Clear(); }

    // The document's paper at the object's place, drawn into an image of the same size.
    static QImage render(CGoDocument& doc, const CGoObject& object) {
        const QRectF area = object.sceneBoundingRect();
        QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // Black is neither the paper nor a picture colour in these tests, so a pixel the scene
        // left unpainted cannot pass for one of them. The target has the size of the object's
        // area, so the scene is drawn at one pixel per unit.
        image.fill(Qt::black);
        QPainter painter(&image);
        doc.scene().render(&painter, QRectF(QPointF(0, 0), area.size()), area);
        return image;
    }

    // The folder must be declared before the two paths: members are initialised in this order, and
    // both paths are built from it.
    QTemporaryDir dir;
    const QString picture = dir.filePath("pair.png");
    // The suffix claims a PNG while the content is plain text, so loading has to fail on the
    // content and not on the name.
    const QString notPicture = dir.filePath("text.png");
};

}  // namespace

TEST_F(GoBitmapTest, AnImageThatCannotBeLoadedAnswersFalseAndChangesNothing) {
    CGoBitmap bitmap(GoRect{5, 5, 13, 1});
    // The rectangle is left, top, right, bottom with y growing upward: 5 + 8 = 13 on the right and
    // 5 - 4 = 1 at the bottom.
    ASSERT_TRUE(bitmap.SetResource(picture, QSize(8, -4), 0, "PNG", true));
    EXPECT_EQ(bitmap.GetBoundingRect(), (GoRect{5, 5, 13, 1})) << "the size's absolute height, top-left kept";
    // Equal cache keys mean that two QImage values share the same pixel data, which is stricter
    // than equal pixels.
    const qint64 image = bitmap.GetBitmap().cacheKey();

    struct Case {
        const char* what;
        QString name;
        long id;
    };
    // The last case gives the name of a good picture with a number that is not found: the name
    // must not serve as a fallback.
    const Case cases[] = {
        {"a file that is not there", dir.filePath("missing.png"), 0},
        {"a file that is no image", notPicture, 0},
        {"no name and no number", QString(), 0},
        {"a resource number that the program has not", picture, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 20 by 20 asked for differs from the present 8 by 4, so a call that resized the
        // object before failing would show in the rectangle.
        EXPECT_FALSE(bitmap.SetResource(c.name, QSize(20, 20), c.id, "PNG", true));
        EXPECT_EQ(bitmap.ResourceName(), picture);
        EXPECT_EQ(bitmap.GetResourceID(), 0);
        EXPECT_EQ(bitmap.GetBoundingRect(), (GoRect{5, 5, 13, 1}));
        EXPECT_EQ(bitmap.GetBitmap().cacheKey(), image);
    }
    EXPECT_EQ(GoImageCache::Count(), 1U) << "failures are not stored";
}

TEST_F(GoBitmapTest, TheProgramsPicturesAreFoundByNumberOrByName) {
    struct Case {
        const char* what;
        QString name;
        long id;
        QString type;
        QSize size;
        QColor colour;
    };
    const Case cases[] = {
        {"by number and type; the name is only the key", "StickyOverlay.wmf", 834, "PNG", QSize(3, 2),
         QColor(0, 128, 0)},
        {"by name, without a type meaning Bitmap", "StickyCorner", 0, QString(), QSize(2, 5), QColor(Qt::yellow)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGoBitmap bitmap;
        // A size of 0 by 0 lets the picture's own size through, so GetSize tells which picture was
        // found.
        ASSERT_TRUE(bitmap.SetResource(c.name, QSize(0, 0), c.id, c.type, true));
        EXPECT_EQ(bitmap.GetSize(), c.size);
        EXPECT_EQ(bitmap.GetBitmap().pixelColor(0, 0), c.colour);
    }
    EXPECT_TRUE(CGoBitmap::CreateBitmapFromResource(834, "Bitmap").isNull()) << "another type is another resource";
    // The same name with the type spelled out is found too, which ties the case without a type to
    // "Bitmap".
    EXPECT_FALSE(CGoBitmap::CreateBitmap("StickyCorner", 0, "Bitmap").isNull());
}

TEST_F(GoBitmapTest, ObjectsThatNameAnImageAlikeShareOneImage) {
    std::vector<std::unique_ptr<CGoBitmap>> nodes;
    // The objects stay alive in the vector, so the keys compared below belong to images held at
    // the same time.
    for (int i = 0; i < 200; ++i) {
        nodes.push_back(std::make_unique<CGoBitmap>());
        ASSERT_TRUE(nodes.back()->SetResource(picture, QSize(13, 13), 0, "PNG", true));
    }
    EXPECT_EQ(GoImageCache::Count(), 1U);
    for (const auto& node : nodes) {
        EXPECT_EQ(node->GetBitmap().cacheKey(), nodes.front()->GetBitmap().cacheKey());
        EXPECT_EQ(node->GetSize(), QSize(13, 13));
    }

    CGoBitmap natural;
    ASSERT_TRUE(natural.SetResource(picture, QSize(0, 0), 0, "PNG", true));
    EXPECT_EQ(natural.GetSize(), QSize(4, 2)) << "a size of no area takes the image's own";
    EXPECT_EQ(GoImageCache::Count(), 2U) << "another size is another entry";

    // Once read, the file is not needed for that name and size again; for a new size it is.
    ASSERT_TRUE(QFile::remove(picture));
    CGoBitmap late;
    EXPECT_TRUE(late.SetResource(picture, QSize(13, 13), 0, "PNG", true));
    EXPECT_EQ(late.GetBitmap().cacheKey(), nodes.front()->GetBitmap().cacheKey());
    // 14 by 14 is not in the cache, so the file would have to be read, and it has just been
    // removed.
    EXPECT_FALSE(late.SetResource(picture, QSize(14, 14), 0, "PNG", true));
}

TEST_F(GoBitmapTest, PixelsOfTheTransparentColourShowThePaper) {
    struct Case {
        const char* what;
        QColor transparent;
        bool colourFirst;
        QSize size;
        QColor left;
    };
    // The paper is blue, so blue on the left means that the magenta pixels let it through. The
    // colour is set on either side of SetResource because neither order may lose it.
    const Case cases[] = {
        {"no transparent colour", QColor(), true, QSize(4, 2), Qt::magenta},
        {"colour set before the image", Qt::magenta, true, QSize(4, 2), Qt::blue},
        {"colour set after the image", Qt::magenta, false, QSize(4, 2), Qt::blue},
        {"drawn scaled to twice the size", Qt::magenta, true, QSize(8, 4), Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGoDocument doc;
        doc.SetPaperColor(Qt::blue);
        // The 1 by 1 rectangle is only a start; SetResource gives the object the size of the case.
        // The document owns the object once it is added.
        auto* bitmap = new CGoBitmap(GoRect{0, 0, 1, -1});
        if (c.colourFirst) {
            bitmap->SetTransparentColor(c.transparent);
        }
        ASSERT_TRUE(bitmap->SetResource(picture, c.size, 0, "PNG", true));
        if (!c.colourFirst) {
            bitmap->SetTransparentColor(c.transparent);
        }
        doc.AddObjectAtTail(bitmap);

        const QImage image = render(doc, *bitmap);
        ASSERT_EQ(image.size(), c.size);
        const int w = c.size.width();
        const int h = c.size.height();
        // The corners lie away from the seam between the halves, where scaling could blend the two
        // colours.
        EXPECT_EQ(image.pixelColor(0, 0), c.left);
        EXPECT_EQ(image.pixelColor(0, h - 1), c.left);
        EXPECT_EQ(image.pixelColor(w - 1, 0), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(w - 1, h - 1), QColor(Qt::red));
    }
}

// Objects that name one picture alike hold one description of it: a colour or resource set on one
// of them is that one's alone.
TEST_F(GoBitmapTest, AChangeOfOneOfTheObjectsNamingAPictureLeavesTheOthers) {
    CGoDocument doc;
    doc.SetPaperColor(Qt::blue);
    auto* first = new CGoBitmap(GoRect{0, 0, 1, -1});
    // Ten units to the right, so that the two pictures, each 4 wide, do not overlap and each
    // render shows one object.
    auto* second = new CGoBitmap(GoRect{10, 0, 11, -1});
    for (CGoBitmap* bitmap : {first, second}) {
        ASSERT_TRUE(bitmap->SetResource(picture, QSize(4, 2), 0, "PNG", true));
        doc.AddObjectAtTail(bitmap);
    }
    // Set after both objects have loaded the picture, when they already share its description: the
    // change has to part them. An invalid colour on the second means it still has none.
    first->SetTransparentColor(Qt::magenta);
    EXPECT_EQ(first->GetTransparentColor(), QColor(Qt::magenta));
    EXPECT_FALSE(second->GetTransparentColor().isValid());
    EXPECT_EQ(render(doc, *first).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(render(doc, *second).pixelColor(0, 0), QColor(Qt::magenta));

    // Now the change goes the other way: the second takes a new type and size, and the first must
    // keep its own, including the colour set above.
    ASSERT_TRUE(second->SetResource(picture, QSize(8, 4), 0, "Other", true));
    EXPECT_EQ(second->GetResourceType(), "Other");
    EXPECT_EQ(second->GetSize(), QSize(8, 4));
    EXPECT_EQ(first->GetResourceType(), "PNG");
    EXPECT_EQ(first->GetSize(), QSize(4, 2));
    EXPECT_EQ(first->GetTransparentColor(), QColor(Qt::magenta));
}

TEST_F(GoBitmapTest, ACopyKeepsTheImageAndItsDescription) {
    CGoBitmap bitmap(GoRect{10, 20, 11, 19});
    bitmap.SetTransparentColor(Qt::magenta);
    ASSERT_TRUE(bitmap.SetResource(picture, QSize(13, 13), 0, "PNG", false));
    bitmap.SetDraggable(false);

    // Copy returns an object the caller owns, as a base pointer; the cast below checks that the
    // copy is of the same class.
    std::unique_ptr<CGoObject> object(bitmap.Copy());
    auto* copy = dynamic_cast<CGoBitmap*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ResourceName(), picture);
    EXPECT_EQ(copy->GetResourceType(), "PNG");
    EXPECT_EQ(copy->GetTransparentColor(), QColor(Qt::magenta));
    // The 13 by 13 size moves the right edge to 10 + 13 = 23 and the bottom to 20 - 13 = 7.
    EXPECT_EQ(copy->GetBoundingRect(), (GoRect{10, 20, 23, 7}));
    EXPECT_FALSE(copy->IsDraggable());
    EXPECT_EQ(copy->GetBitmap().cacheKey(), bitmap.GetBitmap().cacheKey());
}

TEST_F(GoBitmapTest, TheImageCacheAnswersOnlyTheNameSizeAndColourItWasGiven) {
    // The image is 3 by 3 but is stored under 16 by 16: the size in the key is the one given to
    // Add, not the image's own.
    QImage stored(3, 3, QImage::Format_RGB32);
    stored.fill(Qt::green);
    GoImageCache::Add("pair", QSize(16, 16), QColor(Qt::magenta), stored);
    GoImageCache::Add("pair", QSize(16, 16), QColor(), stored);
    EXPECT_EQ(GoImageCache::Count(), 2U) << "with and without a transparent colour are two entries";

    struct Case {
        const char* what;
        QString name;
        QSize size;
        QColor colour;
        bool found;
    };
    // Each case that must miss changes one part of the key and leaves the others as stored, so a
    // part that the lookup ignored would turn up as a wrong hit.
    const Case cases[] = {
        {"the same name, size and colour", "pair", QSize(16, 16), QColor(Qt::magenta), true},
        {"the same colour made another way", "pair", QSize(16, 16), QColor(255, 0, 255), true},
        {"no colour, as stored", "pair", QSize(16, 16), QColor(), true},
        {"another colour", "pair", QSize(16, 16), QColor(Qt::red), false},
        {"another width", "pair", QSize(15, 16), QColor(Qt::magenta), false},
        {"another height", "pair", QSize(16, 15), QColor(Qt::magenta), false},
        {"no size", "pair", QSize(), QColor(Qt::magenta), false},
        {"a name in other letter case", "Pair", QSize(16, 16), QColor(Qt::magenta), false},
        {"a longer name", "pair2", QSize(16, 16), QColor(Qt::magenta), false},
        {"no name", QString(), QSize(16, 16), QColor(Qt::magenta), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null image is the cache's answer for a miss.
        const QImage found = GoImageCache::LookUp(c.name, c.size, c.colour);
        EXPECT_EQ(!found.isNull(), c.found);
        if (c.found) {
            EXPECT_EQ(found.cacheKey(), stored.cacheKey());
        }
    }

    // A colour's alpha is not part of the key: colours that differ only in it find one image.
    EXPECT_FALSE(GoImageCache::LookUp("pair", QSize(16, 16), QColor(255, 0, 255, 10)).isNull());
}
