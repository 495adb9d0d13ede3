// Parameter and member names as the parameter code compares them: only A-Z folded, a null name
// being the empty one.
#pragma once

#include <cstddef>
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

// For hashed containers keyed by such names.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
        std::size_t hash = 0;
        for (const char16_t unit : text) {
            hash = hash * 31 + foldAZ(unit);
        }
        return hash;
    }
};

struct Equal {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return sameNoCase(a, b); }
};

}  // namespace folded
