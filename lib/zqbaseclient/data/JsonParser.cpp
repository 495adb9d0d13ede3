// cajun::json::Reader: the parser that builds one JSON object from the lexer's tokens.
#include "zqbaseclient/JsonParser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "JsonLexer.h"

namespace cajun::json {

CharSource::~CharSource() = default;

std::u16string_view CharSource::Buffered() { return {}; }

void CharSource::Skip(std::size_t) {}

namespace {

using Token = Reader::Token;
using ParseException = Reader::ParseException;
using detail::Lexer;

// The tokens of a list, from a cursor on, for the parser; the cursor moves on as they are taken.
class ListTokens {
public:
    explicit ListTokens(Reader::TokenStream& tokens) : m_tokens(tokens) {}
    bool atEnd() const { return m_tokens.EOS(); }
    Token::Type type() const { return m_tokens.Peek().type; }
    std::u16string_view text() const { return m_tokens.Peek().value; }
    void take() { m_tokens.Get(); }
    bool takeIf(Token::Type type) {
        if (atEnd() || this->type() != type) {
            return false;
        }
        take();
        return true;
    }
    // The texts of the list's tokens stay where they are.
    bool takeAtHand(Token::Type type) { return takeIf(type); }
    // A list has no characters at hand: names and values come as tokens.
    bool takeNameAtHand(std::u16string_view&) { return false; }
    char16_t nextAtHand() { return u'\0'; }
    bool takeScalarAtHand(char16_t, Lexer::Scalar&) { return false; }
    double number(std::u16string_view text) const { return detail::readNumber(text); }

private:
    Reader::TokenStream& m_tokens;
};

// The parser's failures, out of line, so that its steps stay small.
[[noreturn]] void throwDuplicate(const std::u16string& name) {
    throw ParseException(u"Duplicate object member token: " + name);
}

[[noreturn]] void throwNoElement() { throw ParseException(u"Unexpected end of token stream"); }

// Into a new element, which holds a null. A short text is written straight into the new string's
// own room, which cannot fail; made aside and moved in, its units would be copied twice. A longer
// one is made first, so that an element whose text cannot be made stays a null.
void readString(Element& element, std::u16string_view text) {
    if (text.size() <= std::u16string().capacity()) {
        element.ConvertTo<String>().Value().append(text.data(), text.size());
        return;
    }
    std::u16string made(text);
    element.ConvertTo<String>().Value() = std::move(made);
}

// A scalar taken at hand into its element; compiled into the value step, so that the scalar's
// kind is known where it was taken.
[[gnu::always_inline]] inline void readScalar(Element& element, const Lexer::Scalar& scalar) {
    switch (scalar.kind) {
        case Lexer::Scalar::Kind::String:
            readString(element, scalar.text);
            return;
        case Lexer::Scalar::Kind::Number:
            element.ConvertTo<Number>().Value() = scalar.number;
            return;
        case Lexer::Scalar::Kind::Boolean:
            element.ConvertTo<Boolean>().Value() = scalar.flag;
            return;
        case Lexer::Scalar::Kind::Null:
            element.ConvertTo<Null>();
            return;
    }
}

// Builds an object from the tokens as they come, Lexer or ListTokens. Members are read in place:
// each goes into its object first, holding a null, and its element is read into it there. Each
// object is given room at once for as many members as the last one closed had, up to a small count:
// records of one shape then cost one block each instead of one per doubling, and a wrong guess costs
// at most that small room or the usual growth. The elements of an array are gathered on one stack,
// which every array of the parse shares, and go into their array when its "]" comes, so that its
// storage is made once at its final size: a long array costs one block, not a chain of growths
// whose freed blocks would lie among the tree and make the allocator sort them out again.
//
// Where the lexer has the characters at hand, the parser picks each value's kind by its first
// character and takes the value with the lexer's step for that kind, with no token made and looked
// at; whatever those steps do not take goes the token way from that very character on.
template <class Tokens>
class Parser {
public:
    explicit Parser(Tokens& tokens) : m_tokens(tokens) {}

    void parseObject(Object& object);
    // An array whose "[" was taken: its elements, then its "]".
    void parseArrayRest(Array& array);

private:
    // The most room given at once from the last object's size.
    static constexpr std::size_t kMostRoomGuessed = 16;

