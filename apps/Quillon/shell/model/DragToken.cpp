// DragToken: formatting and strict reading of drag tokens.
#include "shell/model/DragToken.h"

namespace {

constexpr char16_t kDragTokenPrefix[] = u"vlt-drag:";
constexpr std::uint32_t kDragTokenPrefixLength = 9;
// 19 digits always fit 64 bits; longer texts are refused before any arithmetic.
constexpr std::uint32_t kDragTokenMaxDigits = 19;

}  // namespace

namespace DragToken {

kestrel::WideString Format(std::uint64_t id) {
    char16_t digits[kDragTokenMaxDigits + 2] = {};
    std::uint32_t first = kDragTokenMaxDigits + 1;
    for (std::uint64_t rest = id; rest > 0 && first > 0; rest /= 10) {
        digits[--first] = static_cast<char16_t>(u'0' + rest % 10);
    }
    kestrel::WideString token(kDragTokenPrefix);
    token += digits + first;
    return token;
}

std::uint64_t Parse(const kestrel::WideString& token) {
    const std::uint32_t length = token.getLength();
    if (length <= kDragTokenPrefixLength || length > kDragTokenPrefixLength + kDragTokenMaxDigits) {
        return 0;
    }
    const char16_t* text = token.c_str();
    for (std::uint32_t i = 0; i < kDragTokenPrefixLength; ++i) {
        if (text[i] != kDragTokenPrefix[i]) {
            return 0;
        }
    }
    // One text per token: no leading zero.
    if (text[kDragTokenPrefixLength] == u'0') {
        return 0;
    }
    std::uint64_t id = 0;
    for (std::uint32_t i = kDragTokenPrefixLength; i < length; ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') {
            return 0;
        }
        id = id * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    return id;
}

}  // namespace DragToken
