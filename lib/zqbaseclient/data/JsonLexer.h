// The lexer of one JSON object and the number reading that the object parser and the reader of
// JSON into data nodes share; inside the library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// The first place from `from` on, before `end`, that holds a quotation mark or a backslash, or
// `end` when none does: what a loop over isPlainStringChar gives, eight units at a time where the
// processor's vectors allow, since most of a document's characters stand in strings.
inline const char16_t* plainStringEnd(const char16_t* from, const char16_t* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(static_cast<short>(u'"'));
    const __m128i backslash = _mm_set1_epi16(static_cast<short>(u'\\'));
    for (; end - from >= 8; from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // Two mask bits per unit, both set where the unit is either character.
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash));
        const int found = _mm_movemask_epi8(marks);
        if (found != 0) {
            return from + __builtin_ctz(static_cast<unsigned int>(found)) / 2;
        }
    }
#endif
    while (from != end && isPlainStringChar(*from)) {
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

// ---- Plain decimal numbers

// The powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kLargestExactPower = 22;
// Whole numbers up to 2^53 are exactly doubles.
inline constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;
// More digits than this could overflow the 64-bit mantissa.
inline constexpr int kMostMantissaDigits = 19;
inline constexpr int kMostExponentDigits = 4;

// The digit c appended to mantissa; false, with mantissa as it was, for anything but a digit.
inline bool appendDigit(char16_t c, std::uint64_t& mantissa) {
    // A unit below '0' wraps around to a large digit.
    const std::uint64_t digit = static_cast<std::uint64_t>(c) - u'0';
    if (digit > 9) {
        return false;
    }
    mantissa = mantissa * 10 + digit;
    return true;
}

// The digits from at on, appended to mantissa, and how many they are. Too many of them wrap the
// mantissa around, which does no harm: the caller refuses the number by their count.
inline int takeDigits(const char16_t*& at, const char16_t* end, std::uint64_t& mantissa) {
    const char16_t* const first = at;
    // Four a step while four characters are at hand: the end is then tested once for four.
    for (; end - at >= 4; at += 4) {
        if (!appendDigit(at[0], mantissa)) {
            return static_cast<int>(at - first);
        }
        if (!appendDigit(at[1], mantissa)) {
            at += 1;
            return static_cast<int>(at - first);
        }
        if (!appendDigit(at[2], mantissa)) {
            at += 2;
            return static_cast<int>(at - first);
        }
        if (!appendDigit(at[3], mantissa)) {
            at += 3;
            return static_cast<int>(at - first);
        }
    }
    while (at != end && appendDigit(*at, mantissa)) {
        ++at;
    }
    return static_cast<int>(at - first);
}

// A number of the plain decimal form (a minus sign or none, digits, a point with digits or none, an
// exponent with its digits or none) from `at` on, whose digits, read as one whole number, are
// exactly a double and whose power of ten is exact too: one multiplication or division then rounds
// it once, as the full conversion does, so the value is the one the conversion gives. Records are
// mostly such numbers, and this costs a fraction of the conversion. True with `at` right after the
// number; anything else is false, for the full way, with `at` on a character of the number or
// right after it. The lexer reads the value as it scans the token, readNumber from the token's text.
inline bool readPlainDecimal(const char16_t*& at, const char16_t* end, double& value) {
    const bool negative = at != end && *at == u'-';
    if (negative) {
        ++at;
    }
    std::uint64_t mantissa = 0;
    int digits = takeDigits(at, end, mantissa);
    int scale = 0;
    if (digits == 0) {
        return false;
    }
    // A whole number, the most common kind, needs neither a power of ten nor the tests of a
    // fraction and an exponent.
    if (at == end || (*at != u'.' && *at != u'e' && *at != u'E')) {
        if (digits > kMostMantissaDigits || mantissa > kLargestExactWhole) {
            return false;
        }
        const double magnitude = static_cast<double>(mantissa);
        value = negative ? -magnitude : magnitude;
        return true;
    }
    if (*at == u'.') {
        ++at;
        const int fraction = takeDigits(at, end, mantissa);
        if (fraction == 0) {
            return false;
        }
        digits += fraction;
        scale = -fraction;
    }
    if (digits > kMostMantissaDigits) {
        return false;
    }
    if (at != end && (*at == u'e' || *at == u'E')) {
        ++at;
        const bool negativeExponent = at != end && *at == u'-';
        if (at != end && (*at == u'-' || *at == u'+')) {
            ++at;
        }
        const char16_t* const first = at;
        int exponent = 0;
        for (; at != end && isDigit(*at); ++at) {
            if (at - first >= kMostExponentDigits) {
                return false;
            }
            exponent = exponent * 10 + (*at - u'0');
        }
        if (at == first) {
            return false;
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (mantissa > kLargestExactWhole || scale < -kLargestExactPower || scale > kLargestExactPower) {
        return false;
    }
    double magnitude = static_cast<double>(mantissa);
    if (scale < 0) {
        magnitude /= kExactPowersOfTen[-scale];
    } else if (scale > 0) {
        magnitude *= kExactPowersOfTen[scale];
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// The number a number token's text stands for; a text that is no number fails with a parse error.
double readNumber(std::u16string_view text);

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
    char16_t peek() { return haveRun() ? *m_at : m_source.Peek(); }
    char16_t get() { return haveRun() ? *m_at++ : m_source.Get(); }
    // The characters at hand from here on; empty when the source has none at hand. Even then it
    // starts at the cursor, so that takeTo its start takes nothing.
    std::u16string_view run() {
        haveRun();
        return std::u16string_view(m_at, static_cast<std::size_t>(m_end - m_at));
    }
    // Consumes the first count characters of run().
    void take(std::size_t count) { m_at += count; }
    // The characters at hand from here on, without asking the source for more.
    const char16_t* atHand() const { return m_at; }
    const char16_t* handEnd() const { return m_end; }
    // Whether the next character at hand is c; false when none is at hand.
    bool nextAtHandIs(char16_t c) const { return m_at != m_end && *m_at == c; }
    // Consumes the characters of run() before `at`, which points into it or at its end.
    void takeTo(const char16_t* at) { m_at = at; }
    void sync() {
        if (m_at != m_begin) {
            m_source.Skip(static_cast<std::size_t>(m_at - m_begin));
        }
        m_begin = m_at = m_end = nullptr;
    }

private:
    bool haveRun() { return m_at != m_end || refill(); }
    bool refill() {
        sync();
        const std::u16string_view run = m_source.Buffered();
        m_begin = m_at = run.data();
        m_end = m_at + run.size();
        return !run.empty();
    }

    CharSource& m_source;
    // The run the source last handed out, and the first character of it not yet taken.
    const char16_t* m_begin = nullptr;
    const char16_t* m_at = nullptr;
    const char16_t* m_end = nullptr;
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
    // Takes the next token when it is of the type, and says whether it was.
    bool takeIf(Token::Type type);
    // The same for a bracket, comma or colon right at the cursor, without looking any further:
    // false for anything else. A bracket counts in the nesting as a scanned one does. The text of
    // the token taken before stays valid.
    bool takeAtHand(Token::Type type);
    // A member name and the colon right behind it, both straight from the characters at hand,
    // the name's text its units there: the parsers read one after every "{" and ",". False, with
    // nothing taken but the white space before it, for a token already looked at, a name with an
    // escape, one cut by the end of what is at hand, anything between the name and the colon, or
    // anything that is no name; the general steps then read the same characters as they always
    // have.
    bool takeNameAtHand(std::u16string_view& name);
    // ---- Values straight from the characters at hand, for the parser's own steps
    // The parser picks a value's kind by its first character and takes it with the step of that
    // kind, without a token made and looked at. Each step is false, with nothing taken, for
    // anything but a value complete at hand and well formed: the token steps then read the same
    // characters, and fail with the same error at the same place, as they always have.
    //
    // The first character at hand that is not white space, the white space before it taken; 0,
    // with nothing taken, when a token was looked at already, the object has ended or nothing is
    // at hand.
    char16_t nextAtHand();
    // A scalar taken at hand: a string's text (valid until the next string), a number's value or
    // a word's truth.
    struct Scalar {
        enum class Kind { String, Number, Boolean, Null };
        Kind kind = Kind::Null;
        std::u16string_view text;
        double number = 0.0;
        bool flag = false;
    };
    // The scalar whose first character at hand is first (nextAtHand's), with the step of its
    // kind; false, with nothing taken, for a bracket or anything that is no scalar complete at
    // hand, which the token steps then read. Compiled into the readers' value steps, which then
    // act on the kind at once.
    [[gnu::always_inline]] bool takeScalarAtHand(char16_t first, Scalar& scalar);
    // A string at the cursor, which is on its quotation mark: its text the units at hand or, with
    // escapes, their decoding, valid until the next string.
    bool takeStringAtHand(std::u16string_view& text);
    // A number of the plain decimal form at the cursor, and its value.
    [[gnu::noinline]] bool takeNumberAtHand(double& value);
    // The word at the cursor.
    bool takeWordAtHand(std::u16string_view word);
    // The number of the number token just taken, whose text is given: the value the scan read
    // from the characters at hand, or readNumber's.
    double number(std::u16string_view text) const { return m_numberRead ? m_number : readNumber(text); }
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
    bool scanInRun();
    // A string of the characters at hand whose first escape or closing quotation mark is at stop:
    // its escapes decoded into m_text, its text; a view without data, with nothing taken, for what
    // the general scan must look at (an escape it refuses, a string cut by the end of what is at
    // hand). The view comes back in registers: written to the caller's memory in two halves, it
    // would be read back whole before the processor could pass the halves on.
    std::u16string_view scanEscapedInRun(const char16_t* first, const char16_t* stop, const char16_t* end);
    // A number of the characters at hand, its value read as it is scanned where it has the plain
    // decimal form; false, with nothing taken, when the characters at hand end inside it. Out of
    // line: the number's registers would otherwise be saved and restored for every token.
    [[gnu::noinline]] bool scanNumberInRun(const char16_t* at, const char16_t* end);
    // The token of the characters [at, next) of the run, whose text they are.
    bool takeInRun(Token::Type type, const char16_t* at, const char16_t* next);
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
    // Object and array brackets outside strings, open ones counted in, closing ones out; the
    // closing brace of the first object ends the scan.
    void count(Token::Type type);

    Cursor m_source;
    Token::Type m_type = Token::TOKEN_NULL;
    // The token's text: the characters at hand, or m_text for strings and numbers and m_single for
    // a one-character token that the general scan made, or the word itself for a word.
    std::u16string_view m_view;
    std::u16string m_text;
    char16_t m_single = 0;
    // The value of the last number token, when the scan read it.
    double m_number = 0.0;
    bool m_numberRead = false;
    bool m_ready = false;
    bool m_done = false;
    int m_nesting = 0;
    int m_objectDepth = 0;
};

// The failures of the steps of every token, out of line, so that the steps stay small.
[[noreturn]] void throwNestedTooDeep();
[[noreturn]] void throwEndOfTokens();
[[noreturn]] void throwUnexpectedToken(std::u16string_view text);

// The first token opens the object; the scan ends right after the brace that closes it.
inline void Lexer::count(Token::Type type) {
    switch (type) {
        case Token::TOKEN_OBJECT_BEGIN:
            ++m_objectDepth;
            [[fallthrough]];
        case Token::TOKEN_ARRAY_BEGIN:
            if (++m_nesting > Reader::kMaxNesting) {
                throwNestedTooDeep();
            }
            return;
        case Token::TOKEN_OBJECT_END:
            if (--m_objectDepth < 1) {
                m_done = true;
            }
            [[fallthrough]];
        case Token::TOKEN_ARRAY_END:
            --m_nesting;
            return;
        default:
            return;
    }
}

// A comma or colon right at the cursor is taken without the steps of a scanned token: the parsers
// look for one after nearly every member name, member and element, and nothing but the character
// itself makes such a token.
inline bool Lexer::takeAtHand(Token::Type type) {
    if (m_ready || m_done) {
        return false;
    }
    char16_t single = u'\0';
    switch (type) {
        case Token::TOKEN_OBJECT_BEGIN:
            single = u'{';
            break;
        case Token::TOKEN_OBJECT_END:
            single = u'}';
            break;
        case Token::TOKEN_ARRAY_BEGIN:
            single = u'[';
            break;
        case Token::TOKEN_ARRAY_END:
            single = u']';
            break;
        case Token::TOKEN_NEXT_ELEMENT:
            single = u',';
            break;
        case Token::TOKEN_MEMBER_ASSIGN:
            single = u':';
            break;
        default:
            return false;
    }
    if (!m_source.nextAtHandIs(single)) {
        return false;
    }
    m_source.take(1);
    count(type);
    return true;
}

inline bool Lexer::takeNameAtHand(std::u16string_view& name) {
    if (nextAtHand() != u'"') {
        return false;
    }
    const char16_t* const first = m_source.atHand() + 1;
    const char16_t* const end = m_source.handEnd();
    const char16_t* const stop = plainStringEnd(first, end);
    if (end - stop < 2 || stop[0] != u'"' || stop[1] != u':') {
        return false;
    }
    name = std::u16string_view(first, static_cast<std::size_t>(stop - first));
    m_source.takeTo(stop + 2);
    return true;
}

inline char16_t Lexer::nextAtHand() {
    if (m_ready || m_done) {
        return u'\0';
    }
    const char16_t* at = m_source.atHand();
    const char16_t* const end = m_source.handEnd();
    while (at != end && isSpace(*at)) {
        ++at;
    }
    m_source.takeTo(at);
    return at == end ? u'\0' : *at;
}

// The steps fill locals, not the scalar, whose address would otherwise reach the steps that are
// not compiled in, and keep the scalar in memory: the caller's switch on its kind would then be
// a second dispatch instead of falling out of this one.
inline bool Lexer::takeScalarAtHand(char16_t first, Scalar& scalar) {
    switch (first) {
        case u'"': {
            std::u16string_view text;
            if (!takeStringAtHand(text)) {
                return false;
            }
            scalar.kind = Scalar::Kind::String;
            scalar.text = text;
            return true;
        }
        case u't':
        case u'f': {
            const bool flag = first == u't';
            if (!takeWordAtHand(flag ? u"true" : u"false")) {
                return false;
            }
            scalar.kind = Scalar::Kind::Boolean;
            scalar.flag = flag;
            return true;
        }
        case u'n':
            if (!takeWordAtHand(u"null")) {
                return false;
            }
            scalar.kind = Scalar::Kind::Null;
            return true;
        default: {
            double number = 0.0;
            if ((first != u'-' && !isDigit(first)) || !takeNumberAtHand(number)) {
                return false;
            }
            scalar.kind = Scalar::Kind::Number;
            scalar.number = number;
            return true;
        }
    }
}

inline bool Lexer::takeStringAtHand(std::u16string_view& text) {
    const char16_t* const first = m_source.atHand() + 1;
    const char16_t* const end = m_source.handEnd();
    const char16_t* const stop = plainStringEnd(first, end);
    if (stop != end && *stop == u'"') {
        text = std::u16string_view(first, static_cast<std::size_t>(stop - first));
        m_source.takeTo(stop + 1);
        return true;
    }
    const std::u16string_view escaped = scanEscapedInRun(first, stop, end);
    if (escaped.data() == nullptr) {
        return false;
    }
    text = escaped;
    return true;
}

inline bool Lexer::takeWordAtHand(std::u16string_view word) {
    const char16_t* const at = m_source.atHand();
    if (static_cast<std::size_t>(m_source.handEnd() - at) < word.size() ||
        std::u16string_view(at, word.size()) != word) {
        return false;
    }
    m_source.takeTo(at + word.size());
    return true;
}

inline bool Lexer::takeIf(Token::Type type) {
    if (takeAtHand(type)) {
        return true;
    }
    if (atEnd() || m_type != type) {
        return false;
    }
    take();
    return true;
}

inline bool Lexer::takeInRun(Token::Type type, const char16_t* at, const char16_t* next) {
    m_type = type;
    m_view = std::u16string_view(at, static_cast<std::size_t>(next - at));
    m_source.takeTo(next);
    count(type);
    return true;
}

// A bracket, comma or colon; a string; a word; a number: each only when it ends before the
// characters at hand do, so that it is exactly what the general scan would make of it. The text
// of a token is a view of the characters at hand (or the decoded text of a string with escapes),
// which stay where they are until the cursor next asks the source for more, that is until the next
// token is looked at. Errors and tokens cut by the end of what is at hand are left to the general
// scan, which starts where this one stopped.
inline bool Lexer::scanInRun() {
    const std::u16string_view run = m_source.run();
    const char16_t* at = run.data();
    const char16_t* const end = at + run.size();
    while (at != end && isSpace(*at)) {
        ++at;
    }
    m_source.takeTo(at);
    if (at == end) {
        return false;
    }
    switch (*at) {
        case u'{':
            return takeInRun(Token::TOKEN_OBJECT_BEGIN, at, at + 1);
        case u'}':
            return takeInRun(Token::TOKEN_OBJECT_END, at, at + 1);
        case u'[':
            return takeInRun(Token::TOKEN_ARRAY_BEGIN, at, at + 1);
        case u']':
            return takeInRun(Token::TOKEN_ARRAY_END, at, at + 1);
        case u',':
            return takeInRun(Token::TOKEN_NEXT_ELEMENT, at, at + 1);
        case u':':
            return takeInRun(Token::TOKEN_MEMBER_ASSIGN, at, at + 1);
        case u'"':
            if (!takeStringAtHand(m_view)) {
                return false;
            }
            m_type = Token::TOKEN_STRING;
            return true;
        case u't':
        case u'f':
        case u'n': {
            const std::u16string_view word = *at == u't'   ? std::u16string_view(u"true")
                                             : *at == u'f' ? std::u16string_view(u"false")
                                                           : std::u16string_view(u"null");
            if (!takeWordAtHand(word)) {
                return false;
            }
            m_type = *at == u'n' ? Token::TOKEN_NULL : Token::TOKEN_BOOLEAN;
            m_view = word;
            return true;
        }
        default:
            if (*at != u'-' && *at != u'I' && !isDigit(*at)) {
                return false;
            }
            return scanNumberInRun(at, end);
    }
}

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

// The steps around members and elements that the element parser and the reader into nodes share:
// from the characters at hand where the lexer has them, else by tokens, taking and failing alike.
// Compiled into their loops: GCC would call them otherwise, a call for nearly every member.
//
// Whether the object or array whose opening bracket was taken has no members or elements: the next
// character or token closes it, or none is left.
template <class Tokens>
[[gnu::always_inline]] inline bool closesNext(Tokens& tokens, char16_t closing, Reader::Token::Type type) {
    if (const char16_t first = tokens.nextAtHand(); first != u'\0') {
        return first == closing;
    }
    return tokens.atEnd() || tokens.type() == type;
}

// Takes the comma after a member or element and says whether there was one. A closing bracket at
// hand is left where it is, for expectClosing, with no token looked at.
template <class Tokens>
[[gnu::always_inline]] inline bool takeComma(Tokens& tokens, char16_t closing) {
    if (tokens.takeAtHand(Reader::Token::TOKEN_NEXT_ELEMENT)) {
        return true;
    }
    return tokens.nextAtHand() != closing && tokens.takeIf(Reader::Token::TOKEN_NEXT_ELEMENT);
}

// Takes the closing bracket or fails as expectToken does.
template <class Tokens>
[[gnu::always_inline]] inline void expectClosing(Tokens& tokens, Reader::Token::Type type) {
    if (!tokens.takeAtHand(type)) {
        expectToken(tokens, type);
    }
}

// The rest of an array whose "[" the lexer has given: its elements into array, then its "]".
void parseArrayRest(Lexer& lexer, Array& array);

}  // namespace cajun::json::detail

#pragma GCC visibility pop
