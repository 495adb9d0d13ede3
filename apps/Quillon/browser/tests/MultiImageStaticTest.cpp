// The multi-image picture control: which image it shows by index, and its background over what lies
// beneath it.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "browser/ui/MultiImageStatic.h"

namespace {

// 204 is the unknown icon, 205 another icon of the program.
constexpr long kFirstIcon = 204;
constexpr long kSecondIcon = 205;

bool imagesEqual(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

TEST(MultiImageStaticTest, TheIndexChoosesTheImageAndAnIndexWithoutOneShowsTheBackgroundOnly) {
    CMultiImageStatic control;
    control.resize(60, 52);
    const QImage empty = control.Render();
    EXPECT_EQ(control.GetCurrentImage(), 0);
    ASSERT_TRUE(control.AddPngImage(QString(), kFirstIcon));
    ASSERT_TRUE(control.AddPngImage(QString(), kSecondIcon));
    EXPECT_FALSE(control.AddPngImage(QString(), 999999)) << "a resource that is not there";
    EXPECT_FALSE(control.AddPngImage(QStringLiteral("missing.png"), 0));
    EXPECT_EQ(control.GetImageCount(), 2) << "failed images are not added";
    const QImage first = control.Render();
    EXPECT_FALSE(imagesEqual(first, empty));
    control.SetCurrentImage(1);
    EXPECT_FALSE(imagesEqual(control.Render(), first));
    for (const int index : {-1, 2, 7}) {
        control.SetCurrentImage(index);
        EXPECT_TRUE(imagesEqual(control.Render(), empty)) << index;
    }
}

// A parent that paints one colour under the control.
class PaintedParent : public QWidget {
public:
    explicit PaintedParent(QColor colour) {
        setAutoFillBackground(true);
        QPalette shades = palette();
        shades.setColor(QPalette::Window, colour);
        setPalette(shades);
    }
};

TEST(MultiImageStaticTest, ABackgroundColourIsAndedWithTheFaceAndWhatLiesBeneathIsOredOver) {
    const QColor beneath(0x20, 0x40, 0x01);
    PaintedParent parent(beneath);
    parent.resize(100, 100);
    auto* control = new CMultiImageStatic(&parent);
    control->setGeometry(10, 10, 30, 30);
    control->SetCurrentImage(-1);
    const QColor face = control->palette().color(QPalette::Button);
    const struct {
        QColor background;
        QColor expected;
    } cases[] = {
        {QColor(0, 0, 0), beneath},
        {QColor(0xCD, 0xCD, 0xCD),
         QColor((face.red() & 0xCD) | beneath.red(), (face.green() & 0xCD) | beneath.green(),
                (face.blue() & 0xCD) | beneath.blue())},
    };
    for (const auto& c : cases) {
        control->SetBackgroundColor(c.background);
        EXPECT_EQ(control->Render().pixelColor(5, 5).rgb(), c.expected.rgb()) << c.background.name().toStdString();
    }
}

}  // namespace
