// The operator nodes of KestrelScript: arithmetic and concatenation, comparisons, LIKE and RLIKE,
// BETWEEN, UNIQUE, the logical operators and the conditional.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"
#include "zqcore/Regex.h"

// Operands are asked for the form a node needs when the node itself is asked, in source order
// unless a class says otherwise; a node catches none of their failures. Reset and ResetCalculated
// go to every operand.

using zqOperand = zqRefCount<zqValueExprImp>;

// ---- Arithmetic and text joining

// A run of "+": a text join in source order when any operand is a text node, a numeric sum
// otherwise. References to variables are not text nodes, so x + y adds whatever they hold.
class zqSumExprImp : public zqValueExprImp {
public:
    explicit zqSumExprImp(int line);
    // The operands of the run, first to last.
    void Add(zqOperand operand);

    bool IsString() const override;
    bool IsDouble() const override { return !IsString(); }
    // Its value is its stored number or its joined text.
    zqValueForm AssignedForm() const override { return m_anyText ? zqValueForm::Text : zqValueForm::Number; }
    void Reset() override;
    void ResetCalculated() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    // A join is read as a number; an empty run fails with kestrel::InvalidIndexException.
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    // Whether an operand added so far is a text node. What a node yields natively follows from its
    // class and its operands, which are complete when added, so it is asked once per operand and
    // not on every evaluation.
    bool m_anyText = false;
    // Held in the node, and not in a list object of their own: a run reads them on every
    // evaluation, and the node's first line then holds them, the flag and the stored number.
    kestrel::Array<zqOperand> m_operands;
    kestrel::DoubleValue m_number;
    kestrel::WideString m_text;
    kestrel::StringValue m_textValue;
};

// ".": the text of the left operand followed by that of the right.
class zqConcatExprImp : public zqStringExprImp {
public:
    zqConcatExprImp(int line, zqOperand left, zqOperand right);
    void Reset() override;
    void ResetCalculated() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    void JoinText(kestrel::ExpressionContext& context, kestrel::WideString& text, bool first) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqOperand m_left;
    zqOperand m_right;
};

// The binary arithmetic nodes share their operands; IEEE arithmetic, so nothing fails.
class zqBinaryNumericExprImp : public zqNumericExprImp {
public:
    // Public so that the nodes can take it over; the class itself stays abstract.
    zqBinaryNumericExprImp(int line, zqOperand left, zqOperand right);
    void Reset() override;
    void ResetCalculated() override;

protected:
    zqOperand m_left;
    zqOperand m_right;
};

class zqSubtractExprImp : public zqBinaryNumericExprImp {
public:
    using zqBinaryNumericExprImp::zqBinaryNumericExprImp;
    double AsDouble(kestrel::ExpressionContext& context) override;
};

class zqMultiplyExprImp : public zqBinaryNumericExprImp {
public:
    using zqBinaryNumericExprImp::zqBinaryNumericExprImp;
    double AsDouble(kestrel::ExpressionContext& context) override;
};

// Division by zero gives an infinity or NaN.
class zqDivideExprImp : public zqBinaryNumericExprImp {
public:
    using zqBinaryNumericExprImp::zqBinaryNumericExprImp;
    double AsDouble(kestrel::ExpressionContext& context) override;
};

// Unary "-": the sign bit flipped, so 0 becomes -0.
class zqNegateExprImp : public zqNumericExprImp {
public:
    zqNegateExprImp(int line, zqOperand operand);
    void Reset() override;
    void ResetCalculated() override;
    double AsDouble(kestrel::ExpressionContext& context) override;

private:
    zqOperand m_operand;
};

// ---- Comparisons

// The truth-valued nodes over two operands.
class zqBinaryBooleanExprImp : public zqBooleanExprImp {
public:
    // Public so that the nodes can take it over; the class itself stays abstract.
    zqBinaryBooleanExprImp(int line, zqOperand left, zqOperand right);
    void Reset() override;
    void ResetCalculated() override;

protected:
    zqOperand m_left;
    zqOperand m_right;
};

// "<", ">", "<=", ">=": ordered comparisons of the two numbers, false whenever one is NaN.
class zqLessExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

class zqGreaterExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

class zqLessEqualExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

class zqGreaterEqualExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

// "=": chooses at construction, from what the operands yield, between comparing texts (both are
// text or property nodes; ASCII case ignored, an absent text empty), truth values (either is a
// truth-value node) and numbers.
class zqEqualExprImp : public zqBinaryBooleanExprImp {
public:
    enum class Comparison { Text, Boolean, Number };

    zqEqualExprImp(int line, const zqOperand& left, const zqOperand& right);
    Comparison GetComparison() const { return m_comparison; }
    // Written as a statement, "=" was most likely meant as ":=".
    void DoesSomethingCheck() const override;
    bool AsBool(kestrel::ExpressionContext& context) override;

private:
    Comparison m_comparison;
    kestrel::WideString m_leftText;
};

// "==": the two numbers are equal (never for NaN).
class zqNumEqualExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    void DoesSomethingCheck() const override;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

// EQ, GT, GE, LT, LE over texts; ASCII letter case is ignored unless CASE was written. An absent
// text counts as the empty text.
class zqStringCompareExprImp : public zqBinaryBooleanExprImp {
protected:
    zqStringCompareExprImp(int line, const zqOperand& left, const zqOperand& right, bool caseSensitive);
    // The difference of the first differing units of the two texts (left, then right), with a-z
    // taken as A-Z unless case counts; the end of a text counts as 0.
    int Difference(kestrel::ExpressionContext& context);
    // Whether the texts are equal, with A-Z taken as a-z unless case counts.
    bool Equal(kestrel::ExpressionContext& context);

private:
    bool m_caseSensitive;
    kestrel::WideString m_leftText;
};

class zqStringEqExprImp : public zqStringCompareExprImp {
public:
    zqStringEqExprImp(int line, const zqOperand& left, const zqOperand& right, bool caseSensitive)
        : zqStringCompareExprImp(line, left, right, caseSensitive) {}
    bool AsBool(kestrel::ExpressionContext& context) override { return Equal(context); }
};

class zqStringGtExprImp : public zqStringCompareExprImp {
public:
    zqStringGtExprImp(int line, const zqOperand& left, const zqOperand& right, bool caseSensitive)
        : zqStringCompareExprImp(line, left, right, caseSensitive) {}
    bool AsBool(kestrel::ExpressionContext& context) override { return Difference(context) > 0; }
};

class zqStringGeExprImp : public zqStringCompareExprImp {
public:
    zqStringGeExprImp(int line, const zqOperand& left, const zqOperand& right, bool caseSensitive)
        : zqStringCompareExprImp(line, left, right, caseSensitive) {}
    bool AsBool(kestrel::ExpressionContext& context) override { return Difference(context) >= 0; }
};

class zqStringLtExprImp : public zqStringCompareExprImp {
public:
    zqStringLtExprImp(int line, const zqOperand& left, const zqOperand& right, bool caseSensitive)
        : zqStringCompareExprImp(line, left, right, caseSensitive) {}
    bool AsBool(kestrel::ExpressionContext& context) override { return Difference(context) < 0; }
};

class zqStringLeExprImp : public zqStringCompareExprImp {
public:
    zqStringLeExprImp(int line, const zqOperand& left, const zqOperand& right, bool caseSensitive)
        : zqStringCompareExprImp(line, left, right, caseSensitive) {}
    bool AsBool(kestrel::ExpressionContext& context) override { return Difference(context) <= 0; }
};

// "a BETWEEN x AND y": x <= a <= y, the bounds taken in either order; any NaN gives false.
class zqBetweenExprImp : public zqBooleanExprImp {
public:
    zqBetweenExprImp(int line, zqOperand operand, zqOperand first, zqOperand second);
    void Reset() override;
    void ResetCalculated() override;
    bool AsBool(kestrel::ExpressionContext& context) override;

private:
    zqOperand m_operand;
    zqOperand m_first;
    zqOperand m_second;
};

// ---- Pattern matching

// LIKE and RLIKE: whether the text operand matches the pattern operand. A LIKE pattern becomes a
// regular expression ("%" any run, "_" any one character, "[...]" copied as it stands); RLIKE
// patterns are searched for as they are written. The prepared pattern is kept until the pattern
// text changes, and a pattern that needs no regular expression is matched as whole-text equality
// or as a substring search.
class zqLikeExprImp : public zqBooleanExprImp {
public:
    enum class Matcher { None, Equality, Substring, Regex };

    zqLikeExprImp(int line, zqOperand text, zqOperand pattern, bool caseSensitive, bool regex);
    void Reset() override;
    void ResetCalculated() override;
    // The pattern operand is asked before the text operand.
    bool AsBool(kestrel::ExpressionContext& context) override;

    // What the last pattern was prepared into, and how it is matched.
    const kestrel::WideString& GetPreparedPattern() const { return m_prepared; }
    Matcher GetMatcher() const { return m_matcher; }

private:
    void Prepare(const kestrel::WideString& pattern);
    Matcher ChooseMatcher();
    void Compile();
    bool Matches(const kestrel::WideString& text);

    zqOperand m_text;
    zqOperand m_pattern;
    bool m_caseSensitive;
    bool m_regex;
    // No pattern is remembered until one was prepared without failure.
    bool m_havePattern = false;
    kestrel::WideString m_lastPattern;
    kestrel::WideString m_prepared;
    // What the equality and substring matchers look for.
    kestrel::WideString m_needle;
    zqRegex m_expression;
    Matcher m_matcher = Matcher::None;
};

// ---- Uniqueness

// "a IS UNIQUE": true the first time a text reaches the node after its last Reset, false for every
// repetition; a value with no text at all is never unique and is not entered.
class zqUniqueExprImp : public zqBooleanExprImp {
public:
    zqUniqueExprImp(int line, const zqOperand& operand);
    // A uniqueness test is a statement that does something: it records the text.
    void DoesSomethingCheck() const override {}
    // Forgets every text seen.
    void Reset() override;
    void ResetCalculated() override;
    bool AsBool(kestrel::ExpressionContext& context) override;

private:
    zqOperand m_operand;
    // Texts compared with A-Z taken as a-z, to the count they were entered with.
    kestrel::HashMapNoCase<kestrel::WideString, std::int32_t> m_seen;
};

// "a IS CASE UNIQUE": as zqUniqueExprImp, texts compared exactly.
class zqUniqueCaseExprImp : public zqBooleanExprImp {
public:
    zqUniqueCaseExprImp(int line, const zqOperand& operand);
    void DoesSomethingCheck() const override {}
    void Reset() override;
    void ResetCalculated() override;
    bool AsBool(kestrel::ExpressionContext& context) override;

private:
    zqOperand m_operand;
    kestrel::HashMap<kestrel::WideString, std::int32_t> m_seen;
};

// ---- Logic

class zqNotExprImp : public zqBooleanExprImp {
public:
    zqNotExprImp(int line, zqOperand operand);
    void Reset() override;
    void ResetCalculated() override;
    bool AsBool(kestrel::ExpressionContext& context) override;

private:
    zqOperand m_operand;
};

// The right operand is asked only when the left does not settle the answer.
class zqAndExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

class zqOrExprImp : public zqBinaryBooleanExprImp {
public:
    using zqBinaryBooleanExprImp::zqBinaryBooleanExprImp;
    bool AsBool(kestrel::ExpressionContext& context) override;
};

// "c ? a : b": every request asks the condition, then makes the same request of the chosen
// branch alone; the branch's own conversions apply.
class zqConditionalExprImp : public zqValueExprImp {
public:
    zqConditionalExprImp(int line, zqOperand condition, zqOperand thenBranch, zqOperand elseBranch);

    bool IsString() const override;
    bool IsProperty() const override;
    bool IsBool() const override;
    bool IsDouble() const override;
    bool IsValue() const override { return true; }
    void DoesSomethingCheck() const override {}
    bool IsLiteral() const override { return false; }
    bool IsRawProperty() const override { return false; }
    // The branches' form when they share it, as the value is the chosen branch's.
    zqValueForm AssignedForm() const override;
    void Reset() override;
    void ResetCalculated() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqValueExprImp& Chosen(kestrel::ExpressionContext& context);

    zqOperand m_condition;
    zqOperand m_then;
    zqOperand m_else;
};