    bool nextIs(Token::Type type) { return !m_tokens.atEnd() && m_tokens.type() == type; }
    std::u16string_view expect(Token::Type type) { return detail::expectToken(m_tokens, type); }
    // The text of the token looked at, which is taken.
    std::u16string_view taken() {
        const std::u16string_view text = m_tokens.text();
        m_tokens.take();
        return text;
    }
    // An object whose "{" was taken: its members, then its "}".
    void parseObjectRest(Object& object);
    bool closesNext(char16_t closing, Token::Type type) { return detail::closesNext(m_tokens, closing, type); }
    // Both compiled into each step that reads a member or element: nearly every value passes
    // here, and GCC would call a body of this size.
    [[gnu::always_inline]] void parseElement(Element& element) { parseValue(m_tokens.nextAtHand(), element); }
    // The element whose first character at hand is first (0: none at hand, or the token way).
    [[gnu::always_inline]] void parseValue(char16_t first, Element& element);
    // The element of the next token.
    void parseToken(Element& element);
    void parseArray(Array& array);
    bool takeComma(char16_t closing) { return detail::takeComma(m_tokens, closing); }
    void expectClosing(Token::Type type) { detail::expectClosing(m_tokens, type); }
    static std::size_t guess(std::size_t size) { return size < kMostRoomGuessed ? size : kMostRoomGuessed; }

    Tokens& m_tokens;
    std::size_t m_lastObjectSize = 0;
    // The elements of the arrays being read, innermost last; each array's run starts where the
    // stack stood when its first element was read.
    std::vector<Element> m_gathered;
};

// The names of an object being read, for the check of each new one. Equal names have the same
// length and first unit: a bit for each such kind of name seen settles most new names of a small
// object without a look at the others; a large object finds names through its index.
class NameCheck {
public:
    explicit NameCheck(const Object& object) : m_object(object) {
        for (const Object::Member& member : object) {
            m_seen |= kindOf(member.name);
        }
    }

    // Whether the object holds a member of the name.
    bool holds(std::u16string_view name) {
        if (m_object.Size() >= kIndexFrom) {
            return m_object.Find(std::u16string(name)) != m_object.end();
        }
        const std::uint64_t kind = kindOf(name);
        if ((m_seen & kind) == 0) {
            m_seen |= kind;
            return false;
        }
        for (const Object::Member& member : m_object) {
            if (member.name.size() == name.size() && member.name == name) {
                return true;
            }
        }
        return false;
    }

private:
    // The size from which an object has an index.
    static constexpr std::size_t kIndexFrom = 16;

    static std::uint64_t kindOf(std::u16string_view name) {
        const unsigned front = name.empty() ? 0u : name[0];
        return std::uint64_t{1} << ((name.size() * 31u + front) & 63u);
    }

