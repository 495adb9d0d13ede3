// A double as an int and as text, the same for every value that holds doubles.
#pragma once

#include <climits>

#include "kestrel/BaseString.h"
#include "kestrelCore/NumberText.h"

namespace kestrel::detail {

// Truncated toward zero; NaN and numbers whose truncation leaves the int range give INT_MIN.
// Converting a double outside the int range is undefined in C++, so the range is tested first; the
// bounds keep every double that truncates to an int.
inline int truncateToInt(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) {
        return static_cast<int>(value);
    }
    return INT_MIN;
}

// The double in the default form of doubleToString.
inline void doubleText(double value, WideString& text) {
    char16_t buffer[32];
    text = util::doubleToString(value, buffer, 32, util::FormatDefault);
}

}  // namespace kestrel::detail
