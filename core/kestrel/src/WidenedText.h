// appendWidened: narrow text (UTF-8) appended to a wide string, for paths and loader messages.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace kestrel {

// Bytes that are not UTF-8 become one unit each rather than being lost.
inline void appendWidened(WideString& out, const char* text) {
    const std::uint32_t length = out.getLength();
    if (!util::ConvertUTF8toString(out, text, -1, false, true)) {
        out.remove(length, WideString::npos);
        out.append(text, WideString::npos);
    }
}

}  // namespace kestrel
