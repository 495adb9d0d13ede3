// Free functions on plain C texts of char or char16_t units: length, search, comparison, white space.
//
// Case-insensitive forms fold only ASCII A-Z to a-z; no other letter is folded and the locale is
// never consulted. A null text is accepted everywhere and behaves as each function says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kestrel {

template <class T>
concept TextUnit = std::is_same_v<T, char> || std::is_same_v<T, char16_t>;

inline char16_t foldAscii(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 0x20) : unit;
}

inline char foldAscii(char unit) {
    return (unit >= 'A' && unit <= 'Z') ? static_cast<char>(unit + 0x20) : unit;
}

// The wide set: the Unicode space separators, the line and paragraph separators and the controls
// that break lines.
inline bool isWhiteSpace(char16_t unit) {
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 ||
           unit == 0x00A0 || unit == 0x1680 || unit == 0x180E || (unit >= 0x2000 && unit <= 0x200A) ||
           unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Narrow text is bytes of an unknown encoding, so no byte from 0x80 up counts as white space.
inline bool isWhiteSpace(char unit) {
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20;
}

// The unit as a non-negative number, so that bytes from 0x80 up order after ASCII.
// Whether count bytes at a and b are equal, compared a word at a time. For the few bytes of a name
// or a short stored record, the library's compare, a call through the procedure table, costs more.
inline bool sameFewBytes(const void* a, const void* b, std::size_t count) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (; count >= sizeof(std::uint64_t); count -= sizeof(std::uint64_t)) {
        std::uint64_t u = 0;
        std::uint64_t v = 0;
        std::memcpy(&u, x, sizeof u);
        std::memcpy(&v, y, sizeof v);
        if (u != v) {
            return false;
        }
        x += sizeof(std::uint64_t);
        y += sizeof(std::uint64_t);
    }
    for (; count > 0; --count, ++x, ++y) {
        if (*x != *y) {
            return false;
        }
    }
    return true;
}

inline int unitCode(char unit) { return static_cast<unsigned char>(unit); }
inline int unitCode(char16_t unit) { return unit; }

template <TextUnit T>
std::uint32_t textLength(const T* text) {
    if (text == nullptr) {
        return 0;
    }
    std::uint32_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// True when the texts are equal unit for unit; two nulls are equal, a null and a text are not.
template <TextUnit T>
bool compare(const T* a, const T* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The difference of the first unequal units after folding, 0 when equal; a null text sorts first.
template <TextUnit T>
int compareNoCase(const T* a, const T* b) {
    // Interned names: the same address is the same text.
    if (a == b) {
        return 0;
    }
    if (a == nullptr || b == nullptr) {
        return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    }
    for (;; ++a, ++b) {
        // Units that are equal as they stand need no folding.
        if (*a == *b) {
            if (*a == 0) {
                return 0;
            }
            continue;
        }
        const int difference = unitCode(foldAscii(*a)) - unitCode(foldAscii(*b));
        if (difference != 0 || *a == 0) {
            return difference;
        }
    }
}

// True when the first n units are equal after folding (a text that ends early must end in both);
// the null rule of compare comes first.
template <TextUnit T>
bool compareNoCase(const T* a, const T* b, std::uint32_t n) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
        if (a[i] == 0) {
            return true;
        }
    }
    return true;
}

namespace detail {

template <bool Fold, TextUnit T>
bool sameUnit(T a, T b) {
    return Fold ? foldAscii(a) == foldAscii(b) : a == b;
}

// True when the whole pattern matches at text; the text may end early (its terminator mismatches).
template <TextUnit T, bool Fold>
bool matchesAt(const T* text, const T* pattern) {
    for (; *pattern != 0; ++text, ++pattern) {
        if (!sameUnit<Fold>(*text, *pattern)) {
            return false;
        }
    }
    return true;
}

template <TextUnit T, bool Fold>
const T* findText(const T* text, const T* pattern) {
    if (text == nullptr || pattern == nullptr) {
        return nullptr;
    }
    for (;; ++text) {
        if (matchesAt<T, Fold>(text, pattern)) {
            return text;
        }
        if (*text == 0) {
            return nullptr;
        }
    }
}

template <TextUnit T, bool Fold>
const T* findTextReverse(const T* text, std::uint32_t textLength, const T* pattern,
                         std::uint32_t patternLength) {
    if (text == nullptr || pattern == nullptr || patternLength > textLength) {
        return nullptr;
    }
    if (patternLength == 0) {
        return text;
    }
    // The lengths alone bound the search: neither text needs a terminator at its length.
    for (std::uint32_t start = textLength - patternLength + 1; start-- > 0;) {
        std::uint32_t i = 0;
        while (i < patternLength && sameUnit<Fold>(text[start + i], pattern[i])) {
            ++i;
        }
        if (i == patternLength) {
            return text + start;
        }
    }
    return nullptr;
}

}  // namespace detail

// The first occurrence of pattern in text, or null; an empty pattern is found at text.
template <TextUnit T>
const T* findText(const T* text, const T* pattern) {
    return detail::findText<T, false>(text, pattern);
}

template <TextUnit T>
const T* findTextNoCase(const T* text, const T* pattern) {
    return detail::findText<T, true>(text, pattern);
}

// The last occurrence of the pattern lying wholly within the first textLength units, or null; an
// empty pattern is found at text.
template <TextUnit T>
const T* findTextReverse(const T* text, std::uint32_t textLength, const T* pattern,
                         std::uint32_t patternLength) {
    return detail::findTextReverse<T, false>(text, textLength, pattern, patternLength);
}

template <TextUnit T>
const T* findTextReverseNoCase(const T* text, std::uint32_t textLength, const T* pattern,
                               std::uint32_t patternLength) {
    return detail::findTextReverse<T, true>(text, textLength, pattern, patternLength);
}

}  // namespace kestrel
