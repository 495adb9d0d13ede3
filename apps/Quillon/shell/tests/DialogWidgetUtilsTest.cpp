// The widgets' half of the dialog helpers: the size a dialog's layout asks for and tool buttons
// with icons of the shared image list.
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "shell/ui/DialogWidgetUtils.h"
#include "appframe/ImageList.h"

namespace {

// Measures a dialog through its layout without showing it, and hands buttons to InitToolButtons to
// read back the icon and the flat look. A null dialog has the size 0 by 0.
TEST(DialogWidgetUtils, TheDialogSizeIsWhatItsLayoutAsksFor) {
    EXPECT_EQ(DialogUtils::GetDialogTemplateSize(nullptr), QSize(0, 0));
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* button = new QPushButton(QStringLiteral("OK"));
    button->setFixedSize(120, 30);
    layout->addWidget(button);
    layout->setContentsMargins(10, 10, 10, 10);
    const QSize size = DialogUtils::GetDialogTemplateSize(&dialog);
    // The button's fixed 120 by 30 plus margins of 10 on each side give at least 140 by 50.
    EXPECT_GE(size.width(), 140);
    EXPECT_GE(size.height(), 50);
    EXPECT_EQ(size, layout->totalSizeHint());
}

TEST(DialogWidgetUtils, AToolButtonGetsTheListsIconAndTheFlatLook) {
    appframe::ImageList images;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    const int index = images.Add(red);
    QToolButton tool;
    DialogUtils::InitToolButtons(&tool, images, index);
    EXPECT_TRUE(tool.autoRaise());
    EXPECT_EQ(tool.iconSize(), QSize(16, 16));
    // The image is converted first so that its pixel can be compared with a qRgb value whatever
    // format the pixmap used.
    EXPECT_EQ(tool.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32).pixel(3, 3), qRgb(255, 0, 0));
    // A push button has no auto-raise, so its flat look is a different property.
    QPushButton push;
    DialogUtils::InitToolButtons(&push, images, index);
    EXPECT_TRUE(push.isFlat());
    // A null button is accepted and must simply do nothing.
    DialogUtils::InitToolButtons(nullptr, images, index);
}

}  // namespace
