// The checking parser of KestrelScript: the grammar of the building parser with the checks of an
// editor, building nothing.
#include "CheckScriptParser.h"

#include <antlr/ANTLRException.hpp>
#include <antlr/NoViableAltException.hpp>

#include <string>

#include "ScriptParser.h"
#include "ScriptToken.h"
#include "TokenSets.h"
#include "TokenTypes.h"
#include "kestrelCore/Format.h"
#include "zqParser/FunctionFactory.h"

namespace {

using C = CheckScriptTokenTypes;

// The same sets as the building parser's, in this vocabulary's numbers, under a name of their own so
// that they stay apart from the building parser's; a macro stands where a variable may.
namespace checking_sets {

// The tokens that may stand after a complete expression: the end of the text, the end of a
// statement, the next argument, or the bracket that closes it. The follow sets of the expression
// levels all start from this list.
const std::initializer_list<int> kExpressionFollow = {C::EOF_, C::SEMI, C::COMMA, C::RPAREN, C::RBRACKET};
const std::initializer_list<int> kAssignments = {C::ASSIGN,      C::PLUSASSIGN, C::APPENDASSIGN,
                                                 C::MINUSASSIGN, C::MULASSIGN,  C::DIVASSIGN};
// The conditions of IF, ELSIF and WHILE and the parts of a "?:" call orExpression directly, so
// these four tokens may follow it although they cannot follow a whole expression.
const std::initializer_list<int> kOrExtra = {C::QUESTION, C::COLON, C::LITERAL_then, C::LITERAL_loop};
const std::initializer_list<int> kLogical = {C::LITERAL_or, C::LITERAL_and};
const std::initializer_list<int> kTests = {
    C::EQUAL,          C::NOTEQUAL,       C::NUMEQUAL,     C::NUMNOTEQUAL,   C::LITERAL_is,     C::LITERAL_not,
    C::LITERAL_case,   C::LITERAL_nocase, C::LITERAL_like, C::LITERAL_rlike, C::LITERAL_eq,     C::LITERAL_ne,
    C::LITERAL_gt,     C::LITERAL_ge,     C::LITERAL_lt,   C::LITERAL_le,    C::LITERAL_unique, C::LITERAL_between,
    C::LITERAL_defined};
// RANGE is in this list because the lower bound of a FOR is read by additiveExpression and ".."
// comes after it. comparisonExpression itself does not match RANGE.
const std::initializer_list<int> kComparisons = {C::LESS, C::GREATER, C::LESSEQ, C::GREATEREQ, C::RANGE};
const std::initializer_list<int> kAdditive = {C::PLUS, C::MINUS, C::DOT};
const std::initializer_list<int> kMultiplicative = {C::STAR, C::SLASH, C::PERCENT};
const std::initializer_list<int> kUpdates = {C::INCR, C::DECR};
const std::initializer_list<int> kNames = {C::IDENT, C::LOCALIDENT, C::GLOBALIDENT, C::MACRO};
const std::initializer_list<int> kLiterals = {C::LPAREN, C::DOTNUMBER,    C::NUMBER,       C::STRING,
                                              C::CSTRING, C::LITERAL_true, C::LITERAL_false};
const std::initializer_list<int> kPrefixes = {C::INCR, C::DECR, C::PLUS, C::MINUS};
const std::initializer_list<int> kStatementKeywords = {C::LITERAL_if,    C::LITERAL_for,   C::LITERAL_foreach,
                                                       C::LITERAL_while, C::LITERAL_break, C::LITERAL_return};

// From here down to kVariableSet, each set adds what may follow the next tighter level. The sets
// tell recoverFrom where skipping may stop, and some rules also test the token after them against
// a set, so a change here can alter which texts are accepted and not just how errors are recovered
// from.
const ScriptTokenSet kExpressionSet({kExpressionFollow});
const ScriptTokenSet kConditionalSet({kExpressionFollow, kAssignments});
const ScriptTokenSet kOrSet({kExpressionFollow, kAssignments, kOrExtra});
const ScriptTokenSet kAndSet({kExpressionFollow, kAssignments, kOrExtra, {C::LITERAL_or}});
// The comparison operators are absent, and that is what refuses "a < b < c": comparisonExpression
// takes one comparison, and relationalExpression then finds a second "<" that is not in this set.
const ScriptTokenSet kRelationalSet({kExpressionFollow, kAssignments, kOrExtra, kLogical});
const ScriptTokenSet kComparisonSet({kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests});
const ScriptTokenSet kAdditiveSet({kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests, kComparisons});
const ScriptTokenSet kMultiplicativeSet(
    {kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests, kComparisons, kAdditive});
const ScriptTokenSet kSignSet(
    {kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests, kComparisons, kAdditive, kMultiplicative});
const ScriptTokenSet kIndexSet(
    {kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests, kComparisons, kAdditive, kMultiplicative, kUpdates});
const ScriptTokenSet kPrimarySet({kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests, kComparisons,
                                  kAdditive, kMultiplicative, kUpdates, {C::LBRACKET}});
// IN is added for the headers of FOR and FOREACH, which call variable() directly and expect IN
// after it.
const ScriptTokenSet kVariableSet({kExpressionFollow, kAssignments, kOrExtra, kLogical, kTests, kComparisons,
                                   kAdditive, kMultiplicative, kUpdates, {C::LBRACKET, C::LITERAL_in}});
const ScriptTokenSet kStatementSet({{C::EOF_, C::SEMI}});
const ScriptTokenSet kBlockSet({{C::LITERAL_elsif, C::LITERAL_else, C::LITERAL_end}});
const ScriptTokenSet kScriptSet({{C::EOF_}});
const ScriptTokenSet kArgumentSet({{C::RPAREN}});

const ScriptTokenSet kOperandStartSet({kNames, kLiterals});
// NOT is left out here and added in kExpressionStartSet: it may begin an expression but not an
// operand, so "not not a" and "a + not b" are errors.
const ScriptTokenSet kSignStartSet({kNames, kLiterals, kPrefixes});
const ScriptTokenSet kExpressionStartSet({kNames, kLiterals, kPrefixes, {C::LITERAL_not}});
const ScriptTokenSet kStatementStartSet({kNames, kLiterals, kPrefixes, {C::LITERAL_not}, kStatementKeywords});
const ScriptTokenSet kNameSet({kNames});

}  // namespace checking_sets

const char* const kIfSyntax =
    "\nThe syntax for the IF clause is:\nIF boolean_expr THEN\n   expression_sequence\n[ELSIF boolean_expr THEN\n"
    "   expression_sequence]*\n[ELSE\n   expression_sequence]\nEND IF;\n";
const char* const kForSyntax =
    "\nThe syntax for the FOR LOOP clause is:\nFOR variable IN [REVERSE]\n   expr .. expr\nLOOP\n"
    "   expression_sequence\nEND LOOP\n";
const char* const kForeachSyntax =
    "\nThe syntax for the FOREACH LOOP clause is:\nFOREACH variable IN [REVERSE]\n   arrayexpr \nLOOP\n"
    "   expression_sequence\nEND LOOP\n";
const char* const kWhileSyntax =
    "\nThe syntax for the WHILE LOOP clause is:\nWHILE boolean_expression\nLOOP\n   expression_sequence\nEND LOOP\n";
const char* const kBetweenSyntax = "\nThe syntax for the BETWEEN clause is:\nexpression IS [NOT] BETWEEN a AND b\n";

// Raises the loop depth for the body of a loop and lowers it when the statement ends, however.
class LoopDepth {
public:
    explicit LoopDepth(int& loops) : m_loops(loops) { ++m_loops; }
    ~LoopDepth() { --m_loops; }
    LoopDepth(const LoopDepth&) = delete;
    LoopDepth& operator=(const LoopDepth&) = delete;

private:
    // The counter itself lives in script() and is handed down by reference, so a BREAK at any
    // depth sees how many loops are open around it, and 0 when there is none.
    int& m_loops;
};

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

// The same limit as the building parser's, so that a text the checker passes can also be parsed.
class CheckScriptParser::Nesting {
public:
    // Creating the object counts nothing. A rule that may turn out to hold a single operand pays
    // for a level when it calls deeper(), and not before.
    explicit Nesting(CheckScriptParser& parser) : m_parser(parser) {}
    // Gives back exactly the levels this object added, also when an exception leaves the rule, so
    // the count is right again for the text after a recovered error.
    ~Nesting() { m_parser.m_nesting -= m_levels; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

    // The test comes before the counting, so a refused level is not added and the destructor does
    // not take back too much. The exception is an ANTLRException, the base class of
    // RecognitionException, so the handlers of the rules do not catch it and it leaves script()
    // instead of being recovered from.
    void deeper() {
        if (m_parser.m_nesting >= ScriptParser::kMaxNesting) {
            throw antlr::ANTLRException("line " + std::to_string(m_parser.LT(1)->getLine()) +
                                        ", The script nests its expressions or statements more than " +
                                        std::to_string(ScriptParser::kMaxNesting) + " deep.");
        }
        ++m_parser.m_nesting;
        ++m_levels;
    }

private:
    CheckScriptParser& m_parser;
    int m_levels = 0;
};

CheckScriptParser::CheckScriptParser(CheckScriptLexer& lexer) : ScriptParserBase(lexer) {}

// There is no tree to hand out, as the rules build none.
antlr::RefAST CheckScriptParser::getAST() { return antlr::RefAST(); }
const char* CheckScriptParser::getTokenName(int num) const { return tokenName(kCheckScriptTokenNames, num); }
const char* const* CheckScriptParser::getTokenNames() const { return kCheckScriptTokenNames; }
int CheckScriptParser::getNumTokens() const { return kTokenNameCount - 1; }

// After this the failed rule returns normally and its caller goes on as if the rule had matched.
// The follow set must therefore hold tokens with which the callers can continue.
void CheckScriptParser::recoverFrom(const antlr::RecognitionException& error, const antlr::BitSet& follow) {
    reportError(error);
    recover(error, follow);
}

// As the offending token stays in place, the caller meets it again and may report it a second
// time: after an IF without THEN inside a block, statementBlock still expects ";" at that token.
void CheckScriptParser::describe(const antlr::RecognitionException& error, const char* syntax) {
    reportError(error);
    reportError(std::string(syntax));
}

// The error carries the current token as its place. It is caught by the nearest rule with a
// handler, so where this is called decides which follow set or syntax text is used.
void CheckScriptParser::noViableAlternative() { throw antlr::NoViableAltException(LT(1), getFilename()); }

int CheckScriptParser::matchLine(int type) {
    // Read before match(), which moves on to a token that may stand on another line.
    const int line = look(1).line;
    match(type);
    return line;
}

template <class... A>
void CheckScriptParser::reportCheck(const char16_t* format, const A&... arguments) {
    char16_t buffer[128];
    kestrel::formatBounded(buffer, 127, format, kestrel::formatArgs(arguments...));
    // Ends the text even when it fills the 127 units before this one, as a long function name can
    // make it do.
    buffer[127] = 0;
    reportError(narrowTokenText(buffer));
}

// ---- Statements

void CheckScriptParser::script() {
    // Zero means outside of any loop. LoopDepth is what changes it.
    int loops = 0;
    try {
        if (checking_sets::kStatementStartSet.member(LA(1))) {
            statement(loops);
            // The second token of lookahead tells a separator from a closing ";". In "a; b;" the
            // first ";" is followed by b and leads to another statement; the second is followed by
            // the end, so the loop stops and the step below takes it. In "a;;b" the loop stops at
            // the first ";" and the match of the end fails on the second.
            while (LA(1) == C::SEMI && LA(2) != C::EOF_ && LA(2) != C::SEMI) {
                match(C::SEMI);
                statement(loops);
            }
            if (LA(1) == C::SEMI) {
                match(C::SEMI);
            } else if (LA(1) != C::EOF_) {
                noViableAlternative();
            }
            match(C::EOF_);
        } else if (LA(1) == C::EOF_) {
            match(C::EOF_);
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        // Errors inside a statement have been handled by statement() already, so what arrives here
        // is a wrong token between statements or at the start. The set holds nothing but the end,
        // so the rest of the text is not checked.
        recoverFrom(error, checking_sets::kScriptSet);
    }
}

void CheckScriptParser::statement(int& loops) {
    Nesting nesting(*this);
    // A statement takes one level while it runs, so statements inside one another add up and
    // statements in a row do not.
    nesting.deeper();
    try {
        switch (LA(1)) {
        case C::LITERAL_if:
            ifStatement(loops);
            break;
        case C::LITERAL_for:
            forStatement(loops);
            break;
        case C::LITERAL_foreach:
            foreachStatement(loops);
            break;
        case C::LITERAL_while:
            whileStatement(loops);
            break;
        case C::LITERAL_break: {
            const int line = matchLine(C::LITERAL_break);
            // This is a message and not an exception: the BREAK has been matched, and the parse
            // goes on behind it.
            if (loops == 0) {
                reportCheck(u" line %d, Found unexpected BREAK clause outside of LOOP.", line);
            }
            break;
        }
        case C::LITERAL_return:
            match(C::LITERAL_return);
            // RETURN needs a value. For "return;" the error arises in notExpression, where ";" can
            // begin no operand.
            expression();
            break;
        default:
            // Testing the start here raises the error at the level of the statement, so recovery
            // runs up to the next ";" and does not try to go on within an expression.
            if (!checking_sets::kExpressionStartSet.member(LA(1))) {
                noViableAlternative();
            }
            expression();
            break;
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kStatementSet);
    }
}

void CheckScriptParser::statementBlock(int& loops) {
    try {
        // An empty block is accepted. Unlike in script(), the last statement of a block needs its
        // ";" too, and an empty statement between two ";" ends the loop and leaves the second ";"
        // to the caller, which refuses it.
        while (checking_sets::kStatementStartSet.member(LA(1))) {
            statement(loops);
            match(C::SEMI);
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kBlockSet);
    }
}

void CheckScriptParser::ifStatement(int& loops) {
    try {
        match(C::LITERAL_if);
        // The condition is an orExpression, so an assignment or a "?:" fits here only inside
        // parentheses, where primaryExpression calls expression().
        orExpression();
        match(C::LITERAL_then);
        statementBlock(loops);
        while (LA(1) == C::LITERAL_elsif) {
            match(C::LITERAL_elsif);
            orExpression();
            match(C::LITERAL_then);
            statementBlock(loops);
        }
        if (LA(1) == C::LITERAL_else) {
            match(C::LITERAL_else);
            // No ELSIF can follow the ELSE block: the next token has to be END.
            statementBlock(loops);
        } else if (LA(1) != C::LITERAL_end) {
            noViableAlternative();
        }
        match(C::LITERAL_end);
        match(C::LITERAL_if);
    } catch (const antlr::RecognitionException& error) {
        describe(error, kIfSyntax);
    }
}

void CheckScriptParser::loop(int& loops) {
    match(C::LITERAL_loop);
    // Destroyed on return and also when one of the matches below throws. Without that, a loop with
    // a broken end would leave the count raised, and a BREAK after it would pass.
    LoopDepth depth(loops);
    statementBlock(loops);
    match(C::LITERAL_end);
    match(C::LITERAL_loop);
}

void CheckScriptParser::forStatement(int& loops) {
    try {
        match(C::LITERAL_for);
        variable();
        match(C::LITERAL_in);
        if (LA(1) == C::LITERAL_reverse) {
            match(C::LITERAL_reverse);
        } else if (!checking_sets::kSignStartSet.member(LA(1))) {
            noViableAlternative();
        }
        additiveExpression();
        // A FOR over a single value, such as "for i in a loop", fails at this match and gets the
        // description.
        match(C::RANGE);
        additiveExpression();
        loop(loops);
    } catch (const antlr::RecognitionException& error) {
        describe(error, kForSyntax);
    }
}

void CheckScriptParser::foreachStatement(int& loops) {
    try {
        match(C::LITERAL_foreach);
        variable();
        match(C::LITERAL_in);
        if (LA(1) == C::LITERAL_reverse) {
            match(C::LITERAL_reverse);
        } else if (!checking_sets::kSignStartSet.member(LA(1))) {
            noViableAlternative();
        }
        // One expression and no "..": for "foreach x in 1 .. 3" this call stops at "..", and
        // loop() then fails where it expects LOOP.
        additiveExpression();
        loop(loops);
    } catch (const antlr::RecognitionException& error) {
        describe(error, kForeachSyntax);
    }
}

void CheckScriptParser::whileStatement(int& loops) {
    try {
        match(C::LITERAL_while);
        // As in ifStatement, an assignment needs parentheses to stand in the condition.
        orExpression();
        loop(loops);
    } catch (const antlr::RecognitionException& error) {
        describe(error, kWhileSyntax);
    }
}

// ---- Expressions

void CheckScriptParser::expression() {
    Nesting nesting(*this);
    nesting.deeper();
    try {
        conditionalExpression();
        const int type = LA(1);
        // The range test relies on the assignment tokens having neighbouring numbers from ASSIGN
        // to DIVASSIGN; kAssignments lists the same operators one by one.
        if (type >= C::ASSIGN && type <= C::DIVASSIGN) {
            match(type);
            // The right side is again a whole expression, so "a = b = c" groups from the right,
            // and each further assignment holds one more nesting level.
            expression();
        } else if (!checking_sets::kExpressionSet.member(type)) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kExpressionSet);
    }
}

void CheckScriptParser::conditionalExpression() {
    try {
        orExpression();
        if (LA(1) == C::QUESTION) {
            match(C::QUESTION);
            orExpression();
            match(C::COLON);
            // The last part is an orExpression, so a "?:" does not chain without parentheses: in
            // "a ? b : c ? d : e" the second "?" is left over, and expression() refuses it.
            orExpression();
        } else if (!checking_sets::kConditionalSet.member(LA(1))) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kConditionalSet);
    }
}

void CheckScriptParser::orExpression() {
    Nesting chain(*this);
    try {
        andExpression();
        while (LA(1) == C::LITERAL_or) {
            match(C::LITERAL_or);
            // The level stays taken until the chain ends, so "a or b or c" holds two levels and a
            // single operand none. A long flat chain can thus reach the limit just as deep
            // parentheses can.
            chain.deeper();
            andExpression();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kOrSet);
    }
}

void CheckScriptParser::andExpression() {
    Nesting chain(*this);
    try {
        notExpression();
        while (LA(1) == C::LITERAL_and) {
            match(C::LITERAL_and);
            chain.deeper();
            notExpression();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kAndSet);
    }
}

void CheckScriptParser::notExpression() {
    try {
        if (LA(1) == C::LITERAL_not) {
            match(C::LITERAL_not);
            // NOT covers a whole test: in "not a < b" it applies to "a < b" and not to a.
            relationalExpression();
        } else if (checking_sets::kSignStartSet.member(LA(1))) {
            relationalExpression();
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kRelationalSet);
    }
}

void CheckScriptParser::relationalExpression() {
    try {
        comparisonExpression();
        const int type = LA(1);
        // One equality test fits here. In "a == b == c" the second operator is left over, and
        // conditionalExpression or the statement around it refuses it.
        if (type == C::EQUAL || type == C::NOTEQUAL || type == C::NUMEQUAL || type == C::NUMNOTEQUAL) {
            match(type);
            comparisonExpression();
        } else if (type >= C::LITERAL_is && type <= C::LITERAL_defined && type != C::LITERAL_and) {
            keywordTest();
        } else if (!checking_sets::kRelationalSet.member(type)) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kRelationalSet);
    }
}

