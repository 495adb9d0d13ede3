// CQN_NamedColors: the named colour table, built once, and its linear lookups.
#include "lists/model/NamedColors.h"

#include <utility>

#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CQN_NamedColors";

struct NamedColor {
    COLORREF color = 0;
    kestrel::WideString name;
};

struct ColorText {
    const char16_t* name;
    std::uint32_t rgb;  // 0xRRGGBB as the colour is written
};

// In the order of the colour dialog's swatches, rows of 16.
constexpr ColorText kNamedColors[] = {
    {u"Green", 0x008000}, {u"Lime", 0x00FF00}, {u"Teal", 0x008080}, {u"Aqua", 0x00FFFF},
    {u"Navy", 0x000080}, {u"Blue", 0x0000FF}, {u"Purple", 0x800080}, {u"Fuchsia", 0xFF00FF},
    {u"Maroon", 0x800000}, {u"Red", 0xFF0000}, {u"Olive", 0x808000}, {u"Yellow", 0xFFFF00},
    {u"White", 0xFFFFFF}, {u"Silver", 0xC0C0C0}, {u"Gray", 0x808080}, {u"Black", 0x000000},

    {u"DarkOliveGreen", 0x556B2F}, {u"DarkGreen", 0x006400}, {u"DarkSeaGreen", 0x8FBC8F}, {u"OceanBlue", 0x15428B},
    {u"DarkBlue", 0x00008B}, {u"MidnightBlue", 0x191970}, {u"Indigo", 0x4B0082}, {u"DarkMagenta", 0x8B008B},
    {u"Brown", 0xA52A2A}, {u"DarkRed", 0x8B0000}, {u"Sienna", 0xA0522D}, {u"SaddleBrown", 0x8B4513},
    {u"DarkGoldenrod", 0xB8860B}, {u"DarkKhaki", 0xBDB76B}, {u"DarkSlateGray", 0x2F4F4F}, {u"DimGray", 0x696969},

    {u"OliveDrab", 0x6B8E23}, {u"ForestGreen", 0x228B22}, {u"DarkCyan", 0x008B8B}, {u"SteelBlue", 0x4682B4},
    {u"MediumBlue", 0x0000CD}, {u"DarkSlateBlue", 0x483D8B}, {u"DarkViolet", 0x9400D3}, {u"MediumVioletRed", 0xC71585},
    {u"IndianRed", 0xCD5C5C}, {u"Firebrick", 0xB22222}, {u"Chocolate", 0xD2691E}, {u"Peru", 0xCD853F},
    {u"Goldenrod", 0xDAA520}, {u"Gold", 0xFFD700}, {u"SlateGray", 0x708090}, {u"DarkGray", 0xA9A9A9},

    {u"YellowGreen", 0x9ACD32}, {u"SeaGreen", 0x2E8B57}, {u"CadetBlue", 0x5F9EA0}, {u"NorthlandBlue", 0x99BBE8},
    {u"RoyalBlue", 0x4169E1}, {u"BlueViolet", 0x8A2BE2}, {u"DarkOrchid", 0x9932CC}, {u"DeepPink", 0xFF1493},
    {u"RosyBrown", 0xBC8F8F}, {u"Crimson", 0xDC143C}, {u"DarkOrange", 0xFF8C00}, {u"BurlyWood", 0xDEB887},
    {u"Khaki", 0xF0E68C}, {u"LemonChiffon", 0xFFFACD}, {u"LightSlateGray", 0x778899}, {u"LightGray", 0xD3D3D3},

    {u"LawnGreen", 0x7CFC00}, {u"MediumSeaGreen", 0x3CB371}, {u"LightSeaGreen", 0x20B2AA}, {u"DeepSkyBlue", 0x00BFFF},
    {u"DodgerBlue", 0x1E90FF}, {u"SlateBlue", 0x6A5ACD}, {u"MediumOrchid", 0xBA55D3}, {u"PaleVioletRed", 0xDB7093},
    {u"Salmon", 0xFA8072}, {u"OrangeRed", 0xFF4500}, {u"SandyBrown", 0xF4A460}, {u"Tan", 0xD2B48C},
    {u"PaleGoldenrod", 0xEEE8AA}, {u"Ivory", 0xFFFFF0}, {u"Ash", 0xD0D0D0}, {u"Gainsboro", 0xDCDCDC},

    {u"Chartreuse", 0x7FFF00}, {u"LimeGreen", 0x32CD32}, {u"MediumAquamarine", 0x66CDAA}, {u"DarkTurquoise", 0x00CED1},
    {u"CornflowerBlue", 0x6495ED}, {u"MediumSlateBlue", 0x7B68EE}, {u"Orchid", 0xDA70D6}, {u"HotPink", 0xFF69B4},
    {u"LightCoral", 0xF08080}, {u"Tomato", 0xFF6347}, {u"Orange", 0xFFA500}, {u"BrellowPeach", 0xFFE6A0},
    {u"LightYellow", 0xFFFFE0}, {u"Cornsilk", 0xFFF8DC}, {u"Linen", 0xFAF0E6}, {u"PaleGray", 0xEDEDED},

    {u"GreenYellow", 0xADFF2F}, {u"MediumSpringGreen", 0x00FA9A}, {u"Turquoise", 0x40E0D0}, {u"MediumTurquoise", 0x48D1CC},
    {u"SkyBlue", 0x87CEEB}, {u"MediumPurple", 0x9370DB}, {u"Violet", 0xEE82EE}, {u"LightPink", 0xFFB6C1},
    {u"DarkSalmon", 0xE9967A}, {u"Coral", 0xFF7F50}, {u"NavajoWhite", 0xFFDEAD}, {u"BlanchedAlmond", 0xFFEBCD},
    {u"LightGoldenrodYellow", 0xFAFAD2}, {u"OldLace", 0xFDF5E6}, {u"Seashell", 0xFFF5EE}, {u"GhostWhite", 0xF8F8FF},

    {u"PaleGreen", 0x98FB98}, {u"SpringGreen", 0x00FF7F}, {u"Aquamarine", 0x7FFFD4}, {u"PowderBlue", 0xB0E0E6},
    {u"LightSkyBlue", 0x87CEFA}, {u"LightSteelBlue", 0xB0C4DE}, {u"Plum", 0xDDA0DD}, {u"Pink", 0xFFC0CB},
    {u"LightSalmon", 0xFFA07A}, {u"PeachPuff", 0xFFDAB9}, {u"Wheat", 0xF5DEB3}, {u"Moccasin", 0xFFE4B5},
    {u"AntiqueWhite", 0xFAEBD7}, {u"Beige", 0xF5F5DC}, {u"FloralWhite", 0xFFFAF0}, {u"Snow", 0xFFFAFA},

    {u"LightGreen", 0x90EE90}, {u"LightCyan", 0xE0FFFF}, {u"PaleTurquoise", 0xAFEEEE}, {u"LightBlue", 0xADD8E6},
    {u"ArcticBlue", 0xD4E4F9}, {u"Lavender", 0xE6E6FA}, {u"Thistle", 0xD8BFD8}, {u"MistyRose", 0xFFE4E1},
    {u"LavenderBlush", 0xFFF0F5}, {u"Bisque", 0xFFE4C4}, {u"PapayaWhip", 0xFFEFD5}, {u"HoneyDew", 0xF0FFF0},
    {u"MintCream", 0xF5FFFA}, {u"Azure", 0xF0FFFF}, {u"AliceBlue", 0xF0F8FF}, {u"WhiteSmoke", 0xF5F5F5},
};