    const Object& m_object;
    std::uint64_t m_seen = 0;
};

// A member's name is looked for once, before it goes in: a repeated name is not put in the object,
// its element is read into a holder of its own, and the repetition is reported once that element
// is read, so that an error inside the element comes first.
template <class Tokens>
void Parser<Tokens>::parseObject(Object& object) {
    expect(Token::TOKEN_OBJECT_BEGIN);
    parseObjectRest(object);
}

template <class Tokens>
void Parser<Tokens>::parseObjectRest(Object& object) {
    if (!closesNext(u'}', Token::TOKEN_OBJECT_END)) {
        object.Reserve(object.Size() + guess(m_lastObjectSize));
        NameCheck names(object);
        // A name's text lasts until the lexer looks beyond the characters at hand, which a colon
        // right behind it never makes it do; otherwise the name is kept here first.
        std::u16string kept;
        while (true) {
            std::u16string_view name;
            if (!m_tokens.takeNameAtHand(name)) {
                name = expect(Token::TOKEN_STRING);
                if (!m_tokens.takeAtHand(Token::TOKEN_MEMBER_ASSIGN)) {
                    kept = name;
                    name = kept;
                    expect(Token::TOKEN_MEMBER_ASSIGN);
                }
            }
            if (names.holds(name)) {
                const std::u16string repeatedName(name);
                Element repeated;
                parseElement(repeated);
                throwDuplicate(repeatedName);
            }
            parseElement(object.InsertAbsent(name));
            if (!takeComma(u'}')) {
                break;
            }
        }
    }
    m_lastObjectSize = object.Size();
    expectClosing(Token::TOKEN_OBJECT_END);
}

template <class Tokens>
void Parser<Tokens>::parseArray(Array& array) {
    expect(Token::TOKEN_ARRAY_BEGIN);
    parseArrayRest(array);
}

template <class Tokens>
void Parser<Tokens>::parseArrayRest(Array& array) {
    if (!closesNext(u']', Token::TOKEN_ARRAY_END)) {
        const std::size_t first = m_gathered.size();
        while (true) {
            const char16_t next = m_tokens.nextAtHand();
            if (next != u'\0' && next != u'{' && next != u'[') {
                // A scalar, or a failure: nothing inside it grows the stack under it.
                parseValue(next, m_gathered.emplace_back());
            } else {
                // Read aside: an array inside it grows the stack, which would move an element
                // being read on it.
                Element element;
                parseValue(next, element);
                m_gathered.push_back(std::move(element));
            }
            if (!takeComma(u']')) {
                break;
            }
        }
        // The stack's size read once: the compiler cannot tell that appending leaves it as it is.
        const std::size_t last = m_gathered.size();
        array.Reserve(array.Size() + (last - first));
        for (std::size_t i = first; i < last; ++i) {
            array.Append(std::move(m_gathered[i]));
        }
        m_gathered.resize(first);
    }
    expectClosing(Token::TOKEN_ARRAY_END);
}

template <class Tokens>
inline void Parser<Tokens>::parseValue(char16_t first, Element& element) {
    switch (first) {
        // Converted before the bracket is taken, as the token way does, which may fail on the
        // nesting.
        case u'{':
            if (Object& object = element.ConvertTo<Object>(); m_tokens.takeAtHand(Token::TOKEN_OBJECT_BEGIN)) {
                parseObjectRest(object);
                return;
            }
            break;
        case u'[':
            if (Array& array = element.ConvertTo<Array>(); m_tokens.takeAtHand(Token::TOKEN_ARRAY_BEGIN)) {
                parseArrayRest(array);
                return;
            }
            break;
        default:
            if (Lexer::Scalar scalar; m_tokens.takeScalarAtHand(first, scalar)) {
                readScalar(element, scalar);
                return;
            }
            break;
    }
    parseToken(element);
}

template <class Tokens>
void Parser<Tokens>::parseToken(Element& element) {
    if (m_tokens.atEnd()) {
        throwNoElement();
    }
    switch (m_tokens.type()) {
        case Token::TOKEN_OBJECT_BEGIN:
            parseObject(element.ConvertTo<Object>());
            return;
        case Token::TOKEN_ARRAY_BEGIN:
            parseArray(element.ConvertTo<Array>());
            return;
        case Token::TOKEN_STRING:
            readString(element, taken());
            return;
        case Token::TOKEN_NUMBER:
            element.ConvertTo<Number>().Value() = m_tokens.number(taken());
            return;
        case Token::TOKEN_BOOLEAN:
            element.ConvertTo<Boolean>().Value() = taken() == u"true";
            return;
        case Token::TOKEN_NULL:
            m_tokens.take();
            element.ConvertTo<Null>();
            return;
        default:
            // The token is not taken.
            detail::throwUnexpectedToken(m_tokens.text());
    }
}

}  // namespace

void detail::parseArrayRest(Lexer& lexer, Array& array) { Parser<Lexer>(lexer).parseArrayRest(array); }

Reader::Tokens Reader::Scan(CharSource& source) {
    Lexer lexer(source);
    Tokens tokens;
    try {
        while (!lexer.atEnd()) {
            tokens.push_back({lexer.type(), std::u16string(lexer.text())});
            lexer.take();
        }
    } catch (...) {
        lexer.sync();
        throw;
    }
    lexer.sync();
    return tokens;
}

void Reader::Parse(Object& object, TokenStream& tokens) {
    ListTokens list(tokens);
    Parser<ListTokens>(list).parseObject(object);
}

// One pass: the parser takes each token as the lexer scans it. A scan error anywhere in the object
// comes before a parse error, so after a parse error the rest of the object is still scanned.
void Reader::Read(Object& object, CharSource& source) {
    Lexer lexer(source);
    try {
        try {
            Parser<Lexer>(lexer).parseObject(object);
        } catch (const ParseException&) {
            lexer.scanRest();
            throw;
        }
    } catch (...) {
        lexer.sync();
        throw;
    }
    lexer.sync();
}

}  // namespace cajun::json
