// DialogUtils: colour texts and the text of a list of legal values.
#include "shell/model/DialogUtils.h"

#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"DialogUtils";

int colorHexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    return -1;
}

// The two characters from `start` read as far as they are hexadecimal; 0 past the end of the text.
std::uint8_t colorHexPair(const char16_t* text, std::uint32_t length, std::uint32_t start) {
    unsigned value = 0;
    for (std::uint32_t i = start; i < start + 2 && i < length; ++i) {
        const int digit = colorHexDigit(text[i]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

namespace DialogUtils {

void GetLegalValuesAsString(const kestrel::Array<kestrel::WideString>& values, kestrel::WideString& text) {
    kestrel::guarded(kClass, u"GetLegalValuesAsString", [&] {
        for (std::uint32_t i = 0; i < values.getSize(); ++i) {
            text += values[i];
            text += u"\n";
        }
    });
}

kestrel::WideString HexStringFromCOLORREF(COLORREF color) {
    kestrel::WideString text;
    kestrel::guardedCatch(kClass, u"HexStringFromCOLORREF", [&] {
        text.format(u"#%02X%02X%02X", static_cast<unsigned>(color & 0xFF), static_cast<unsigned>((color >> 8) & 0xFF),
                    static_cast<unsigned>((color >> 16) & 0xFF));
    });
    return text;
}

kestrel::WideString HexStringFromString(const char16_t* text) {
    kestrel::WideString result;
    kestrel::guardedCatch(kClass, u"HexStringFromString", [&] {
        result = text;
        COLORREF color = 0;
        if (CQN_NamedColors::ColorFromName(text, color)) {
            result = HexStringFromCOLORREF(color);
        }
    });
    return result;
}

COLORREF COLORREFFromHexString(const char16_t* text) {
    COLORREF color = 0;
    kestrel::guardedCatch(kClass, u"COLORREFFromHexString", [&] {
        if (text == nullptr || text[0] != u'#') {
            return;
        }
        std::uint32_t length = 0;
        while (text[length] != 0) {
            ++length;
        }
        color = MakeColorRef(colorHexPair(text, length, 1), colorHexPair(text, length, 3), colorHexPair(text, length, 5));
    });
    return color;
}

}  // namespace DialogUtils
