// The display form of texts.
#include "core/model/UIText.h"

#include <cstdint>
#include <string>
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

std::uint32_t lineEndUnits(const char16_t* units, std::uint32_t length) {
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        count += units[i] == u'\r' || units[i] == u'\n' ? 1 : 0;
    }
    return count;
}

}  // namespace

// The units written straight into a buffer sized once: a long text (a script of megabytes) would
// otherwise pay an append call per unit.
void StandardizeForUI(kestrel::WideString& text) {
    const char16_t* units = text.c_str();
    if (units == nullptr || !needsStandardizing(units)) {
        return;
    }
    // Each line end becomes at most one unit longer ("\n" and a lone "\r" become "\r\n").
    const auto length = static_cast<std::uint32_t>(std::char_traits<char16_t>::length(units));
    kestrel::WideString result;
    result.reserve(length + lineEndUnits(units, length), true);
    char16_t* const begin = result.getBuffer();
    char16_t* out = begin;
    bool pendingReturn = false;
    for (const char16_t* end = units + length; units != end; ++units) {
        const char16_t unit = *units;
        if (unit == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            pendingReturn = false;
        } else if (unit == u'\r') {
            pendingReturn = true;
        } else {
            if (pendingReturn) {
                *out++ = u'\r';
                *out++ = u'\n';
                pendingReturn = false;
            }
            *out++ = StandardizeCharacter(unit);
        }
    }
    result.setLengthInRoom(static_cast<std::uint32_t>(out - begin));
    text = std::move(result);
}

void StandardizeForSystem(kestrel::WideString& text) {
    const char16_t* units = text.c_str();
    if (units == nullptr || !needsStandardizing(units)) {
        return;
    }
    // Never longer than the text.
    const auto length = static_cast<std::uint32_t>(std::char_traits<char16_t>::length(units));
    kestrel::WideString result;
    result.reserve(length, true);
    char16_t* const begin = result.getBuffer();
    char16_t* out = begin;
    for (const char16_t* end = units + length; units != end; ++units) {
        if (*units == u'\r') {
            *out++ = u'\n';
            if (units + 1 != end && units[1] == u'\n') {
                ++units;
            }
        } else {
            *out++ = StandardizeCharacter(*units);
        }
    }
    result.setLengthInRoom(static_cast<std::uint32_t>(out - begin));
    text = std::move(result);
}

}  // namespace UIText
