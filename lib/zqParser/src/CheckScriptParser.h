// CheckScriptParser: the checking parser of KestrelScript, and ReportingCheckScriptParser, the form
// in which every check runs it.
#pragma once

#include <antlr/RecognitionException.hpp>

#include <string>

#include "RecognitionErrors.h"
#include "ScriptLexer.h"
#include "ScriptParserBase.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The grammar of the building parser over the tokens of CheckScriptLexer, building nothing. It also
// reports a BREAK outside any loop, calls of unknown functions or with a wrong number of arguments,
// and line breaks and bad escapes in double-quoted strings; for IF, FOR, FOREACH, WHILE and BETWEEN
// an error of the statement's own tokens is followed by a description of the right syntax. The
// parse goes on after every message. Nesting beyond the building parser's limit ends the check
// with an antlr::ANTLRException whose text says so.
class CheckScriptParser : public ScriptParserBase {
public:
    explicit CheckScriptParser(CheckScriptLexer& lexer);

    // Statements separated by ";" up to the end of the input.
    void script();

    antlr::RefAST getAST() override;
    const char* getTokenName(int num) const override;
    const char* const* getTokenNames() const override;
    int getNumTokens() const override;

private:
    class Nesting;

    void statement(int& loops);
    void statementBlock(int& loops);
    void ifStatement(int& loops);
    void forStatement(int& loops);
    void foreachStatement(int& loops);
    void whileStatement(int& loops);
    // "loop", the block and "end" "loop" of a loop statement, with the loop depth raised inside.
    void loop(int& loops);

    void expression();
    void conditionalExpression();
    void orExpression();
    void andExpression();
    void notExpression();
    void relationalExpression();
    void keywordTest();
    void betweenTest();
    void comparisonExpression();
    void additiveExpression();
    void multiplicativeExpression();
    void signExpression();
    void incrementExpression();
    void indexExpression();
    void primaryExpression();
    void stringLiterals();
    void functionCall();
    int argumentList();
    void variable();

    void recoverFrom(const antlr::RecognitionException& error, const antlr::BitSet& follow);
    // Reports the error and the description of the right syntax, skipping nothing.
    void describe(const antlr::RecognitionException& error, const char* syntax);
    [[noreturn]] void noViableAlternative();
    int matchLine(int type);
    // A message of the checks: formatted into 128 units, so cut after the 127th.
    template <class... A>
    void reportCheck(const char16_t* format, const A&... arguments);

    int m_nesting = 0;
};

// The checking parser of a check: messages go to the caller's list and mark the check as failed.
class ReportingCheckScriptParser final : public CheckScriptParser {
public:
    ReportingCheckScriptParser(CheckScriptLexer& lexer, kestrel::Array<kestrel::WideString>& messages);

    void reportError(const antlr::RecognitionException& error) override;
    void reportError(const std::string& message) override;
    void reportWarning(const std::string& message) override;

    bool failed() const { return m_report.failed(); }

private:
    ScriptReport m_report;
};
