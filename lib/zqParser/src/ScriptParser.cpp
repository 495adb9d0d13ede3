// The building parser of KestrelScript: statements, expressions and the nodes they build.
#include "ScriptParser.h"

#include <antlr/BitSet.hpp>
#include <antlr/NoViableAltException.hpp>

#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "TokenSets.h"
#include "TokenTypes.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/AssignmentNodes.h"
#include "zqParser/ControlFlowNodes.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/OperatorNodes.h"
#include "zqParser/ReferenceNodes.h"

namespace {

using T = ScriptTokenTypes;

// The tokens that may follow each rule, nested from the loosest level to the tightest; a rule that
// meets an error skips to them.
const std::initializer_list<int> kExpressionFollow = {T::EOF_, T::SEMI, T::COMMA, T::RPAREN, T::RBRACKET};
const std::initializer_list<int> kAssignments = {T::ASSIGN,      T::PLUSASSIGN, T::APPENDASSIGN,
                                                 T::MINUSASSIGN, T::MULASSIGN,  T::DIVASSIGN};
const std::initializer_list<int> kOrExtra = {T::QUESTION, T::COLON, T::LITERAL_then, T::LITERAL_loop};
const std::initializer_list<int> kTests = {
    T::EQUAL,          T::NOTEQUAL,       T::NUMEQUAL,     T::NUMNOTEQUAL,   T::LITERAL_is,     T::LITERAL_not,
    T::LITERAL_case,   T::LITERAL_nocase, T::LITERAL_like, T::LITERAL_rlike, T::LITERAL_eq,     T::LITERAL_ne,
    T::LITERAL_gt,     T::LITERAL_ge,     T::LITERAL_lt,   T::LITERAL_le,    T::LITERAL_unique, T::LITERAL_between,
    T::LITERAL_defined};
const std::initializer_list<int> kComparisons = {T::LESS, T::GREATER, T::LESSEQ, T::GREATEREQ, T::RANGE};
const std::initializer_list<int> kAdditive = {T::PLUS, T::MINUS, T::DOT};
const std::initializer_list<int> kMultiplicative = {T::STAR, T::SLASH, T::PERCENT};
const std::initializer_list<int> kUpdates = {T::INCR, T::DECR};
// The tokens that begin an operand, and those that begin any expression.
const std::initializer_list<int> kOperandStart = {T::IDENT,         T::LPAREN,        T::DOTNUMBER,   T::NUMBER,
                                                  T::STRING,        T::CSTRING,       T::LITERAL_true, T::LITERAL_false,
                                                  T::LOCALIDENT,    T::GLOBALIDENT,   T::SCRIPTIDENT};
const std::initializer_list<int> kPrefixes = {T::INCR, T::DECR, T::PLUS, T::MINUS};
const std::initializer_list<int> kStatementKeywords = {T::LITERAL_if,    T::LITERAL_for,   T::LITERAL_foreach,
                                                       T::LITERAL_while, T::LITERAL_break, T::LITERAL_return};

const ScriptTokenSet kExpressionSet({kExpressionFollow});
const ScriptTokenSet kConditionalSet({kExpressionFollow, kAssignments});
const ScriptTokenSet kOrSet({kExpressionFollow, kAssignments, kOrExtra});
const ScriptTokenSet kAndSet({kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or}});
const ScriptTokenSet kRelationalSet({kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}});
const ScriptTokenSet kComparisonSet(
    {kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests});
const ScriptTokenSet kAdditiveSet(
    {kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests, kComparisons});
const ScriptTokenSet kMultiplicativeSet(
    {kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests, kComparisons, kAdditive});
const ScriptTokenSet kSignSet({kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests,
                               kComparisons, kAdditive, kMultiplicative});
const ScriptTokenSet kIndexSet({kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests,
                                kComparisons, kAdditive, kMultiplicative, kUpdates});
const ScriptTokenSet kPrimarySet({kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests,
                                  kComparisons, kAdditive, kMultiplicative, kUpdates, {T::LBRACKET}});
const ScriptTokenSet kVariableSet({kExpressionFollow, kAssignments, kOrExtra, {T::LITERAL_or, T::LITERAL_and}, kTests,
                                   kComparisons, kAdditive, kMultiplicative, kUpdates, {T::LBRACKET, T::LITERAL_in}});
