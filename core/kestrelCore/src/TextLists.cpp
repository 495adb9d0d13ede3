// Text lists: the quoted list text and its reader, plain splitting, tokenising, ordered comparison.
#include "kestrelCore/TextLists.h"

#include <utility>

#include "TextSteps.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"kestrel::util";

// The reader's texts for a quoted item it keeps raw.
constexpr const char16_t* kTextAfterClosingQuote =
    u"singleCToMultipleD() - non-delimitors after 2nd double quote";
constexpr const char16_t* kNoClosingQuote = u"singleCToMultipleD() - ending text without 2nd double quote";

// ---------------------------------------------------------------------------------------------
// The list reader

template <class T>
bool isDelimiter(T unit, const T* delimiters) {
    if (unit == 0 || delimiters == nullptr) {
        return false;
    }
    for (const T* d = delimiters; *d != 0; ++d) {
        if (*d == unit) {
            return true;
        }
    }
    return false;
}

// The first delimiter at or after p, or the terminator.
template <class T>
const T* nextDelimiter(const T* p, const T* delimiters) {
    while (*p != 0 && !isDelimiter(*p, delimiters)) {
        ++p;
    }
    return p;
}

// The next unused slot of items, emptied; its buffer is reused when it has one.
template <class T>
BaseString<T>& addItem(Array<BaseString<T>>& items) {
    const std::uint32_t index = items.getSize();
    items.resize(index + 1);
    BaseString<T>& item = items[index];
    item.reserve(0);
    return item;
}

// Past the white space at p that is not itself a delimiter. When items are trimmed, blanks
// around a quoted item are not part of it, so they may stand between the quotes and the delimiters.
template <class T>
const T* skipBlanks(const T* p, const T* delimiters) {
    while (isWhiteSpace(*p) && !isDelimiter(*p, delimiters)) {
        ++p;
    }
    return p;
}

// Reads the quoted item whose opening quote is at `open` into item. Returns where scanning goes on
// (after the delimiter that ended the item, or at the terminator), or null when the item is
// malformed, with the reason in `problem`. With trim, blanks may follow the closing quote.
template <class T>
const T* readQuotedItem(const T* open, const T* delimiters, bool trim, BaseString<T>& item,
                        const char16_t*& problem) {
    const T* p = open + 1;
    for (;;) {
        const T* quote = p;
        while (*quote != 0 && *quote != '"') {
            ++quote;
        }
        if (*quote == 0) {
            problem = kNoClosingQuote;
            return nullptr;
        }
        if (quote[1] == '"') {
            // A doubled quote: one of the two belongs to the item.
            item.append(p, static_cast<std::uint32_t>(quote - p) + 1);
            p = quote + 2;
            continue;
        }
        const T* after = trim ? skipBlanks(quote + 1, delimiters) : quote + 1;
        if (*after == 0 || isDelimiter(*after, delimiters)) {
            item.append(p, static_cast<std::uint32_t>(quote - p));
            return *after == 0 ? after : after + 1;
        }
        problem = kTextAfterClosingQuote;
        return nullptr;
    }
}

