// The lexers of KestrelScript over their shared scanner: token selection, the lexical rules, the
// character classes and the keyword tables.
#include "ScriptLexer.h"

#include <antlr/ANTLRException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <array>
#include <memory>
#include <new>

#include "RecognitionErrors.h"
#include "ScriptToken.h"
#include "TokenTypes.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ScriptLexicon.h"

namespace {

using T = ScriptTokenTypes;
using C = CheckScriptTokenTypes;

// The scanner uses the building numbers wherever the two pairs agree.
constexpr bool same(int building, int checking) { return building == checking; }
static_assert(same(T::EOF_, C::EOF_) && same(T::SEMI, C::SEMI) && same(T::IDENT, C::IDENT));
static_assert(same(T::CSTRING, C::CSTRING) && same(T::DIVASSIGN, C::DIVASSIGN) && same(T::QUESTION, C::QUESTION));
static_assert(same(T::NUMNOTEQUAL, C::NUMNOTEQUAL) && same(T::LOCALIDENT, C::LOCALIDENT));
static_assert(same(T::GLOBALIDENT, C::GLOBALIDENT) && same(T::DOLLAR, C::DOLLAR));

// ---- Character classes (the shared lexicon), tested on the lowered character

using scriptLexicon::inClass;
using scriptLexicon::isDigit;
using scriptLexicon::isLineBreak;
using scriptLexicon::isNameChar;
using scriptLexicon::isNameStart;
using scriptLexicon::isSigilFollower;
using scriptLexicon::kBlockCommentBody;
using scriptLexicon::kDoubleQuotedBody;
using scriptLexicon::kSingleQuotedBody;

// ---- Keywords

template <class Types>
constexpr ScriptKeyword kKeywords[] = {
    {u"true", Types::LITERAL_true},     {u"false", Types::LITERAL_false},     {u"is", Types::LITERAL_is},
    {u"not", Types::LITERAL_not},       {u"case", Types::LITERAL_case},       {u"nocase", Types::LITERAL_nocase},
    {u"like", Types::LITERAL_like},     {u"rlike", Types::LITERAL_rlike},     {u"eq", Types::LITERAL_eq},
    {u"ne", Types::LITERAL_ne},         {u"gt", Types::LITERAL_gt},           {u"ge", Types::LITERAL_ge},
    {u"lt", Types::LITERAL_lt},         {u"le", Types::LITERAL_le},           {u"unique", Types::LITERAL_unique},
    {u"between", Types::LITERAL_between}, {u"and", Types::LITERAL_and},       {u"defined", Types::LITERAL_defined},
    {u"or", Types::LITERAL_or},         {u"if", Types::LITERAL_if},           {u"then", Types::LITERAL_then},
    {u"elsif", Types::LITERAL_elsif},   {u"else", Types::LITERAL_else},       {u"end", Types::LITERAL_end},
    {u"for", Types::LITERAL_for},       {u"in", Types::LITERAL_in},           {u"reverse", Types::LITERAL_reverse},
    {u"loop", Types::LITERAL_loop},     {u"while", Types::LITERAL_while},     {u"break", Types::LITERAL_break},
    {u"return", Types::LITERAL_return}, {u"foreach", Types::LITERAL_foreach},
};

constexpr int kKeywordCount = static_cast<int>(std::size(kKeywords<T>));
static_assert(kKeywordCount == scriptLexicon::kKeywordCount);

// The table spells the keywords of the shared lexicon, in its order, so that every reader of the
// language's text knows the same words.
constexpr bool spellsLexicon() {
    for (int i = 0; i < kKeywordCount; ++i) {
        if (!scriptLexicon::sameSpelling(kKeywords<T>[i].text, scriptLexicon::kKeywords[i])) {
            return false;
        }
    }
    return true;
}
static_assert(spellsLexicon());

// The keywords by their first letter: the positions in the table of those beginning with each of
// a-z, so that a name is spelled only against keywords of its own first letter. Both tables spell
// the lexicon's keywords in its order, so one index serves both.
struct KeywordsByFirstLetter {
    // The entries of letter l are order[start[l]] up to order[start[l + 1]].
    unsigned char start[27] = {};
    unsigned char order[kKeywordCount] = {};
};

constexpr KeywordsByFirstLetter indexKeywords() {
    KeywordsByFirstLetter index;
    int next = 0;
    for (int letter = 0; letter < 26; ++letter) {
        index.start[letter] = static_cast<unsigned char>(next);
        for (int i = 0; i < kKeywordCount; ++i) {
            if (kKeywords<T>[i].text[0] == u'a' + letter) {
                index.order[next++] = static_cast<unsigned char>(i);
            }
        }
    }
    index.start[26] = static_cast<unsigned char>(next);
    return index;
}

constexpr KeywordsByFirstLetter kKeywordIndex = indexKeywords();
// Every keyword begins with a lower-case letter a-z, so the index holds them all.
static_assert(kKeywordIndex.start[26] == kKeywordCount);

constexpr ScriptLexerDialect kBuilding{T::RANGE, T::MACRO,       T::AT,       T::SCRIPTIDENT, false,
                                       false,    kKeywords<T>, kKeywordCount};
constexpr ScriptLexerDialect kChecking{C::RANGE, C::MACRO,       C::AT,       C::LOCALIDENT, true,
                                       true,     kKeywords<C>, kKeywordCount};

// Whether the text of `length` units spells the lower-case keyword, A-Z folded.
template <class Unit>
bool spellsKeyword(const Unit* text, std::size_t length, const char16_t* keyword) {
    std::size_t i = 0;
    for (; i < length && keyword[i] != 0; ++i) {
        int c = static_cast<int>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            c += 'a' - 'A';
        }
        if (c != keyword[i]) {
            return false;
        }
    }
    return i == length && keyword[i] == 0;
}

