// A scan of KestrelScript text into tokens that never stops: the split of the language's lexers,
// for readers that must take any text as it is typed, such as the source editor's colouring.
#pragma once

#include <cstddef>

#include "zqParser/ScriptLexicon.h"

namespace scriptLexicon {

enum class TokenKind {
    Space,         // blanks, tabs, form feeds and line breaks
    BlockComment,  // "/* ... */"
    LineComment,   // "// ..." with its line break
    SingleQuoted,  // '...', a doubled quote inside
    DoubleQuoted,  // "...", a backslash taking the character after it
    Number,
    GlobalName,   // "@name", "@'name'", "@::name"
    PercentName,  // "%name", "%'name'"
    HashName,     // "#name", "#'name'"
    Macro,        // "$(name)", "$(!...)"
    Name,         // a keyword or identifier
    Operator,
    Refused,  // a character that the lexers do not take
};

// Splits text into tokens by the rules of the language's lexers, in their order of trying, and
// hands each to emit(kind, start, end) (unit offsets, end exclusive), in order and covering the
// whole text. Where the lexers would stop, the scan goes on: a refused character is a token of its
// own; a string, comment or quoted name that is not closed ends where the lexers' would fail (at the
// end of the text, or before a character outside its class); an exponent or macro that is not
// complete ends where it stops. Macros take the checking lexer's forms (spaces in the name, "$(!").
//
// Unit is char16_t, or unsigned char for UTF-8, whose bytes above 0x7F read as their characters do
// (letters and body characters; U+FFFF aside).
template <class Unit>
class TokenScan {
public:
    TokenScan(const Unit* text, std::size_t length) : m_text(text), m_length(length) {}

    template <class Emit>
    void run(Emit&& emit) {
        while (m_pos < m_length) {
            const std::size_t start = m_pos;
            const TokenKind kind = token();
            emit(kind, start, m_pos);
        }
    }

private:
    // The character n ahead, A-Z lowered; -1 past the end.
    int la(std::size_t n = 1) const {
        const std::size_t at = m_pos + n - 1;
        return at < m_length ? lowered(static_cast<int>(m_text[at])) : -1;
    }
    void take(std::size_t count = 1) { m_pos = m_pos + count < m_length ? m_pos + count : m_length; }

    TokenKind token() {
        const int c = la();
        if (c == ' ' || c == '\t' || c == '\f' || isLineBreak(c)) {
            take();
            return TokenKind::Space;
        }
        // Only a name begins with a letter or "_": tried first, as most tokens are names.
        if (isNameStart(c)) {
            nameRest(false);
            return TokenKind::Name;
        }
        // Blanks and names, most of the tokens, need no look-ahead.
        const int next = la(2);
        if (c == '"') {
            doubleQuoted();
            return TokenKind::DoubleQuoted;
        }
        if (c == '\'') {
            singleQuoted();
            return TokenKind::SingleQuoted;
        }
        if (isDigit(c) || (c == '.' && isDigit(next))) {
            number();
            return TokenKind::Number;
        }
        if (c == '!' && next == '=' && la(3) == '=') {
            take(3);
            return TokenKind::Operator;
        }
        if (c == '@' && (isSigilFollower(next) || (next == ':' && la(3) == ':'))) {
            variable();
            return TokenKind::GlobalName;
        }
        if (c == '%' && isSigilFollower(next)) {
            variable();
            return TokenKind::PercentName;
        }
        if (c == '#' && isSigilFollower(next)) {
            variable();
            return TokenKind::HashName;
        }
        if (c == '$' && next == '(') {
            macro();
            return TokenKind::Macro;
        }
        if (c == '/' && next == '*') {
            blockComment();
            return TokenKind::BlockComment;
        }
        if (c == '/' && next == '/') {
            lineComment();
            return TokenKind::LineComment;
        }
        if (isTwoCharacterOperator(c, next)) {
            take(2);
            return TokenKind::Operator;
        }
        take();
        return isOperatorCharacter(c) ? TokenKind::Operator : TokenKind::Refused;
    }

