// Tests of the evaluation node's typed bases: the language's conversions between truth values,
// numbers, texts and values, and the failures of void nodes and of the node defaults.
#include "zqParser/ValueExpr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::ActionNode;
using zqParserTest::BoolNode;
using zqParserTest::NumberNode;
using zqParserTest::TextNode;

TEST(ValueExpr, NumbersAreTrueUnlessZero) {
    struct Case {
        double number;
        bool truth;
        const char* why;
    };
    const Case cases[] = {
        {0.5, true, "a fraction is not zero"},
        {0.0, false, "zero"},
        {-0.0, false, "negative zero equals zero"},
        {std::numeric_limits<double>::quiet_NaN(), true, "NaN is not zero"},
        {-3.0, true, "negative numbers"},
        {std::numeric_limits<double>::infinity(), true, "infinity"},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        NumberNode node(1, c.number);
        EXPECT_EQ(node.AsBool(context), c.truth) << c.why;
        EXPECT_EQ(node.AsValue(context).getDouble() == c.number, !std::isnan(c.number)) << c.why;
    }
}

TEST(ValueExpr, TextsAreTrueOnlyForTrueAndOne) {
    struct Case {
        const char16_t* text;
        bool truth;
        double number;
    };
    const Case cases[] = {
        {u"TRUE", true, 0.0},  {u"True", true, 0.0},   {u"true", true, 0.0},  {u"1", true, 1.0},
        {u"1.", true, 1.0},    {u"1.0", false, 1.0},   {u"yes", false, 0.0},  {u"on", false, 0.0},
        {u"2", false, 2.0},    {u"", false, 0.0},      {u" 1", false, 1.0},   {u"false", false, 0.0},
        {u"2.5e1", false, 25.0},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        TextNode node(1, c.text);
        EXPECT_EQ(node.AsBool(context), c.truth) << narrow(c.text);
        EXPECT_EQ(node.AsDouble(context), c.number) << narrow(c.text);
        EXPECT_STREQ(node.AsValue(context).getClassTag().getName(), "Veltrane.value.StringValue");
    }
}

TEST(ValueExpr, TruthValuesReadAsOneOrZeroAndTrueOrFalse) {
    kestrel::ExpressionContext context;
    BoolNode yes(1, true);
    BoolNode no(1, false);
    EXPECT_EQ(yes.AsDouble(context), 1.0);
    EXPECT_EQ(no.AsDouble(context), 0.0);
    EXPECT_EQ(narrow(yes.AsString(context).c_str()), "true");
    EXPECT_EQ(narrow(no.AsString(context).c_str()), "false");
    EXPECT_TRUE(yes.AsValue(context).getBoolean());
}

TEST(ValueExpr, ANumbersTextIsRewrittenAtEachEvaluation) {
    kestrel::ExpressionContext context;
    NumberNode node(1, 3.0);
    const kestrel::WideString& text = node.AsString(context);
    EXPECT_EQ(narrow(text.c_str()), "3");
    node.set(4.5);
    node.AsString(context);
    EXPECT_EQ(narrow(text.c_str()), "4.5") << "the reference is the node's stored result";
}

TEST(ValueExpr, EveryUseOfAVoidNodesValueFailsWithItsLine) {
    kestrel::ExpressionContext context;
    ActionNode node(7);
    const std::string tail =
        ". You are probably trying to use a return value from a function that does not return a value.";
    EXPECT_EQ(failureOf([&] { node.AsDouble(context); }),
              "line 7, Error, cannot evaluate a void expression as a double" + tail);
    EXPECT_EQ(failureOf([&] { node.AsString(context); }),
              "line 7, Error, cannot evaluate a void expression as a string" + tail);
    EXPECT_EQ(failureOf([&] { node.AsValue(context); }),
              "line 7, Error, cannot evaluate a void expression as a value" + tail);
    EXPECT_EQ(failureOf<zqExpressionVoidAsBoolException>([&] { node.AsBool(context); }),
              "line 7, Error, cannot evaluate a void expression as a boolean" + tail);
}

TEST(ValueExpr, TheVoidAsBoolFailureKeepsItsTypeAndLineWhenRethrown) {
    const zqExpressionVoidAsBoolException original(12);
    try {
        static_cast<const kestrel::Exception&>(original).rethrow();
    } catch (const zqExpressionVoidAsBoolException& copy) {
        EXPECT_EQ(copy.GetLine(), 12);
        return;
    }
    FAIL() << "not rethrown as its own type";
}

TEST(ValueExpr, NodeDefaultsFailWithTheLanguagesMessages) {
    kestrel::ExpressionContext context;
    NumberNode literal(4, 1.0);
    EXPECT_EQ(failureOf([&] { literal.DoesSomethingCheck(); }), "line 4, Statement doesn't appear to do anything.");
    EXPECT_EQ(failureOf([&] { literal.IsDefined(context); }), "line 4, This expression cannot be used with IS DEFINED.");
    EXPECT_EQ(failureOf([&] { literal.AsEditableValue(context); }),
              "Direct property value modification is not supported for this type of expression.");
    EXPECT_EQ(literal.GetVariable(context), nullptr);
}

TEST(ValueExpr, HexDigitValues) {
    const std::u16string digits = u"09afAFgz-";
    const int values[] = {0, 9, 10, 15, 10, 15, 0, 0, 0};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(zqHexDigitValue(digits[i]), values[i]) << static_cast<char>(digits[i]);
    }
}

}  // namespace
