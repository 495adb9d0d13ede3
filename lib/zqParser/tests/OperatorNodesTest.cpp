// Tests of the operator nodes: arithmetic and the joining of texts, "=" and the other comparisons,
// BETWEEN, UNIQUE, the logical operators and the conditional, their statement checks and resets.
#include "zqParser/OperatorNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParserTestSupport/OperatorTestOperands.h"
#include "zqParserTestSupport/SpecialNumbers.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::boolOperand;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::numberOperand;
using zqParserTest::Operand;
using zqParserTest::propertyOperand;
using zqParserTest::textOperand;

using zqParserTest::kInfinity;
using zqParserTest::kNaN;

// These four return the operand as a plain zqOperand, which is enough where a test only builds a
// tree. Tests that log requests or read asks, evaluations or resets call textOperand,
// numberOperand and the others directly, so that they keep the Operand type.
zqOperand str(const char16_t* value) { return textOperand(value); }
zqOperand num(double value) { return numberOperand(value); }
zqOperand boolean(bool value) { return boolOperand(value); }
zqOperand prop(const char16_t* value) { return propertyOperand(value); }

zqRefCount<zqSumExprImp> sum(std::initializer_list<zqOperand> operands) {
    auto node = makeRef<zqSumExprImp>(1);
    // The order of the Add calls is the order in which the sum later asks its operands, so it has
    // to follow the list.
    for (const zqOperand& operand : operands) {
        node->Add(operand);
    }
    return node;
}

// Equal numbers, with -0 apart from 0 and NaN equal to NaN.
bool sameNumber(double a, double b) {
    // NaN compares unequal even to itself, so the comparison below would reject an expected NaN.
    // Here two NaNs match, and a NaN against a number does not.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // 0.0 == -0.0 holds, so only the sign bit tells whether negating 0 really gave -0.
    return a == b && std::signbit(a) == std::signbit(b);
}

// Logs the requests of the operands to one journal, tagged a, b, c, ... in the order given.
void logTo(std::string& journal, const std::vector<zqRefCount<Operand>>& operands) {
    char tag = 'a';
    for (const zqRefCount<Operand>& operand : operands) {
        // The journal fills only when the operands are asked later, through this pointer, so it
        // must stay alive until the last request. The first operand gets 'a', the second 'b', and
        // so on.
        operand->log(&journal, tag++);
    }
}

// ---- Arithmetic and joining

