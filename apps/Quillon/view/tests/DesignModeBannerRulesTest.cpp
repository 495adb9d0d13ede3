// Tests of the design-mode banner's geometry, measuring font and fly-over texts.
#include <gtest/gtest.h>

#include <string>

#include "view/model/DesignModeBannerRules.h"

namespace {

// Checks the banner's layout, the height of its measuring font, and its hover texts and icons as
// plain values, without a window. In the tall case a text 80 high makes the banner 80 + 10 = 90,
// and the overlay follows it.
TEST(DesignModeBannerRules, ATallerTextGrowsTheBannerToItsHeightPlusTen) {
    const BannerRect banner{-25, 0, 850, 65};
    const BannerLayout tall = CDesignModeBannerRules::LayoutChildren(banner, 400, 80, true);
    EXPECT_TRUE(tall.grew);
    EXPECT_EQ(tall.banner.height, 90);
    EXPECT_EQ(tall.overlay.height, 90);
    EXPECT_EQ(tall.overlay.width, 850);
    EXPECT_EQ(tall.text.x, 25);
    EXPECT_EQ(tall.text.y, -5);
    EXPECT_EQ(tall.icon.x, -25 + 75 + 400);
    EXPECT_EQ(tall.icon.y, -3);
    EXPECT_EQ(tall.icon.width, 80);
    EXPECT_EQ(tall.icon.height, 80);

    // A text exactly as high as the banner does not grow it, although 65 + 10 would exceed 65: the
    // ten is added only once the text itself is too tall.
    const BannerLayout fits = CDesignModeBannerRules::LayoutChildren(banner, 400, 65, false);
    EXPECT_FALSE(fits.grew);
    EXPECT_EQ(fits.banner.height, 65);
    EXPECT_EQ(fits.overlay.width + fits.overlay.height, 0) << "a hidden overlay has no size";
}

// At 50 percent a height of 20 becomes 30, half as much again and not double; from 100 percent up
// it stays as given.
TEST(DesignModeBannerRules, TheMeasuringFontFollowsTheScaleBelowOneHundred) {
    EXPECT_EQ(CDesignModeBannerRules::MeasuringFontHeight(20, 50), 30);
    EXPECT_EQ(CDesignModeBannerRules::MeasuringFontHeight(20, 100), 20);
    EXPECT_EQ(CDesignModeBannerRules::MeasuringFontHeight(20, 150), 20);
}

TEST(DesignModeBannerRules, HoverTextsAndIcons) {
    EXPECT_EQ(std::u16string(CDesignModeBannerRules::FlyOverHelp(true)), u"Show Design Mode quick help");
    EXPECT_EQ(std::u16string(CDesignModeBannerRules::FlyOverHelp(false)),
              u"Design Mode: Click on the Info icon to view quick help.");
    EXPECT_EQ(CDesignModeBannerRules::IconForPointer(true), 875);
    EXPECT_EQ(CDesignModeBannerRules::IconForPointer(false), 873);
}

}  // namespace
