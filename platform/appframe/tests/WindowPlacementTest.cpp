// Tests of window placements kept by name: saved and restored, separate names, a missing name.
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "appframe/WindowPlacement.h"
#include "zqcore/Settings.h"

TEST(WindowPlacement, GeometryAndShowStateComeBackUnderTheirName) {
    const appframe::WindowPlacement placement(QStringLiteral("Software\\Veltrane\\PlacementTest"));
    QWidget first;
    first.setGeometry(40, 50, 320, 240);
    ASSERT_TRUE(placement.save(&first, QStringLiteral("FirstDialog")));
    QWidget other;
    other.setGeometry(60, 70, 200, 100);
    ASSERT_TRUE(placement.save(&other, QStringLiteral("OtherDialog")));

    zqSettingValue show;
    ASSERT_TRUE(zqSettings::GetValue(u"Software\\Veltrane\\PlacementTest\\WindowPositions\\FirstDialog", u"ShowCmd", show));
    EXPECT_EQ(show.number, 1);

    QWidget restored;
    restored.setGeometry(0, 0, 10, 10);
    ASSERT_TRUE(placement.load(&restored, QStringLiteral("FirstDialog")));
    EXPECT_EQ(restored.geometry(), QRect(40, 50, 320, 240));
    EXPECT_FALSE(restored.isMaximized());

    QWidget untouched;
    untouched.setGeometry(5, 6, 70, 80);
    EXPECT_FALSE(placement.load(&untouched, QStringLiteral("NeverSaved")));
    EXPECT_EQ(untouched.geometry(), QRect(5, 6, 70, 80));
    EXPECT_FALSE(placement.save(nullptr, QStringLiteral("FirstDialog")));
}

TEST(WindowPlacement, AMaximisedWindowIsRestoredMaximised) {
    const appframe::WindowPlacement placement(QStringLiteral("Software\\Veltrane\\PlacementTest"));
    const QString key = placement.keyPath(QStringLiteral("Big"));
    zqSettings::SetValue(appframe::wideText(key), u"Left", zqSettingValue::ofInt32(10));
    zqSettings::SetValue(appframe::wideText(key), u"Top", zqSettingValue::ofInt32(10));
    zqSettings::SetValue(appframe::wideText(key), u"Width", zqSettingValue::ofInt32(300));
    zqSettings::SetValue(appframe::wideText(key), u"Height", zqSettingValue::ofInt32(200));
    zqSettings::SetValue(appframe::wideText(key), u"ShowCmd", zqSettingValue::ofInt32(3));
    QWidget window;
    ASSERT_TRUE(placement.load(&window, QStringLiteral("Big")));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    // The rectangle alone leaves the show state to a later load.
    QWidget first;
    ASSERT_TRUE(placement.loadGeometry(&first, QStringLiteral("Big")));
    EXPECT_EQ(first.geometry(), QRect(10, 10, 300, 200));
    EXPECT_EQ(first.windowState(), Qt::WindowNoState);
    EXPECT_FALSE(placement.loadGeometry(&first, QStringLiteral("NeverSaved")));
}

TEST(WindowPlacement, AWindowIsFittedWhollyInsideTheArea) {
    const QRect area(0, 0, 800, 600);
    const struct {
        QRect wanted;
        QRect expected;
        const char* proves;
    } cases[] = {
        {QRect(10, 20, 300, 200), QRect(10, 20, 300, 200), "inside already: unchanged"},
        {QRect(-50, -70, 300, 200), QRect(0, 0, 300, 200), "over the top left: moved in"},
        {QRect(700, 500, 300, 200), QRect(500, 400, 300, 200), "over the bottom right: moved in"},
        {QRect(-50, 100, 900, 700), QRect(0, 0, 800, 600), "larger than the area: made its size"},
        {QRect(100, 100, 900, 100), QRect(0, 100, 800, 100), "wider only: as high as it was"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proves);
        EXPECT_EQ(appframe::fitInside(c.wanted, area), c.expected);
        EXPECT_EQ(appframe::fitInside(c.wanted.translated(1000, -300), area.translated(1000, -300)),
                  c.expected.translated(1000, -300))
            << "an area away from the origin";
    }
}

TEST(WindowPlacement, AWindowPlacedOverAnotherLiesOnItsScreen) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget over;
    over.setGeometry(free.left() + 40, free.top() + 30, free.width() / 2, free.height() / 2);
    QWidget small;
    appframe::placeOver(&small, &over, QSize(100, 80));
    EXPECT_EQ(small.geometry().center(), over.geometry().center()) << "centred over the other";
    EXPECT_EQ(small.size(), QSize(100, 80));

    QWidget large;
    appframe::placeOver(&large, &over, free.size() + QSize(100, 100));
    large.show();
    EXPECT_TRUE(free.contains(large.frameGeometry())) << "never partly off the screen, its frame included";
    appframe::placeOver(&large, nullptr, QSize(200, 100));
    EXPECT_EQ(large.geometry().center(), free.center()) << "over nothing: centred on the screen";
}

// A window of its own placed over its parent leaves the parent's children drawn in the parent's
// window: none of them gets a native window.
TEST(WindowPlacement, AWindowPlacedOverItsParentLeavesTheParentsChildrenInItsWindow) {
    QWidget main;
    main.resize(400, 300);
    auto* pane = new QLabel(QStringLiteral("pane"), &main);
    main.show();
    auto* window = new QWidget(&main, Qt::Window);
    appframe::placeOver(window, &main, QSize(200, 100));
    window->show();
    EXPECT_NE(window->windowHandle(), nullptr) << "made for its frame";
    EXPECT_FALSE(pane->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(pane->windowHandle(), nullptr);
}
