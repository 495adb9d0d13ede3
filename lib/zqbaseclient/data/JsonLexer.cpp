// The lexer of one JSON object: tokens from the characters of a source, and number texts read.
#include "JsonLexer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace cajun::json::detail {

namespace {

using Token = Reader::Token;
using ScanException = Reader::ScanException;
using ParseException = Reader::ParseException;

bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

int hexValue(char16_t c) {
    if (isDigit(c)) {
        return c - u'0';
    }
    return (c >= u'a' ? c - u'a' : c - u'A') + 10;
}

// The unit that a backslash and the escape character stand for, or 0 for an escape character that
// is not one of the single ones (0 itself is only ever written as \u0000).
char16_t singleEscape(char16_t escape) {
    switch (escape) {
        case u'"':
        case u'/':
        case u'\\':
            return escape;
        case u'b':
            return u'\b';
        case u'f':
            return u'\f';
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u't':
            return u'\t';
        default:
            return 0;
    }
}

}  // namespace

void throwNestedTooDeep() {
    const std::string limit = std::to_string(Reader::kMaxNesting);
    throw ScanException(u"Objects and arrays are nested deeper than " + std::u16string(limit.begin(), limit.end()) +
                        u" levels");
}

void throwEndOfTokens() { throw ParseException(u"Unexpected End of token stream"); }

void throwUnexpectedToken(std::u16string_view text) { throw ParseException(u"Unexpected token: " + std::u16string(text)); }

bool Lexer::scanNext() {
    if (m_done) {
        return false;
    }
    if (!scanInRun()) {
        skipSpace();
        if (m_source.atEnd()) {
            m_done = true;
            return false;
        }
        m_type = scanToken();
        count(m_type);
    }
    m_ready = true;
    return true;
}

std::u16string_view Lexer::scanEscapedInRun(const char16_t* first, const char16_t* stop, const char16_t* end) {
    m_text.assign(first, stop);
    while (stop != end && *stop == u'\\') {
        if (end - stop < 2) {
            return {};
        }
        const char16_t* next = stop + 2;
        if (const char16_t unit = singleEscape(stop[1]); unit != 0) {
            m_text += unit;
        } else if (stop[1] == u'u' && end - next >= 4 && isHexDigit(next[0]) && isHexDigit(next[1]) &&
                   isHexDigit(next[2]) && isHexDigit(next[3])) {
            m_text += static_cast<char16_t>((hexValue(next[0]) << 12) | (hexValue(next[1]) << 8) |
                                            (hexValue(next[2]) << 4) | hexValue(next[3]));
            next += 4;
        } else {
            return {};
        }
        stop = plainStringEnd(next, end);
        m_text.append(next, stop);
    }
    if (stop == end) {
        return {};
    }
    m_source.takeTo(stop + 1);
    // Never without data: the string always has its buffer.
    return m_text;
}

bool Lexer::scanNumberInRun(const char16_t* at, const char16_t* end) {
    // The plain decimal's characters are all number characters; any further ones make the token
    // another number.
    const char16_t* next = at;
    m_numberRead = readPlainDecimal(next, end, m_number);
    const char16_t* const plainEnd = next;
    while (next != end && isNumberChar(*next)) {
        ++next;
    }
    if (next == end) {
        return false;
    }
    m_numberRead = m_numberRead && next == plainEnd;
    return takeInRun(Token::TOKEN_NUMBER, at, next);
}

// Only the number that scanNumberInRun would read itself, as a token of its own, so that the
// value is the same.
bool Lexer::takeNumberAtHand(double& value) {
    const char16_t* next = m_source.atHand();
    const char16_t* const end = m_source.handEnd();
    if (!readPlainDecimal(next, end, value) || next == end || isNumberChar(*next)) {
        return false;
    }
    m_source.takeTo(next);
    return true;
}

void Lexer::skipSpace() {
    while (true) {
        const std::u16string_view run = m_source.run();
        if (run.empty()) {
            break;
        }
        std::size_t taken = 0;
        while (taken < run.size() && isSpace(run[taken])) {
            ++taken;
        }
        m_source.take(taken);
        if (taken < run.size()) {
            return;
        }
    }
    while (!m_source.atEnd() && isSpace(m_source.peek())) {
        m_source.get();
    }
}

Token::Type Lexer::scanToken() {
    const char16_t c = m_source.peek();
    switch (c) {
        case u'"':
            m_text.clear();
            scanString();
            m_view = m_text;
            return Token::TOKEN_STRING;
        case u't':
            return takeWord(u"true", Token::TOKEN_BOOLEAN);
        case u'f':
            return takeWord(u"false", Token::TOKEN_BOOLEAN);
        case u'n':
            return takeWord(u"null", Token::TOKEN_NULL);
        case u'{':
            return takeSingle(Token::TOKEN_OBJECT_BEGIN);
        case u'}':
            return takeSingle(Token::TOKEN_OBJECT_END);
        case u'[':
            return takeSingle(Token::TOKEN_ARRAY_BEGIN);
        case u']':
            return takeSingle(Token::TOKEN_ARRAY_END);
        case u',':
            return takeSingle(Token::TOKEN_NEXT_ELEMENT);
        case u':':
            return takeSingle(Token::TOKEN_MEMBER_ASSIGN);
        default:
            if (c == u'-' || c == u'I' || isDigit(c)) {
                m_text.clear();
                scanNumber();
                m_view = m_text;
                return Token::TOKEN_NUMBER;
            }
            // The character stays in the source.
            throw ScanException(u"Unexpected character in stream: " + std::u16string(1, c));
    }
}

Token::Type Lexer::takeSingle(Token::Type type) {
    m_single = m_source.get();
    m_view = std::u16string_view(&m_single, 1);
    return type;
}

