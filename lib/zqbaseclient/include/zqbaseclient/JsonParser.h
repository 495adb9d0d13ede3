// cajun::json::Reader: the scanner that turns the characters of one JSON object into tokens, and the
// parser that builds the object from them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "zqbaseclient/JsonElement.h"

namespace cajun::json {

// The characters the scanner reads, one UTF-16 code unit at a time.
class CharSource {
public:
    virtual ~CharSource();
    // True when no character is left.
    virtual bool EndOfStream() = 0;
    // The next character, not consumed.
    virtual char16_t Peek() = 0;
    // Consumes and returns the next character.
    virtual char16_t Get() = 0;
    // The next characters, not consumed, as far as the source holds them at hand: the scanner
    // takes runs of plain characters from here instead of one call per character. Empty when
    // none are at hand; then the scanner goes on one character at a time. Valid until the next
    // call. A source without a buffer keeps the default, which has none.
    virtual std::u16string_view Buffered();
    // Consumes the first count characters of what Buffered returned.
    virtual void Skip(std::size_t count);
};

class Reader {
public:
    class ScanException : public Exception {
    public:
        using Exception::Exception;
    };
    class ParseException : public Exception {
    public:
        using Exception::Exception;
    };

    struct Token {
        // The codes are part of the layer's contract.
        enum Type {
            TOKEN_OBJECT_BEGIN = 0,
            TOKEN_OBJECT_END = 1,
            TOKEN_ARRAY_BEGIN = 2,
            TOKEN_ARRAY_END = 3,
            TOKEN_NEXT_ELEMENT = 4,
            TOKEN_MEMBER_ASSIGN = 5,
            // The decoded content, without quotes.
            TOKEN_STRING = 6,
            // The characters as read.
            TOKEN_NUMBER = 7,
            TOKEN_BOOLEAN = 8,
            TOKEN_NULL = 9,
        };
        Type type;
        std::u16string value;
    };
    // A deque: a large object's tokens are never moved while the list grows.
    using Tokens = std::deque<Token>;

    // The parser's cursor over the tokens of one object.
    class TokenStream {
    public:
        explicit TokenStream(const Tokens& tokens) : m_tokens(tokens) {}
        bool EOS() const { return m_next >= m_tokens.size(); }
        // Both are only called when a token is left.
        const Token& Peek() const { return m_tokens[m_next]; }
        const Token& Get() { return m_tokens[m_next++]; }

    private:
        const Tokens& m_tokens;
        std::size_t m_next = 0;
    };

    // Objects and arrays nested deeper than this are refused while scanning, before anything is
    // built from them: the parser, the converters and the trees they make all walk the nesting
    // recursively.
    static constexpr int kMaxNesting = 256;

    // The tokens of the next top-level object; the next character that is not white space must be
    // "{". The scan stops right after the "}" that closes the object, or when the source ends.
    static Tokens Scan(CharSource& source);
    // Builds the object from the tokens, from the cursor on.
    static void Parse(Object& object, TokenStream& tokens);
    // The next object of the source, in one pass: each token is parsed as it is scanned, with no
    // list of tokens made first. It fails, and leaves the source, exactly as Scan then Parse would:
    // after a parse error the rest of the object is still scanned, since a scan error anywhere in
    // the object is the one reported.
    static void Read(Object& object, CharSource& source);
};

}  // namespace cajun::json
