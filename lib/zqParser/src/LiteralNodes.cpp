// The literal nodes: reading number tokens and replacing the escapes of double-quoted strings.
#include "zqParser/LiteralNodes.h"

#include <charconv>
#include <string>
#include <system_error>

#include "kestrelCore/Exception.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

// ---- zqNumberLiteralExprImp

// The reader of the C locale, never the process locale (which Qt sets from the environment): a
// number token is digits, one point and an exponent, all ASCII. A value beyond what a double can
// hold, too large or too small, is a range error.
zqNumberLiteralExprImp::zqNumberLiteralExprImp(int line, const char16_t* token) : zqNumericExprImp(line) {
    std::string narrow;
    for (const char16_t* unit = token; unit != nullptr && *unit != 0; ++unit) {
        narrow += *unit < 128 ? static_cast<char>(*unit) : '?';
    }
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
        throw kestrel::Exception(u"Numerical value is outside of legal range: %ls", token);
    }
    m_value = read.ec == std::errc() ? value : 0.0;
}

double zqNumberLiteralExprImp::AsDouble(ExpressionContext&) { return m_value; }

// ---- zqStringLiteralExprImp

zqStringLiteralExprImp::zqStringLiteralExprImp(int line, const char16_t* text, int escapes) : zqStringExprImp(line) {
    GetString() = text != nullptr ? text : u"";
    if (escapes != 0) {
        zqReplaceEscapes(GetString());
    }
}

const WideString& zqStringLiteralExprImp::AsString(ExpressionContext&) { return GetString(); }

void zqStringLiteralExprImp::JoinText(ExpressionContext&, WideString& text, bool first) {
    zqJoinPiece(text, GetString(), first);
}

namespace {

bool isOctal(char16_t unit) { return unit >= u'0' && unit <= u'7'; }

bool isHex(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

// Reads up to `most` digits of the base at text[at]; count receives how many there were.
unsigned readDigits(const char16_t* text, std::uint32_t length, std::uint32_t at, int most, bool hex,
                    std::uint32_t& count) {
    unsigned value = 0;
    count = 0;
    while (count < static_cast<std::uint32_t>(most) && at + count < length &&
           (hex ? isHex(text[at + count]) : isOctal(text[at + count]))) {
        value = value * (hex ? 16 : 8) + static_cast<unsigned>(zqHexDigitValue(text[at + count]));
        ++count;
    }
    return value;
}

}  // namespace

// Each escape is at least as long as the unit it becomes, so the text is rewritten in place.
void zqReplaceEscapes(WideString& text) {
    const std::uint32_t length = text.getLength();
    char16_t* units = text.getBuffer();
    std::uint32_t out = 0;
    std::uint32_t in = 0;
    while (in < length) {
        const char16_t unit = units[in++];
        if (unit != u'\\' || in == length) {
            // A backslash that ends the text has nothing to escape and stays.
            units[out++] = unit;
            continue;
        }
        const char16_t escaped = units[in++];
        std::uint32_t count = 0;
        switch (escaped) {
        case u'a': units[out++] = 7; break;
        case u'b': units[out++] = 8; break;
        case u'f': units[out++] = 12; break;
        case u'n': units[out++] = 10; break;
        case u'r': units[out++] = 13; break;
        case u't': units[out++] = 9; break;
        case u'v': units[out++] = 11; break;
        case u'0': case u'1': case u'2': case u'3': case u'4': case u'5': case u'6': case u'7': {
            // The first digit counts: 0-3 take up to two more octal digits (up to 255), 4-7 one.
            const int more = escaped <= u'3' ? 2 : 1;
            const unsigned rest = readDigits(units, length, in, more, false, count);
            unsigned value = static_cast<unsigned>(escaped - u'0');
            for (std::uint32_t i = 0; i < count; ++i) {
                value *= 8;
            }
            units[out++] = static_cast<char16_t>(value + rest);
            in += count;
            break;
        }
        case u'x':
        case u'u': {
            const unsigned value = readDigits(units, length, in, escaped == u'x' ? 2 : 4, true, count);
            units[out++] = count == 0 ? escaped : static_cast<char16_t>(value);
            in += count;
            break;
        }
        default: units[out++] = escaped; break;
        }
    }
    text.setLength(out);
}
