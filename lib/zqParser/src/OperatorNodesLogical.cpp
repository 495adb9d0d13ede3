// The logical operator nodes: NOT, AND and OR, and the conditional "? :".
#include <utility>

#include "kestrel/ExpressionContext.h"
#include "zqParser/OperatorNodes.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

// ---- NOT, AND, OR

zqNotExprImp::zqNotExprImp(int line, zqOperand operand) : zqBooleanExprImp(line), m_operand(std::move(operand)) {}

// NOT remembers no result, so resetting the node means resetting its operand and nothing else.
void zqNotExprImp::Reset() { m_operand->Reset(); }

void zqNotExprImp::ResetCalculated() { m_operand->ResetCalculated(); }

bool zqNotExprImp::AsBool(ExpressionContext& context) { return !m_operand->AsBool(context); }

// The right operand is evaluated only when the left one is true, so a failure or side effect in
// the right operand doesn't occur after a false left one.
bool zqAndExprImp::AsBool(ExpressionContext& context) { return m_left->AsBool(context) && m_right->AsBool(context); }

// Mirror image of AND: a true left operand settles the result and leaves the right one
// unevaluated.
bool zqOrExprImp::AsBool(ExpressionContext& context) { return m_left->AsBool(context) || m_right->AsBool(context); }

// ---- zqConditionalExprImp

zqConditionalExprImp::zqConditionalExprImp(int line, zqOperand condition, zqOperand thenBranch, zqOperand elseBranch)
    : zqValueExprImp(line),
      m_condition(std::move(condition)),
      m_then(std::move(thenBranch)),
      m_else(std::move(elseBranch)) {}

// Asked without a context, so the branch isn't known yet and one string branch is enough. With one
// string and one double branch, both IsString and IsDouble answer true.
bool zqConditionalExprImp::IsString() const { return m_then->IsString() || m_else->IsString(); }

// Assignable only when whichever branch is chosen is.
bool zqConditionalExprImp::IsProperty() const { return m_then->IsProperty() && m_else->IsProperty(); }

bool zqConditionalExprImp::IsBool() const { return m_then->IsBool() || m_else->IsBool(); }

bool zqConditionalExprImp::IsDouble() const { return m_then->IsDouble() || m_else->IsDouble(); }

// The form is passed on only when both branches agree on it; any disagreement falls back to the
// general Value form.
zqValueForm zqConditionalExprImp::AssignedForm() const {
    const zqValueForm form = m_then->AssignedForm();
    return form == m_else->AssignedForm() ? form : zqValueForm::Value;
}

void zqConditionalExprImp::Reset() {
    m_condition->Reset();
    m_then->Reset();
    m_else->Reset();
}

void zqConditionalExprImp::ResetCalculated() {
    m_condition->ResetCalculated();
    m_then->ResetCalculated();
    m_else->ResetCalculated();
}

// The condition is evaluated again on each request, as the choice isn't stored. The other branch
// stays unevaluated.
zqValueExprImp& zqConditionalExprImp::Chosen(ExpressionContext& context) {
    return m_condition->AsBool(context) ? *m_then : *m_else;
}

const WideString& zqConditionalExprImp::AsString(ExpressionContext& context) {
    return Chosen(context).AsString(context);
}

bool zqConditionalExprImp::AsBool(ExpressionContext& context) { return Chosen(context).AsBool(context); }

double zqConditionalExprImp::AsDouble(ExpressionContext& context) { return Chosen(context).AsDouble(context); }

const Value& zqConditionalExprImp::AsValue(ExpressionContext& context) { return Chosen(context).AsValue(context); }

void zqConditionalExprImp::Evaluate(ExpressionContext& context) { Chosen(context).Evaluate(context); }