// The input state of a new lexer; the runtime's own constructor would leak the state when its
// counted holder cannot be allocated.
antlr::LexerSharedInputState sharedState(antlr::InputBuffer& input) {
    try {
        std::unique_ptr<antlr::LexerInputState> state(new antlr::LexerInputState(input));
        antlr::LexerSharedInputState shared(state.get());
        state.release();
        return shared;
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(antlr::LexerInputState)));
    }
}

// The operators and comment openers of two characters, in the order in which they are tried.
constexpr int kRangeOperator = -10;
constexpr int kBlockComment = -11;
constexpr int kLineComment = -12;

struct TwoCharacters {
    char first;
    char second;
    int type;
};

constexpr TwoCharacters kTwoCharacterTokens[] = {
    {'.', '.', kRangeOperator}, {'+', '+', T::INCR},         {'-', '-', T::DECR},
    {':', '=', T::ASSIGN},      {'+', '=', T::PLUSASSIGN},   {'.', '=', T::APPENDASSIGN},
    {'-', '=', T::MINUSASSIGN}, {'*', '=', T::MULASSIGN},    {'/', '=', T::DIVASSIGN},
    {'!', '=', T::NOTEQUAL},    {'<', '=', T::LESSEQ},       {'>', '=', T::GREATEREQ},
    {'=', '=', T::NUMEQUAL},    {'/', '*', kBlockComment},   {'/', '/', kLineComment},
};

}  // namespace

// ---- Construction

ScriptLexerBase::ScriptLexerBase(WideStringInputBuffer& input, const ScriptLexerDialect& dialect)
    : antlr::CharScanner(sharedState(input), false), m_input(input), m_dialect(dialect) {
    setCaseSensitive(false);
    setTabsize(8);
    setLine(1);
    setColumn(1);
}

ScriptLexer::ScriptLexer(WideStringInputBuffer& input) : ScriptLexerBase(input, kBuilding) {}
CheckScriptLexer::CheckScriptLexer(WideStringInputBuffer& input) : ScriptLexerBase(input, kChecking) {}

void ScriptLexerBase::setInputState(antlr::LexerSharedInputState /*state*/) {
    throw antlr::ANTLRException("The script lexer reads only the input it was made over.");
}

// ---- The runtime's operations

int ScriptLexerBase::scanNext() {
    try {
        try {
            for (;;) {
                skipSpaces();
                resetText();
                const int type = scanToken();
                if (type == antlr::Token::SKIP) {
                    continue;
                }
                if (type == T::EOF_) {
                    uponEOF();
                }
                return testLiteralsTable(type);
            }
        } catch (antlr::RecognitionException& e) {
            throw antlr::TokenStreamRecognitionException(e);
        }
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(ScriptToken)));
    }
}

