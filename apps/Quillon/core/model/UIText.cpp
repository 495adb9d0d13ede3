// The display form of texts.
#include "core/model/UIText.h"

#include <utility>

namespace UIText {

char16_t StandardizeCharacter(char16_t unit) {
    switch (unit) {
        case 0x2013:
        case 0x2014:
            return u'-';
        case 0x2018:
        case 0x2019:
        case 0x201A:
            return u'\'';
        case 0x201C:
        case 0x201D:
        case 0x201E:
            return u'"';
        default:
            return unit;
    }
}

namespace {

// Whether the text holds a unit that the display form changes.
bool needsStandardizing(const char16_t* units) {
    for (; *units != 0; ++units) {
        if (*units == u'\r' || *units == u'\n' || StandardizeCharacter(*units) != *units) {
            return true;
        }
    }
    return false;
}

}  // namespace

void StandardizeForUI(kestrel::WideString& text) {
    const char16_t* units = text.c_str();
    if (units == nullptr || !needsStandardizing(units)) {
        return;
    }
    kestrel::WideString result;
    result.reserve(text.getLength());
    bool pendingReturn = false;
    for (; *units != 0; ++units) {
        const char16_t unit = *units;
        if (unit == u'\n') {
            result += u"\r\n";
            pendingReturn = false;
        } else if (unit == u'\r') {
            pendingReturn = true;
        } else {
            if (pendingReturn) {
                result += u"\r\n";
                pendingReturn = false;
            }
            result += StandardizeCharacter(unit);
        }
    }
    text = std::move(result);
}

void StandardizeForSystem(kestrel::WideString& text) {
    const char16_t* units = text.c_str();
    if (units == nullptr || !needsStandardizing(units)) {
        return;
    }
    kestrel::WideString result;
    result.reserve(text.getLength());
    for (; *units != 0; ++units) {
        if (*units == u'\r') {
            result += u'\n';
            if (units[1] == u'\n') {
                ++units;
            }
        } else {
            result += StandardizeCharacter(*units);
        }
    }
    text = std::move(result);
}

}  // namespace UIText
