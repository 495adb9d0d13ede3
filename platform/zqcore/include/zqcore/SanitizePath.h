// zqSanitizePath: keeping a local folder's path out of text that leaves the machine (stored
// documents written with path sanitization on).
#pragma once

#include "kestrel/BaseString.h"

class zqSanitizePath {
public:
    // Replaces, in place, every occurrence of the sanitization text (a folder's path, compared
    // unit for unit) that ends at a "/", a "\\" or the end of the text by the replacement (null:
    // nothing), left to right without overlaps; answers how many were replaced. A null or empty sanitization text changes nothing.
    static int CleanTextString(kestrel::WideString& text, const char16_t* sanitization,
                               const char16_t* replacement);
};
