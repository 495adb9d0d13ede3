// The lexical classes of KestrelScript that every reader of its text shares: the character classes
// of names, strings and comments, and the spellings of the keywords. The language's lexers scan with
// them, and so does the source editor's colouring, which must split a text exactly as they do.
// Header-only and free of any library, so that a reader needs no link to the language.
#pragma once

#include <array>
#include <cstddef>

namespace scriptLexicon {

// Character classes, tested on the character with A-Z lowered.
enum : unsigned char {
    kLetter = 1,
    kSingleQuotedBody = 2,
    kDoubleQuotedBody = 4,
    kBlockCommentBody = 8,
    // As they stand, unlowered, so that a name's units take one test each: A-Z, a-z, 0-9 and "_";
    // A-Z, a-z and "_".
    kNameUnit = 16,
    kNameStartUnit = 32,
};

constexpr std::array<unsigned char, 128> asciiClasses() {
    std::array<unsigned char, 128> classes{};
    for (int c = 0x20; c <= 0x7E; ++c) {
        classes[c] = kSingleQuotedBody | kDoubleQuotedBody | kBlockCommentBody;
    }
    for (const int c : {'\t', '\f'}) {
        classes[c] = kSingleQuotedBody | kDoubleQuotedBody | kBlockCommentBody;
    }
    // Line breaks are string characters; comments count them apart.
    for (const int c : {'\n', '\r'}) {
        classes[c] = kSingleQuotedBody | kDoubleQuotedBody;
    }
    classes['\''] &= ~kSingleQuotedBody;
    classes['"'] &= ~kDoubleQuotedBody;
    classes['\\'] &= ~kDoubleQuotedBody;
    classes['*'] &= ~kBlockCommentBody;
    for (int c = 'a'; c <= 'z'; ++c) {
        classes[c] |= kLetter | kNameUnit | kNameStartUnit;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        classes[c] |= kNameUnit | kNameStartUnit;
    }
    for (int c = '0'; c <= '9'; ++c) {
        classes[c] |= kNameUnit;
    }
    classes['_'] |= kNameUnit | kNameStartUnit;
    return classes;
}

inline constexpr std::array<unsigned char, 128> kAsciiClasses = asciiClasses();

// Every unit from U+0080 to U+FFFE is a letter and a body character of strings and block comments;
// U+FFFF, end of input and the ASCII controls outside the tables belong to no class. (A reader of
// UTF-8 bytes gets the same answers for every byte of a character above U+007F, U+FFFF aside.)
constexpr bool inClass(int c, unsigned char cls) {
    if (c >= 0 && c < 0x80) {
        return (kAsciiClasses[static_cast<std::size_t>(c)] & cls) != 0;
    }
    return c >= 0x80 && c <= 0xFFFE;
}

constexpr int lowered(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(int c) { return inClass(lowered(c), kLetter); }
constexpr bool isNameStart(int c) { return inClass(c, kNameStartUnit); }
constexpr bool isNameChar(int c) { return inClass(c, kNameUnit); }
// What may follow "@", "%" or "#" to make a variable: a name or a single-quoted text.
constexpr bool isSigilFollower(int c) { return c == '\'' || isNameStart(c); }
constexpr bool isLineBreak(int c) { return c == '\r' || c == '\n'; }

// The keywords in lower case, in the order of the lexers' keyword tables.
inline constexpr const char16_t* kKeywords[] = {
    u"true", u"false", u"is",     u"not",     u"case",  u"nocase", u"like",    u"rlike",
    u"eq",   u"ne",    u"gt",     u"ge",      u"lt",    u"le",     u"unique",  u"between",
    u"and",  u"defined", u"or",   u"if",      u"then",  u"elsif",  u"else",    u"end",
    u"for",  u"in",    u"reverse", u"loop",   u"while", u"break",  u"return",  u"foreach",
};

inline constexpr int kKeywordCount = static_cast<int>(std::size(kKeywords));

constexpr bool sameSpelling(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

}  // namespace scriptLexicon
