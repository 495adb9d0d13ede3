// The lexer of one JSON object and the number reading that the object parser and the reader of
// JSON into data nodes share; inside the library only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zqbaseclient/JsonElement.h"
#include "zqbaseclient/JsonParser.h"

// Hidden: the library's own, so that its calls between the lexer's functions go straight to them.
#pragma GCC visibility push(hidden)

namespace cajun::json::detail {

// JSON's own white space; the locale has no say.
inline bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A character a string token takes as it stands.
inline bool isPlainStringChar(char16_t c) { return c != u'"' && c != u'\\'; }

// The first position from `from` on that holds a quotation mark or a backslash, or the run's size
// when none does: what a loop over isPlainStringChar gives, eight units at a time where the
// processor's vectors allow, since most of a document's characters stand in strings.
inline std::size_t plainStringEnd(std::u16string_view run, std::size_t from) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(static_cast<short>(u'"'));
    const __m128i backslash = _mm_set1_epi16(static_cast<short>(u'\\'));
    for (; from + 8 <= run.size(); from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.data() + from));
        // Two mask bits per unit, both set where the unit is either character.
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash));
        const int found = _mm_movemask_epi8(marks);
        if (found != 0) {
            return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned int>(found))) / 2;
        }
    }
#endif
    while (from < run.size() && isPlainStringChar(run[from])) {
        ++from;
    }
    return from;
}