// IS, NOT and CASE or NOCASE may each be left out but must come in this order, so "a like b", "a
// not like b" and "a is not case like b" all fit. There is no handler here: a missing test word is
// reported and recovered from in relationalExpression.
void CheckScriptParser::keywordTest() {
    if (LA(1) == C::LITERAL_is) {
        match(C::LITERAL_is);
    }
    if (LA(1) == C::LITERAL_not) {
        match(C::LITERAL_not);
    }
    if (LA(1) == C::LITERAL_case || LA(1) == C::LITERAL_nocase) {
        match(LA(1));
    }
    switch (LA(1)) {
    case C::LITERAL_like:
    case C::LITERAL_rlike:
    case C::LITERAL_eq:
    case C::LITERAL_ne:
    case C::LITERAL_gt:
    case C::LITERAL_ge:
    case C::LITERAL_lt:
    case C::LITERAL_le:
        match(LA(1));
        comparisonExpression();
        break;
    case C::LITERAL_unique:
    case C::LITERAL_defined:
        match(LA(1));
        break;
    case C::LITERAL_between:
        betweenTest();
        break;
    default:
        noViableAlternative();
    }
}

void CheckScriptParser::betweenTest() {
    try {
        match(C::LITERAL_between);
        // The bounds are read below the level of AND, so the first AND is left for BETWEEN. In "x
        // between 1 and 5 and y" the second AND goes back to andExpression.
        comparisonExpression();
        match(C::LITERAL_and);
        comparisonExpression();
    } catch (const antlr::RecognitionException& error) {
        describe(error, kBetweenSyntax);
    }
}

void CheckScriptParser::comparisonExpression() {
    try {
        additiveExpression();
        const int type = LA(1);
        if (type == C::LESS || type == C::GREATER || type == C::LESSEQ || type == C::GREATEREQ) {
            match(type);
            additiveExpression();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kComparisonSet);
    }
}

void CheckScriptParser::additiveExpression() {
    Nesting chain(*this);
    try {
        multiplicativeExpression();
        bool inRun = false;
        for (int type = LA(1); type == C::PLUS || type == C::MINUS || type == C::DOT; type = LA(1)) {
            match(type);
            // The operators of a run of "+" share one level: "a + b + c" takes one, while "a - b -
            // c" takes two.
            if (!inRun) {
                chain.deeper();
            }
            inRun = type == C::PLUS;
            multiplicativeExpression();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kAdditiveSet);
    }
}

void CheckScriptParser::multiplicativeExpression() {
    Nesting chain(*this);
    try {
        signExpression();
        for (int type = LA(1); type == C::STAR || type == C::SLASH || type == C::PERCENT; type = LA(1)) {
            match(type);
            chain.deeper();
            signExpression();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kMultiplicativeSet);
    }
}

void CheckScriptParser::signExpression() {
    try {
        // One sign is taken. In "- - a" the second "-" reaches incrementExpression, which refuses
        // it, while "a - -b" passes because the first "-" belongs to additiveExpression.
        if (LA(1) == C::MINUS || LA(1) == C::PLUS) {
            match(LA(1));
            incrementExpression();
        } else if (checking_sets::kSignStartSet.member(LA(1))) {
            incrementExpression();
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kSignSet);
    }
}

void CheckScriptParser::incrementExpression() {
    try {
        const int type = LA(1);
        if (type == C::INCR || type == C::DECR) {
            match(type);
            // After a prefix no postfix is looked for, so in "++a++" the last "++" is left over
            // and relationalExpression refuses it.
            indexExpression();
        } else if (checking_sets::kOperandStartSet.member(type)) {
            indexExpression();
            if (LA(1) == C::INCR || LA(1) == C::DECR) {
                match(LA(1));
            }
        } else {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kSignSet);
    }
}

void CheckScriptParser::indexExpression() {
    try {
        primaryExpression();
        // Indexes may follow one another, as in "a[1][2]". The level an index takes is given back
        // at its "]", so a row of them does not add up.
        while (LA(1) == C::LBRACKET) {
            match(C::LBRACKET);
            expression();
            match(C::RBRACKET);
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kIndexSet);
    }
}

void CheckScriptParser::primaryExpression() {
    try {
        switch (LA(1)) {
        case C::LPAREN:
            match(C::LPAREN);
            expression();
            match(C::RPAREN);
            break;
        case C::DOTNUMBER:
        case C::NUMBER:
        case C::STRING:
        case C::LITERAL_true:
        case C::LITERAL_false:
            match(LA(1));
            break;
        case C::CSTRING:
            stringLiterals();
            break;
        default:
            // A name needs the second token to tell a variable from a call. It also means that in
            // "a b" the error names a, the token at hand, and not b.
            if (checking_sets::kNameSet.member(LA(1)) && checking_sets::kPrimarySet.member(LA(2))) {
                variable();
            } else if (LA(1) == C::IDENT && LA(2) == C::LPAREN) {
                functionCall();
            } else {
                noViableAlternative();
            }
            break;
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kPrimarySet);
    }
}

// Each double-quoted string of a run is checked by itself, on its text with the escapes as written.
void CheckScriptParser::stringLiterals() {
    do {
        const antlr::RefToken token = LT(1);
        match(C::CSTRING);
        const std::u16string text = wideTokenText(token);
        // Each message about this string names the line of its token, also when the text runs over
        // several lines.
        const int line = token->getLine();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == u'\r' || c == u'\n') {
                reportCheck(u"line %d, Unexpected newline in string constant.  Use \\n in the string to represent a "
                            u"new line.",
                            line);
                // One message about line breaks is enough for a string; the rest of it is not
                // checked.
                break;
            }
            if (c != u'\\' || i + 1 == text.size()) {
                continue;
            }
            // Stepping over the escaped character keeps it from being read again: after an escaped
            // backslash, a following q is plain text and not the escape \q.
            const char16_t escaped = text[++i];
            if (escaped == u'x' || escaped == u'u') {
                // One hex digit is enough here; further digits pass as ordinary characters.
                if (i + 1 == text.size() || !isHexDigit(text[i + 1])) {
                    reportCheck(u"line %d, Expected hex character after \\%c escape sequence", line, escaped);
                }
            } else if (escaped != u'"' && escaped != u'\\' && !(escaped >= u'0' && escaped <= u'7') &&
                       std::u16string_view(u"abfnrtv").find(escaped) == std::u16string_view::npos) {
                reportCheck(u"line %d, Unexpected escape sequence \\%c", line, escaped);
            }
        }
    } while (LA(1) == C::CSTRING);
}

void CheckScriptParser::functionCall() {
    try {
        // Kept before the matches move on, since the checks after the argument list need its
        // spelling and line.
        const antlr::RefToken name = LT(1);
        match(C::IDENT);
        match(C::LPAREN);
        const int count = argumentList();
        match(C::RPAREN);
        const std::u16string spelling = wideTokenText(name);
        const int line = name->getLine();
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        // The lookup comes after the closing parenthesis, so errors within the arguments are
        // reported first, and a call without ")" gets no message about its count.
        if (!zqFunctionFactory::GetNumArguments(spelling.c_str(), minimum, maximum)) {
            reportCheck(u"line %d, Unknown function '%ls'.", line, spelling.c_str());
        } else if (maximum == -1) {
            if (count < minimum) {
                reportCheck(u"line %d, The function '%ls' requires %ld or more parameters.", line, spelling.c_str(),
                            minimum);
            }
        } else if (maximum == minimum) {
            if (count != minimum) {
                reportCheck(u"line %d, The function '%ls' requires %ld parameters.", line, spelling.c_str(), minimum);
            }
        } else if (count < minimum || count > maximum) {
            reportCheck(u"line %d, The function '%ls' requires %ld to %ld parameters.", line, spelling.c_str(), minimum,
                        maximum);
        }
    } catch (const antlr::RecognitionException& error) {
        recoverFrom(error, checking_sets::kPrimarySet);
    }
}