COLORREF colorFromRgb(std::uint32_t rgb) {
    return MakeColorRef(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb));
}

CQN_NamedColors::ButtonFaceSource& buttonFaceSource() {
    static CQN_NamedColors::ButtonFaceSource source;
    return source;
}

kestrel::Array<NamedColor> buildNamedColorTable() {
    kestrel::Array<NamedColor> table;
    NamedColor unnamed;
    const CQN_NamedColors::ButtonFaceSource& source = buttonFaceSource();
    unnamed.color = source ? source() : CQN_NamedColors::ButtonFaceColor;
    table.add(unnamed);
    for (const ColorText& entry : kNamedColors) {
        NamedColor named;
        named.color = colorFromRgb(entry.rgb);
        named.name = entry.name;
        table.add(named);
    }
    return table;
}

// Made whole on first use (thread-safe), never changed afterwards.
const kestrel::Array<NamedColor>& namedColorTable() {
    static const kestrel::Array<NamedColor> colors = buildNamedColorTable();
    return colors;
}

}  // namespace

void CQN_NamedColors::SetButtonFaceSource(ButtonFaceSource source) { buttonFaceSource() = std::move(source); }

bool CQN_NamedColors::SetupColors() {
    kestrel::guardedCatch(kClass, u"SetupColors", [] { namedColorTable(); });
    return true;
}

int CQN_NamedColors::GetCount() { return static_cast<int>(namedColorTable().getSize()); }

COLORREF CQN_NamedColors::GetColor(int index) {
    return kestrel::guarded(kClass, u"GetColor",
                            [&] { return namedColorTable()[static_cast<std::uint32_t>(index)].color; });
}

const char16_t* CQN_NamedColors::GetName(int index) {
    return kestrel::guarded(kClass, u"GetName", [&] {
        const kestrel::WideString& name = namedColorTable()[static_cast<std::uint32_t>(index)].name;
        return name.c_str() != nullptr ? name.c_str() : u"";
    });
}

int CQN_NamedColors::FindByName(const char16_t* name) {
    int found = -1;
    kestrel::guardedCatch(kClass, u"FindByName", [&] {
        if (name == nullptr || name[0] == 0) {
            return;
        }
        const kestrel::Array<NamedColor>& colors = namedColorTable();
        for (std::uint32_t i = 0; i < colors.getSize(); ++i) {
            if (!colors[i].name.isEmpty() && colors[i].name.equalsNoCase(name)) {
                found = static_cast<int>(i);
                return;
            }
        }
    });
    return found;
}

int CQN_NamedColors::FindByColor(COLORREF color) {
    int found = -1;
    kestrel::guardedCatch(kClass, u"FindByColor", [&] {
        const kestrel::Array<NamedColor>& colors = namedColorTable();
        for (std::uint32_t i = 0; i < colors.getSize(); ++i) {
            if (colors[i].color == color) {
                found = static_cast<int>(i);
                return;
            }
        }
    });
    return found;
}

bool CQN_NamedColors::ColorFromName(const char16_t* name, COLORREF& color) {
    bool found = false;
    kestrel::guardedCatch(kClass, u"ColorFromName", [&] {
        const int index = FindByName(name);
        if (index >= 0) {
            color = namedColorTable()[static_cast<std::uint32_t>(index)].color;
            found = true;
        }
    });
    return found;
}

bool CQN_NamedColors::NameFromColor(COLORREF color, kestrel::WideString& name) {
    bool found = false;
    kestrel::guardedCatch(kClass, u"NameFromColor", [&] {
        const int index = FindByColor(color);
        if (index >= 0) {
            name = namedColorTable()[static_cast<std::uint32_t>(index)].name;
            found = true;
        }
    });
    return found;
}

bool CQN_NamedColors::IsNamedColor(COLORREF color) { return FindByColor(color) != -1; }