TEST(OperatorNodes, ArithmeticAndJoiningGiveTheirNumberAndText) {
    struct Case {
        const char* what;
        // A builder instead of a finished node, so that each tree is made inside the loop, under
        // the trace that names its case.
        std::function<zqOperand()> build;
        double number;
        const char* text;  // null: the text form is not checked
    };
    // One text operand turns a whole sum into a joining: properties 3 and 4 add to 7, but with ''
    // as third operand they join to "34", which is read back as 34. A joined text gives the number
    // it starts with: "12a" gives 12, " 25" gives 25, and "a1" gives 0 because no digit leads. A
    // sum of one operand hands its text through unchanged, leading space included.
    const Case cases[] = {
        {"7 - 2", [] { return makeRef<zqSubtractExprImp>(1, num(7), num(2)); }, 5.0, "5"},
        {"3 * 4", [] { return makeRef<zqMultiplyExprImp>(1, num(3), num(4)); }, 12.0, "12"},
        {"1 / 4", [] { return makeRef<zqDivideExprImp>(1, num(1), num(4)); }, 0.25, "0.25"},
        {"1 / 0 is an infinity, no failure", [] { return makeRef<zqDivideExprImp>(1, num(1), num(0)); }, kInfinity,
         nullptr},
        {"0 / 0 is NaN", [] { return makeRef<zqDivideExprImp>(1, num(0), num(0)); }, kNaN, nullptr},
        {"'8' - '3' reads the texts as numbers", [] { return makeRef<zqSubtractExprImp>(1, str(u"8"), str(u"3")); },
         5.0, "5"},
        {"-0 flips the sign bit", [] { return makeRef<zqNegateExprImp>(1, num(0)); }, -0.0, nullptr},
        {"-(-3)", [] { return makeRef<zqNegateExprImp>(1, num(-3)); }, 3.0, "3"},
        {"1 + 2 + 3 adds", [] { return sum({num(1), num(2), num(3)}); }, 6.0, "6"},
        {"1 + 2 + 'a' joins the text forms, read as 12", [] { return sum({num(1), num(2), str(u"a")}); }, 12.0,
         "12a"},
        {"x + y over two properties adds whatever they hold", [] { return sum({prop(u"3"), prop(u"4")}); }, 7.0,
         "7"},
        {"x + '' joins texts", [] { return sum({prop(u"3"), prop(u"4"), str(u"")}); }, 34.0, "34"},
        {"a one-operand run", [] { return sum({str(u" 2.5")}); }, 2.5, " 2.5"},
        {"'a' . 1", [] { return makeRef<zqConcatExprImp>(1, str(u"a"), num(1)); }, 0.0, "a1"},
        {"' 2' . 5 is read with leading space skipped", [] { return makeRef<zqConcatExprImp>(1, str(u" 2"), num(5)); },
         25.0, " 25"},
        {"x . y joins two properties", [] { return makeRef<zqConcatExprImp>(1, prop(u"3"), prop(u"4")); }, 34.0,
         "34"},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zqOperand node = c.build();
        const double number = node->AsDouble(context);
        // EXPECT_EQ would fail for the NaN case and would accept 0 where -0 is expected, hence the
        // helper.
        EXPECT_TRUE(sameNumber(number, c.number)) << number;
        // The guard is needed because comparing a std::string with a null char pointer is
        // undefined behavior.
        if (c.text != nullptr) {
            EXPECT_EQ(narrow(node->AsString(context).c_str()), c.text);
        }
    }
}

// The kind of a sum follows from the kinds of its operands. The questions about the kind are put
// before the value is requested, and the journal still reads "abc" afterwards, so they request no
// operand value.
TEST(OperatorNodes, ASumIsTextAsSoonAsOneOperandIsAndAsksItsOperandsInOrder) {
    auto a = numberOperand(1);
    auto b = numberOperand(2);
    auto c = textOperand(u"a");
    std::string journal;
    logTo(journal, {a, b, c});
    auto joined = sum({a, b, c});
    EXPECT_TRUE(joined->IsString());
    EXPECT_FALSE(joined->IsDouble());
    EXPECT_FALSE(joined->IsBool());
    EXPECT_FALSE(joined->IsProperty());
    EXPECT_TRUE(joined->IsValue());
    kestrel::ExpressionContext context;
    kestrel::WideString shown;
    // Getting the value asks each operand once, from left to right: 1, 2 and 'a' join to "12a" and
    // leave "abc" in the journal.
    joined->AsValue(context).getString(shown);
    EXPECT_EQ(narrow(shown.c_str()), "12a");
    EXPECT_EQ(journal, "abc");
    // Nothing is kept from the earlier request: Evaluate asks the three operands again, which adds
    // a second "abc". The evaluations counter stands at 1 afterwards, so the AsValue call before
    // did not count as an evaluation.
    joined->Evaluate(context);
    EXPECT_EQ(journal, "abcabc");
    EXPECT_EQ(c->evaluations, 1);

    // A property does not count as text here, even though it holds one: 1 + property '2' is the
    // number 3, not the text "12".
    auto added = sum({numberOperand(1), propertyOperand(u"2")});
    EXPECT_FALSE(added->IsString());
    EXPECT_TRUE(added->IsDouble());
    EXPECT_EQ(added->AsValue(context).getDouble(), 3.0);
}