int CheckScriptParser::argumentList() {
    int count = 0;
    try {
        if (checking_sets::kExpressionStartSet.member(LA(1))) {
            ++count;
            expression();
            while (LA(1) == C::COMMA) {
                match(C::COMMA);
                // An argument with errors still counts, because expression() recovers by itself
                // and returns here.
                ++count;
                expression();
            }
        } else if (LA(1) != C::RPAREN) {
            noViableAlternative();
        }
    } catch (const antlr::RecognitionException& error) {
        // Skips towards ")", so that functionCall can match it and go on to its checks.
        recoverFrom(error, checking_sets::kArgumentSet);
    }
    return count;
}

void CheckScriptParser::variable() {
    try {
        if (!checking_sets::kNameSet.member(LA(1))) {
            noViableAlternative();
        }
        match(LA(1));
    } catch (const antlr::RecognitionException& error) {
        // As this rule recovers by itself, a wrong loop variable does not end the header: the
        // parse can go on at IN, and the loop's syntax text is not added.
        recoverFrom(error, checking_sets::kVariableSet);
    }
}

// ---- The reporting form

ReportingCheckScriptParser::ReportingCheckScriptParser(CheckScriptLexer& lexer,
                                                       kestrel::Array<kestrel::WideString>& messages)
    : CheckScriptParser(lexer), m_report(messages) {}

// recoverFrom, describe and reportCheck call these virtual methods, so the messages of the grammar
// and those of the extra checks reach the same report in the order they are found.
void ReportingCheckScriptParser::reportError(const antlr::RecognitionException& error) { m_report.error(error); }
void ReportingCheckScriptParser::reportError(const std::string& message) { m_report.error(message); }
void ReportingCheckScriptParser::reportWarning(const std::string& message) { m_report.warning(message); }
