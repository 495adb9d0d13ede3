// cajun::json::Reader: scanning one JSON object into tokens and parsing the tokens into an object.
#include "zqbaseclient/JsonParser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace cajun::json {

CharSource::~CharSource() = default;

namespace {

using Token = Reader::Token;
using ScanException = Reader::ScanException;
using ParseException = Reader::ParseException;

// JSON's own white space; the locale has no say.
bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

int hexValue(char16_t c) {
    if (isDigit(c)) {
        return c - u'0';
    }
    return (c >= u'a' ? c - u'a' : c - u'A') + 10;
}

// The characters a number token is made of: "0123456789.eE-+Infinty". Nothing else is checked
// while scanning; the parser reads the number.
bool isNumberChar(char16_t c) {
    switch (c) {
        case u'.':
        case u'e':
        case u'E':
        case u'-':
        case u'+':
        case u'I':
        case u'n':
        case u'f':
        case u'i':
        case u't':
        case u'y':
            return true;
        default:
            return isDigit(c);
    }
}

class Scanner {
public:
    explicit Scanner(CharSource& source) : m_source(source) {}

    Reader::Tokens scanObject();

private:
    void skipSpace();
    Token scanToken();
    std::u16string scanString();
    std::u16string scanNumber();
    // Appends the character that the escape after a backslash stands for.
    void scanEscape(std::u16string& text);
    void scanUnicodeEscape(std::u16string& text);
    // Consumes the expected text or fails with what was found instead.
    void matchExpected(const std::u16string& expected);
    [[noreturn]] void throwMismatch(const std::u16string& expected, std::size_t matched, char16_t found);
    // Object and array brackets outside strings, open ones counted in, closing ones out.
    void countNesting(Token::Type type);

    CharSource& m_source;
    int m_nesting = 0;
};

Reader::Tokens Scanner::scanObject() {
    Reader::Tokens tokens;
    // The first token opens the object; the scan ends right after the brace that closes it.
    int objectDepth = 0;
    while (true) {
        skipSpace();
        if (m_source.EndOfStream()) {
            break;
        }
        Token token = scanToken();
        countNesting(token.type);
        tokens.push_back(std::move(token));
        if (tokens.back().type == Token::TOKEN_OBJECT_BEGIN) {
            ++objectDepth;
        } else if (tokens.back().type == Token::TOKEN_OBJECT_END && --objectDepth < 1) {
            break;
        }
    }
    return tokens;
}

void Scanner::countNesting(Token::Type type) {
    if (type == Token::TOKEN_OBJECT_BEGIN || type == Token::TOKEN_ARRAY_BEGIN) {
        if (++m_nesting > Reader::kMaxNesting) {
            const std::string limit = std::to_string(Reader::kMaxNesting);
            throw ScanException(u"Objects and arrays are nested deeper than " +
                                std::u16string(limit.begin(), limit.end()) + u" levels");
        }
    } else if (type == Token::TOKEN_OBJECT_END || type == Token::TOKEN_ARRAY_END) {
        --m_nesting;
    }
}

void Scanner::skipSpace() {
    while (!m_source.EndOfStream() && isSpace(m_source.Peek())) {
        m_source.Get();
    }
}

Token Scanner::scanToken() {
    const char16_t c = m_source.Peek();
    switch (c) {
        case u'"':
            return {Token::TOKEN_STRING, scanString()};
        case u't':
            matchExpected(u"true");
            return {Token::TOKEN_BOOLEAN, u"true"};
        case u'f':
            matchExpected(u"false");
            return {Token::TOKEN_BOOLEAN, u"false"};
        case u'n':
            matchExpected(u"null");
            return {Token::TOKEN_NULL, u"null"};
        case u'{':
            m_source.Get();
            return {Token::TOKEN_OBJECT_BEGIN, u"{"};
        case u'}':
            m_source.Get();
            return {Token::TOKEN_OBJECT_END, u"}"};
        case u'[':
            m_source.Get();
            return {Token::TOKEN_ARRAY_BEGIN, u"["};
        case u']':
            m_source.Get();
            return {Token::TOKEN_ARRAY_END, u"]"};
        case u',':
            m_source.Get();
            return {Token::TOKEN_NEXT_ELEMENT, u","};
        case u':':
            m_source.Get();
            return {Token::TOKEN_MEMBER_ASSIGN, u":"};
        default:
            if (c == u'-' || c == u'I' || isDigit(c)) {
                return {Token::TOKEN_NUMBER, scanNumber()};
            }
            // The character stays in the source.
            throw ScanException(u"Unexpected character in stream: " + std::u16string(1, c));
    }
}

std::u16string Scanner::scanNumber() {
    std::u16string text;
    while (!m_source.EndOfStream() && isNumberChar(m_source.Peek())) {
        text += m_source.Get();
    }
    return text;
}

// Everything up to the closing quote is taken as it stands, control characters included; a
// backslash that is the last character of the source is kept.
std::u16string Scanner::scanString() {
    matchExpected(u"\"");
    std::u16string text;
    while (!m_source.EndOfStream() && m_source.Peek() != u'"') {
        const char16_t c = m_source.Get();
        if (c == u'\\' && !m_source.EndOfStream()) {
            scanEscape(text);
        } else {
            text += c;
        }
    }
    matchExpected(u"\"");
    return text;
}

void Scanner::scanEscape(std::u16string& text) {
    const char16_t escape = m_source.Get();
    switch (escape) {
        case u'"':
        case u'/':
        case u'\\':
            text += escape;
            return;
        case u'b':
            text += u'\b';
            return;
        case u'f':
            text += u'\f';
            return;
        case u'n':
            text += u'\n';
            return;
        case u'r':
            text += u'\r';
            return;
        case u't':
            text += u'\t';
            return;
        case u'u':
            scanUnicodeEscape(text);
            return;
        default:
            throw ScanException(u"Unrecognized escape sequence found in string: \\" + std::u16string(1, escape));
    }
}

// Four hexadecimal digits give one code unit; the halves of a surrogate pair are two escapes and
// are kept as they come.
void Scanner::scanUnicodeEscape(std::u16string& text) {
    std::u16string digits;
    int unit = 0;
    while (digits.size() < 4) {
        if (m_source.EndOfStream()) {
            throw ScanException(u"Unrecognized unicode escape sequence found in string: \\u" + digits);
        }
        // A character that is not a digit is consumed and not shown.
        const char16_t c = m_source.Get();
        if (!isHexDigit(c)) {
            throw ScanException(u"Unrecognized unicode escape sequence found in string: \\u" + digits);
        }
        digits += c;
        unit = unit * 16 + hexValue(c);
    }
    text += static_cast<char16_t>(unit);
}

void Scanner::matchExpected(const std::u16string& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (m_source.EndOfStream()) {
            throw ScanException(u"Expected string: " + expected + u"; found: end of input");
        }
        const char16_t c = m_source.Get();
        if (c != expected[i]) {
            throwMismatch(expected, i, c);
        }
    }
}

// What was found: the characters matched so far, the one that differed, as many more as the
// expected text had left, and "..." when the source goes on.
void Scanner::throwMismatch(const std::u16string& expected, std::size_t matched, char16_t found) {
    std::u16string text = expected.substr(0, matched);
    text += found;
    for (std::size_t left = expected.size() - matched - 1; left > 0 && !m_source.EndOfStream(); --left) {
        text += m_source.Get();
    }
    if (!m_source.EndOfStream()) {
        text += u"...";
    }
    throw ScanException(u"Expected string: " + expected + u"; found: " + text);
}

// ---- Numbers

// The number the standard stream extraction reads from the whole text, with the classic locale:
// the longest prefix that has the form of a number is converted (a prefix that does not convert,
// such as "-", gives 0, and one out of range the largest double of its sign). The text must be
// used up; otherwise the character where the extraction stopped is reported.
double extractNumber(const std::u16string& text) {
    std::string narrow(text.size(), '\x7f');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) {
            narrow[i] = static_cast<char>(text[i]);
        }
    }
    // The common case, a plain decimal number, without building a stream. Only digits, points,
    // signs and exponents go this way, so the words that from_chars also knows (inf, nan) never do.
    if (narrow.find_first_not_of("0123456789.eE+-") == std::string::npos) {
        double value = 0.0;
        const char* end = narrow.data() + narrow.size();
        const auto [stop, error] = std::from_chars(narrow.data(), end, value);
        if (error == std::errc() && stop == end) {
            return value;
        }
    }
    std::istringstream in(narrow);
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

double readNumber(const std::u16string& text) {
    bool negative = false;
    std::u16string rest = text;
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

// ---- Parsing

class Parser {
public:
    explicit Parser(Reader::TokenStream& tokens) : m_tokens(tokens) {}

    void parseObject(Object& object);

private:
    // Consumes the next token, which must be of the type; its text.
    const std::u16string& expect(Token::Type type);
    bool nextIs(Token::Type type) const { return !m_tokens.EOS() && m_tokens.Peek().type == type; }
    void parseElement(Element& element);
    void parseArray(Array& array);

    Reader::TokenStream& m_tokens;
};

const std::u16string& Parser::expect(Token::Type type) {
    if (m_tokens.EOS()) {
        throw ParseException(u"Unexpected End of token stream");
    }
    const Token& token = m_tokens.Get();
    if (token.type != type) {
        throw ParseException(u"Unexpected token: " + token.value);
    }
    return token.value;
}

void Parser::parseObject(Object& object) {
    expect(Token::TOKEN_OBJECT_BEGIN);
    if (!m_tokens.EOS() && !nextIs(Token::TOKEN_OBJECT_END)) {
        while (true) {
            Object::Member member;
            member.name = expect(Token::TOKEN_STRING);
            expect(Token::TOKEN_MEMBER_ASSIGN);
            parseElement(member.element);
            if (object.Find(member.name) != object.end()) {
                throw ParseException(u"Duplicate object member token: " + member.name);
            }
            object.Insert(std::move(member));
            if (!nextIs(Token::TOKEN_NEXT_ELEMENT)) {
                break;
            }
            m_tokens.Get();
        }
    }
    expect(Token::TOKEN_OBJECT_END);
}

void Parser::parseArray(Array& array) {
    expect(Token::TOKEN_ARRAY_BEGIN);
    if (!m_tokens.EOS() && !nextIs(Token::TOKEN_ARRAY_END)) {
        while (true) {
            parseElement(array.Append());
            if (!nextIs(Token::TOKEN_NEXT_ELEMENT)) {
                break;
            }
            m_tokens.Get();
        }
    }
    expect(Token::TOKEN_ARRAY_END);
}

void Parser::parseElement(Element& element) {
    if (m_tokens.EOS()) {
        throw ParseException(u"Unexpected end of token stream");
    }
    const Token& next = m_tokens.Peek();
    switch (next.type) {
        case Token::TOKEN_OBJECT_BEGIN:
            parseObject(element.ConvertTo<Object>());
            return;
        case Token::TOKEN_ARRAY_BEGIN:
            parseArray(element.ConvertTo<Array>());
            return;
        case Token::TOKEN_STRING:
            element.ConvertTo<String>().Value() = expect(Token::TOKEN_STRING);
            return;
        case Token::TOKEN_NUMBER:
            element.ConvertTo<Number>().Value() = readNumber(expect(Token::TOKEN_NUMBER));
            return;
        case Token::TOKEN_BOOLEAN:
            element.ConvertTo<Boolean>().Value() = expect(Token::TOKEN_BOOLEAN) == u"true";
            return;
        case Token::TOKEN_NULL:
            expect(Token::TOKEN_NULL);
            element.ConvertTo<Null>();
            return;
        default:
            // The token is not consumed.
            throw ParseException(u"Unexpected token: " + next.value);
    }
}

}  // namespace

Reader::Tokens Reader::Scan(CharSource& source) { return Scanner(source).scanObject(); }

void Reader::Parse(Object& object, TokenStream& tokens) { Parser(tokens).parseObject(object); }

void Reader::Read(Object& object, CharSource& source) {
    const Tokens tokens = Scan(source);
    TokenStream stream(tokens);
    Parse(object, stream);
}

}  // namespace cajun::json