antlr::RefToken ScriptLexerBase::nextToken() {
    const int delivered = scanNext();
    try {
        std::unique_ptr<ScriptToken> token(
            new ScriptToken(delivered, m_text, inputState->tokenStartLine, inputState->tokenStartColumn));
        antlr::RefToken counted(token.get());
        token.release();
        _returnToken = counted;
        return counted;
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(ScriptToken)));
    }
}

void ScriptLexerBase::nextLexeme(ScriptLexeme& into) {
    const int delivered = scanNext();
    // The texts change places: the lexeme keeps this token's text, and the scanner the storage of
    // the lexeme's old one, which the next token's scan clears and fills. Neither is copied.
    into.text.swap(m_text);
    into.type = delivered;
    into.line = inputState->tokenStartLine;
    into.column = inputState->tokenStartColumn;
}

int ScriptLexerBase::keywordType(const std::u16string& spelling, int type) const {
    if (spelling.empty()) {
        return type;
    }
    // Every name met is looked up: only keywords of its first letter (A-Z folded) are spelled.
    const char16_t first = spelling[0] >= u'A' && spelling[0] <= u'Z' ? static_cast<char16_t>(spelling[0] + (u'a' - u'A'))
                                                                       : spelling[0];
    if (first < u'a' || first > u'z') {
        return type;
    }
    const int letter = first - u'a';
    for (int k = kKeywordIndex.start[letter]; k < kKeywordIndex.start[letter + 1]; ++k) {
        const ScriptKeyword& keyword = m_dialect.keywords[kKeywordIndex.order[k]];
        if (spellsKeyword(spelling.data(), spelling.size(), keyword.text)) {
            return keyword.type;
        }
    }
    return type;
}

int ScriptLexerBase::testLiteralsTable(const std::string& spelling, int type) const {
    for (int i = 0; i < m_dialect.keywordCount; ++i) {
        if (spellsKeyword(reinterpret_cast<const unsigned char*>(spelling.data()), spelling.size(),
                          m_dialect.keywords[i].text)) {
            return m_dialect.keywords[i].type;
        }
    }
    return type;
}

int ScriptLexerBase::testLiteralsTable(int type) const { return keywordType(m_text, type); }

void ScriptLexerBase::consume() { advance(true); }

// As the runtime's own, without assigning its narrow buffer anew for every token (the scanner
// never fills it; setText may have).
void ScriptLexerBase::resetText() {
    text.clear();
    inputState->tokenStartColumn = inputState->column;
    inputState->tokenStartLine = inputState->line;
    m_text.clear();
}

// ---- Token selection

int ScriptLexerBase::scanToken() {
    const int c = LA(1);
    switch (c) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
        whitespace();
        return antlr::Token::SKIP;
    case '"':
        doubleQuoted();
        return T::CSTRING;
    case '\'':
        singleQuoted();
        return T::STRING;
    case '(':
        consume();
        return T::LPAREN;
    case ')':
        consume();
        return T::RPAREN;
    case ',':
        consume();
        return T::COMMA;
    case ';':
        consume();
        return T::SEMI;
    case '?':
        consume();
        return T::QUESTION;
    case '[':
        consume();
        return T::LBRACKET;
    case ']':
        consume();
        return T::RBRACKET;
    default:
        if (isDigit(c)) {
            number();
            return T::NUMBER;
        }
        // No rule of selectRule begins with a name's first character.
        if (isNameStart(c)) {
            name(false, false);
            return T::IDENT;
        }
        return selectRule(c);
    }
}

// The characters that start several rules, tried in a fixed order on up to three characters.
int ScriptLexerBase::selectRule(int c) {
    const int next = LA(2);
    if (c == '!' && next == '=' && LA(3) == '=') {
        expect("!==");
        return T::NUMNOTEQUAL;
    }
    if (c == '.' && isDigit(next)) {
        dotNumber();
        return T::DOTNUMBER;
    }
    if (c == '@' && (isSigilFollower(next) || (next == ':' && LA(3) == ':'))) {
        return variable(T::GLOBALIDENT);
    }
    if (c == '%' && isSigilFollower(next)) {
        return variable(T::LOCALIDENT);
    }
    if (c == '#' && isSigilFollower(next)) {
        return variable(m_dialect.hashIdent);
    }
    if (c == '$' && next == '(') {
        if (m_dialect.checking && LA(3) == '!') {
            extendedMacro();
        } else {
            macro();
        }
        return m_dialect.macro;
    }
    if (const int type = twoCharacterOperator(c, next)) {
        return type;
    }
    if (const int type = singleCharacterOperator(c)) {
        consume();
        return type;
    }
    if (c == EOF_CHAR) {
        return T::EOF_;
    }
    unexpected();
}

