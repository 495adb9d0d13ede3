// CProcessTimeText and CProcessDataPalette: the texts of a node's process-time label (a time or a
// share of the run) and its shading by that share.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CProcessTimeText {
public:
    // The time divided by the divisor, with two, one or no decimals as it grows past 10 and 100;
    // "~0" for a time that rounds to nothing; "0.00" for no time; the unit appended.
    static void FormatMeForDisplay(std::int64_t time, double divisor, const char16_t* unit, kestrel::WideString& out);
    // " 12.5% " above 1, " 0.50% " up to 1, "~0%" for what shows as 0.00.
    static void FormatMeForPercentDisplay(double percent, kestrel::WideString& out);
    // The horizontal offset of the text under the icon, for the icon's and the text's widths.
    static int HorizontalOffset(int iconWidth, int textWidth);
};

class CProcessDataPalette {
public:
    // Colours are 0x00BBGGRR colour values. The background turns from white (or
    // the given colour for a tiny share) towards red by a quarter of the weighted share, capped at
    // full; the text is black, or white on a dark background. A node value of all ones is none.
    static void GetColorSchema(std::uint64_t nodeValue, std::uint64_t total, std::uint64_t weight,
                               std::uint32_t& textColor, std::uint32_t& background);
};
