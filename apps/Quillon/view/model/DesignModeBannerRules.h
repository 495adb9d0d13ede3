// CDesignModeBannerRules: the geometry of the design-mode banner's children, the height of the
// font its text is measured in, and the icon and fly-over text under the pointer.
#pragma once

struct BannerRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct BannerLayout {
    // The banner itself; it grows when its text is taller.
    BannerRect banner;
    BannerRect overlay;
    BannerRect text;
    BannerRect icon;
    bool grew = false;
};

class CDesignModeBannerRules {
public:
    static constexpr const char16_t* kBannerText = u"You are in Design Mode. Press F6 to update all data caches.";
    static constexpr unsigned kBannerColor = 0x16D1FC;
    // String resources of the icon: normal, pressed, under the pointer.
    static constexpr int kInfoIcon = 873;
    static constexpr int kInfoIconPressed = 874;
    static constexpr int kInfoIconHover = 875;
    // Posted to the active protocol view when the icon is clicked: show the quick help.
    static constexpr int kQuickHelpMessage = 32882;

    // The children for a banner at (x, y) of (w, h) with a text extent (tw, th).
    static BannerLayout LayoutChildren(const BannerRect& banner, int textWidth, int textHeight, bool overlayShown);
    // Below 100 per cent the font grows by (100 - scale) / 100 of itself, so the text keeps its
    // size on screen.
    static int MeasuringFontHeight(int fontHeight, int scalePercent);
    // The icon the pointer makes the banner show.
    static int IconForPointer(bool onIcon) { return onIcon ? kInfoIconHover : kInfoIcon; }
    static const char16_t* FlyOverHelp(bool onIcon);
};