    static bool isTwoCharacterOperator(int c, int next) {
        constexpr char kPairs[][3] = {"..", "++", "--", ":=", "+=", ".=", "-=", "*=", "/=", "!=", "<=", ">=", "=="};
        for (const auto& pair : kPairs) {
            if (c == pair[0] && next == pair[1]) {
                return true;
            }
        }
        return false;
    }

    static bool isOperatorCharacter(int c) {
        switch (c) {
        case '(': case ')': case ',': case ';': case '?': case '[': case ']': case '.': case '+': case '-':
        case '*': case '/': case '$': case '%': case '@': case ':': case '=': case '<': case '>':
            return true;
        default:
            return false;
        }
    }

    void takeLineBreak() { take(la() == '\r' && la(2) == '\n' ? 2 : 1); }

    // Up to the first "*/" or the first character outside the comment's class. Read straight over
    // the units, as names are: folding changes no answer here either.
    void blockComment() {
        take(2);
        std::size_t at = m_pos;
        for (; at < m_length; ++at) {
            const int c = static_cast<int>(m_text[at]);
            if (c == '*' && at + 1 < m_length && m_text[at + 1] == '/') {
                m_pos = at + 2;
                return;
            }
            if (!(isLineBreak(c) || c == '*' || inClass(c, kBlockCommentBody))) {
                break;
            }
        }
        m_pos = at;
    }

    // Up to and with the next line break.
    void lineComment() {
        std::size_t at = m_pos;
        while (at < m_length && !isLineBreak(static_cast<int>(m_text[at]))) {
            ++at;
        }
        m_pos = at;
        if (at < m_length) {
            takeLineBreak();
        }
    }

    void singleQuoted() {
        take();
        for (int c = la(); c >= 0; c = la()) {
            if (c == '\'' && la(2) == '\'') {
                take(2);
            } else if (c == '\'') {
                take();
                return;
            } else if (inClass(c, kSingleQuotedBody)) {
                take();
            } else {
                return;
            }
        }
    }

    void doubleQuoted() {
        take();
        for (int c = la(); c >= 0; c = la()) {
            if (c == '"') {
                take();
                return;
            }
            if (c == '\\') {
                take(2);
            } else if (inClass(c, kDoubleQuotedBody)) {
                take();
            } else {
                return;
            }
        }
    }

    void digits() {
        while (isDigit(la())) {
            take();
        }
    }

    // Digits, then a "." with any digits, then an exponent; or "." and digits, then an exponent.
    void number() {
        if (la() == '.') {
            take();
            digits();
        } else {
            digits();
            if (la() == '.') {
                take();
                digits();
            }
        }
        if (la() == 'e') {
            take();
            if (la() == '+' || la() == '-') {
                take();
            }
            digits();
        }
    }

    void nameRest(bool allowSpaces) {
        if (!allowSpaces) {
            // Names are most of a text: read straight over the units, without the look-ahead's
            // folding (which changes no answer of isNameChar).
            std::size_t at = m_pos;
            while (at < m_length && isNameChar(static_cast<int>(m_text[at]))) {
                ++at;
            }
            m_pos = at;
            return;
        }
        for (int c = la(); isNameChar(c) || c == ' '; c = la()) {
            take();
        }
    }

    // A sigil and a name or a single-quoted text; a global name may begin with "::".
    void variable() {
        take();
        if (la() == '\'') {
            singleQuoted();
            return;
        }
        take(la() == ':' ? 2 : 1);
        nameRest(false);
    }

    void macro() {
        take(2);
        if (la() == '!') {
            for (int c = la(); c == ' ' || c == '!' || c == '-' || c == '{' || c == '}' || isNameChar(c); c = la()) {
                take();
            }
        } else {
            nameRest(true);
        }
        if (la() == ')') {
            take();
        }
    }

    const Unit* m_text;
    std::size_t m_length;
    std::size_t m_pos = 0;
};

}  // namespace scriptLexicon