Token::Type Lexer::takeWord(std::u16string_view word, Token::Type type) {
    matchExpected(word);
    m_view = word;
    return type;
}

void Lexer::scanNumber() {
    m_numberRead = false;
    while (true) {
        const std::u16string_view run = m_source.run();
        if (run.empty()) {
            break;
        }
        std::size_t taken = 0;
        while (taken < run.size() && isNumberChar(run[taken])) {
            ++taken;
        }
        m_text.append(run.substr(0, taken));
        m_source.take(taken);
        if (taken < run.size()) {
            return;
        }
    }
    while (!m_source.atEnd() && isNumberChar(m_source.peek())) {
        m_text += m_source.get();
    }
}

// Everything up to the closing quote is taken as it stands, control characters included; a
// backslash that is the last character of the source is kept.
void Lexer::scanString() {
    matchExpected(u"\"");
    while (true) {
        const std::u16string_view run = m_source.run();
        const std::size_t taken =
            static_cast<std::size_t>(plainStringEnd(run.data(), run.data() + run.size()) - run.data());
        m_text.append(run.substr(0, taken));
        m_source.take(taken);
        if (m_source.atEnd()) {
            break;
        }
        if (taken == run.size() && !run.empty()) {
            // The run ended inside the string: the next run goes on with it.
            continue;
        }
        const char16_t c = m_source.get();
        if (c == u'"') {
            return;
        }
        if (c == u'\\' && !m_source.atEnd()) {
            scanEscape();
        } else {
            m_text += c;
        }
    }
    // The source ended before the closing quote.
    matchExpected(u"\"");
}

void Lexer::scanEscape() {
    const char16_t escape = m_source.get();
    if (const char16_t unit = singleEscape(escape); unit != 0) {
        m_text += unit;
    } else if (escape == u'u') {
        scanUnicodeEscape();
    } else {
        throw ScanException(u"Unrecognized escape sequence found in string: \\" + std::u16string(1, escape));
    }
}

// Four hexadecimal digits give one code unit; the halves of a surrogate pair are two escapes and
// are kept as they come.
void Lexer::scanUnicodeEscape() {
    std::u16string digits;
    int unit = 0;
    while (digits.size() < 4) {
        if (m_source.atEnd()) {
            throw ScanException(u"Unrecognized unicode escape sequence found in string: \\u" + digits);
        }
        // A character that is not a digit is consumed and not shown.
        const char16_t c = m_source.get();
        if (!isHexDigit(c)) {
            throw ScanException(u"Unrecognized unicode escape sequence found in string: \\u" + digits);
        }
        digits += c;
        unit = unit * 16 + hexValue(c);
    }
    m_text += static_cast<char16_t>(unit);
}

void Lexer::matchExpected(std::u16string_view expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (m_source.atEnd()) {
            throw ScanException(u"Expected string: " + std::u16string(expected) + u"; found: end of input");
        }
        const char16_t c = m_source.get();
        if (c != expected[i]) {
            throwMismatch(expected, i, c);
        }
    }
}

// What was found: the characters matched so far, the one that differed, as many more as the
// expected text had left, and "..." when the source goes on.
void Lexer::throwMismatch(std::u16string_view expected, std::size_t matched, char16_t found) {
    std::u16string text(expected.substr(0, matched));
    text += found;
    for (std::size_t left = expected.size() - matched - 1; left > 0 && !m_source.atEnd(); --left) {
        text += m_source.get();
    }
    if (!m_source.atEnd()) {
        text += u"...";
    }
    throw ScanException(u"Expected string: " + std::u16string(expected) + u"; found: " + text);
}

// ---- Numbers

namespace {

bool isDecimalChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The number the standard stream extraction reads from the whole text, with the classic locale:
// the longest prefix that has the form of a number is converted (a prefix that does not convert,
// such as "-", gives 0, and one out of range the largest double of its sign). The text must be
// used up; otherwise the character where the extraction stopped is reported.
double extractNumber(std::u16string_view text) {
    // Number texts are short: they are narrowed on the stack, a rare long one on the heap.
    constexpr std::size_t kShortText = 64;
    char shortText[kShortText];
    std::string longText;
    char* narrow = shortText;
    if (text.size() > kShortText) {
        longText.resize(text.size());
        narrow = longText.data();
    }
    // Only digits, points, signs and exponents go the fast way, so the words that from_chars also
    // knows (inf, nan) never do.
    bool plainDecimal = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        narrow[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '\x7f';
        plainDecimal = plainDecimal && isDecimalChar(narrow[i]);
    }
    // The common case, a plain decimal number, without building a stream.
    if (plainDecimal) {
        double value = 0.0;
        const char* end = narrow + text.size();
        const auto [stop, error] = std::from_chars(narrow, end, value);
        if (error == std::errc() && stop == end) {
            return value;
        }
    }
    std::istringstream in(std::string(narrow, text.size()));
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    if (in.eof()) {
        return value;
    }
    in.clear();
    const auto stoppedAt = static_cast<std::size_t>(in.tellg());
    const char16_t c = stoppedAt < text.size() ? text[stoppedAt] : u'\0';
    throw ParseException(u"Unexpected character in NUMBER token: " + std::u16string(1, c));
}

}  // namespace

double readNumber(std::u16string_view text) {
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    if (double value = 0.0; readPlainDecimal(at, end, value) && at == end) {
        return value;
    }
    bool negative = false;
    std::u16string_view rest = text;
    if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        rest = text.substr(1);
    }
    if (rest == u"Inf" || rest == u"Infinity") {
        const double infinity = std::numeric_limits<double>::infinity();
        return negative ? -infinity : infinity;
    }
    return extractNumber(text);
}

}  // namespace cajun::json::detail
