// The texts the difference items and the comparison share: the depth prefix of item texts, the
// text of an item without a kind, and the separator of several values written as one text.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace diff {

// What an item of no known kind reads, whatever its depth.
inline constexpr const char16_t* kUnknownModification = u"Unknown modification, type not set\n";

// A space, U+00A6 BROKEN BAR, a space: between the texts of a value of several texts.
inline constexpr const char16_t* kValueSeparator = u" \u00A6 ";

// One ">> " per level of depth.
inline void appendIndent(kestrel::WideString& text, std::uint32_t depth) {
    for (std::uint32_t i = 0; i < depth; ++i) {
        text += u">> ";
    }
}

}  // namespace diff