TEST(OperatorNodes, ANaNSumIsTrueAndAnEmptySumFails) {
    kestrel::ExpressionContext context;
    // A sum is true when it is not zero. NaN differs from zero and so counts as true, while -1 + 1
    // is 0 and counts as false.
    EXPECT_TRUE(sum({num(kNaN), num(1)})->AsBool(context));
    EXPECT_FALSE(sum({num(-1), num(1)})->AsBool(context));
    // With no operands there is no first one to start from, and both the number form and the text
    // form must throw instead of answering 0 or an empty text.
    auto empty = sum({});
    EXPECT_THROW(empty->AsDouble(context), kestrel::InvalidIndexException);
    EXPECT_THROW(empty->AsString(context), kestrel::InvalidIndexException);
}

// ---- "=" and "=="

TEST(OperatorNodes, EqualChoosesTextBooleanOrNumberComparisonFromItsOperands) {
    using Comparison = zqEqualExprImp::Comparison;
    // The operands are held as Operand, not zqOperand, because the loop logs them. The order field
    // is the expected journal, where a is the left operand and b the right.
    struct Case {
        const char* what;
        zqRefCount<Operand> left;
        zqRefCount<Operand> right;
        Comparison comparison;
        bool equal;
        const char* order;
    };
    // A boolean on either side makes the comparison Boolean, even against a text or a number.
    // Failing that, a number on either side makes it Number, and what remains, texts and
    // properties, compares as Text. So property '1.0' differs from property '1' as text but equals
    // the number 1. As truth values, 2 and 'true' are true, while 'yes' and '0' are false.
    const Case cases[] = {
        {"'ABC' = 'abc': texts without ASCII case", textOperand(u"ABC"), textOperand(u"abc"), Comparison::Text, true,
         "ab"},
        {"two properties compare texts", propertyOperand(u"x"), propertyOperand(u"X"), Comparison::Text, true, "ab"},
        {"property '1.0' = property '1' are different texts", propertyOperand(u"1.0"), propertyOperand(u"1"),
         Comparison::Text, false, "ab"},
        {"property = text", propertyOperand(u"Abc"), textOperand(u"aBC"), Comparison::Text, true, "ab"},
        {"'' = ''", textOperand(u""), textOperand(u""), Comparison::Text, true, "ab"},
        {"an absent text equals the empty text", textOperand(nullptr), textOperand(u""), Comparison::Text, true, "ab"},
        {"'' = 'a'", textOperand(u""), textOperand(u"a"), Comparison::Text, false, "ab"},
        {"letters beyond ASCII are not folded", textOperand(u"\u00e9"), textOperand(u"\u00c9"), Comparison::Text,
         false, "ab"},
        {"property '1.0' = 1 compares numbers", propertyOperand(u"1.0"), numberOperand(1), Comparison::Number, true,
         "ab"},
        {"'x' = 0 reads the text as the number 0", textOperand(u"x"), numberOperand(0), Comparison::Number, true,
         "ab"},
        {"NaN = NaN", numberOperand(kNaN), numberOperand(kNaN), Comparison::Number, false, "ab"},
        {"property 'true' = TRUE compares truth values, right first", propertyOperand(u"true"), boolOperand(true),
         Comparison::Boolean, true, "ba"},
        {"2 = TRUE: 2 is true", numberOperand(2), boolOperand(true), Comparison::Boolean, true, "ba"},
        {"'yes' = TRUE: 'yes' is false", textOperand(u"yes"), boolOperand(true), Comparison::Boolean, false, "ba"},
        {"FALSE = property '0'", boolOperand(false), propertyOperand(u"0"), Comparison::Boolean, true, "ba"},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string journal;
        logTo(journal, {c.left, c.right});
        zqEqualExprImp node(1, c.left, c.right);
        // The choice of comparison comes from the kinds of the operands alone. Were an operand
        // asked for its value here, the journal checked below would hold more than two letters.
        EXPECT_EQ(node.GetComparison(), c.comparison);
        EXPECT_EQ(node.AsBool(context), c.equal);
        // The exact match checks two things: which side is asked first, and that each side is
        // asked only once.
        EXPECT_EQ(journal, c.order);
        // This must follow the journal check, since the second node shares the operands and writes
        // to the same journal. The negated form is a plain inversion, so NaN compared with NaN
        // gives true here.
        EXPECT_EQ(zqNotExprImp(1, makeRef<zqEqualExprImp>(1, c.left, c.right)).AsBool(context), !c.equal);
    }
}

