// Small text helpers of the shell's model.
#pragma once

#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"

// The text with A-Z folded to a-z, as the settings store matches names; null is empty.
inline std::u16string foldedAscii(const char16_t* text) {
    std::u16string result(text != nullptr ? text : u"");
    for (char16_t& unit : result) {
        unit = kestrel::foldAscii(unit);
    }
    return result;
}

// The text's code units as a standard string; null is empty.
inline std::u16string unitsOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }
