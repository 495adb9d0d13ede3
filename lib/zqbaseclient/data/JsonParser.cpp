// cajun::json::Reader: scanning one JSON object into tokens and parsing the tokens into an object.
#include "zqbaseclient/JsonParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cajun::json {

CharSource::~CharSource() = default;

std::u16string_view CharSource::Buffered() { return {}; }

void CharSource::Skip(std::size_t) {}

namespace {

using Token = Reader::Token;
using ScanException = Reader::ScanException;
using ParseException = Reader::ParseException;

// JSON's own white space; the locale has no say.
bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A character a string token takes as it stands.
bool isPlainStringChar(char16_t c) { return c != u'"' && c != u'\\'; }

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

// The tokens of one object in a compact form: each token is its type and where its text ends in
// a block of text shared with the tokens around it; a token's text starts where the previous
// one's ends, or at the start of its block. Blocks are of a fixed size, so that scanning a large
// object neither makes one string per token nor grows one large buffer by copying it; the deques
// never move what they hold.
class TokenList {
public:
    // The text that the token being scanned appends to.
    std::u16string& text() {
        if (m_blocks.empty()) {
            startBlock();
        }
        return m_blocks.back();
    }
    // Ends the token being scanned: its text is what was appended since the previous one ended.
    void close(Token::Type type) {
        const std::u16string& block = text();
        m_tokens.push_back({type, static_cast<std::uint32_t>(m_blocks.size() - 1), block.size()});
        if (block.size() >= kBlockFill) {
            startBlock();
        }
        countChildren(type);
    }
    void add(Token::Type type, std::u16string_view text) {
        this->text() += text;
        close(type);
    }

    std::size_t size() const { return m_tokens.size(); }
    Token::Type type(std::size_t i) const { return m_tokens[i].type; }
    std::u16string_view value(std::size_t i) const {
        const Entry& token = m_tokens[i];
        const bool sameBlock = i > 0 && m_tokens[i - 1].block == token.block;
        const std::size_t start = sameBlock ? m_tokens[i - 1].end : 0;
        return std::u16string_view(m_blocks[token.block]).substr(start, token.end - start);
    }

    // For the opening brackets, numbered in the order they came: how many members or elements
    // each has, as far as its separators tell. The parser reserves room for an array's elements.
    std::size_t children(std::size_t bracket) const { return m_children[bracket]; }

private:
    // 64 KB: small enough to come from the heap and be used again, never mapped afresh. A new
    // block starts once a token ends near the end of the current one; a longer token grows it.
    static constexpr std::size_t kBlockSize = 32 * 1024;
    static constexpr std::size_t kBlockFill = kBlockSize - 1024;

    struct Entry {
        Token::Type type;
        std::uint32_t block;
        std::size_t end;
    };

    void countChildren(Token::Type type) {
        if (type == Token::TOKEN_OBJECT_BEGIN || type == Token::TOKEN_ARRAY_BEGIN) {
            m_open.push_back(m_children.size());
            m_children.push_back(1);
        } else if ((type == Token::TOKEN_OBJECT_END || type == Token::TOKEN_ARRAY_END) && !m_open.empty()) {
            m_open.pop_back();
        } else if (type == Token::TOKEN_NEXT_ELEMENT && !m_open.empty() &&
                   m_children[m_open.back()] < std::numeric_limits<std::uint32_t>::max()) {
            ++m_children[m_open.back()];
        }
    }

    void startBlock() {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockSize);
    }

    std::deque<Entry> m_tokens;
    std::deque<std::u16string> m_blocks;
    std::deque<std::uint32_t> m_children;
    // The opening brackets not closed yet, innermost last.
    std::vector<std::size_t> m_open;
};

class Scanner {
public:
    explicit Scanner(CharSource& source) : m_source(source) {}

    TokenList scanObject();

private:
    // Takes the accepted characters that the source holds at hand, appending them to text when
    // there is one; the characters after them are left to the one-at-a-time path.
    void takeBuffered(bool (*accepted)(char16_t), std::u16string* text);
    void skipSpace();
    // Scans the next token, appending its text to the list's text; its type.
    Token::Type scanToken();
    // A one-character token: consumed and appended.
    Token::Type takeSingle(Token::Type type);
    // A word token (true, false, null): matched and appended.
    Token::Type takeWord(std::u16string_view word, Token::Type type);
    void scanString();
    void scanNumber();
    // Appends the character that the escape after a backslash stands for.
    void scanEscape();
    void scanUnicodeEscape();
    // Consumes the expected text or fails with what was found instead.
    void matchExpected(std::u16string_view expected);
    [[noreturn]] void throwMismatch(std::u16string_view expected, std::size_t matched, char16_t found);
    // Object and array brackets outside strings, open ones counted in, closing ones out.
    void countNesting(Token::Type type);

    CharSource& m_source;
    TokenList m_tokens;
    int m_nesting = 0;
};

TokenList Scanner::scanObject() {
    // The first token opens the object; the scan ends right after the brace that closes it.
    int objectDepth = 0;
    while (true) {
        skipSpace();
        if (m_source.EndOfStream()) {
            break;
        }
        const Token::Type type = scanToken();
        countNesting(type);
        m_tokens.close(type);
        if (type == Token::TOKEN_OBJECT_BEGIN) {
            ++objectDepth;
        } else if (type == Token::TOKEN_OBJECT_END && --objectDepth < 1) {
            break;
        }
    }
    return std::move(m_tokens);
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

void Scanner::takeBuffered(bool (*accepted)(char16_t), std::u16string* text) {
    while (true) {
        const std::u16string_view run = m_source.Buffered();
        std::size_t taken = 0;
        while (taken < run.size() && accepted(run[taken])) {
            ++taken;
        }
        if (text != nullptr) {
            text->append(run.substr(0, taken));
        }
        m_source.Skip(taken);
        if (run.empty() || taken < run.size()) {
            return;
        }
    }
}

void Scanner::skipSpace() {
    takeBuffered(isSpace, nullptr);
    while (!m_source.EndOfStream() && isSpace(m_source.Peek())) {
        m_source.Get();
    }
}

Token::Type Scanner::scanToken() {
    const char16_t c = m_source.Peek();
    switch (c) {
        case u'"':
            scanString();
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
                scanNumber();
                return Token::TOKEN_NUMBER;
            }
            // The character stays in the source.
            throw ScanException(u"Unexpected character in stream: " + std::u16string(1, c));
    }
}

Token::Type Scanner::takeSingle(Token::Type type) {
    m_tokens.text() += m_source.Get();
    return type;
}

Token::Type Scanner::takeWord(std::u16string_view word, Token::Type type) {
    matchExpected(word);
    m_tokens.text() += word;
    return type;
}

void Scanner::scanNumber() {
    std::u16string& text = m_tokens.text();
    takeBuffered(isNumberChar, &text);
    while (!m_source.EndOfStream() && isNumberChar(m_source.Peek())) {
        text += m_source.Get();
    }
}

// Everything up to the closing quote is taken as it stands, control characters included; a
// backslash that is the last character of the source is kept.
void Scanner::scanString() {
    matchExpected(u"\"");
    std::u16string& text = m_tokens.text();
    while (true) {
        takeBuffered(isPlainStringChar, &text);
        if (m_source.EndOfStream()) {
            break;
        }
        const char16_t c = m_source.Get();
        if (c == u'"') {
            return;
        }
        if (c == u'\\' && !m_source.EndOfStream()) {
            scanEscape();
        } else {
            text += c;
        }
    }
    // The source ended before the closing quote.
    matchExpected(u"\"");
}

void Scanner::scanEscape() {
    std::u16string& text = m_tokens.text();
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
            scanUnicodeEscape();
            return;
        default:
            throw ScanException(u"Unrecognized escape sequence found in string: \\" + std::u16string(1, escape));
    }
}

// Four hexadecimal digits give one code unit; the halves of a surrogate pair are two escapes and
// are kept as they come.
void Scanner::scanUnicodeEscape() {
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
    m_tokens.text() += static_cast<char16_t>(unit);
}

void Scanner::matchExpected(std::u16string_view expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (m_source.EndOfStream()) {
            throw ScanException(u"Expected string: " + std::u16string(expected) + u"; found: end of input");
        }
        const char16_t c = m_source.Get();
        if (c != expected[i]) {
            throwMismatch(expected, i, c);
        }
    }
}

// What was found: the characters matched so far, the one that differed, as many more as the
// expected text had left, and "..." when the source goes on.
void Scanner::throwMismatch(std::u16string_view expected, std::size_t matched, char16_t found) {
    std::u16string text(expected.substr(0, matched));
    text += found;
    for (std::size_t left = expected.size() - matched - 1; left > 0 && !m_source.EndOfStream(); --left) {
        text += m_source.Get();
    }
    if (!m_source.EndOfStream()) {
        text += u"...";
    }
    throw ScanException(u"Expected string: " + std::u16string(expected) + u"; found: " + text);
}

// ---- Numbers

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

double readNumber(std::u16string_view text) {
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

// ---- Parsing

class Parser {
public:
    explicit Parser(const TokenList& tokens) : m_tokens(tokens) {}

    void parseObject(Object& object);
    // How many tokens were consumed.
    std::size_t taken() const { return m_next; }

private:
    bool atEnd() const { return m_next >= m_tokens.size(); }
    // Consumes the next token, which must be of the type; its text.
    std::u16string_view expect(Token::Type type);
    bool nextIs(Token::Type type) const { return !atEnd() && m_tokens.type(m_next) == type; }
    void parseElement(Element& element);
    void parseArray(Array& array);

    // Consumes the bracket that opens an object or array; its place among the opening brackets.
    // The parser consumes every token in turn, so it meets the brackets in the order they were
    // scanned.
    std::size_t expectOpening(Token::Type type);

    const TokenList& m_tokens;
    std::size_t m_next = 0;
    std::size_t m_openings = 0;
};

std::u16string_view Parser::expect(Token::Type type) {
    if (atEnd()) {
        throw ParseException(u"Unexpected End of token stream");
    }
    const std::size_t token = m_next++;
    if (m_tokens.type(token) != type) {
        throw ParseException(u"Unexpected token: " + std::u16string(m_tokens.value(token)));
    }
    return m_tokens.value(token);
}

std::size_t Parser::expectOpening(Token::Type type) {
    expect(type);
    return m_openings++;
}

void Parser::parseObject(Object& object) {
    expectOpening(Token::TOKEN_OBJECT_BEGIN);
    if (!atEnd() && !nextIs(Token::TOKEN_OBJECT_END)) {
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
            ++m_next;
        }
    }
    expect(Token::TOKEN_OBJECT_END);
}

void Parser::parseArray(Array& array) {
    const std::size_t bracket = expectOpening(Token::TOKEN_ARRAY_BEGIN);
    if (!atEnd() && !nextIs(Token::TOKEN_ARRAY_END)) {
        array.Reserve(array.Size() + m_tokens.children(bracket));
        while (true) {
            parseElement(array.Append());
            if (!nextIs(Token::TOKEN_NEXT_ELEMENT)) {
                break;
            }
            ++m_next;
        }
    }
    expect(Token::TOKEN_ARRAY_END);
}

void Parser::parseElement(Element& element) {
    if (atEnd()) {
        throw ParseException(u"Unexpected end of token stream");
    }
    switch (m_tokens.type(m_next)) {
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
            throw ParseException(u"Unexpected token: " + std::u16string(m_tokens.value(m_next)));
    }
}

void skipTokens(Reader::TokenStream& tokens, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        tokens.Get();
    }
}

}  // namespace

Reader::Tokens Reader::Scan(CharSource& source) {
    const TokenList list = Scanner(source).scanObject();
    Tokens tokens;
    for (std::size_t i = 0; i < list.size(); ++i) {
        tokens.push_back({list.type(i), std::u16string(list.value(i))});
    }
    return tokens;
}

// The parser reads the compact form: the tokens from the cursor on are copied into one, and the
// cursor then moves on by as many as the parser consumed, when it fails too.
void Reader::Parse(Object& object, TokenStream& tokens) {
    TokenList list;
    for (TokenStream rest = tokens; !rest.EOS();) {
        const Token& token = rest.Get();
        list.add(token.type, token.value);
    }
    Parser parser(list);
    try {
        parser.parseObject(object);
    } catch (...) {
        skipTokens(tokens, parser.taken());
        throw;
    }
    skipTokens(tokens, parser.taken());
}

void Reader::Read(Object& object, CharSource& source) {
    const TokenList tokens = Scanner(source).scanObject();
    Parser(tokens).parseObject(object);
}

}  // namespace cajun::json
