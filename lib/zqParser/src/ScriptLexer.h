// The lexers of KestrelScript: ScriptLexer, which feeds the building parser, and CheckScriptLexer,
// which feeds the checking parser, over their shared scanner ScriptLexerBase.
#pragma once

#include <antlr/CharScanner.hpp>
#include <antlr/LexerSharedInputState.hpp>

#include <string>

#include "WideStringInputBuffer.h"

// One keyword of a lexer's keyword table: its lower-case spelling and its token type.
struct ScriptKeyword {
    const char16_t* text;
    int type;
};

// One token as the parsers read it, without a token object: its type, the line and column of its
// first character and its text as ScriptToken keeps it.
struct ScriptLexeme {
    int type = 0;
    int line = 0;
    int column = 0;
    std::u16string text;
};

// What sets the two lexers apart: the numbers of the tokens they number differently, and the forms
// that only the checking lexer takes.
struct ScriptLexerDialect {
    int range;
    int macro;
    int at;
    // The type of a "#" variable: SCRIPTIDENT when building, LOCALIDENT when checking.
    int hashIdent;
    // The checking lexer keeps the sigil of a variable in its text; the building one drops it.
    bool keepsSigils;
    // The checking lexer takes spaces inside a macro's name and the "$(!" form.
    bool checking;
    const ScriptKeyword* keywords;
    int keywordCount;
};

// The scanner of KestrelScript on the runtime's character-scanner base: reads 16-bit units, matches
// without regard to the case of A-Z while the token text keeps the characters as written, counts
// lines and columns (tab stops every 8 columns), and hands out ScriptToken objects. Whitespace and
// comments produce no token. A character it cannot take leaves nextToken as
// antlr::TokenStreamRecognitionException around the character-level error; a failed allocation as
// kestrel::MemoryException.
//
// The token text lives here as UTF-16; the runtime's narrow text buffer stays empty.
class ScriptLexerBase : public antlr::CharScanner {
public:
    antlr::RefToken nextToken() override;
    // The next token into the lexeme, as nextToken would make it and with the same failures; the
    // lexeme's text and the scanner's trade their storage, so that a parser's look-ahead allocates
    // and copies nothing per token.
    void nextLexeme(ScriptLexeme& into);

    // The keyword type of a text (its case ignored), or the given type. The runtime's narrow form
    // takes UTF-8.
    int keywordType(const std::u16string& spelling, int type) const;
    int testLiteralsTable(const std::string& spelling, int type) const override;
    // The keyword test that nextToken applies to every token it returns. This base looks up every
    // token's text, as the runtime's own test does; the reporting lexers look up identifiers only.
    int testLiteralsTable(int type) const override;

    bool getCaseSensitiveLiterals() const override { return false; }
    // Only the letters A-Z are folded: what a name or keyword means never depends on the locale.
    int toLower(int c) const final { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
    // The runtime's look-ahead, lowered unless the scanner is case-sensitive; final, so that the
    // rules of the scanner reach it without a virtual call for every look.
    int LA(unsigned int i) final { return asLooked(m_input.LA(i)); }
    // The scanner reads the buffer it was made over, which is also its input state's; another input
    // state is refused, so that the two can never part.
    void setInputState(antlr::LexerSharedInputState state) final;

    // Every consumed unit joins the token text, whatever its value.
    void consume() final;
    void resetText() override;
    // The text of the token being scanned (after nextToken: of the token just returned; after
    // nextLexeme the lexeme holds it, and this is no token's).
    const std::u16string& getWideText() const { return m_text; }

protected:
    ScriptLexerBase(WideStringInputBuffer& input, const ScriptLexerDialect& dialect);

private:
    // Scans up to the next token and answers its type after the keyword test; its text stays in
    // m_text and its start in the input state.
    int scanNext();
    int scanToken();
    int selectRule(int c);
    int twoCharacterOperator(int c, int next);
    int singleCharacterOperator(int c);

    void whitespace();
    void skipSpaces();
    void lineBreak();
    void blockComment();
    void lineComment();
    void number();
    void dotNumber();
    void digits();
    void exponent();
    void name(bool allowColons, bool allowSpaces);
    void singleQuoted();
    void doubleQuoted();
    int variable(int type);
    void macro();
    void extendedMacro();

    // A unit as LA gives it: lowered unless the scanner is case-sensitive.
    int asLooked(int c) const { return caseSensitive ? c : toLower(c); }
    // Consumes the run of units from the next one on that `admits` takes (each as LA would give
    // it), as one consume each would. A run stops before a tab: only consume moves to a tab stop.
    template <class Admits>
    void takeRun(Admits admits);

    void expect(int c);
    void expect(const char* text);
    void expectDropped(int c);
    // Consumes one unit that the token's text does not keep.
    void drop();
    void advance(bool keep);
    [[noreturn]] void unexpected();
    // The next unit as written, not lowered.
    int raw() { return m_input.LA(1); }

    WideStringInputBuffer& m_input;
    const ScriptLexerDialect& m_dialect;
    std::u16string m_text;
};

// The lexer of the building parser: variables without their sigil, "#" variables as SCRIPTIDENT,
// plain macro names only.
class ScriptLexer : public ScriptLexerBase {
public:
    explicit ScriptLexer(WideStringInputBuffer& input);
};

// The lexer of the checking parser: variables with their sigil, "#" variables as LOCALIDENT, macro
// names with spaces and the "$(!" form.
class CheckScriptLexer : public ScriptLexerBase {
public:
    explicit CheckScriptLexer(WideStringInputBuffer& input);
};
