// The comparison operator nodes: numeric comparisons, "=" and "==", the text comparisons, BETWEEN
// and UNIQUE.
#include <utility>

#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "zqParser/OperatorNodes.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

// ---- The binary truth-valued nodes

zqBinaryBooleanExprImp::zqBinaryBooleanExprImp(int line, zqOperand left, zqOperand right)
    : zqBooleanExprImp(line), m_left(std::move(left)), m_right(std::move(right)) {}

void zqBinaryBooleanExprImp::Reset() {
    m_left->Reset();
    m_right->Reset();
}

void zqBinaryBooleanExprImp::ResetCalculated() {
    m_left->ResetCalculated();
    m_right->ResetCalculated();
}

// ---- Numbers: the built-in comparisons are ordered, so a NaN makes each of them false.

bool zqLessExprImp::AsBool(ExpressionContext& context) {
    // Reading the left operand into a local first fixes the order of evaluation, which C++ leaves
    // open for the operands of "<". The other numeric comparisons follow the same pattern.
    const double left = m_left->AsDouble(context);
    return left < m_right->AsDouble(context);
}

bool zqGreaterExprImp::AsBool(ExpressionContext& context) {
    const double left = m_left->AsDouble(context);
    return left > m_right->AsDouble(context);
}

bool zqLessEqualExprImp::AsBool(ExpressionContext& context) {
    const double left = m_left->AsDouble(context);
    return left <= m_right->AsDouble(context);
}

bool zqGreaterEqualExprImp::AsBool(ExpressionContext& context) {
    const double left = m_left->AsDouble(context);
    return left >= m_right->AsDouble(context);
}

bool zqNumEqualExprImp::AsBool(ExpressionContext& context) {
    const double left = m_left->AsDouble(context);
    // The doubles are compared exactly, with no tolerance, so 0.1 + 0.2 does not equal 0.3.
    return left == m_right->AsDouble(context);
}

// Throws unconditionally: a numeric test standing alone as a statement has a result nobody uses.
// zqEqualExprImp does the same with a message for "=".
void zqNumEqualExprImp::DoesSomethingCheck() const {
    throw kestrel::Exception(u"line %d, Numeric equality test (==/!==) found instead of an assignment "
                             u"(:=).Statement doesn't appear to do anything.",
                             GetLineNum());
}

// ---- zqEqualExprImp

namespace {

// Text needs both sides to be a text or a property. Failing that, one boolean side is enough for a
// boolean test, and the rest compare as numbers. So a property against a text literal compares as
// text, a property against a number as numbers, and a property against a boolean as truth values.
zqEqualExprImp::Comparison chooseComparison(const zqValueExprImp& left, const zqValueExprImp& right) {
    if ((left.IsString() || left.IsProperty()) && (right.IsString() || right.IsProperty())) {
        return zqEqualExprImp::Comparison::Text;
    }
    if (left.IsBool() || right.IsBool()) {
        return zqEqualExprImp::Comparison::Boolean;
    }
    return zqEqualExprImp::Comparison::Number;
}

}  // namespace

// The comparison is chosen once, from the operands' kinds and not from their values, so it stays
// the same for every record. Both operands are dereferenced here and must not be null.
zqEqualExprImp::zqEqualExprImp(int line, const zqOperand& left, const zqOperand& right)
    : zqBinaryBooleanExprImp(line, left, right), m_comparison(chooseComparison(*left, *right)) {}

void zqEqualExprImp::DoesSomethingCheck() const {
    throw kestrel::Exception(u"line %d, Equality test (=) found instead of assignment (:=).Statement doesn't "
                             u"appear to do anything.",
                             GetLineNum());
}

bool zqEqualExprImp::AsBool(ExpressionContext& context) {
    switch (m_comparison) {
    case Comparison::Text:
        // A copy, since the right operand may hand back text that the left one's shares.
        m_leftText = m_left->AsString(context);
        // Case is ignored, so "ABC" equals "abc" under "=".
        return m_leftText.equalsNoCase(m_right->AsString(context));
    case Comparison::Boolean: {
        // The right operand is read first here, while the text and number branches read the left
        // one first. This matters only when evaluating an operand has an effect on the other.
        const bool right = m_right->AsBool(context);
        return m_left->AsBool(context) == right;
    }
    case Comparison::Number:
        break;
    }
    const double left = m_left->AsDouble(context);
    return left == m_right->AsDouble(context);
}

// ---- The text comparisons

zqStringCompareExprImp::zqStringCompareExprImp(int line, const zqOperand& left, const zqOperand& right,
                                               bool caseSensitive)
    : zqBinaryBooleanExprImp(line, left, right), m_caseSensitive(caseSensitive) {}

bool zqStringCompareExprImp::Equal(ExpressionContext& context) {
    // The left text is copied before the right operand is evaluated, for the same reason as in
    // zqEqualExprImp: both may hand back a reference to the same text.
    m_leftText = m_left->AsString(context);
    const WideString& right = m_right->AsString(context);
    return m_caseSensitive ? m_leftText == right : m_leftText.equalsNoCase(right);
}

namespace {

// Without CASE the order puts a-z with A-Z, so "_" sorts above every letter.
char16_t orderUnit(char16_t unit, bool caseSensitive) {
    // Moves a-z down by 0x20, so "a" (0x61) orders as "A" (0x41). "_" is 0x5F, above "Z" at 0x5A.
    // Units outside a-z, accented letters included, keep their own value.
    return (!caseSensitive && unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 0x20) : unit;
}

}  // namespace

// The result is negative, zero or positive as the left text sorts before, with or after the right
// one. It is the gap between the first differing units: "abc" against "abd" gives -1, and "ab"
// against "abc" without CASE gives 0 - 67 = -67.
int zqStringCompareExprImp::Difference(ExpressionContext& context) {
    m_leftText = m_left->AsString(context);
    const WideString& right = m_right->AsString(context);
    // A null text is ordered as an empty one, which also gives the loop a terminator to stop at.
    const char16_t* a = m_leftText.isNull() ? u"" : m_leftText.c_str();
    const char16_t* b = right.isNull() ? u"" : right.c_str();
    for (;; ++a, ++b) {
        const int difference = int{orderUnit(*a, m_caseSensitive)} - int{orderUnit(*b, m_caseSensitive)};
        // Testing only *a for the end is enough. If the right text ends first, its 0 differs from
        // the left unit and the loop stops on the difference; if the difference is 0 and *a is 0,
        // both texts have ended.
        if (difference != 0 || *a == 0) {
            return difference;
        }
    }
}

// ---- zqBetweenExprImp

zqBetweenExprImp::zqBetweenExprImp(int line, zqOperand operand, zqOperand first, zqOperand second)
    : zqBooleanExprImp(line), m_operand(std::move(operand)), m_first(std::move(first)), m_second(std::move(second)) {}

void zqBetweenExprImp::Reset() {
    m_operand->Reset();
    m_first->Reset();
    m_second->Reset();
}

void zqBetweenExprImp::ResetCalculated() {
    m_operand->ResetCalculated();
    m_first->ResetCalculated();
    m_second->ResetCalculated();
}

// Both bounds are included and may come in either order, so 5 lies between 10 and 1 as well as
// between 1 and 10. All three operands are evaluated each time, whatever the first ones give.
bool zqBetweenExprImp::AsBool(ExpressionContext& context) {
    const double value = m_operand->AsDouble(context);
    const double first = m_first->AsDouble(context);
    const double second = m_second->AsDouble(context);
    if (first < second) {
        return first <= value && value <= second;
    }
    // Also taken for equal bounds, where only that exact value passes, and when a bound is NaN,
    // where one of the two tests fails and the result is false.
    return second <= value && value <= first;
}

// ---- The uniqueness nodes

namespace {

// True when the text is new to the set, which then holds it; a value with no text is never new.
template <class Set>
bool enterIfNew(Set& seen, const WideString& text) {
    // Tested first so that a null text is not entered in the set; it gives false however often it
    // occurs.
    if (text.isNull()) {
        return false;
    }
    if (seen.find(text) != seen.end()) {
        return false;
    }
    // Only the key matters; the stored 1 is not read by this function.
    seen.put(text, 1);
    return true;
}

}  // namespace

zqUniqueExprImp::zqUniqueExprImp(int line, const zqOperand& operand)
    : zqBooleanExprImp(line), m_operand(operand), m_seen(31) {}

// Forgets the texts seen so far, so a value met before the reset counts as new again.
// ResetCalculated only passes the call on and keeps the set, since clearing it there would make
// repeated values look unique.
void zqUniqueExprImp::Reset() {
    m_seen.clear();
    m_operand->Reset();
}

void zqUniqueExprImp::ResetCalculated() { m_operand->ResetCalculated(); }

// The answer depends on earlier calls: for the texts x, y, x it is true, true, false. Asking
// enters the text, so a second evaluation on the same record gives false.
bool zqUniqueExprImp::AsBool(ExpressionContext& context) { return enterIfNew(m_seen, m_operand->AsString(context)); }

zqUniqueCaseExprImp::zqUniqueCaseExprImp(int line, const zqOperand& operand)
    : zqBooleanExprImp(line), m_operand(operand), m_seen(31) {}

void zqUniqueCaseExprImp::Reset() {
    m_seen.clear();
    m_operand->Reset();
}

void zqUniqueCaseExprImp::ResetCalculated() { m_operand->ResetCalculated(); }

// Takes the same steps as zqUniqueExprImp. Which texts count as equal is decided by the type of
// m_seen, not by this method.
bool zqUniqueCaseExprImp::AsBool(ExpressionContext& context) {
    return enterIfNew(m_seen, m_operand->AsString(context));
}