// The token of the two characters, SKIP after a comment, or 0 when none starts here.
int ScriptLexerBase::twoCharacterOperator(int c, int next) {
    for (const TwoCharacters& pair : kTwoCharacterTokens) {
        if (c != pair.first || next != pair.second) {
            continue;
        }
        switch (pair.type) {
        case kBlockComment:
            blockComment();
            return antlr::Token::SKIP;
        case kLineComment:
            lineComment();
            return antlr::Token::SKIP;
        default:
            consume();
            consume();
            return pair.type == kRangeOperator ? m_dialect.range : pair.type;
        }
    }
    return 0;
}

int ScriptLexerBase::singleCharacterOperator(int c) {
    switch (c) {
    case '.':
        return T::DOT;
    case '+':
        return T::PLUS;
    case '-':
        return T::MINUS;
    case '*':
        return T::STAR;
    case '/':
        return T::SLASH;
    case '$':
        return T::DOLLAR;
    case '%':
        return T::PERCENT;
    case '@':
        return m_dialect.at;
    case ':':
        return T::COLON;
    case '=':
        return T::EQUAL;
    case '<':
        return T::LESS;
    case '>':
        return T::GREATER;
    default:
        return 0;
    }
}

// ---- Runs

template <class Admits>
void ScriptLexerBase::takeRun(Admits admits) {
    const char16_t* const units = m_input.ahead();
    const std::size_t available = m_input.remaining();
    std::size_t n = 0;
    while (n < available && units[n] != u'\t' && admits(asLooked(units[n]))) {
        ++n;
    }
    m_text.append(units, n);
    inputState->column += static_cast<int>(n);
    m_input.skip(n);
}

// ---- Whitespace and comments

void ScriptLexerBase::whitespace() {
    if (isLineBreak(LA(1))) {
        lineBreak();
    } else {
        consume();
    }
}

// The spaces before a token, the commonest units of a script, passed over in place: each as a
// whitespace token's scan would take it (one column on), without a scan of its own.
void ScriptLexerBase::skipSpaces() {
    const char16_t* const units = m_input.ahead();
    const std::size_t available = m_input.remaining();
    std::size_t n = 0;
    while (n < available && units[n] == u' ') {
        ++n;
    }
    if (n > 0) {
        inputState->column += static_cast<int>(n);
        m_input.skip(n);
    }
}

// CR LF, a lone CR or a lone LF: one line further on.
void ScriptLexerBase::lineBreak() {
    if (LA(1) == '\r') {
        consume();
        if (LA(1) == '\n') {
            consume();
        }
    } else {
        consume();
    }
    newline();
}

// Up to the first "*/"; a character outside the comment's class ends it without its "*/".
void ScriptLexerBase::blockComment() {
    expect("/*");
    for (;;) {
        const int c = LA(1);
        if (c == '*' && LA(2) == '/') {
            break;
        }
        if (isLineBreak(c)) {
            lineBreak();
        } else if (c == '*' || inClass(c, kBlockCommentBody)) {
            consume();
            takeRun([](int d) { return inClass(d, kBlockCommentBody); });
        } else {
            break;
        }
    }
    expect("*/");
}

// Up to and with the next line break, or to the end of the input; any unit belongs to it.
void ScriptLexerBase::lineComment() {
    expect("//");
    for (;;) {
        const int c = LA(1);
        if (c == EOF_CHAR) {
            return;
        }
        if (isLineBreak(c)) {
            lineBreak();
            return;
        }
        consume();
        takeRun([](int d) { return !isLineBreak(d); });
    }
}

// ---- Numbers

// Digits, then a "." with any digits, then an exponent: a "." or an "e" after the digits is always
// taken, so "1..5" is "1." and ".5", and "2e" must go on with a complete exponent.
void ScriptLexerBase::number() {
    digits();
    if (LA(1) == '.') {
        consume();
        takeRun(isDigit);
    }
    if (LA(1) == 'e') {
        exponent();
    }
}