TEST(OperatorNodes, NumericEqualityAlwaysComparesNumbers) {
    struct Case {
        const char* what;
        zqOperand left;
        zqOperand right;
        bool equal;
    };
    // Unlike "=", this comparison never looks at the kinds: '1' and '1.0' are both read as 1 and
    // are equal, and two texts without a leading number both read as 0. The result is that of
    // comparing two doubles, so NaN differs from itself and 0 equals -0.
    const Case cases[] = {
        {"'1' == '1.0'", str(u"1"), str(u"1.0"), true},
        {"(1 + 2) == 3", sum({num(1), num(2)}), num(3), true},
        {"'abc' == 'xyz' are both 0", str(u"abc"), str(u"xyz"), true},
        {"NaN == NaN", num(kNaN), num(kNaN), false},
        {"0 == -0", num(0), num(-0.0), true},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zqNumEqualExprImp(1, c.left, c.right).AsBool(context), c.equal);
    }
}

// ---- Numeric and text comparisons

TEST(OperatorNodes, NumericComparisonsAreOrderedSoNaNIsFalse) {
    struct Case {
        double left;
        double right;
        bool less, greater, lessEqual, greaterEqual;
    };
    // The NaN rows rule out deriving one operator from the negation of another. For NaN and 1,
    // "not greater" would be true, but "less or equal" has to be false.
    const Case cases[] = {
        {1, 2, true, false, true, false},
        {2, 2, false, false, true, true},
        {3, 2, false, true, false, true},
        {-0.0, 0, false, false, true, true},
        {kNaN, 1, false, false, false, false},
        {1, kNaN, false, false, false, false},
        {kNaN, kNaN, false, false, false, false},
        {-kInfinity, kInfinity, true, false, true, false},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " vs " << c.right);
        EXPECT_EQ(zqLessExprImp(1, num(c.left), num(c.right)).AsBool(context), c.less);
        EXPECT_EQ(zqGreaterExprImp(1, num(c.left), num(c.right)).AsBool(context), c.greater);
        EXPECT_EQ(zqLessEqualExprImp(1, num(c.left), num(c.right)).AsBool(context), c.lessEqual);
        EXPECT_EQ(zqGreaterEqualExprImp(1, num(c.left), num(c.right)).AsBool(context), c.greaterEqual);
    }
}