const ScriptTokenSet kStatementSet({{T::EOF_, T::SEMI}});
const ScriptTokenSet kBlockSet({{T::LITERAL_elsif, T::LITERAL_else, T::LITERAL_end}});
const ScriptTokenSet kScriptSet({{T::EOF_}});
const ScriptTokenSet kArgumentSet({{T::RPAREN}});

const ScriptTokenSet kOperandStartSet({kOperandStart});
// An increment, a sign or an additive bound may begin with these.
const ScriptTokenSet kSignStartSet({kOperandStart, kPrefixes});
const ScriptTokenSet kExpressionStartSet({kOperandStart, kPrefixes, {T::LITERAL_not}});
const ScriptTokenSet kStatementStartSet({kOperandStart, kPrefixes, {T::LITERAL_not}, kStatementKeywords});
const ScriptTokenSet kIdentifiers({{T::IDENT, T::LOCALIDENT, T::GLOBALIDENT, T::SCRIPTIDENT}});

bool isAssignment(int type) { return type >= T::ASSIGN && type <= T::DIVASSIGN; }

// A node made straight into the parser's holder of nodes. The operands are handed over with
// std::move wherever the rule is done with them, so that a node taking its operands by value takes
// over their counts.
template <class N, class... A>
zqRefCount<zqValueExprImp> build(A&&... arguments) {
    return makeRef<N, zqValueExprImp>(std::forward<A>(arguments)...);
}

}  // namespace

// Counts how deeply the rules have descended, so that hostile text cannot exhaust the stack while
// it is parsed, nor later while its nodes are evaluated or released. A chain of left-grouping
// operators makes a tree as deep as it is long, so each operator of a chain counts as one level
// for what follows it in the same rule.
class ScriptParser::Nesting {
public:
    explicit Nesting(ScriptParser& parser) : m_parser(parser) {}
    ~Nesting() { m_parser.m_nesting -= m_levels; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

    void deeper() {
        if (m_parser.m_nesting >= kMaxNesting) {
            throw kestrel::Exception(u"line %d, The script nests its expressions or statements more than %d deep.",
                                     m_parser.LT(1)->getLine(), kMaxNesting);
        }
        ++m_parser.m_nesting;
        ++m_levels;
    }

private:
    ScriptParser& m_parser;
    int m_levels = 0;
};

ScriptParser::ScriptParser(ScriptLexer& lexer) : ScriptParserBase(lexer) {}

antlr::RefAST ScriptParser::getAST() { return antlr::RefAST(); }

const char* ScriptParser::getTokenName(int num) const { return tokenName(kScriptTokenNames, num); }
const char* const* ScriptParser::getTokenNames() const { return kScriptTokenNames; }
int ScriptParser::getNumTokens() const { return kTokenNameCount - 1; }

void ScriptParser::recoverFrom(const antlr::RecognitionException& error, const antlr::BitSet& follow) {
    reportError(error);
    recover(error, follow);
}

void ScriptParser::noViableAlternative() { throw antlr::NoViableAltException(LT(1), getFilename()); }

int ScriptParser::matchLine(int type) {
    const int line = look(1).line;
    match(type);
    return line;
}

// ---- Start rules and statements

kestrel::Ptr<zqExpressionListImp> ScriptParser::script(Variables& variables) {
    kestrel::Ptr<zqExpressionListImp> list(zqExpressionListImp::newInstance());
    try {
        if (kStatementStartSet.member(LA(1))) {
            list->Add(statement(variables));
            while (LA(1) == T::SEMI && kStatementStartSet.member(LA(2))) {
                match(T::SEMI);
                list->Add(statement(variables));
            }
            if (LA(1) == T::SEMI) {
                match(T::SEMI);
            } else if (LA(1) != T::EOF_) {
                noViableAlternative();
            }
            match(T::EOF_);
        } else if (LA(1) == T::EOF_) {
            match(T::EOF_);
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kScriptSet);
    }
    return list;
}

kestrel::Ptr<zqExpressionListImp> ScriptParser::expressionList(Variables& variables) {
    kestrel::Ptr<zqExpressionListImp> list(zqExpressionListImp::newInstance());
    try {
        if (kExpressionStartSet.member(LA(1))) {
            list->Add(orExpression(variables));
            while (LA(1) == T::COMMA) {
                match(T::COMMA);
                list->Add(orExpression(variables));
            }
            match(T::EOF_);
        } else if (LA(1) == T::EOF_) {
            match(T::EOF_);
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kScriptSet);
    }
    return list;
}

ScriptParser::Node ScriptParser::statement(Variables& variables) {
    Nesting nesting(*this);
    nesting.deeper();
    Node node;
    try {
        switch (LA(1)) {
        case T::LITERAL_if:
            node = ifStatement(variables);
            break;
        case T::LITERAL_for:
            node = forStatement(variables);
            break;
        case T::LITERAL_foreach:
            node = foreachStatement(variables);
            break;
        case T::LITERAL_while:
            node = whileStatement(variables);
            break;
        case T::LITERAL_break:
            node = makeRef<zqBreakExprImp>(matchLine(T::LITERAL_break));
            break;
        case T::LITERAL_return: {
            const int line = matchLine(T::LITERAL_return);
            Node returned = expression(variables);
            if (returned) {
                node = build<zqReturnExprImp>(line, std::move(returned));
            }
            break;
        }
        default:
            if (!kExpressionStartSet.member(LA(1))) {
                noViableAlternative();
            }
            node = expression(variables);
            break;
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kStatementSet);
    }
    return node;
}

ScriptParser::Block ScriptParser::statementBlock(Variables& variables) {
    Block block(zqBasicExpressionListImp::newInstance());
    try {
        while (kStatementStartSet.member(LA(1))) {
            Node node = statement(variables);
            match(T::SEMI);
            block->Add(std::move(node));
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kBlockSet);
    }
    return block;
}

ScriptParser::Block ScriptParser::loopBody(Variables& variables) {
    Block block;
    try {
        match(T::LITERAL_loop);
        block = statementBlock(variables);
        match(T::LITERAL_end);
        match(T::LITERAL_loop);
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kStatementSet);
    }
    return block;
}

