// ScriptParser: the building parser of KestrelScript, and ReportingScriptParser, the form in which
// every parse runs it.
#pragma once

#include <antlr/RecognitionException.hpp>

#include <string>

#include "RecognitionErrors.h"
#include "ScriptLexer.h"
#include "ScriptParserBase.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// A recursive-descent LL(2) recogniser over the tokens of ScriptLexer that builds the evaluation
// nodes while it recognises the text: there is no syntax tree in between. Every rule catches the
// recognition errors raised inside it, reports them, skips to the tokens that may follow it and
// returns what it built so far (possibly nothing), so one text can give several messages. A core
// exception raised while a node is built (an unknown function, a wrong number of arguments,
// indexing what is no property, nesting beyond the limit) ends the parse at once.
class ScriptParser : public ScriptParserBase {
public:
    explicit ScriptParser(ScriptLexer& lexer);

    // Statements separated by ";" up to the end of the input.
    kestrel::Ptr<zqExpressionListImp> script(zqExpressionVariableFactory& variables);
    // Expressions separated by "," up to the end of the input.
    kestrel::Ptr<zqExpressionListImp> expressionList(zqExpressionVariableFactory& variables);

    // The caller's list that receives the name of every function call built, inner calls first;
    // null for none.
    void setFunctionNames(kestrel::Array<kestrel::WideString>* names) { m_functionNames = names; }

    // The parser builds nodes, no syntax tree.
    antlr::RefAST getAST() override;
    const char* getTokenName(int num) const override;
    const char* const* getTokenNames() const override;
    int getNumTokens() const override;

    // How deeply expressions and statements may nest; the parse fails beyond it.
    static constexpr int kMaxNesting = 200;

protected:
    using Node = zqRefCount<zqValueExprImp>;
    using Block = kestrel::Ptr<zqBasicExpressionListImp>;
    using Variable = zqRefCount<zqExpressionVariableInterface>;
    using Variables = zqExpressionVariableFactory;

private:
    class Nesting;

    Node statement(Variables& variables);
    Block statementBlock(Variables& variables);
    Block loopBody(Variables& variables);
    Node ifStatement(Variables& variables);
    Node forStatement(Variables& variables);
    Node foreachStatement(Variables& variables);
    Node whileStatement(Variables& variables);

    Node expression(Variables& variables);
    Node conditionalExpression(Variables& variables);
    Node orExpression(Variables& variables);
    Node andExpression(Variables& variables);
    Node logicalChain(Variables& variables, int op, Node (ScriptParser::*operand)(Variables&),
                      const antlr::BitSet& recovery);
    Node notExpression(Variables& variables);
    Node relationalExpression(Variables& variables);
    Node keywordTest(Variables& variables, const Node& left);
    Node comparisonExpression(Variables& variables);
    Node additiveExpression(Variables& variables);
    Node multiplicativeExpression(Variables& variables);
    Node signExpression(Variables& variables);
    Node incrementExpression(Variables& variables);
    Node indexExpression(Variables& variables);
    Node primaryExpression(Variables& variables);
    Node stringLiteral();
    Node functionCall(Variables& variables);
    zqRefCount<zqBasicExpressionListImp> argumentList(Variables& variables);
    Variable variable(Variables& variables, int& line);

    // Reports the error and skips: one token, then every token outside the set.
    void recoverFrom(const antlr::RecognitionException& error, const antlr::BitSet& follow);
    [[noreturn]] void noViableAlternative();
    // Matches the token and answers its line.
    int matchLine(int type);

    kestrel::Array<kestrel::WideString>* m_functionNames = nullptr;
    int m_nesting = 0;
};

// The building parser of a parse: messages go to the parse's list and mark the parse as failed.
class ReportingScriptParser final : public ScriptParser {
public:
    ReportingScriptParser(ScriptLexer& lexer, kestrel::Array<kestrel::WideString>& messages);

    void reportError(const antlr::RecognitionException& error) override;
    void reportError(const std::string& message) override;
    void reportWarning(const std::string& message) override;

    bool failed() const { return m_report.failed(); }

private:
    ScriptReport m_report;
};