TEST(OperatorNodes, TextComparisonsFoldOnlyASCIIUnlessCaseIsWritten) {
    enum Op { EQ, NE, GT, GE, LT, LE };
    struct Case {
        const char* what;
        Op op;
        const char16_t* left;
        const char16_t* right;
        bool caseSensitive;
        bool result;
    };
    // Without CASE, ASCII letters are compared as capitals. '_' is 0x5F, above 'A' (0x41) and
    // below 'a' (0x61), so '_' GT 'a' is true without CASE and false with it. For "ab" against
    // "abc" the third step compares 0 with C, which makes the prefix smaller. The unit 0xFFFF must
    // count as 65535; read as signed it would be -1 and sort below every letter.
    const Case cases[] = {
        {"'ABC' EQ 'abc'", EQ, u"ABC", u"abc", false, true},
        {"'ABC' CASE EQ 'abc'", EQ, u"ABC", u"abc", true, false},
        {"'ABC' NE 'abd'", NE, u"ABC", u"abd", false, true},
        {"'ABC' NE 'abc'", NE, u"ABC", u"abc", false, false},
        {"'' EQ ''", EQ, u"", u"", false, true},
        {"an absent text EQ ''", EQ, nullptr, u"", true, true},
        {"'' EQ 'a'", EQ, u"", u"a", false, false},
        {"non-ASCII letters are never folded", EQ, u"\u00e4", u"\u00c4", false, false},
        {"'B' GT 'a': B is compared with A", GT, u"B", u"a", false, true},
        {"'B' CASE GT 'a': B lies below a", GT, u"B", u"a", true, false},
        {"'_' GT 'a': without CASE letters sort as capitals, below _", GT, u"_", u"a", false, true},
        {"'_' CASE GT 'a'", GT, u"_", u"a", true, false},
        {"equal texts are GE but not GT", GE, u"abc", u"ABC", false, true},
        {"equal texts are not GT", GT, u"abc", u"ABC", false, false},
        {"a prefix is LT: the end counts as 0", LT, u"ab", u"abc", false, true},
        {"the absent text is LT any text", LT, nullptr, u"a", false, true},
        {"LE over equal texts", LE, u"abc", u"abc", true, true},
        {"units compare unsigned", GT, u"\uffff", u"a", false, true},
        {"'b' LE 'a'", LE, u"b", u"a", false, false},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zqOperand left = str(c.left);
        const zqOperand right = str(c.right);
        // The common base type lets one variable hold whichever operator the row names. It starts
        // out empty, so a new Op value needs its own case in the switch.
        zqRefCount<zqValueExprImp> node;
        switch (c.op) {
        case EQ: node = makeRef<zqStringEqExprImp>(1, left, right, c.caseSensitive); break;
        case NE:
            // NE is built as NOT around an EQ node, with the case flag passed to the inner node.
            // It therefore folds letters exactly as EQ does.
            node = makeRef<zqNotExprImp>(1, makeRef<zqStringEqExprImp>(1, left, right, c.caseSensitive));
            break;
        case GT: node = makeRef<zqStringGtExprImp>(1, left, right, c.caseSensitive); break;
        case GE: node = makeRef<zqStringGeExprImp>(1, left, right, c.caseSensitive); break;
        case LT: node = makeRef<zqStringLtExprImp>(1, left, right, c.caseSensitive); break;
        case LE: node = makeRef<zqStringLeExprImp>(1, left, right, c.caseSensitive); break;
        }
        EXPECT_EQ(node->AsBool(context), c.result);
    }
}

TEST(OperatorNodes, BetweenIncludesBothBoundsInEitherOrder) {
    struct Case {
        double value, first, second;
        bool between;
    };
    // The two bounds may come in either order: 5 lies between 10 and 1 just as between 1 and 10,
    // and a value equal to a bound is inside. A NaN in any of the three places makes the answer
    // false.
    const Case cases[] = {
        {5, 1, 10, true},  {5, 10, 1, true},  {1, 1, 10, true},     {10, 1, 10, true},   {0, 1, 10, false},
        {11, 10, 1, false}, {5, 5, 5, true},  {kNaN, 1, 10, false}, {5, kNaN, 10, false}, {5, 1, kNaN, false},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " BETWEEN " << c.first << " AND " << c.second);
        EXPECT_EQ(zqBetweenExprImp(1, num(c.value), num(c.first), num(c.second)).AsBool(context), c.between);
    }
    // Although either bound may turn out to be the lower one, each operand is asked exactly once:
    // the value, then the bounds as written.
    auto value = numberOperand(5);
    auto first = numberOperand(1);
    auto second = numberOperand(10);
    std::string journal;
    logTo(journal, {value, first, second});
    zqBetweenExprImp(1, value, first, second).AsBool(context);
    EXPECT_EQ(journal, "abc");
}

// ---- UNIQUE

