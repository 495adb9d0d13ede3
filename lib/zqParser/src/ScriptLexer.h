// The lexers of KestrelScript: ScriptLexer, which feeds the building parser, and CheckScriptLexer,
// which feeds the checking parser, over their shared scanner ScriptLexerBase.
#pragma once

#include <antlr/CharScanner.hpp>
#include <antlr/InputBuffer.hpp>
#include <antlr/LexerSharedInputState.hpp>

#include <string>

// One keyword of a lexer's keyword table: its lower-case spelling and its token type.
struct ScriptKeyword {
    const char16_t* text;
    int type;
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

    // The keyword type of a text (its case ignored), or the given type. The runtime's narrow form
    // takes UTF-8.
    int keywordType(const std::u16string& spelling, int type) const;
    int testLiteralsTable(const std::string& spelling, int type) const override;
    // The keyword test that nextToken applies to every token it returns. This base looks up every
    // token's text, as the runtime's own test does; the reporting lexers look up identifiers only.
    int testLiteralsTable(int type) const override;

    bool getCaseSensitiveLiterals() const override { return false; }
    // Only the letters A-Z are folded: what a name or keyword means never depends on the locale.
    int toLower(int c) const override;

    // Every consumed unit joins the token text, whatever its value.
    void consume() override;
    void resetText() override;
    // The text of the token being scanned (after nextToken: of the token just returned).
    const std::u16string& getWideText() const { return m_text; }

protected:
    ScriptLexerBase(antlr::InputBuffer& input, const ScriptLexerDialect& dialect);
    ScriptLexerBase(const antlr::LexerSharedInputState& state, const ScriptLexerDialect& dialect);

private:
    int scanToken();
    int selectRule(int c);
    int twoCharacterOperator(int c, int next);
    int singleCharacterOperator(int c);

    void whitespace();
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

    void expect(int c);
    void expect(const char* text);
    void expectDropped(int c);
    // Consumes one unit that the token's text does not keep.
    void drop();
    void advance(bool keep);
    [[noreturn]] void unexpected();
    // The next unit as written, not lowered.
    int raw();

    const ScriptLexerDialect& m_dialect;
    std::u16string m_text;
};

// The lexer of the building parser: variables without their sigil, "#" variables as SCRIPTIDENT,
// plain macro names only.
class ScriptLexer : public ScriptLexerBase {
public:
    explicit ScriptLexer(antlr::InputBuffer& input);
    explicit ScriptLexer(const antlr::LexerSharedInputState& state);
};

// The lexer of the checking parser: variables with their sigil, "#" variables as LOCALIDENT, macro
// names with spaces and the "$(!" form.
class CheckScriptLexer : public ScriptLexerBase {
public:
    explicit CheckScriptLexer(antlr::InputBuffer& input);
    explicit CheckScriptLexer(const antlr::LexerSharedInputState& state);
};
