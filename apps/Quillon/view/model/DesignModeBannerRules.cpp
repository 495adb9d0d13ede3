// CDesignModeBannerRules: banner geometry, measuring font and fly-over texts.
#include "view/model/DesignModeBannerRules.h"

// Computes where the banner's overlay, text and icon go, the font height for measuring, and the
// help text. The children are placed from the banner after it may have grown.
BannerLayout CDesignModeBannerRules::LayoutChildren(const BannerRect& banner, int textWidth, int textHeight,
                                                    bool overlayShown) {
    BannerLayout layout;
    layout.banner = banner;
    // A height of 20 with text 24 high becomes 34; a height equal to the text's is left alone.
    if (banner.height < textHeight) {
        layout.banner.height = textHeight + 10;
        layout.grew = true;
    }
    const BannerRect& b = layout.banner;
    layout.overlay = BannerRect{b.x, b.y, overlayShown ? b.width : 0, overlayShown ? b.height : 0};
    layout.text = BannerRect{b.x + 50, b.y - 5, textWidth, textHeight};
    // A square icon as high as the text, after it.
    layout.icon = BannerRect{b.x + 75 + textWidth, b.y - 3, textHeight, textHeight};
    return layout;
}

int CDesignModeBannerRules::MeasuringFontHeight(int fontHeight, int scalePercent) {
    if (scalePercent >= 100) {
        return fontHeight;
    }
    // Height 20 at 50 per cent gives 20 + 20 * 50 / 100 = 30; the division drops fractions.
    return fontHeight + fontHeight * (100 - scalePercent) / 100;
}

const char16_t* CDesignModeBannerRules::FlyOverHelp(bool onIcon) {
    return onIcon ? u"Show Design Mode quick help" : u"Design Mode: Click on the Info icon to view quick help.";
}