TEST(OperatorNodes, UniqueIsTrueForTheFirstTextOnlyUntilReset) {
    kestrel::ExpressionContext context;
    // Both nodes share this operand, so one setText changes what both see, but each keeps its own
    // set of texts met so far.
    auto operand = textOperand(u"a");
    zqUniqueExprImp unique(1, operand);
    zqUniqueCaseExprImp caseUnique(1, operand);
    std::vector<bool> plain;
    std::vector<bool> exact;
    // The folding node sees "a" as new and then "A" and "a" as repeats. The case-sensitive node
    // takes "A" as a second new text, and only the last "a" repeats.
    for (const char16_t* value : {u"a", u"A", u"a"}) {
        operand->setText(value);
        plain.push_back(unique.AsBool(context));
        exact.push_back(caseUnique.AsBool(context));
    }
    EXPECT_EQ(plain, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(exact, (std::vector<bool>{true, true, false}));

    // ResetCalculated must leave the set alone. The operand still holds "a" from the last round,
    // so the answer stays false until Reset is called.
    unique.ResetCalculated();
    EXPECT_FALSE(unique.AsBool(context)) << "only Reset empties the set";
    unique.Reset();
    caseUnique.Reset();
    EXPECT_TRUE(unique.AsBool(context));
    EXPECT_TRUE(caseUnique.AsBool(context));
}

TEST(OperatorNodes, AValueWithoutTextIsNeverUniqueAndIsNotEntered) {
    kestrel::ExpressionContext context;
    auto operand = textOperand(nullptr);
    zqUniqueExprImp unique(1, operand);
    // The set is still empty here, so the false comes from the missing text and not from a repeat.
    EXPECT_FALSE(unique.AsBool(context));
    operand->setText(u"");
    // This also shows that the absent text was not entered as an empty one; otherwise the empty
    // text would already count as seen.
    EXPECT_TRUE(unique.AsBool(context)) << "the empty text is a text";
    EXPECT_FALSE(unique.AsBool(context));
    operand->setText(nullptr);
    EXPECT_FALSE(unique.AsBool(context));
}

// ---- Logic and the conditional

TEST(OperatorNodes, AndAndOrAskTheRightOperandOnlyWhenNeeded) {
    struct Case {
        bool isAnd;
        bool left;
        bool right;
        bool result;
        // Tells whether the left operand leaves the result open. False AND anything, and true OR
        // anything, are settled without the right side.
        bool rightAsked;
    };
    const Case cases[] = {
        {true, false, true, false, false}, {true, true, false, false, true}, {true, true, true, true, true},
        {false, true, false, true, false}, {false, false, true, true, true}, {false, false, false, false, true},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << (c.isAnd ? " AND " : " OR ") << c.right);
        // Kept as an Operand so that its asks counter can be read; nothing is checked on the left
        // one, so a plain zqOperand will do.
        auto right = boolOperand(c.right);
        const zqOperand left = boolean(c.left);
        zqRefCount<zqValueExprImp> node;
        if (c.isAnd) {
            node = makeRef<zqAndExprImp>(1, left, right);
        } else {
            node = makeRef<zqOrExprImp>(1, left, right);
        }
        EXPECT_EQ(node->AsBool(context), c.result);
        // The counter has to be read before the next line, where the NOT evaluates the same node
        // again and may ask the right operand a second time.
        EXPECT_EQ(right->asks, c.rightAsked ? 1 : 0);
        EXPECT_EQ(zqNotExprImp(1, node).AsBool(context), !c.result);
    }
}

TEST(OperatorNodes, TheConditionalAsksTheConditionThenOnlyTheChosenBranch) {
    kestrel::ExpressionContext context;
    for (bool condition : {true, false}) {
        SCOPED_TRACE(condition);
        auto test = boolOperand(condition);
        // The branches differ in kind and in truth value, so each of the forms requested below
        // shows which branch answered.
        auto yes = textOperand(u"12");
        auto no = numberOperand(7);
        std::string journal;
        logTo(journal, {test, yes, no});
        zqConditionalExprImp node(1, test, yes, no);
        kestrel::WideString shown;
        // The text is taken at the first request but compared only after the last one, so the
        // requests in between must not disturb it.
        node.AsValue(context).getString(shown);
        EXPECT_EQ(narrow(node.AsString(context).c_str()), condition ? "12" : "7");
        EXPECT_EQ(node.AsDouble(context), condition ? 12.0 : 7.0);
        // With a true condition the answer comes from '12', which is a false text; with a false
        // one it comes from 7, which is not zero and so true. The expected result is therefore the
        // inverse of the condition.
        EXPECT_EQ(node.AsBool(context), !condition) << "'12' is a false text, 7 a true number";
        node.Evaluate(context);
        EXPECT_EQ(narrow(shown.c_str()), condition ? "12" : "7");
        // Five requests were made: AsValue, AsString, AsDouble, AsBool and Evaluate. Each asks the
        // condition anew and then one branch, which gives five pairs. The letter of the branch not
        // chosen must not appear.
        EXPECT_EQ(journal, condition ? "ababababab" : "acacacacac");
    }
}

