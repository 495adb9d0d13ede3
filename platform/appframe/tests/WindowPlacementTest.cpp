// Tests of window placements kept by name: saved and restored, separate names, a missing name.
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
