// The hash and equality functors of the hash maps: exact and case-folding text keys, integer keys.
//
// The text hashes fix the order in which maps are iterated, and so the order of everything stored
// or shown from a map: h = 31 h + unit in unsigned 32-bit arithmetic, from 0, over the key's units.
// The exact wide hash adds only the low byte of each unit; the folding hashes add the whole unit
// with A-Z taken as a-z. Narrow units count as unsigned bytes. A null key hashes to 0; two null
// keys are equal, and a null key equals no text, not even an empty one.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"

namespace kestrel {

// A text key as C text, whether it is held as a string or as a pointer.
template <TextUnit U>
const U* keyText(const U* text) {
    return text;
}

template <TextUnit U>
const U* keyText(const BaseString<U>& text) {
    return text.c_str();
}

inline std::uint32_t textHashCode(const char16_t* text) {
    std::uint32_t h = 0;
    for (; text != nullptr && *text != 0; ++text) {
        h = 31 * h + (*text & 0xFFu);
    }
    return h;
}

inline std::uint32_t textHashCode(const char* text) {
    std::uint32_t h = 0;
    for (; text != nullptr && *text != 0; ++text) {
        h = 31 * h + static_cast<unsigned char>(*text);
    }
    return h;
}

// A wide text whose units are all bytes hashes as the narrow text of those bytes, so that a wide
// key finds its narrow copy in a folding map.
// Every look-up by name runs this loop: the null test is made once, and the fold of A-Z is an
// addition made only for those units.
inline std::uint32_t textHashCodeNoCase(const char16_t* text) {
    std::uint32_t h = 0;
    if (text == nullptr) {
        return h;
    }
    for (; *text != 0; ++text) {
        const std::uint32_t unit = *text;
        h = 31 * h + unit;
        if (unit - u'A' < 26u) {
            h += 0x20u;
        }
    }
    return h;
}

inline std::uint32_t textHashCodeNoCase(const char* text) {
    std::uint32_t h = 0;
    for (; text != nullptr && *text != 0; ++text) {
        h = 31 * h + static_cast<unsigned char>(foldAscii(*text));
    }
    return h;
}

// Names are mostly interned, so the same text is often the same address; units that are equal as
// they stand need no folding.
inline bool textEqualsNoCase(const char16_t* a, const char16_t* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    for (;; ++a, ++b) {
        if (*a != *b && foldAscii(*a) != foldAscii(*b)) {
            return false;
        }
        if (*a == 0) {
            return true;
        }
    }
}

inline bool textEqualsNoCase(const char* a, const char* b) {
    return compareNoCase(a, b) == 0;
}

// A narrow key against a wide text: each folded unit against the folded byte.
inline bool textEqualsNoCase(const char* key, const char16_t* text) {
    if (key == nullptr || text == nullptr) {
        return key == nullptr && text == nullptr;
    }
    for (;; ++key, ++text) {
        const char16_t unit = static_cast<unsigned char>(*key);
        if (foldAscii(unit) != foldAscii(*text)) {
            return false;
        }
        if (unit == 0) {
            return true;
        }
    }
}

// ---- Functors over text keys in either form

struct TextHashCodeFunctor {
    template <class Q>
    std::uint64_t operator()(const Q& key) const {
        return textHashCode(keyText(key));
    }
};

struct TextEqualsFunctor {
    template <class K, class Q>
    bool operator()(const K& key, const Q& other) const {
        return compare(keyText(key), keyText(other));
    }
};

// The functors of HashMapNoCase.
struct HashCodeNoCaseFunctor {
    template <class Q>
    std::uint64_t operator()(const Q& key) const {
        return textHashCodeNoCase(keyText(key));
    }
};

struct EqualsNoCaseFunctor {
    template <class K, class Q>
    bool operator()(const K& key, const Q& other) const {
        return textEqualsNoCase(keyText(key), keyText(other));
    }
};

// ---- The defaults of HashMap, by key type

// No general hash: a map over another key type names its own functor.
template <class K>
struct HashCodeFunctor;

template <>
struct HashCodeFunctor<WideString> : TextHashCodeFunctor {};
template <>
struct HashCodeFunctor<NarrowString> : TextHashCodeFunctor {};
template <>
struct HashCodeFunctor<const char16_t*> : TextHashCodeFunctor {};
template <>
struct HashCodeFunctor<const char*> : TextHashCodeFunctor {};

// An integer hashes to its own value, as 32 unsigned bits.
template <>
struct HashCodeFunctor<int> {
    std::uint64_t operator()(int key) const { return static_cast<std::uint32_t>(key); }
};
template <>
struct HashCodeFunctor<unsigned int> {
    std::uint64_t operator()(unsigned int key) const { return key; }
};

template <class K>
struct EqualsFunctor {
    bool operator()(const K& key, const K& other) const { return key == other; }
};

template <>
struct EqualsFunctor<WideString> : TextEqualsFunctor {};
template <>
struct EqualsFunctor<NarrowString> : TextEqualsFunctor {};
template <>
struct EqualsFunctor<const char16_t*> : TextEqualsFunctor {};
template <>
struct EqualsFunctor<const char*> : TextEqualsFunctor {};

}  // namespace kestrel
