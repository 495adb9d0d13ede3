// The XML, HTML, JSON and script escapers and the printable form of narrow texts.
#include "kestrel/TextEscaping.h"

#include <cstdint>
#include <string>

namespace kestrel::util {

namespace {

template <class T>
using Units = std::basic_string<T>;

template <class T>
Units<T> unitsOf(const BaseString<T>& text) {
    // Taken by length, so zero units inside the text survive. Null and empty texts both become an
    // empty string, and the pointer is not read for them.
    return text.isEmpty() ? Units<T>() : Units<T>(text.c_str(), text.getLength());
}

template <class T>
void store(BaseString<T>& text, const Units<T>& units) {
    // A null text stays null and does not turn into an empty one.
    if (!text.isNull()) {
        text.assign(units.c_str(), static_cast<std::uint32_t>(units.size()));
    }
}

template <class T>
void appendAscii(Units<T>& out, const char* ascii) {
    for (; *ascii != 0; ++ascii) {
        out += static_cast<T>(*ascii);
    }
}

template <class T>
bool startsWith(const Units<T>& text, std::size_t at, const char* ascii) {
    for (std::size_t i = 0; ascii[i] != 0; ++i) {
        // The bounds test comes first, so a sequence cut off by the end of the text simply does
        // not match. The cast through unsigned char avoids sign extension when T is wider than
        // char.
        if (at + i >= text.size() || text[at + i] != static_cast<T>(static_cast<unsigned char>(ascii[i]))) {
            return false;
        }
    }
    return true;
}

// One replacement of a coder's list: the sequence found and what it becomes.
struct Replacement {
    const char* from;
    const char* to;
};

// The single left-to-right pass that every coder shares. special, when given, is asked first at
// each position and answers how many units it consumed (0: none, try the list).
template <class T, std::size_t N, class Special>
void rewrite(BaseString<T>& text, const Replacement (&list)[N], Special special) {
    // Reading from a copy and writing elsewhere means replaced text is not scanned again: decoding
    // "&amp;lt;" as XML gives "&lt;" and not "<".
    const Units<T> in = unitsOf(text);
    Units<T> out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t consumed = special(in, i, out);
        if (consumed != 0) {
            i += consumed;
            continue;
        }
        bool replaced = false;
        for (const Replacement& r : list) {
            // The first matching entry wins. No entry may have an empty from: it would match
            // everywhere, i would not advance and the loop would not end.
            if (startsWith(in, i, r.from)) {
                appendAscii(out, r.to);
                i += std::char_traits<char>::length(r.from);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += in[i++];
        }
    }
    store(text, out);
}

template <class T, std::size_t N>
void rewrite(BaseString<T>& text, const Replacement (&list)[N]) {
    // For coders that need only their list: consuming 0 units sends each position to the list.
    rewrite(text, list, [](const Units<T>&, std::size_t, Units<T>&) -> std::size_t { return 0; });
}

// The units below the space, and DEL.
bool isControl(std::uint32_t unit) { return unit < 0x20 || unit == 0x7F; }

template <class T>
void appendUnicodeEscape(Units<T>& out, std::uint32_t codePoint) {
    static const char digits[] = "0123456789abcdef";
    appendAscii(out, "\\u");
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += static_cast<T>(digits[(codePoint >> shift) & 0xF]);
    }
}

// A control character the lists do not name becomes \uXXXX.
template <class T>
std::size_t escapeOtherControl(const Units<T>& in, std::size_t at, Units<T>& out) {
    // Made unsigned in its own width first, so that a narrow byte such as 0xE2 stays 0xE2 and is
    // not sign-extended.
    const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(in[at]));
    // Line feed, carriage return and tab are left to the lists, which have short forms for them.
    if (!isControl(unit) || unit == '\n' || unit == '\r' || unit == '\t') {
        return 0;
    }
    appendUnicodeEscape(out, unit);
    return 1;
}

// U+2028 and U+2029 end a line of script: one unit in wide text, E2 80 A8/A9 in UTF-8.
std::size_t escapeLineSeparator(const Units<char16_t>& in, std::size_t at, Units<char16_t>& out) {
    if (in[at] != 0x2028 && in[at] != 0x2029) {
        return 0;
    }
    appendUnicodeEscape(out, in[at]);
    return 1;
}

