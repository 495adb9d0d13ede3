// The arithmetic operator nodes: the sum or text join of a run of "+", ".", "-", "*", "/" and negation.
#include <utility>

#include "kestrel/ExpressionContext.h"
#include "kestrelCore/NumberText.h"
#include "zqParser/OperatorNodes.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

// ---- zqSumExprImp

zqSumExprImp::zqSumExprImp(int line) : zqValueExprImp(line) {}

void zqSumExprImp::Add(zqOperand operand) {
    // Asked before the move below, which may leave operand empty. A null operand counts as not
    // text here, yet it is stored, and the evaluating methods dereference it without a check.
    const bool text = operand && operand->IsString();
    m_operands.add(zqOperand()) = std::move(operand);
    // One text operand makes the whole run a join, and nothing turns it back. In 1 + 2 + "a" the
    // numbers are therefore joined as pieces, not added up first.
    m_anyText = m_anyText || text;
}

bool zqSumExprImp::IsString() const { return m_anyText; }

void zqSumExprImp::Reset() { zqResetEach(m_operands); }

void zqSumExprImp::ResetCalculated() { zqResetCalculatedEach(m_operands); }

// Without a text operand the run is summed and the sum formatted; otherwise the operands are
// joined from left to right. Both ways leave m_number matching m_text, which AsDouble relies on.
const WideString& zqSumExprImp::AsString(ExpressionContext& context) {
    if (!IsString()) {
        m_number = AsDouble(context);
        m_number.getString(m_text);
        return m_text;
    }
    m_text = u"";
    for (std::uint32_t i = 0; i < m_operands.getSize(); ++i) {
        // Passes false for every operand, the first included, because m_text has just been emptied
        // and each piece only has to be appended.
        m_operands[i]->JoinText(context, m_text, false);
    }
    // The joined text is read as one number, so "1" + "2" has the text 12 and the number 12, not
    // 3.
    m_number = kestrel::util::stringToDouble(m_text.c_str());
    return m_text;
}

bool zqSumExprImp::AsBool(ExpressionContext& context) { return AsDouble(context) != 0.0; }

double zqSumExprImp::AsDouble(ExpressionContext& context) {
    if (IsString()) {
        // The join stores the number read from it.
        AsString(context);
        return m_number.getDouble();
    }
    // An empty run fails here with the array's kestrel::InvalidIndexException.
    double sum = m_operands[0]->AsDouble(context);
    // Starts at 1, as sum already holds operand 0. Adding from left to right matters for doubles,
    // whose rounding depends on the order.
    for (std::uint32_t i = 1; i < m_operands.getSize(); ++i) {
        sum += m_operands[i]->AsDouble(context);
    }
    m_number = sum;
    return sum;
}

const Value& zqSumExprImp::AsValue(ExpressionContext& context) {
    if (IsDouble()) {
        // The return value is dropped because AsDouble also stores the sum in m_number, which is
        // what is handed out.
        AsDouble(context);
        return m_number;
    }
    m_textValue = AsString(context);
    return m_textValue;
}

// Runs each operand as a statement and computes no sum, so m_number and m_text keep their earlier
// contents.
void zqSumExprImp::Evaluate(ExpressionContext& context) {
    for (std::uint32_t i = 0; i < m_operands.getSize(); ++i) {
        m_operands[i]->Evaluate(context);
    }
}

// ---- zqConcatExprImp

zqConcatExprImp::zqConcatExprImp(int line, zqOperand left, zqOperand right)
    : zqStringExprImp(line), m_left(std::move(left)), m_right(std::move(right)) {}

void zqConcatExprImp::Reset() {
    m_left->Reset();
    m_right->Reset();
}

void zqConcatExprImp::ResetCalculated() {
    m_left->ResetCalculated();
    m_right->ResetCalculated();
}

const WideString& zqConcatExprImp::AsString(ExpressionContext& context) {
    WideString& text = GetString();
    // Passing true makes the leftmost piece start the text over, so what the buffer held from the
    // previous evaluation does not remain in front.
    JoinText(context, text, true);
    return text;
}

// Nested joins write into the caller's buffer instead of building texts of their own. For (a . b)
// . c the outer node passes its flag to the inner one, which passes it to a; b and c get false and
// are appended.
void zqConcatExprImp::JoinText(ExpressionContext& context, WideString& text, bool first) {
    m_left->JoinText(context, text, first);
    m_right->JoinText(context, text, false);
}

void zqConcatExprImp::Evaluate(ExpressionContext& context) {
    m_left->Evaluate(context);
    m_right->Evaluate(context);
}

// ---- The binary arithmetic nodes

zqBinaryNumericExprImp::zqBinaryNumericExprImp(int line, zqOperand left, zqOperand right)
    : zqNumericExprImp(line), m_left(std::move(left)), m_right(std::move(right)) {}

void zqBinaryNumericExprImp::Reset() {
    m_left->Reset();
    m_right->Reset();
}

void zqBinaryNumericExprImp::ResetCalculated() {
    m_left->ResetCalculated();
    m_right->ResetCalculated();
}

double zqSubtractExprImp::AsDouble(ExpressionContext& context) {
    // The left value is read in a statement of its own because C++ does not fix the order in which
    // the operands of "-" are evaluated. The multiply and divide nodes do the same.
    const double left = m_left->AsDouble(context);
    return left - m_right->AsDouble(context);
}

double zqMultiplyExprImp::AsDouble(ExpressionContext& context) {
    const double left = m_left->AsDouble(context);
    return left * m_right->AsDouble(context);
}

double zqDivideExprImp::AsDouble(ExpressionContext& context) {
    const double left = m_left->AsDouble(context);
    // The divisor is not tested for zero. With IEEE doubles 1 / 0 gives infinity and 0 / 0 gives
    // NaN, and no exception is thrown.
    return left / m_right->AsDouble(context);
}

// ---- zqNegateExprImp

zqNegateExprImp::zqNegateExprImp(int line, zqOperand operand)
    : zqNumericExprImp(line), m_operand(std::move(operand)) {}

void zqNegateExprImp::Reset() { m_operand->Reset(); }

void zqNegateExprImp::ResetCalculated() { m_operand->ResetCalculated(); }

double zqNegateExprImp::AsDouble(ExpressionContext& context) { return -m_operand->AsDouble(context); }
