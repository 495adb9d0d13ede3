// Parameter and member names as the parameter code compares them: only A-Z folded, a null name
// being the empty one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folded {

inline char16_t foldAZ(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

inline std::u16string_view viewOf(const char16_t* text) {
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

inline bool sameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAZ(a[i]) != foldAZ(b[i])) {
            return false;
        }
    }
    return true;
}

// A hash of a name with A-Z folded: 64-bit FNV-1a over the folded units, so that names that differ
// in a few letters (a numbered series) spread over the whole range.
// A terminated text is hashed in one pass over it; null is the empty name.
struct Hash {
    std::size_t operator()(const char16_t* text) const {
        std::uint64_t hash = 0xcbf29ce484222325u;
        for (; text != nullptr && *text != 0; ++text) {
            hash = (hash ^ foldAZ(*text)) * 0x100000001b3u;
        }
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace folded