template <class T>
void readList(const T* text, const T* delimiters, Array<BaseString<T>>& items, bool trim) {
    items.resize(0);
    if (text == nullptr || *text == 0) {
        return;
    }
    const T* p = text;
    while (*p != 0) {
        BaseString<T>& item = addItem(items);
        const T* next = nullptr;
        // Quotes count only as the item's first character; with trim, its leading blanks are not
        // part of the item, so a quote after them counts too.
        const T* open = trim ? skipBlanks(p, delimiters) : p;
        if (*open == '"') {
            const char16_t* problem = nullptr;
            next = readQuotedItem(open, delimiters, trim, item, problem);
            if (next == nullptr) {
                // Kept raw from the opening quote, so that nothing of the text is lost.
                Exception::trace(problem);
                const T* end = nextDelimiter(open + 1, delimiters);
                item.assign(open, static_cast<std::uint32_t>(end - open));
                next = *end != 0 ? end + 1 : end;
            }
        } else {
            const T* end = nextDelimiter(p, delimiters);
            item.assign(p, static_cast<std::uint32_t>(end - p));
            next = *end != 0 ? end + 1 : end;
        }
        if (trim) {
            item.trimLeft();
            item.trimRight();
        }
        p = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting and tokenising

template <class T>
void split(const T* text, const T* separator, Array<BaseString<T>>& pieces) {
    if (text == nullptr || *text == 0) {
        return;
    }
    const std::uint32_t separatorLength = textLength(separator);
    if (separatorLength == 0) {
        pieces.add(BaseString<T>(text));
        return;
    }
    const T* start = text;
    for (const T* match = findText(start, separator); match != nullptr; match = findText(start, separator)) {
        BaseString<T>& piece = addItem(pieces);
        piece.assign(start, static_cast<std::uint32_t>(match - start));
        start = match + separatorLength;
    }
    if (*start != 0) {
        pieces.add(BaseString<T>(start));
    }
}

template <class T>
int tokenize(T* text, const T* delimiters, Array<T*>& tokens, int maxTokens) {
    tokens.resize(0);
    if (maxTokens > 0) {
        tokens.reserve(static_cast<std::uint32_t>(maxTokens));
    }
    if (text == nullptr) {
        return 0;
    }
    tokens.add(text);
    const T delimiter = delimiters != nullptr ? delimiters[0] : T(0);
    if (delimiter == 0) {
        return 1;
    }
    int count = 1;
    for (T* p = text; *p != 0 && (maxTokens < 0 || count < maxTokens); ++p) {
        if (*p == delimiter) {
            *p = 0;
            tokens.add(p + 1);
            ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Comparison

// Narrow text compares as signed bytes, so bytes from 0x80 up order before ASCII.
int orderCode(char unit) { return static_cast<signed char>(unit); }
int orderCode(char16_t unit) { return unit; }

using kestrel::detail::isDigitUnit;

template <class T>
bool isSlash(T unit) {
    return unit == '/' || unit == '\\';
}

// Compares the digit runs at a and b as numbers and moves both past their runs. Leading zeros do
// not count; a longer run is the larger number.
template <class T>
int compareDigitRuns(const T*& a, const T*& b) {
    while (*a == '0') {
        ++a;
    }
    while (*b == '0') {
        ++b;
    }
    const T* runA = a;
    const T* runB = b;
    while (isDigitUnit(*a)) {
        ++a;
    }
    while (isDigitUnit(*b)) {
        ++b;
    }
    const auto lengthA = static_cast<int>(a - runA);
    const auto lengthB = static_cast<int>(b - runB);
    if (lengthA != lengthB) {
        return lengthA - lengthB;
    }
    for (int i = 0; i < lengthA; ++i) {
        if (runA[i] != runB[i]) {
            return runA[i] - runB[i];
        }
    }
    return 0;
}

template <class T>
int compareAdvanced(const T* a, const T* b, unsigned int flags) {
    if ((flags & strcmpAdvReverse) != 0) {
        std::swap(a, b);
    }
    if (a == nullptr || b == nullptr) {
        return (a != nullptr ? 1 : 0) - (b != nullptr ? 1 : 0);
    }
    const bool ignoreCase = (flags & strcmpAdvIgnoreCase) != 0;
    const bool numeric = (flags & strcmpAdvNumeric) != 0;
    const bool slashEquivalent = (flags & strcmpAdvSlashEquivalent) != 0;
    // The difference of a pair, 0 for two slashes when they are equivalent.
    const auto differenceOf = [slashEquivalent](T x, T y) {
        if (slashEquivalent && isSlash(x) && isSlash(y)) {
            return 0;
        }
        return orderCode(x) - orderCode(y);
    };
    T lastA = 'x';
    T lastB = 'x';
    do {
        const int difference = differenceOf(lastA, lastB);
        if (difference != 0) {
            return difference;
        }
        if (numeric && isDigitUnit(*a) && isDigitUnit(*b)) {
            const int runs = compareDigitRuns(a, b);
            if (runs != 0) {
                return runs;
            }
            continue;
        }
        lastA = ignoreCase ? foldAscii(*a) : *a;
        lastB = ignoreCase ? foldAscii(*b) : *b;
        ++a;
        ++b;
    } while (lastA != 0 && lastB != 0);
    return differenceOf(lastA, lastB);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Exported functions

void singleStringToMultipleStrings(const char16_t* text, const char16_t* delimiters,
                                   Array<WideString>& items, bool trim) {
    readList(text, delimiters, items, trim);
}

void singleCStringToMultipleCStrings(const char* text, const char* delimiters, Array<NarrowString>& items,
                                     bool trim) {
    readList(text, delimiters, items, trim);
}

void multipleStringsToSingleString(const Array<WideString>& items, const char16_t* separator,
                                   WideString& out) {
    out.reserve(0);
    const std::uint32_t count = items.getSize();
    // A single item that already has quotes at both ends is quoted like any other item holding a
    // quote: written as it stands it would read back without its quotes.
    const bool hasSeparator = separator != nullptr && *separator != 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += separator;
        }
        const WideString& item = items[i];
        if (item.isEmpty()) {
            continue;
        }
        const char16_t* text = item.c_str();
        const bool quoted =
            findText(text, u"\"") != nullptr || (hasSeparator && findText(text, separator) != nullptr);
        if (!quoted) {
            out += item;
            continue;
        }
        out += u'"';
        for (const char16_t* p = text; *p != 0; ++p) {
            if (*p == u'"') {
                out += u'"';
            }
            out += *p;
        }
        out += u'"';
    }
}

WideString multipleStringsToSingleString(const Array<WideString>& items, const char16_t* separator) {
    WideString text;
    multipleStringsToSingleString(items, separator, text);
    return text;
}

void splitString(const char* text, const char* separator, Array<NarrowString>& pieces) {
    split(text, separator, pieces);
}

void splitString(const char16_t* text, const char16_t* separator, Array<WideString>& pieces) {
    split(text, separator, pieces);
}

int tokenizeString(char* text, const char* delimiters, Array<char*>& tokens, int maxTokens) {
    return guarded(kClass, u"tokenizeString", [&] { return tokenize(text, delimiters, tokens, maxTokens); });
}

int tokenizeString(char16_t* text, const char16_t* delimiters, Array<char16_t*>& tokens, int maxTokens) {
    return guarded(kClass, u"tokenizeString", [&] { return tokenize(text, delimiters, tokens, maxTokens); });
}

int strcmpAdvanced(const char* a, const char* b, unsigned int flags) {
    return compareAdvanced(a, b, flags);
}

int strcmpAdvanced(const char16_t* a, const char16_t* b, unsigned int flags) {
    return compareAdvanced(a, b, flags);
}

bool stringVersionAtLeast(const char16_t* version, const char16_t* required) {
    if (version == nullptr || required == nullptr) {
        return false;
    }
    while (*version != 0 && *required != 0) {
        const char16_t* versionEnd = nullptr;
        const char16_t* requiredEnd = nullptr;
        const int have = stringToInteger(version, &versionEnd, true);
        const int want = stringToInteger(required, &requiredEnd, true);
        if (have != want) {
            return have > want;
        }
        if (*requiredEnd == 0) {
            return true;
        }
        required = requiredEnd + 1;
        if (*versionEnd == 0) {
            return false;
        }
        version = versionEnd + 1;
    }
    return false;
}

}  // namespace kestrel::util
