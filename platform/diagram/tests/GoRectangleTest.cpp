// Tests of diagram rectangles: fill and outline as rendered, stock pens and brushes, copies.
#include <memory>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "diagram/GoRectangle.h"

namespace {

// The image is 4 pixels larger than the rectangle both ways and the painter is moved by 2, which
// leaves a gray margin of 2 pixels all round. A 20 by 10 rectangle thus covers columns 2 to 21 and
// rows 2 to 11, and a pen that drew beyond the bounds would show in the margin.
QImage rendered(CGoRectangle& rectangle) {
    QImage image(rectangle.GetWidth() + 4, rectangle.GetHeight() + 4, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    painter.translate(2, 2);
    rectangle.paint(&painter, nullptr, nullptr);
    return image;
}

TEST(GoRectangleTest, TheBrushFillsInsideThePensOutline) {
    CGoRectangle rectangle(GoRect{0, 0, 20, -10});
    rectangle.SetBrushColor(QColor(230, 230, 230));
    rectangle.SetPenColor(Qt::blue);
    const QImage image = rendered(rectangle);
    EXPECT_EQ(QColor(Qt::blue), image.pixelColor(2, 2));               // the outline's corner
    EXPECT_EQ(QColor(Qt::blue), image.pixelColor(21, 11));             // the far corner, inside
    EXPECT_EQ(QColor(230, 230, 230), image.pixelColor(12, 7));         // the body
    EXPECT_EQ(QColor(Qt::gray), image.pixelColor(22, 12));             // outside
}

TEST(GoRectangleTest, StockBrushZeroAndStockPenZeroDrawNothing) {
    const struct {
        const char* what;
        int pen;
        int brush;
        // Expected at (2, 6), which is in the leftmost column and away from the corners; the body
        // is sampled at (12, 7), in the middle.
        QColor edge;
        QColor body;
    } cases[] = {
        {"no brush: the paper shows through", 1, 0, Qt::black, Qt::gray},
        {"no pen: the body reaches the edge", 0, 20, Qt::white, Qt::white},
        {"a stock pen of another number is solid black", 8, 20, Qt::black, Qt::white},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        CGoRectangle rectangle(GoRect{0, 0, 20, -10});
        // Red is set before the stock pen, so the order matters: with pen 8 a left-over red would
        // show at the edge instead of black.
        rectangle.SetPenColor(Qt::red);  // a stock pen is black again
        rectangle.SetStockPen(row.pen);
        rectangle.SetStockBrush(row.brush);
        const QImage image = rendered(rectangle);
        EXPECT_EQ(row.edge, image.pixelColor(2, 6));
        EXPECT_EQ(row.body, image.pixelColor(12, 7));
    }
}

TEST(GoRectangleTest, ACopyKeepsPenAndBrush) {
    CGoRectangle rectangle(GoRect{5, 5, 25, -5});
    rectangle.SetBrushColor(QColor(90, 90, 180));
    rectangle.SetPenWidth(3);
    // Copy hands over a new object that the test must free. If it had another class, the cast
    // would give null and the assertion would stop the test before the pointer is used.
    std::unique_ptr<CGoRectangle> copy(dynamic_cast<CGoRectangle*>(rectangle.Copy()));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(QColor(90, 90, 180), copy->GetBrushColor());
    EXPECT_EQ(3, copy->GetPenWidth());
    EXPECT_EQ(rectangle.GetBoundingRect(), copy->GetBoundingRect());
}

}  // namespace