// A conditional reports a text, number or boolean kind if at least one branch has it, so a mixed
// one is text and number at once. The boolean condition does not count: mixed has one and is still
// not a boolean. Being a property is stricter and needs both branches.
TEST(OperatorNodes, TheConditionalsTypeIsWhatEitherBranchYields) {
    zqConditionalExprImp mixed(1, boolean(true), str(u"a"), num(1));
    EXPECT_TRUE(mixed.IsString());
    EXPECT_TRUE(mixed.IsDouble());
    EXPECT_FALSE(mixed.IsBool());
    EXPECT_FALSE(mixed.IsProperty()) << "assignable only when both branches are";
    EXPECT_TRUE(mixed.IsValue());
    zqConditionalExprImp properties(1, boolean(true), prop(u"a"), prop(u"b"));
    EXPECT_TRUE(properties.IsProperty());
    // Two property branches make the node a property, but not a raw one, since the choice between
    // them still stands in between.
    EXPECT_FALSE(properties.IsRawProperty());
    EXPECT_FALSE(properties.IsLiteral());
    EXPECT_FALSE(zqConditionalExprImp(1, boolean(true), prop(u"a"), str(u"b")).IsProperty());
    EXPECT_TRUE(zqConditionalExprImp(1, boolean(true), num(1), boolean(false)).IsBool());
}

// ---- Statements and resets