ScriptParser::Node ScriptParser::ifStatement(Variables& variables) {
    zqRefCount<zqIfExprImp> node;
    try {
        node = makeRef<zqIfExprImp>(matchLine(T::LITERAL_if));
        Node condition = orExpression(variables);
        match(T::LITERAL_then);
        node->AddBranch(condition, statementBlock(variables));
        while (LA(1) == T::LITERAL_elsif) {
            match(T::LITERAL_elsif);
            condition = orExpression(variables);
            match(T::LITERAL_then);
            node->AddBranch(condition, statementBlock(variables));
        }
        if (LA(1) == T::LITERAL_else) {
            match(T::LITERAL_else);
            node->SetElseList(statementBlock(variables));
        } else if (LA(1) != T::LITERAL_end) {
            noViableAlternative();
        }
        match(T::LITERAL_end);
        match(T::LITERAL_if);
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kStatementSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::forStatement(Variables& variables) {
    Node node;
    try {
        const int line = matchLine(T::LITERAL_for);
        int variableLine = 0;
        Variable loopVariable = variable(variables, variableLine);
        match(T::LITERAL_in);
        bool reverse = false;
        if (LA(1) == T::LITERAL_reverse) {
            match(T::LITERAL_reverse);
            reverse = true;
        } else if (!kSignStartSet.member(LA(1))) {
            noViableAlternative();
        }
        Node from = additiveExpression(variables);
        match(T::RANGE);
        Node to = additiveExpression(variables);
        Block body = loopBody(variables);
        if (loopVariable && from && to && body.get() != nullptr) {
            node = build<zqForExprImp>(line, std::move(loopVariable), std::move(from), std::move(to), reverse,
                                       std::move(body));
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kStatementSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::foreachStatement(Variables& variables) {
    Node node;
    try {
        const int line = matchLine(T::LITERAL_foreach);
        int variableLine = 0;
        Variable loopVariable = variable(variables, variableLine);
        match(T::LITERAL_in);
        bool reverse = false;
        if (LA(1) == T::LITERAL_reverse) {
            match(T::LITERAL_reverse);
            reverse = true;
        } else if (!kSignStartSet.member(LA(1))) {
            noViableAlternative();
        }
        Node collection = additiveExpression(variables);
        Block body = loopBody(variables);
        if (loopVariable && collection && body.get() != nullptr) {
            node = build<zqForEachExprImp>(line, std::move(loopVariable), std::move(collection), reverse,
                                           std::move(body));
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kStatementSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::whileStatement(Variables& variables) {
    Node node;
    try {
        const int line = matchLine(T::LITERAL_while);
        Node condition = orExpression(variables);
        Block body = loopBody(variables);
        if (condition && body.get() != nullptr) {
            node = build<zqWhileExprImp>(line, std::move(condition), std::move(body));
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kStatementSet);
    }
    return node;
}

// ---- Expressions. A node whose operand was lost to a syntax error is not built: the parse has
// failed already and its tree is never handed out.

ScriptParser::Node ScriptParser::expression(Variables& variables) {
    Nesting nesting(*this);
    nesting.deeper();
    Node node;
    try {
        node = conditionalExpression(variables);
        const int type = LA(1);
        if (isAssignment(type)) {
            const int line = matchLine(type);
            Node value = expression(variables);
            if (!node || !value) {
                node = nullptr;
            } else if (type == T::ASSIGN) {
                node = build<zqAssignExprImp>(line, std::move(node), std::move(value));
            } else if (type == T::PLUSASSIGN) {
                node = build<zqPlusAssignExprImp>(line, std::move(node), std::move(value));
            } else if (type == T::APPENDASSIGN) {
                node = build<zqAppendAssignExprImp>(line, std::move(node), std::move(value));
            } else if (type == T::MINUSASSIGN) {
                node = build<zqMinusAssignExprImp>(line, std::move(node), std::move(value));
            } else if (type == T::MULASSIGN) {
                node = build<zqMultiplyAssignExprImp>(line, std::move(node), std::move(value));
            } else {
                node = build<zqDivideAssignExprImp>(line, std::move(node), std::move(value));
            }
        } else if (!kExpressionSet.member(type)) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kExpressionSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::conditionalExpression(Variables& variables) {
    Node node;
    try {
        node = orExpression(variables);
        if (LA(1) == T::QUESTION) {
            const int line = matchLine(T::QUESTION);
            Node thenBranch = orExpression(variables);
            match(T::COLON);
            Node elseBranch = orExpression(variables);
            const bool whole = node && thenBranch && elseBranch;
            node = whole ? build<zqConditionalExprImp>(line, std::move(node), std::move(thenBranch),
                                                       std::move(elseBranch))
                         : Node();
        } else if (!kConditionalSet.member(LA(1))) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kConditionalSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::orExpression(Variables& variables) {
    return logicalChain(variables, T::LITERAL_or, &ScriptParser::andExpression, kOrSet);
}

ScriptParser::Node ScriptParser::andExpression(Variables& variables) {
    return logicalChain(variables, T::LITERAL_and, &ScriptParser::notExpression, kAndSet);
}

// operand (op operand)*, grouped from the left: OR over AND operands, AND over NOT operands.
ScriptParser::Node ScriptParser::logicalChain(Variables& variables, int op, Node (ScriptParser::*operand)(Variables&),
                                              const antlr::BitSet& recovery) {
    Nesting chain(*this);
    Node node;
    try {
        node = (this->*operand)(variables);
        while (LA(1) == op) {
            const int line = matchLine(op);
            chain.deeper();
            Node right = (this->*operand)(variables);
            if (!node || !right) {
                node = Node();
            } else if (op == T::LITERAL_or) {
                node = build<zqOrExprImp>(line, std::move(node), std::move(right));
            } else {
                node = build<zqAndExprImp>(line, std::move(node), std::move(right));
            }
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, recovery);
    }
    return node;
}

ScriptParser::Node ScriptParser::notExpression(Variables& variables) {
    Node node;
    try {
        if (LA(1) == T::LITERAL_not) {
            const int line = matchLine(T::LITERAL_not);
            Node operand = relationalExpression(variables);
            node = operand ? build<zqNotExprImp>(line, std::move(operand)) : Node();
        } else if (kSignStartSet.member(LA(1))) {
            node = relationalExpression(variables);
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kRelationalSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::relationalExpression(Variables& variables) {
    Node node;
    try {
        node = comparisonExpression(variables);
        const int type = LA(1);
        if (type == T::EQUAL || type == T::NOTEQUAL || type == T::NUMEQUAL || type == T::NUMNOTEQUAL) {
            const int line = matchLine(type);
            Node right = comparisonExpression(variables);
            if (!node || !right) {
                node = nullptr;
            } else if (type == T::EQUAL || type == T::NOTEQUAL) {
                node = build<zqEqualExprImp>(line, std::move(node), std::move(right));
            } else {
                node = build<zqNumEqualExprImp>(line, std::move(node), std::move(right));
            }
            if (node && (type == T::NOTEQUAL || type == T::NUMNOTEQUAL)) {
                node = build<zqNotExprImp>(line, std::move(node));
            }
        } else if (type >= T::LITERAL_is && type <= T::LITERAL_defined && type != T::LITERAL_and) {
            node = keywordTest(variables, node);
        } else if (!kRelationalSet.member(type)) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kRelationalSet);
    }
    return node;
}

// [IS] [NOT] [CASE | NOCASE] and one test, after its left operand; part of relationalExpression,
// whose handler takes its errors.
ScriptParser::Node ScriptParser::keywordTest(Variables& variables, const Node& left) {
    if (LA(1) == T::LITERAL_is) {
        match(T::LITERAL_is);
    }
    int notLine = 0;
    if (LA(1) == T::LITERAL_not) {
        notLine = matchLine(T::LITERAL_not);
    }
    bool caseSensitive = false;
    if (LA(1) == T::LITERAL_case) {
        match(T::LITERAL_case);
        caseSensitive = true;
    } else if (LA(1) == T::LITERAL_nocase) {
        match(T::LITERAL_nocase);
    }
    const int type = LA(1);
    Node node;
    switch (type) {
    case T::LITERAL_like:
    case T::LITERAL_rlike:
    case T::LITERAL_eq:
    case T::LITERAL_ne:
    case T::LITERAL_gt:
    case T::LITERAL_ge:
    case T::LITERAL_lt:
    case T::LITERAL_le: {
        const int line = matchLine(type);
        Node right = comparisonExpression(variables);
        if (!left || !right) {
            break;
        }
        if (type == T::LITERAL_like || type == T::LITERAL_rlike) {
            node = build<zqLikeExprImp>(line, left, std::move(right), caseSensitive, type == T::LITERAL_rlike);
        } else if (type == T::LITERAL_eq || type == T::LITERAL_ne) {
            node = build<zqStringEqExprImp>(line, left, std::move(right), caseSensitive);
            if (type == T::LITERAL_ne) {
                node = build<zqNotExprImp>(line, std::move(node));
            }
        } else if (type == T::LITERAL_gt) {
            node = build<zqStringGtExprImp>(line, left, std::move(right), caseSensitive);
        } else if (type == T::LITERAL_ge) {
            node = build<zqStringGeExprImp>(line, left, std::move(right), caseSensitive);
        } else if (type == T::LITERAL_lt) {
            node = build<zqStringLtExprImp>(line, left, std::move(right), caseSensitive);
        } else {
            node = build<zqStringLeExprImp>(line, left, std::move(right), caseSensitive);
        }
        break;
    }
    case T::LITERAL_unique: {
        const int line = matchLine(type);
        if (left) {
            node = caseSensitive ? build<zqUniqueCaseExprImp>(line, left) : build<zqUniqueExprImp>(line, left);
        }
        break;
    }
    case T::LITERAL_between: {
        const int line = matchLine(type);
        Node low = comparisonExpression(variables);
        match(T::LITERAL_and);
        Node high = comparisonExpression(variables);
        if (left && low && high) {
            node = build<zqBetweenExprImp>(line, left, std::move(low), std::move(high));
        }
        break;
    }
    case T::LITERAL_defined: {
        const int line = matchLine(type);
        if (left) {
            node = build<zqIsDefinedExprImp>(line, left);
        }
        break;
    }
    default:
        noViableAlternative();
    }
    if (node && notLine != 0) {
        node = build<zqNotExprImp>(notLine, std::move(node));
    }
    return node;
}

ScriptParser::Node ScriptParser::comparisonExpression(Variables& variables) {
    Node node;
    try {
        node = additiveExpression(variables);
        const int type = LA(1);
        if (type == T::LESS || type == T::GREATER || type == T::LESSEQ || type == T::GREATEREQ) {
            const int line = matchLine(type);
            Node right = additiveExpression(variables);
            if (!node || !right) {
                node = nullptr;
            } else if (type == T::LESS) {
                node = build<zqLessExprImp>(line, std::move(node), std::move(right));
            } else if (type == T::GREATER) {
                node = build<zqGreaterExprImp>(line, std::move(node), std::move(right));
            } else if (type == T::LESSEQ) {
                node = build<zqLessEqualExprImp>(line, std::move(node), std::move(right));
            } else {
                node = build<zqGreaterEqualExprImp>(line, std::move(node), std::move(right));
            }
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kComparisonSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::additiveExpression(Variables& variables) {
    Nesting chain(*this);
    Node node;
    try {
        node = multiplicativeExpression(variables);
        // The sum that a run of "+" is adding to; a "-" or "." ends the run.
        zqRefCount<zqSumExprImp> run;
        for (int type = LA(1); type == T::PLUS || type == T::MINUS || type == T::DOT; type = LA(1)) {
            const int line = matchLine(type);
            if (!run) {
                chain.deeper();
            }
            Node right = multiplicativeExpression(variables);
            if (!node || !right) {
                node = nullptr;
                run = nullptr;
            } else if (type != T::PLUS) {
                run = nullptr;
                node = type == T::MINUS ? build<zqSubtractExprImp>(line, std::move(node), std::move(right))
                                        : build<zqConcatExprImp>(line, std::move(node), std::move(right));
            } else {
                if (!run) {
                    run = makeRef<zqSumExprImp>(line);
                    run->Add(std::move(node));
                    node = run;
                }
                run->Add(std::move(right));
            }
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kAdditiveSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::multiplicativeExpression(Variables& variables) {
    Nesting chain(*this);
    Node node;
    try {
        node = signExpression(variables);
        for (int type = LA(1); type == T::STAR || type == T::SLASH || type == T::PERCENT; type = LA(1)) {
            const int line = matchLine(type);
            chain.deeper();
            Node right = signExpression(variables);
            if (!node || !right) {
                node = nullptr;
            } else if (type == T::STAR) {
                node = build<zqMultiplyExprImp>(line, std::move(node), std::move(right));
            } else if (type == T::SLASH) {
                node = build<zqDivideExprImp>(line, std::move(node), std::move(right));
            } else {
                // The node of the built-in mod, with the two operands as its arguments.
                zqRefCount<zqBasicExpressionListImp> arguments = zqFunctionFactory::NewArgumentList();
                arguments->Add(std::move(node));
                arguments->Add(std::move(right));
                node = zqFunctionFactory::GetFunctionByName(u"mod", line, variables, arguments);
            }
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kMultiplicativeSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::signExpression(Variables& variables) {
    Node node;
    try {
        if (LA(1) == T::MINUS) {
            const int line = matchLine(T::MINUS);
            Node operand = incrementExpression(variables);
            node = operand ? build<zqNegateExprImp>(line, std::move(operand)) : Node();
        } else if (LA(1) == T::PLUS) {
            match(T::PLUS);
            node = incrementExpression(variables);
        } else if (kSignStartSet.member(LA(1))) {
            node = incrementExpression(variables);
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kSignSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::incrementExpression(Variables& variables) {
    Node node;
    try {
        const int type = LA(1);
        if (type == T::INCR || type == T::DECR) {
            const int line = matchLine(type);
            Node operand = indexExpression(variables);
            if (operand) {
                node = type == T::INCR ? build<zqPreIncrementExprImp>(line, std::move(operand))
                                       : build<zqPreDecrementExprImp>(line, std::move(operand));
            }
        } else if (kOperandStartSet.member(type)) {
            node = indexExpression(variables);
            const int after = LA(1);
            if (after == T::INCR || after == T::DECR) {
                const int line = matchLine(after);
                if (node) {
                    node = after == T::INCR ? build<zqPostIncrementExprImp>(line, std::move(node))
                                            : build<zqPostDecrementExprImp>(line, std::move(node));
                }
            }
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kSignSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::indexExpression(Variables& variables) {
    Node node;
    try {
        node = primaryExpression(variables);
        if (LA(1) == T::LBRACKET) {
            const int line = look(1).line;
            kestrel::Array<Node> indices;
            bool whole = true;
            while (LA(1) == T::LBRACKET) {
                match(T::LBRACKET);
                Node index = expression(variables);
                match(T::RBRACKET);
                whole = whole && index;
                indices.add(index);
            }
            node = node && whole ? build<zqIndexExprImp>(line, std::move(node), std::move(indices)) : Node();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kIndexSet);
    }
    return node;
}

ScriptParser::Node ScriptParser::primaryExpression(Variables& variables) {
    Node node;
    try {
        switch (LA(1)) {
        case T::LPAREN:
            match(T::LPAREN);
            node = expression(variables);
            match(T::RPAREN);
            break;
        // A literal's node is built from its lexeme before the token is consumed: the next look may
        // take the lexeme's place.
        case T::DOTNUMBER:
        case T::NUMBER:
            node = build<zqNumberLiteralExprImp>(look(1).line, look(1).text.c_str());
            match(LA(1));
            break;
        case T::STRING:
            node = build<zqStringLiteralExprImp>(look(1).line, look(1).text.c_str(), 0);
            match(T::STRING);
            break;
        case T::CSTRING:
            node = stringLiteral();
            break;
        case T::LITERAL_true:
        case T::LITERAL_false:
            node = build<zqBooleanLiteralExprImp>(look(1).line, LA(1) == T::LITERAL_true);
            match(LA(1));
            break;
        default:
            if (kIdentifiers.member(LA(1)) && kPrimarySet.member(LA(2))) {
                int line = 0;
                Variable named = variable(variables, line);
                node = named ? build<zqVariableExprImp>(line, std::move(named)) : Node();
            } else if (LA(1) == T::IDENT && LA(2) == T::LPAREN) {
                node = functionCall(variables);
            } else {
                noViableAlternative();
            }
            break;
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kPrimarySet);
    }
    return node;
}

// A run of double-quoted strings, joined into one literal whose escapes the node converts; a line
// break inside is reported once per CR and per LF, and the parse goes on.
ScriptParser::Node ScriptParser::stringLiteral() {
    std::u16string text;
    int line = 0;
    do {
        text += look(1).text;
        line = look(1).line;
        match(T::CSTRING);
    } while (LA(1) == T::CSTRING);
    for (const char16_t unit : text) {
        if (unit == u'\r' || unit == u'\n') {
            reportError("line " + std::to_string(line) + ", Unexpected newline in literal string.");
        }
    }
    return build<zqStringLiteralExprImp>(line, text.c_str(), 1);
}

ScriptParser::Node ScriptParser::functionCall(Variables& variables) {
    Node node;
    try {
        const std::u16string spelling = look(1).text;
        const int line = look(1).line;
        match(T::IDENT);
        match(T::LPAREN);
        zqRefCount<zqBasicExpressionListImp> arguments = argumentList(variables);
        match(T::RPAREN);
        bool whole = true;
        for (std::uint64_t i = 0; i < arguments->Size(); ++i) {
            whole = whole && arguments->Element(i);
        }
        if (whole) {
            node = zqFunctionFactory::GetFunctionByName(spelling.c_str(), line, variables, arguments);
            if (m_functionNames != nullptr) {
                m_functionNames->add(kestrel::WideString(spelling.c_str()));
            }
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kPrimarySet);
    }
    return node;
}

zqRefCount<zqBasicExpressionListImp> ScriptParser::argumentList(Variables& variables) {
    zqRefCount<zqBasicExpressionListImp> arguments = zqFunctionFactory::NewArgumentList();
    try {
        if (kExpressionStartSet.member(LA(1))) {
            arguments->Add(expression(variables));
            while (LA(1) == T::COMMA) {
                match(T::COMMA);
                arguments->Add(expression(variables));
            }
        } else if (LA(1) != T::RPAREN) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kArgumentSet);
    }
    return arguments;
}

ScriptParser::Variable ScriptParser::variable(Variables& variables, int& line) {
    Variable named;
    try {
        const int type = LA(1);
        if (!kIdentifiers.member(type)) {
            noViableAlternative();
        }
        // The variable is found from the lexeme before the token is consumed: the next look may take
        // the lexeme's place.
        line = look(1).line;
        const char16_t* const name = look(1).text.c_str();
        if (type == T::GLOBALIDENT) {
            named = variables.GetGlobalVariable(name);
        } else if (type == T::SCRIPTIDENT) {
            named = variables.GetExprLocalVariable(name);
        } else {
            named = variables.GetLocalVariable(name);
        }
        match(type);
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, kVariableSet);
    }
    return named;
}

// ---- The reporting form

ReportingScriptParser::ReportingScriptParser(ScriptLexer& lexer, kestrel::Array<kestrel::WideString>& messages)
    : ScriptParser(lexer), m_report(messages) {}

void ReportingScriptParser::reportError(const antlr::RecognitionException& error) { m_report.error(error); }
void ReportingScriptParser::reportError(const std::string& message) { m_report.error(message); }
void ReportingScriptParser::reportWarning(const std::string& message) { m_report.warning(message); }