std::size_t escapeLineSeparator(const Units<char>& in, std::size_t at, Units<char>& out) {
    // All three bytes must be present before any is read; a sequence cut short is copied
    // unchanged.
    if (at + 2 >= in.size() || static_cast<unsigned char>(in[at]) != 0xE2 ||
        static_cast<unsigned char>(in[at + 1]) != 0x80) {
        return 0;
    }
    const auto last = static_cast<unsigned char>(in[at + 2]);
    if (last != 0xA8 && last != 0xA9) {
        return 0;
    }
    appendUnicodeEscape(out, last == 0xA8 ? 0x2028u : 0x2029u);
    // Three bytes are consumed for one escape; a smaller count would leave the tail of the
    // sequence in the output.
    return 3;
}

int hexValue(std::uint32_t unit) {
    if (unit >= '0' && unit <= '9') {
        return static_cast<int>(unit - '0');
    }
    if (unit >= 'a' && unit <= 'f') {
        return static_cast<int>(unit - 'a' + 10);
    }
    if (unit >= 'A' && unit <= 'F') {
        return static_cast<int>(unit - 'A' + 10);
    }
    // Not a digit. Zero cannot signal this, since it is a digit's value.
    return -1;
}

// One unit is enough, because four hexadecimal digits reach at most 0xFFFF. A surrogate pair
// written as two escapes is put together one unit at a time.
void appendCodePoint(Units<char16_t>& out, std::uint32_t codePoint) { out += static_cast<char16_t>(codePoint); }

void appendCodePoint(Units<char>& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Three bytes cover the rest of the 16-bit range. 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// \u and four hexadecimal digits become the unit they name. A 0 unit (it would end the text) and,
// in narrow text, a lone surrogate (it has no UTF-8 form) stay as written.
template <class T>
std::size_t decodeUnicodeEscape(const Units<T>& in, std::size_t at, Units<T>& out) {
    if (!startsWith(in, at, "\\u") || at + 6 > in.size()) {
        return 0;
    }
    std::uint32_t codePoint = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(in[i])));
        if (digit < 0) {
            return 0;
        }
        codePoint = codePoint * 16 + static_cast<std::uint32_t>(digit);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint == 0 || (sizeof(T) == 1 && surrogate)) {
        return 0;
    }
    appendCodePoint(out, codePoint);
    return 6;
}

// Order does not matter in this list, as its entries begin with different characters and the
// output is not read again. Tab and line ends become character references because an XML parser
// would turn them into spaces inside an attribute value.
const Replacement kXmlEncode[] = {{"&", "&amp;"}, {"\"", "&quot;"}, {"'", "&apos;"}, {">", "&gt;"},
                                  {"<", "&lt;"},  {"\t", "&#x9;"},  {"\r", "&#xD;"}, {"\n", "&#xA;"}};
// Only these exact spellings are decoded; another form of the same character, such as "&#9;",
// passes through.
const Replacement kXmlDecode[] = {{"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&gt;", ">"},
                                  {"&lt;", "<"},  {"&#x9;", "\t"},  {"&#xD;", "\r"}, {"&#xA;", "\n"}};
const Replacement kHtmlValue[] = {{"&", "&amp;"}, {"<", "&lt;"}};
// Both quotes are covered, so the result fits an attribute value delimited by either one.
const Replacement kHtmlAttr[] = {{"\"", "&quot;"}, {"'", "&#39;"}, {"&", "&amp;"}, {"<", "&lt;"}};
const Replacement kJsonEncode[] = {{"\\", "\\\\"}, {"\"", "\\\""}, {"\n", "\\n"}, {"\r", "\\r"}, {"\t", "\\t"}};
// A doubled backslash is consumed as a pair, so its second half cannot start another escape: two
// backslashes and an n become a backslash and an n, not a line feed.
const Replacement kJsonDecode[] = {{"\\\"", "\""}, {"\\/", "/"},  {"\\n", "\n"},
                                   {"\\r", "\r"},  {"\\t", "\t"}, {"\\\\", "\\"}};
