// cajun::json::Reader: the parser that builds one JSON object from the lexer's tokens.
#include "zqbaseclient/JsonParser.h"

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
using detail::readNumber;

// The tokens of a list, from a cursor on, for the parser; the cursor moves on as they are taken.
class ListTokens {
public:
    explicit ListTokens(Reader::TokenStream& tokens) : m_tokens(tokens) {}
    bool atEnd() const { return m_tokens.EOS(); }
    Token::Type type() const { return m_tokens.Peek().type; }
    std::u16string_view text() const { return m_tokens.Peek().value; }
    void take() { m_tokens.Get(); }

private:
    Reader::TokenStream& m_tokens;
};

// Builds an object from the tokens as they come, Lexer or ListTokens. The members of the objects
// being read, and the first elements of the arrays being read, wait on stacks until their object or
// array closes, which then takes them in one block of the right size: a small array costs one
// block instead of one per doubling. An object or array that grows past the stack's share goes on
// in itself, so the stacks stay small: a large block given back to the C library at the end of
// every read makes it hand the whole freed tree back to the system later, to be faulted in again
// by the next read.
template <class Tokens>
class Parser {
public:
    explicit Parser(Tokens& tokens) : m_tokens(tokens) {}

    void parseObject(Object& object);
    // An array whose "[" was taken: its elements, then its "]".
    void parseArrayRest(Array& array);

private:
    // An object with this many members goes on in the object itself, which finds names through
    // its index from then on.
    static constexpr std::size_t kMembersOnStack = 16;
    // An array with this many elements goes on in the array itself.
    static constexpr std::size_t kElementsOnStack = 16;

    bool nextIs(Token::Type type) { return !m_tokens.atEnd() && m_tokens.type() == type; }
    std::u16string_view expect(Token::Type type) { return detail::expectToken(m_tokens, type); }
    void parseElement(Element& element);
    void parseArray(Array& array);
    // Whether the members on the stack from first on hold the name.
    bool onStack(std::size_t first, const std::u16string& name) const;
    // The members on the stack from first on move into the object.
    void moveMembers(Object& object, std::size_t first);
    // The elements on the stack from first on move into the array.
    void moveElements(Array& array, std::size_t first);

    Tokens& m_tokens;
    std::vector<Object::Member> m_members;
    std::vector<Element> m_elements;
};

template <class Tokens>
bool Parser<Tokens>::onStack(std::size_t first, const std::u16string& name) const {
    // Most names of an object differ in length or in their first unit, which settles them without
    // a call to compare the texts.
    const std::size_t size = name.size();
    const char16_t front = name[0];
    for (std::size_t i = first; i < m_members.size(); ++i) {
        const std::u16string& other = m_members[i].name;
        if (other.size() == size && other[0] == front && other == name) {
            return true;
        }
    }
    return false;
}

template <class Tokens>
void Parser<Tokens>::moveMembers(Object& object, std::size_t first) {
    object.Reserve(object.Size() + (m_members.size() - first));
    for (std::size_t i = first; i < m_members.size(); ++i) {
        object.InsertAbsent(std::move(m_members[i]));
    }
    m_members.resize(first);
}

template <class Tokens>
void Parser<Tokens>::moveElements(Array& array, std::size_t first) {
    array.Reserve(array.Size() + (m_elements.size() - first));
    for (std::size_t i = first; i < m_elements.size(); ++i) {
        array.Append(std::move(m_elements[i]));
    }
    m_elements.resize(first);
}

// A member's name is looked for once, right after its element is read: among the members waiting
// on the stack while the object is small, in the object's own index once it is large.
template <class Tokens>
void Parser<Tokens>::parseObject(Object& object) {
    expect(Token::TOKEN_OBJECT_BEGIN);
    const std::size_t first = m_members.size();
    bool inObject = object.Size() > 0;
    if (!m_tokens.atEnd() && !nextIs(Token::TOKEN_OBJECT_END)) {
        while (true) {
            // The name is made from the token's text at once, not assigned into an empty one.
            Object::Member member{std::u16string(expect(Token::TOKEN_STRING)), Element()};
            expect(Token::TOKEN_MEMBER_ASSIGN);
            parseElement(member.element);
            if (inObject) {
                if (object.TryInsert(std::move(member)) == nullptr) {
                    throw ParseException(u"Duplicate object member token: " + member.name);
                }
            } else {
                if (onStack(first, member.name)) {
                    throw ParseException(u"Duplicate object member token: " + member.name);
                }
                m_members.push_back(std::move(member));
                if (m_members.size() - first >= kMembersOnStack) {
                    moveMembers(object, first);
                    inObject = true;
                }
            }
            if (!nextIs(Token::TOKEN_NEXT_ELEMENT)) {
                break;
            }
            m_tokens.take();
        }
    }
    if (!inObject) {
        moveMembers(object, first);
    }
    expect(Token::TOKEN_OBJECT_END);
}

// An element is read into a holder of its own before it goes on the stack: reading it may push
// the elements of inner arrays, which moves the stack.
template <class Tokens>
void Parser<Tokens>::parseArray(Array& array) {
    expect(Token::TOKEN_ARRAY_BEGIN);
    parseArrayRest(array);
}

template <class Tokens>
void Parser<Tokens>::parseArrayRest(Array& array) {
    const std::size_t first = m_elements.size();
    bool inArray = array.Size() > 0;
    if (!m_tokens.atEnd() && !nextIs(Token::TOKEN_ARRAY_END)) {
        while (true) {
            if (inArray) {
                parseElement(array.Append());
            } else {
                Element element;
                parseElement(element);
                m_elements.push_back(std::move(element));
                if (m_elements.size() - first >= kElementsOnStack) {
                    moveElements(array, first);
                    inArray = true;
                }
            }
            if (!nextIs(Token::TOKEN_NEXT_ELEMENT)) {
                break;
            }
            m_tokens.take();
        }
    }
    if (!inArray) {
        moveElements(array, first);
    }
    expect(Token::TOKEN_ARRAY_END);
}

template <class Tokens>
void Parser<Tokens>::parseElement(Element& element) {
    if (m_tokens.atEnd()) {
        throw ParseException(u"Unexpected end of token stream");
    }
    switch (m_tokens.type()) {
        case Token::TOKEN_OBJECT_BEGIN:
            parseObject(element.ConvertTo<Object>());
            return;
        case Token::TOKEN_ARRAY_BEGIN:
            parseArray(element.ConvertTo<Array>());
            return;
        case Token::TOKEN_STRING:
            element.ConvertTo<String>().Value() = std::u16string(expect(Token::TOKEN_STRING));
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
            // The token is not taken.
            throw ParseException(u"Unexpected token: " + std::u16string(m_tokens.text()));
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
