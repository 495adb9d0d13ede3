// Percent-encoding and decoding of text for URLs.
#include "kestrelCore/UrlCoding.h"

#include <cstdint>
#include <cstring>
#include <functional>

#include "TextSteps.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

namespace kestrel::util {
namespace {

// Percent-encodes text for URLs by one of two byte rules and decodes it again, for narrow and
// UTF-16 text. An encoder packs its arguments into a rule, and one shared loop asks that rule
// twice per byte: first to add up the size, then to write. Narrow calls write into the caller's
// string and first copy a text that lies in that string's buffer. Wide calls convert to UTF-8,
// work in local strings and assign the caller's string last. The overloads that return a string
// fill a local one through the overload that takes an output string.
const char16_t* const kClass = u"kestrel::util";
using kestrel::detail::kLargestRequest;
// The one bit of the decoder's flags that is looked at; other bits have no effect.
constexpr int kPlusAsBlank = 1;

enum class ByteCoding { Copy, Escape, Plus };

bool isOneOf(unsigned char byte, const char* set) {
    // strchr also finds the terminator of the set, so without the test for 0 a zero byte would
    // count as a member of every set.
    return byte != 0 && std::strchr(set, byte) != nullptr;
}

// What no URL carries as it is, whatever the part.
bool isUnsafe(unsigned char byte) {
    return byte >= 0x80 || isOneOf(byte, "\"#%<>[\\]^`{|}");
}

// The percent sign is escaped whatever the options, so text that is already encoded is encoded
// again: "%20" becomes "%2520".
ByteCoding urlCoding(unsigned char byte, bool encodeReserved, bool spaceAsPlus) {
    if (byte == ' ') {
        return spaceAsPlus ? ByteCoding::Plus : ByteCoding::Escape;
    }
    if (isUnsafe(byte) || byte == '~' || (encodeReserved && isOneOf(byte, "$&+,/:;=?@"))) {
        return ByteCoding::Escape;
    }
    return ByteCoding::Copy;
}

// The same byte can differ by part. "a+b=c" becomes "a%2Bb%3Dc" as a query value and "a%2Bb=c" as
// a query, and stays "a+b=c" in a path. A plus must be escaped in a query because a blank is
// written as a plus there.
ByteCoding componentCoding(unsigned char byte, UrlComponent component) {
    const bool inQuery = component == UrlComponentQuery || component == UrlComponentQueryValue;
    if (byte == ' ') {
        return inQuery ? ByteCoding::Plus : ByteCoding::Escape;
    }
    const bool escaped = isUnsafe(byte) || (byte == '?' && !inQuery) ||
                         (byte == '/' && component == UrlComponentPathSegment) || (byte == '+' && inQuery) ||
                         (isOneOf(byte, "&=") && component == UrlComponentQueryValue);
    return escaped ? ByteCoding::Escape : ByteCoding::Copy;
}

// The rule of one of the two encoders.
struct EncodeRule {
    bool byComponent;
    UrlComponent component;
    bool encodeReserved;
    bool spaceAsPlus;

    // Both passes of encodeInto depend on this giving the same answer for the same byte.
    ByteCoding codingOf(unsigned char byte) const {
        return byComponent ? componentCoding(byte, component) : urlCoding(byte, encodeReserved, spaceAsPlus);
    }
};

EncodeRule urlRule(bool encodeReserved, bool spaceAsPlus) {
    // The component is only a filler here, since codingOf does not read it when byComponent is
    // false.
    return {false, UrlComponentPath, encodeReserved, spaceAsPlus};
}

EncodeRule componentRule(UrlComponent component) {
    return {true, component, false, false};
}

// Whether the text lies in the string's own buffer, which writing the string would overwrite.
bool refersTo(const NarrowString& out, const char* text) {
    const char* buffer = out.c_str();
    // std::less gives a total order even for pointers into unrelated blocks, which the built-in
    // comparison does not promise.
    const std::less<const char*> before;
    return buffer != nullptr && text != nullptr && !before(text, buffer) &&
           before(text, buffer + out.getCapacity());
}

// Room for n bytes in the emptied string; a size beyond what a string can hold fails as a memory
// error.
char* emptyRoomFor(NarrowString& out, std::uint64_t n) {
    out = "";
    // The limit is applied before the cast to 32 bits. Otherwise a size just above 4 GiB would
    // wrap to a small request and the caller would write past it.
    out.reserve(static_cast<std::uint32_t>(n < kLargestRequest ? n : kLargestRequest));
    return out.getBuffer();
}

void encodeInto(const char* text, NarrowString& out, const EncodeRule& rule) {
    static const char kDigits[] = "0123456789ABCDEF";
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // Counted in 64 bits, because escaping can triple the length. For "a b/c" with both options
    // on, the sizes are 1, 1, 1, 3 and 1, so 7 bytes for "a+b%2Fc".
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < length; ++i) {
        size += rule.codingOf(static_cast<unsigned char>(text[i])) == ByteCoding::Escape ? 3 : 1;
    }
    char* at = emptyRoomFor(out, size);
    for (std::size_t i = 0; i < length; ++i) {
        // Made unsigned before the shift below, as a plain char from 0x80 up may be negative and
        // would index outside the digits. Byte 0xE9 gives 14 and 9, hence "%E9".
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (rule.codingOf(byte)) {
            case ByteCoding::Copy:
                *at++ = text[i];
                break;
            case ByteCoding::Plus:
                *at++ = '+';
                break;
            case ByteCoding::Escape:
                *at++ = '%';
                *at++ = kDigits[byte >> 4];
                *at++ = kDigits[byte & 0x0F];
                break;
        }
    }
    *at = 0;
    // The characters were stored through the raw pointer, so the string has yet to take over its
    // new length; the terminator has to be in place first.
    out.resetLength();
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    // A negative result marks a character that is no hexadecimal digit, as 0 is a valid value.
    return -1;
}

void decodeInto(const char* text, NarrowString& out, int flags) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // Decoding never lengthens the text.
    char* at = emptyRoomFor(out, length);
    for (std::size_t i = 0; i < length;) {
        // Both digits must lie inside the text; near the end they read as -1, so the percent sign
        // in "100%" is copied as it stands.
        const int high = i + 2 < length ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < length ? hexValue(text[i + 2]) : -1;
        // A broken escape is not an error: in "%4G" the percent sign is copied and reading goes on
        // at the 4. A decoded byte is not examined again, so "%2B" gives a plus even when plus
        // signs are read as blanks.
        if (text[i] == '%' && high >= 0 && low >= 0) {
            *at++ = static_cast<char>(high * 16 + low);
            i += 3;
        } else {
            *at++ = text[i] == '+' && (flags & kPlusAsBlank) != 0 ? ' ' : text[i];
            ++i;
        }
    }
    *at = 0;
    out.resetLength();
}

