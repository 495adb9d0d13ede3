// ScriptToken: the token of the KestrelScript lexers, whose text stays in UTF-16 units.
#pragma once

#include <antlr/Token.hpp>

#include <string>

// A token with its type, its start line and column, and its text as the script wrote it (less what
// the lexer drops, such as the quotes of a string). The runtime's narrow text operations see the
// text with every unit written as a UTF-8 sequence of its own, surrogates included, so that a message
// the runtime builds around the text converts back to exactly the same units.
class ScriptToken final : public antlr::Token {
public:
    ScriptToken(int tokenType, std::u16string text, int line, int column);

    // The text as the lexer made it.
    const std::u16string& getWideText() const { return m_text; }

    int getLine() const override { return m_line; }
    int getColumn() const override { return m_column; }
    void setLine(int line) override { m_line = line; }
    void setColumn(int column) override { m_column = column; }
    std::string getText() const override;
    void setText(const std::string& text) override;
    std::string toString() const override;

private:
    std::u16string m_text;
    int m_line;
    int m_column;
};

// The wide text of a token of the KestrelScript lexers (the runtime's tokens hand over their narrow
// text widened); empty for a null token.
std::u16string wideTokenText(const antlr::RefToken& token);

// The narrow form that ScriptToken::getText gives: each unit as a UTF-8 sequence of its own.
std::string narrowTokenText(const std::u16string& text);
