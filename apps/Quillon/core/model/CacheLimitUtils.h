// CCacheLimitUtils: the design-mode cache limit as a number and as the text the user sees ("All" for 0).
#pragma once

#include "kestrel/BaseString.h"

class CCacheLimitUtils {
public:
    // Valid: "All" (A-Z folded) or a text that reads as a number of 0 or more; message is then empty,
    // else it says why.
    static bool ValidateCacheLimit(const char16_t* text, kestrel::WideString& message);
    // 0 for a null or empty text or "All", else the leading integer of the text.
    static int GetCacheLimitNumber(const char16_t* text);
    // "All" for 0, else the decimal number.
    static void cacheLimitNum(int limit, kestrel::WideString& text);
};