// The characters a number token is made of: "0123456789.eE-+Infinty". Nothing else is checked
// while scanning; the parser reads the number.
inline constexpr std::array<bool, 0x80> kNumberChars = [] {
    std::array<bool, 0x80> table{};
    for (const char c : std::string_view("0123456789.eE-+Infinty")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

inline bool isNumberChar(char16_t c) { return c < 0x80 && kNumberChars[c]; }

// The characters of the source, taken from what it holds at hand where it can: a run of plain
// characters costs no call per character. What was taken from the run is skipped in the source
// before the source is asked anything else, and when the cursor is done (sync), so that the
// source stands exactly after the characters consumed.
class Cursor {
public:
    explicit Cursor(CharSource& source) : m_source(source) {}
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    bool atEnd() { return !haveRun() && m_source.EndOfStream(); }
    // Only called when a character is left.
    char16_t peek() { return haveRun() ? m_run[m_next] : m_source.Peek(); }
    char16_t get() { return haveRun() ? m_run[m_next++] : m_source.Get(); }
    // The characters at hand from here on; empty when the source has none at hand.
    std::u16string_view run() { return haveRun() ? m_run.substr(m_next) : std::u16string_view(); }
    // Consumes the first count characters of run().
    void take(std::size_t count) { m_next += count; }
    void sync() {
        if (m_next > 0) {
            m_source.Skip(m_next);
        }
        m_run = {};
        m_next = 0;
    }

private:
    bool haveRun() {
        if (m_next < m_run.size()) {
            return true;
        }
        sync();
        m_run = m_source.Buffered();
        return !m_run.empty();
    }

    CharSource& m_source;
    std::u16string_view m_run;
    std::size_t m_next = 0;
};

// The tokens of one top-level object, one at a time: the scan starts at the next character that
// is not white space and ends right after the "}" that closes the object, or when the source ends.
// One token is looked at before it is taken; its text is valid until the next is looked at.
class Lexer {
public:
    using Token = Reader::Token;
    explicit Lexer(CharSource& source) : m_source(source) {}

    // True when no token is left; otherwise the next token is scanned, if it is not yet.
    bool atEnd() { return !m_ready && !scanNext(); }
    // Both only when a token is left.
    Token::Type type() const { return m_type; }
    std::u16string_view text() const { return m_view; }
    void take() { m_ready = false; }
    // Scans to the end of the object, for a scan error that would come after a parse error.
    void scanRest() {
        while (!atEnd()) {
            take();
        }
    }
    // The source stands right after what was scanned.
    void sync() { m_source.sync(); }

private:
    bool scanNext();
    // The common tokens straight from the characters at hand; false, with only the white space
    // before the token taken, for anything the general scan must look at.
    bool scanInRun(Token::Type& type);
    void skipSpace();
    Token::Type scanToken();
    Token::Type takeSingle(Token::Type type);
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

    Cursor m_source;
    Token::Type m_type = Token::TOKEN_NULL;
    // The token's text: m_text for strings and numbers, m_single for a one-character token, the
    // word itself for a word.
    std::u16string_view m_view;
    std::u16string m_text;
    char16_t m_single = 0;
    bool m_ready = false;
    bool m_done = false;
    int m_nesting = 0;
    int m_objectDepth = 0;
};

// ---- The lexer's steps of every token, inline: the parser and the reader into nodes take a token
// per call.

inline bool Lexer::scanNext() {
    if (m_done) {
        return false;
    }
    if (!scanInRun(m_type)) {
        skipSpace();
        if (m_source.atEnd()) {
            m_done = true;
            return false;
        }
        m_type = scanToken();
    }
    countNesting(m_type);
    // The first token opens the object; the scan ends right after the brace that closes it.
    if (m_type == Token::TOKEN_OBJECT_BEGIN) {
        ++m_objectDepth;
    } else if (m_type == Token::TOKEN_OBJECT_END && --m_objectDepth < 1) {
        m_done = true;
    }
    m_ready = true;
    return true;
}

// The failures of the steps of every token, out of line, so that the steps stay small enough to be
// inlined where they are called.
[[noreturn]] void throwNestedTooDeep();
[[noreturn]] void throwEndOfTokens();
[[noreturn]] void throwUnexpectedToken(std::u16string_view text);

inline void Lexer::countNesting(Token::Type type) {
    if (type == Token::TOKEN_OBJECT_BEGIN || type == Token::TOKEN_ARRAY_BEGIN) {
        if (++m_nesting > Reader::kMaxNesting) {
            throwNestedTooDeep();
        }
    } else if (type == Token::TOKEN_OBJECT_END || type == Token::TOKEN_ARRAY_END) {
        --m_nesting;
    }
}

// A bracket, comma or colon; a string without escapes; a word; a number: each only when it ends
// before the characters at hand do, so that it is exactly what the general scan would make of it.
// The text of a string or number is a view of the characters at hand, which stay where they are
// until the cursor next asks the source for more, that is until the next token is looked at.
// Escapes, errors and tokens cut by the end of what is at hand are left to the general scan, which
// starts where this one stopped.
inline bool Lexer::scanInRun(Token::Type& type) {
    const std::u16string_view run = m_source.run();
    std::size_t at = 0;
    while (at < run.size() && isSpace(run[at])) {
        ++at;
    }
    if (at == run.size()) {
        m_source.take(at);
        return false;
    }
    const char16_t c = run[at];
    switch (c) {
        case u'{':
            type = Token::TOKEN_OBJECT_BEGIN;
            break;
        case u'}':
            type = Token::TOKEN_OBJECT_END;
            break;
        case u'[':
            type = Token::TOKEN_ARRAY_BEGIN;
            break;
        case u']':
            type = Token::TOKEN_ARRAY_END;
            break;
        case u',':
            type = Token::TOKEN_NEXT_ELEMENT;
            break;
        case u':':
            type = Token::TOKEN_MEMBER_ASSIGN;
            break;
        case u'"': {
            const std::size_t end = plainStringEnd(run, at + 1);
            if (end == run.size() || run[end] != u'"') {
                m_source.take(at);
                return false;
            }
            m_view = run.substr(at + 1, end - at - 1);
            m_source.take(end + 1);
            type = Token::TOKEN_STRING;
            return true;
        }
        case u't':
        case u'f':
        case u'n': {
            const std::u16string_view word = c == u't' ? u"true" : c == u'f' ? std::u16string_view(u"false") : u"null";
            if (run.substr(at, word.size()) != word) {
                m_source.take(at);
                return false;
            }
            m_view = word;
            m_source.take(at + word.size());
            type = c == u'n' ? Token::TOKEN_NULL : Token::TOKEN_BOOLEAN;
            return true;
        }
        default: {
            if (c != u'-' && c != u'I' && !isDigit(c)) {
                m_source.take(at);
                return false;
            }
            std::size_t end = at + 1;
            while (end < run.size() && isNumberChar(run[end])) {
                ++end;
            }
            if (end == run.size()) {
                m_source.take(at);
                return false;
            }
            m_view = run.substr(at, end - at);
            m_source.take(end);
            type = Token::TOKEN_NUMBER;
            return true;
        }
    }
    m_single = c;
    m_view = std::u16string_view(&m_single, 1);
    m_source.take(at + 1);
    return true;
}

// The number a number token's text stands for; a text that is no number fails with a parse error.
double readNumber(std::u16string_view text);

// Takes the next token of tokens (the lexer, or a scanned token list), which must be of the type;
// its text, valid until the next token is looked at. The element parser and the reader into nodes
// fail alike on a missing or unexpected token.
template <class Tokens>
std::u16string_view expectToken(Tokens& tokens, Reader::Token::Type type) {
    if (tokens.atEnd()) {
        throwEndOfTokens();
    }
    const Reader::Token::Type found = tokens.type();
    const std::u16string_view text = tokens.text();
    tokens.take();
    if (found != type) {
        throwUnexpectedToken(text);
    }
    return text;
}

// The rest of an array whose "[" the lexer has given: its elements into array, then its "]".
void parseArrayRest(Lexer& lexer, Array& array);

}  // namespace cajun::json::detail

#pragma GCC visibility pop
