// CProcessTimeText and CProcessDataPalette: the process-time label's texts and shading.
#include "nodes/model/ProcessTimeText.h"

#include "kestrelCore/NumberText.h"

// Turns raw times, shares and widths into label text, a text offset and label colours. Its
// functions are static, keep no state and hand results back through references, so they can be
// called in any order. Both formatters print first and then look for "0.00" in the printed text,
// so "~0" follows what rounding shows and not a separate threshold.
void CProcessTimeText::FormatMeForDisplay(std::int64_t time, double divisor, const char16_t* unit,
                                          kestrel::WideString& out) {
    const char16_t* unitText = unit != nullptr ? unit : u"";
    if (time == 0) {
        out.format(u"0.00%ls", unitText);
        return;
    }
    const double x = static_cast<double>(time) / divisor;
    if (x > 100) {
        out.format(u"%.0f", kestrel::util::round(x));
    } else if (x > 10) {
        out.format(u"%.1f", kestrel::util::round(x * 10) / 10);
    } else {
        out.format(u"%.2f", kestrel::util::round(x * 100) / 100);
    }
    // The test x < 1 keeps 10 out: it prints as "10.00", which also contains "0.00". A value of
    // 0.004 prints "0.00" and becomes "~0".
    if (x < 1 && out.find(u"0.00") != kestrel::WideString::npos) {
        out = u"~0";
    }
    out += unitText;
}

void CProcessTimeText::FormatMeForPercentDisplay(double percent, kestrel::WideString& out) {
    if (percent > 1) {
        out.format(u" %.1f%% ", percent);
        return;
    }
    out.format(u" %.2f%% ", percent);
    if (out.find(u"0.00") != kestrel::WideString::npos) {
        out = u"~0%";
    }
}

int CProcessTimeText::HorizontalOffset(int iconWidth, int textWidth) {
    const int d = (iconWidth - textWidth) / 2;
    if (d <= 0) {
        return -d;
    }
    return d <= 5 ? d : d + 5;
}

void CProcessDataPalette::GetColorSchema(std::uint64_t nodeValue, std::uint64_t total, std::uint64_t weight,
                                         std::uint32_t& textColor, std::uint32_t& background) {
    textColor = 0;
    if (nodeValue == ~std::uint64_t{0} || total == 0 || weight == 0) {
        return;
    }
    // Multiplying as doubles avoids 64-bit overflow. Node value 50 of total 100 at weight 4 gives
    // d = 0.5, so white becomes red 255, green 127, blue 127.
    double d = static_cast<double>(nodeValue) * static_cast<double>(weight) / static_cast<double>(total) * 0.25;
    if (d > 1) {
        d = 1;
    }
    const std::uint32_t start = d > 0.005 ? 0x00FFFFFFu : background;
    const double red = static_cast<double>(start & 0xFF);
    const double green = static_cast<double>((start >> 8) & 0xFF);
    const double blue = static_cast<double>((start >> 16) & 0xFF);
    const auto r = static_cast<std::uint32_t>(red * (1 - d) + 255 * d) & 0xFF;
    const auto g = static_cast<std::uint32_t>(green * (1 - d)) & 0xFF;
    const auto b = static_cast<std::uint32_t>(blue * (1 - d)) & 0xFF;
    background = r | (g << 8) | (b << 16);
    if (b <= 75) {
        textColor = 0x00FFFFFF;
    }
}