const char* encodeNarrow(const char* text, NarrowString& out, const EncodeRule& rule) {
    if (refersTo(out, text)) {
        // encodeInto empties the output before it reads the characters, so a text inside that
        // buffer would be gone without this copy.
        const NarrowString copy(text);
        encodeInto(copy.c_str(), out, rule);
    } else {
        encodeInto(text, out, rule);
    }
    return out.c_str();
}

// The UTF-8 of the text, encoded, widened into out.
const char16_t* encodeWide(const char16_t* text, WideString& out, const EncodeRule& rule) {
    NarrowString utf8;
    ConvertStringtoUTF8(text, utf8, -1, false);
    NarrowString encoded;
    encodeInto(utf8.c_str(), encoded, rule);
    // The output is first touched here, after the text has been read in full, so the text may lie
    // in the output's own buffer.
    out = encoded.c_str();
    return out.c_str();
}

}  // namespace

// ---- urlEncode

const char* urlEncode(const char* text, NarrowString& out, bool encodeReserved, bool spaceAsPlus) {
    return encodeNarrow(text, out, urlRule(encodeReserved, spaceAsPlus));
}

NarrowString urlEncode(const char* text, bool encodeReserved, bool spaceAsPlus) {
    NarrowString out;
    urlEncode(text, out, encodeReserved, spaceAsPlus);
    return out;
}

const char16_t* urlEncode(const char16_t* text, WideString& out, bool encodeReserved, bool spaceAsPlus) {
    // The class and method names are handed to guarded along with the work; the narrow overloads
    // run without it.
    return guarded(kClass, u"urlEncode",
                   [&] { return encodeWide(text, out, urlRule(encodeReserved, spaceAsPlus)); });
}

WideString urlEncode(const char16_t* text, bool encodeReserved, bool spaceAsPlus) {
    WideString out;
    urlEncode(text, out, encodeReserved, spaceAsPlus);
    return out;
}

// ---- urlEncodeComponent

const char* urlEncodeComponent(const char* text, NarrowString& out, UrlComponent component) {
    return encodeNarrow(text, out, componentRule(component));
}

NarrowString urlEncodeComponent(const char* text, UrlComponent component) {
    NarrowString out;
    urlEncodeComponent(text, out, component);
    return out;
}

const char16_t* urlEncodeComponent(const char16_t* text, WideString& out, UrlComponent component) {
    return guarded(kClass, u"urlEncodeComponent", [&] { return encodeWide(text, out, componentRule(component)); });
}

WideString urlEncodeComponent(const char16_t* text, UrlComponent component) {
    WideString out;
    urlEncodeComponent(text, out, component);
    return out;
}

// ---- urlDecode

const char* urlDecode(const char* text, NarrowString& out, int flags) {
    // Decoding empties the output first too, so it needs the same copy as encodeNarrow.
    if (refersTo(out, text)) {
        const NarrowString copy(text);
        decodeInto(copy.c_str(), out, flags);
    } else {
        decodeInto(text, out, flags);
    }
    return out.c_str();
}

NarrowString urlDecode(const char* text) {
    NarrowString out;
    // With flags of 0 a plus stays a plus; only the overloads with a flags argument can turn it
    // into a blank.
    urlDecode(text, out, 0);
    return out;
}

const char16_t* urlDecode(const char16_t* text, WideString& out, int flags) {
    return guarded(kClass, u"urlDecode", [&] {
        NarrowString utf8;
        ConvertStringtoUTF8(text, utf8, -1, false);
        NarrowString decoded;
        decodeInto(utf8.c_str(), decoded, flags);
        // Widening waits until the whole text is decoded, because one character may be spread over
        // several escapes: "%C3%A9" is two bytes but a single U+00E9.
        ConvertUTF8toString(out, decoded);
        return out.c_str();
    });
}

WideString urlDecode(const char16_t* text) {
    WideString out;
    urlDecode(text, out, 0);
    return out;
}

}  // namespace kestrel::util