TEST(OperatorNodes, OnlyUniqueAndTheConditionalPassAsStatements) {
    struct Case {
        const char* what;
        std::function<zqOperand()> build;
        const char* failure;  // null: accepted as a statement
    };
    // The lines differ between most rows, so that a message is seen to carry the line given to its
    // own node. The two equality operators put a hint about ":=" before the general sentence, with
    // no space between the two. UNIQUE passes, and so does the conditional, even when its branches
    // are plain numbers.
    const Case cases[] = {
        {"x = 1", [] { return makeRef<zqEqualExprImp>(7, prop(u"x"), num(1)); },
         "line 7, Equality test (=) found instead of assignment (:=).Statement doesn't appear to do anything."},
        {"x == 1", [] { return makeRef<zqNumEqualExprImp>(8, prop(u"x"), num(1)); },
         "line 8, Numeric equality test (==/!==) found instead of an assignment (:=).Statement doesn't appear to do "
         "anything."},
        {"x < 1", [] { return makeRef<zqLessExprImp>(3, prop(u"x"), num(1)); },
         "line 3, Statement doesn't appear to do anything."},
        {"x + 1", [] { return sum({prop(u"x"), num(1)}); }, "line 1, Statement doesn't appear to do anything."},
        {"x . 1", [] { return makeRef<zqConcatExprImp>(4, prop(u"x"), num(1)); },
         "line 4, Statement doesn't appear to do anything."},
        {"x EQ 'a'", [] { return makeRef<zqStringEqExprImp>(5, prop(u"x"), str(u"a"), false); },
         "line 5, Statement doesn't appear to do anything."},
        {"NOT x", [] { return makeRef<zqNotExprImp>(6, prop(u"x")); },
         "line 6, Statement doesn't appear to do anything."},
        {"x IS UNIQUE", [] { return makeRef<zqUniqueExprImp>(2, prop(u"x")); }, nullptr},
        {"x IS CASE UNIQUE", [] { return makeRef<zqUniqueCaseExprImp>(2, prop(u"x")); }, nullptr},
        {"c ? a : b", [] { return makeRef<zqConditionalExprImp>(2, boolean(true), num(1), num(2)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zqOperand node = c.build();
        // The placeholder is what failureOf returns when the call does not throw, so accepted and
        // refused rows go through the same comparison.
        const std::string expected = c.failure != nullptr ? c.failure : "(nothing thrown)";
        EXPECT_EQ(failureOf([&] { node->DoesSomethingCheck(); }), expected);
    }
}

TEST(OperatorNodes, ResetsReachEveryOperand) {
    using Operands = std::vector<zqRefCount<Operand>>;
    struct Case {
        const char* what;
        int operandCount;
        // The operands are made by the loop and passed in, so their counters can still be read
        // once the node is built around them.
        std::function<zqOperand(const Operands&)> build;
    };
    // Each row stands for a node class that has to pass resets on to its operands; a new operator
    // belongs here too. operandCount must match the highest index its builder uses, because the
    // vector is indexed without a bounds check.
    const Case cases[] = {
        {"sum", 3, [](const Operands& o) { return sum({o[0], o[1], o[2]}); }},
        {"concat", 2, [](const Operands& o) { return makeRef<zqConcatExprImp>(1, o[0], o[1]); }},
        {"subtract", 2, [](const Operands& o) { return makeRef<zqSubtractExprImp>(1, o[0], o[1]); }},
        {"multiply", 2, [](const Operands& o) { return makeRef<zqMultiplyExprImp>(1, o[0], o[1]); }},
        {"divide", 2, [](const Operands& o) { return makeRef<zqDivideExprImp>(1, o[0], o[1]); }},
        {"negate", 1, [](const Operands& o) { return makeRef<zqNegateExprImp>(1, o[0]); }},
        {"less", 2, [](const Operands& o) { return makeRef<zqLessExprImp>(1, o[0], o[1]); }},
        {"equal", 2, [](const Operands& o) { return makeRef<zqEqualExprImp>(1, o[0], o[1]); }},
        {"numeric equal", 2, [](const Operands& o) { return makeRef<zqNumEqualExprImp>(1, o[0], o[1]); }},
        {"text GT", 2, [](const Operands& o) { return makeRef<zqStringGtExprImp>(1, o[0], o[1], false); }},
        {"between", 3, [](const Operands& o) { return makeRef<zqBetweenExprImp>(1, o[0], o[1], o[2]); }},
        {"like", 2, [](const Operands& o) { return makeRef<zqLikeExprImp>(1, o[0], o[1], false, false); }},
        {"unique", 1, [](const Operands& o) { return makeRef<zqUniqueExprImp>(1, o[0]); }},
        {"case unique", 1, [](const Operands& o) { return makeRef<zqUniqueCaseExprImp>(1, o[0]); }},
        {"not", 1, [](const Operands& o) { return makeRef<zqNotExprImp>(1, o[0]); }},
        {"and", 2, [](const Operands& o) { return makeRef<zqAndExprImp>(1, o[0], o[1]); }},
        {"or", 2, [](const Operands& o) { return makeRef<zqOrExprImp>(1, o[0], o[1]); }},
        {"conditional", 3, [](const Operands& o) { return makeRef<zqConditionalExprImp>(1, o[0], o[1], o[2]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Operands operands;
        for (int i = 0; i < c.operandCount; ++i) {
            operands.push_back(numberOperand(i));
        }
        const zqOperand node = c.build(operands);
        // The node is not evaluated first, so resets must also reach operands that an evaluation
        // might skip, such as the right side of AND or the branch not chosen.
        node->Reset();
        node->ResetCalculated();
        for (const zqRefCount<Operand>& operand : operands) {
            // Exactly 1 on both counters shows that the two kinds of reset stay apart: if Reset
            // also passed on a ResetCalculated, the second counter would read 2.
            EXPECT_EQ(operand->resets, 1);
            EXPECT_EQ(operand->calculatedResets, 1);
        }
    }
}

}  // namespace