void ScriptLexerBase::dotNumber() {
    expect('.');
    digits();
    if (LA(1) == 'e') {
        exponent();
    }
}

// One or more digits.
void ScriptLexerBase::digits() {
    if (!isDigit(LA(1))) {
        unexpected();
    }
    takeRun(isDigit);
}

void ScriptLexerBase::exponent() {
    expect('e');
    if (LA(1) == '+' || LA(1) == '-') {
        consume();
    }
    digits();
}

// ---- Names, variables and macros

// "_", a letter, or "::" where allowed, then digits, "_" and letters (and spaces where allowed).
void ScriptLexerBase::name(bool allowColons, bool allowSpaces) {
    const int c = LA(1);
    if (allowColons && c == ':') {
        expect("::");
    } else if (!isNameStart(c)) {
        unexpected();
    }
    // The run takes the first character too: every name start is a name character.
    takeRun([allowSpaces](int d) { return isNameChar(d) || (allowSpaces && d == ' '); });
}

// A sigil and a name or a single-quoted text; only a global name may begin with "::".
int ScriptLexerBase::variable(int type) {
    const bool global = LA(1) == '@';
    if (m_dialect.keepsSigils) {
        consume();
    } else {
        drop();
    }
    if (LA(1) == '\'') {
        singleQuoted();
    } else {
        name(global, false);
    }
    return type;
}

void ScriptLexerBase::macro() {
    expect("$(");
    name(false, m_dialect.checking);
    expect(')');
}

void ScriptLexerBase::extendedMacro() {
    expect("$(!");
    for (int c = LA(1); c == ' ' || c == '!' || c == '-' || c == '{' || c == '}' || isNameChar(c); c = LA(1)) {
        consume();
    }
    expect(')');
}

// ---- Strings

// The quotes are dropped and a doubled quote stands for one; there are no escapes.
void ScriptLexerBase::singleQuoted() {
    drop();
    for (;;) {
        const int c = LA(1);
        if (c == '\'') {
            if (LA(2) != '\'') {
                break;
            }
            consume();
            drop();
        } else if (isLineBreak(c)) {
            lineBreak();
        } else if (inClass(c, kSingleQuotedBody)) {
            consume();
            takeRun([](int d) { return d != '\'' && !isLineBreak(d) && inClass(d, kSingleQuotedBody); });
        } else {
            break;
        }
    }
    expectDropped('\'');
}

// The quotes are dropped; an escape keeps its backslash and letter for the parser to read.
void ScriptLexerBase::doubleQuoted() {
    drop();
    for (;;) {
        const int c = LA(1);
        if (c == '\\') {
            consume();
            const int e = LA(1);
            if (e == '"' || e == '\\' || (e >= '0' && e <= '7') || (e >= 'a' && e <= 'z')) {
                consume();
            } else {
                unexpected();
            }
        } else if (isLineBreak(c)) {
            lineBreak();
        } else if (inClass(c, kDoubleQuotedBody)) {
            consume();
            takeRun([](int d) { return !isLineBreak(d) && inClass(d, kDoubleQuotedBody); });
        } else {
            break;
        }
    }
    expectDropped('"');
}

// ---- Matching

void ScriptLexerBase::expect(int c) {
    if (LA(1) != c) {
        throw ScriptMismatchedCharException(raw(), c, this);
    }
    consume();
}

void ScriptLexerBase::expect(const char* chars) {
    for (; *chars != 0; ++chars) {
        expect(*chars);
    }
}

void ScriptLexerBase::expectDropped(int c) {
    if (LA(1) != c) {
        throw ScriptMismatchedCharException(raw(), c, this);
    }
    drop();
}

void ScriptLexerBase::drop() { advance(false); }

// The error shows the character as the script wrote it.
void ScriptLexerBase::unexpected() { throw ScriptNoViableAltForCharException(raw(), this); }

void ScriptLexerBase::advance(bool keep) {
    const int c = raw();
    if (keep && c != EOF_CHAR) {
        m_text.push_back(static_cast<char16_t>(c));
    }
    if (c == '\t') {
        tab();
    } else {
        ++inputState->column;
    }
    m_input.consume();
}