// "</" is broken up because an HTML parser ends a script element at "</script" even inside a
// string literal.
const Replacement kScriptEncode[] = {{"\\", "\\\\"}, {"\"", "\\\""}, {"'", "\\'"},  {"\n", "\\n"},
                                     {"\r", "\\r"},  {"\t", "\\t"},  {"</", "<\\/"}};
const Replacement kScriptDecode[] = {{"\\\"", "\""}, {"\\'", "'"},   {"\\n", "\n"}, {"\\r", "\r"},
                                     {"\\t", "\t"},  {"\\\\", "\\"}, {"\\/", "/"}};

template <class T>
void jsonEncode(BaseString<T>& text) {
    rewrite(text, kJsonEncode,
            [](const Units<T>& in, std::size_t at, Units<T>& out) { return escapeOtherControl(in, at, out); });
}

template <class T>
void jsonDecode(BaseString<T>& text) {
    rewrite(text, kJsonDecode,
            [](const Units<T>& in, std::size_t at, Units<T>& out) { return decodeUnicodeEscape(in, at, out); });
}

template <class T>
void scriptEncode(BaseString<T>& text) {
    rewrite(text, kScriptEncode, [](const Units<T>& in, std::size_t at, Units<T>& out) {
        const std::size_t consumed = escapeLineSeparator(in, at, out);
        // The control check must not run once the separator has been written, or the position
        // would be looked at twice. The overload for T decides whether a separator is one unit or
        // three bytes.
        return consumed != 0 ? consumed : escapeOtherControl(in, at, out);
    });
}

template <class T>
void scriptDecode(BaseString<T>& text) {
    rewrite(text, kScriptDecode,
            [](const Units<T>& in, std::size_t at, Units<T>& out) { return decodeUnicodeEscape(in, at, out); });
}

}  // namespace

void XMLEncode(WideString& text) { rewrite(text, kXmlEncode); }
void XMLEncode(NarrowString& text) { rewrite(text, kXmlEncode); }
void XMLDecode(WideString& text) { rewrite(text, kXmlDecode); }
void XMLDecode(NarrowString& text) { rewrite(text, kXmlDecode); }
void HTMLValueEncode(WideString& text) { rewrite(text, kHtmlValue); }
void HTMLValueEncode(NarrowString& text) { rewrite(text, kHtmlValue); }
void HTMLAttrEncode(WideString& text) { rewrite(text, kHtmlAttr); }
void HTMLAttrEncode(NarrowString& text) { rewrite(text, kHtmlAttr); }

WideString& JSONEncode(WideString& text) {
    // Changes the caller's text and returns that same object, so calls can be chained.
    jsonEncode(text);
    return text;
}
NarrowString& JSONEncode(NarrowString& text) {
    jsonEncode(text);
    return text;
}
WideString& JSONDecode(WideString& text) {
    jsonDecode(text);
    return text;
}
NarrowString& JSONDecode(NarrowString& text) {
    jsonDecode(text);
    return text;
}
WideString& JavascriptEncode(WideString& text) {
    scriptEncode(text);
    return text;
}
NarrowString& JavascriptEncode(NarrowString& text) {
    scriptEncode(text);
    return text;
}
WideString& JavascriptDecode(WideString& text) {
    scriptDecode(text);
    return text;
}
NarrowString& JavascriptDecode(NarrowString& text) {
    scriptDecode(text);
    return text;
}

bool IsPrintableASCII(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and line feed count as printable, but carriage return does not. The comparison uses
    // unsigned bytes, so values from 0x80 up are rejected and not seen as negative.
    return byte == 0x09 || byte == 0x0A || (byte >= 0x20 && byte <= 0x7E);
}

void ConvertToPrintableASCII(NarrowString& text) {
    const Units<char> in = unitsOf(text);
    bool allPrintable = true;
    for (char c : in) {
        allPrintable = allPrintable && IsPrintableASCII(c);
    }
    // A text with nothing to convert, including a null or empty one, is left untouched and is not
    // assigned again.
    if (allPrintable) {
        return;
    }
    Units<char> out;
    for (char c : in) {
        if (IsPrintableASCII(c)) {
            out += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out += "0x";
        out += static_cast<char>('0' + (byte >> 6));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
    }
    store(text, out);
}

}  // namespace kestrel::util
