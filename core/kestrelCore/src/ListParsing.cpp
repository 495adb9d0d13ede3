// Booleans and lists of numbers read from text: boolean words, number lists and range selections.
#include "kestrelCore/ListParsing.h"

#include <cstdint>

#include "TextSteps.h"
#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace kestrel::util {

namespace {

// Tokens of the boolean and double list readers must be shorter than this.
constexpr std::uint32_t kTokenRoom = 80;

template <class T>
const T* skipWhiteSpace(const T* p) {
    while (isWhiteSpace(*p)) {
        ++p;
    }
    return p;
}

// True when the whole text equals the ASCII word, A-Z folded on both sides.
template <class T>
bool isWordNoCase(const T* text, const char* word) {
    for (; *word != 0; ++text, ++word) {
        if (unitCode(foldAscii(*text)) != unitCode(foldAscii(*word))) {
            return false;
        }
    }
    return *text == 0;
}

using kestrel::detail::isDigitUnit;
using kestrel::detail::setEnd;

// ---------------------------------------------------------------------------------------------
// Single booleans

struct BooleanWord {
    const char* word;
    bool value;
};

// Read in this order by stringToBoolean.
constexpr BooleanWord kBooleanWords[] = {
    {"true", true}, {"false", false}, {"yes", true}, {"no", false}, {"on", true}, {"off", false},
};

// The words canCoerceToBoolean accepts; "on", "off" and digits other than 0 and 1 are not among them.
constexpr const char* kCoercibleWords[] = {"true", "false", "yes", "no", "0", "1", "t", "f", "y", "n"};

template <class T>
bool readBoolean(const T* text, const T** end) {
    if (text == nullptr) {
        setEnd(end, static_cast<const T*>(nullptr));
        return false;
    }
    const T* rest = skipWhiteSpace(text);
    if (*rest == 0) {
        setEnd(end, rest);
        return false;
    }
    if (rest[1] == 0) {
        const T unit = rest[0];
        setEnd(end, rest + 1);
        if (unit == '1' || unit == 'T' || unit == 't' || unit == 'Y' || unit == 'y' ||
            (unit >= '2' && unit <= '9')) {
            return true;
        }
        if (unit != '0' && unit != 'F' && unit != 'f' && unit != 'N' && unit != 'n') {
            setEnd(end, rest);
        }
        return false;
    }
    // The whole rest must match, so trailing white space makes a word unknown.
    for (const BooleanWord& word : kBooleanWords) {
        if (isWordNoCase(rest, word.word)) {
            setEnd(end, rest + textLength(rest));
            return word.value;
        }
    }
    if (canCoerceToInteger(rest, true)) {
        return stringToInteger(rest, end, true) != 0;
    }
    setEnd(end, rest);
    return false;
}

template <class T>
bool coercibleToBoolean(const T* text) {
    if (text == nullptr) {
        return false;
    }
    const T* rest = skipWhiteSpace(text);
    for (const char* word : kCoercibleWords) {
        if (isWordNoCase(rest, word)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Token lists

// The array reader's own vocabulary: "yes", "no", "on" and "off" are skipped here.
template <class T>
void addToken(const T* token, Array<bool>& values) {
    if (isWordNoCase(token, "true") || isWordNoCase(token, "T")) {
        values.add(true);
    } else if (isWordNoCase(token, "false") || isWordNoCase(token, "F")) {
        values.add(false);
    } else if (canCoerceToInteger(token, true)) {
        values.add(stringToInteger(token, nullptr, true) != 0);
    }
}

template <class T>
void addToken(const T* token, Array<double>& values) {
    if (canCoerceToDouble(token, true)) {
        values.add(stringToDouble(token));
    }
}

// Cuts the text into white-space separated tokens and hands each to addToken.
template <class T, class V>
bool readTokens(const T* text, Array<V>& values, bool append) {
    if (!append) {
        values.resize(0);
    }
    if (text == nullptr) {
        return true;
    }
    T token[kTokenRoom];
    for (const T* p = skipWhiteSpace(text); *p != 0; p = skipWhiteSpace(p)) {
        std::uint32_t length = 0;
        for (; *p != 0 && !isWhiteSpace(*p); ++p) {
            if (length + 1 >= kTokenRoom) {
                return false;
            }
            token[length++] = *p;
        }
        token[length] = 0;
        addToken(static_cast<const T*>(token), values);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Integer lists

// Numbers separated by white space or one comma. Each round reads a sign, digits (32 bits,
// wrapping) and a dropped fraction, then the separator; a round that consumes nothing fails.
template <class T, class V>
bool readIntegers(const T* text, Array<V>& values, bool append) {
    if (!append) {
        values.resize(0);
    }
    if (text == nullptr) {
        return true;
    }
    const T* p = skipWhiteSpace(text);
    while (*p != 0) {
        const T* start = p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') {
            ++p;
        }
        std::uint32_t value = 0;
        for (; isDigitUnit(*p); ++p) {
            value = value * 10 + static_cast<std::uint32_t>(*p - '0');
        }
        if (*p == '.') {
            for (++p; isDigitUnit(*p); ++p) {
            }
        }
        p = skipWhiteSpace(p);
        if (*p == ',') {
            p = skipWhiteSpace(p + 1);
        }
        if (p == start) {
            return false;
        }
        values.add(static_cast<V>(negative ? 0 - value : value));
    }
    return true;
}

template <class T>
bool coercibleToIntegers(const T* text) {
    if (text == nullptr) {
        return true;
    }
    const T* p = skipWhiteSpace(text);
    while (*p != 0) {
        const T* start = p;
        if (*p == '-' || *p == '+') {
            ++p;
        }
        while (isDigitUnit(*p)) {
            ++p;
        }
        p = skipWhiteSpace(p);
        if (p == start) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Ranges

// The number the whole text reads as; throws naming the item when some of it is not numeric.
int readRangeNumber(const char16_t* text, const WideString& item) {
    const char16_t* end = nullptr;
    const int value = stringToInteger(text, &end, true);
    if (*end != 0) {
        throw Exception(u"Found nonnumeric text in numeric item: \"%ls\"", item.c_str());
    }
    return value;
}

void readRanges(const char16_t* text, Array<int>& starts, Array<int>& ends) {
    starts.resize(0);
    ends.resize(0);
    if (text == nullptr || *text == 0) {
        return;
    }
    Array<WideString> items;
    singleStringToMultipleStrings(text, u",", items, false);
    WideString item;
    WideString part;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        item = items[i];
        item.trimLeft();
        item.trimRight();
        if (item.isEmpty()) {
            continue;
        }
        const std::uint32_t dash = item.find(u"-");
        int first = 0;
        int last = 0;
        if (dash == WideString::npos) {
            first = readRangeNumber(item.c_str(), item);
            last = first;
        } else {
            if (dash == 0) {
                first = -1;
            } else {
                item.mid(0, dash, part);
                first = readRangeNumber(part.c_str(), item);
            }
            const char16_t* after = item.c_str() + dash + 1;
            last = *after == 0 ? -1 : readRangeNumber(after, item);
        }
        starts.add(first);
        ends.add(last);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Exported functions

bool stringToBoolean(const char* text, const char** end) {
    return readBoolean(text, end);
}

bool stringToBoolean(const char16_t* text, const char16_t** end) {
    return readBoolean(text, end);
}

bool canCoerceToBoolean(const char* text) {
    return coercibleToBoolean(text);
}

bool canCoerceToBoolean(const char16_t* text) {
    return coercibleToBoolean(text);
}

bool stringToBooleanArray(const char* text, Array<bool>& values, bool append) {
    return readTokens(text, values, append);
}

bool stringToBooleanArray(const char16_t* text, Array<bool>& values, bool append) {
    return readTokens(text, values, append);
}

bool stringToDoubleArray(const char* text, Array<double>& values, bool append) {
    return readTokens(text, values, append);
}

bool stringToDoubleArray(const char16_t* text, Array<double>& values, bool append) {
    return readTokens(text, values, append);
}

bool stringToIntegerArray(const char* text, Array<int>& values, bool append) {
    return readIntegers(text, values, append);
}

bool stringToIntegerArray(const char16_t* text, Array<int>& values, bool append) {
    return readIntegers(text, values, append);
}

bool stringToUIntegerArray(const char16_t* text, Array<unsigned int>& values, bool append) {
    return readIntegers(text, values, append);
}

bool canCoerceToIntegerArray(const char* text) {
    return coercibleToIntegers(text);
}

bool canCoerceToIntegerArray(const char16_t* text) {
    return coercibleToIntegers(text);
}

void stringToLongRanges(const char16_t* text, Array<int>& starts, Array<int>& ends) {
    guarded(u"kestrel::util", u"stringToLongRanges", [&] { readRanges(text, starts, ends); });
}

}  // namespace kestrel::util
