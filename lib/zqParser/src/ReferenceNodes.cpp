// The nodes that name a property: references, indexing and IS DEFINED.
#include "zqParser/ReferenceNodes.h"

#include <typeinfo>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariable.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

// ---- zqVariableExprImp

namespace {

// The class of one name is final, so its exact type tells it, without a search of the bases.
zqExpressionVariableImp* namedVariable(zqExpressionVariableInterface* variable) {
    return variable != nullptr && typeid(*variable) == typeid(zqExpressionVariableImp)
               ? static_cast<zqExpressionVariableImp*>(variable)
               : nullptr;
}

}  // namespace

zqVariableExprImp::zqVariableExprImp(int line, zqRefCount<zqExpressionVariableInterface> variable)
    : zqPropertyExprImp(line),
      m_variable(std::move(variable)),
      m_named(namedVariable(m_variable.get())) {}

zqRefCount<zqExpressionVariableInterface> zqVariableExprImp::GetVariable(ExpressionContext&) { return m_variable; }

const WideString& zqVariableExprImp::AsString(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&]() -> const WideString& { return m_variable->GetString(context); });
}

void zqVariableExprImp::JoinText(ExpressionContext& context, WideString& text, bool first) {
    withUnboundLine(GetLineNum(), [&] { m_variable->JoinText(context, text, first); });
}

bool zqVariableExprImp::AsBool(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&] {
        return m_named != nullptr ? m_named->GetBoolean(context) : m_variable->GetBoolean(context);
    });
}

double zqVariableExprImp::AsDouble(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&] {
        return m_named != nullptr ? m_named->GetDouble(context) : m_variable->GetDouble(context);
    });
}

const Value& zqVariableExprImp::AsValue(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&]() -> const Value& { return m_variable->GetRaw(context); });
}

void zqVariableExprImp::Evaluate(ExpressionContext& context) {
    withUnboundLine(GetLineNum(), [&] { m_variable->CalculateProperty(context); });
}

// ---- zqIndexExprImp

namespace {

[[noreturn]] void refuseIndexing(int line) {
    throw kestrel::Exception(u"line %d, Can currently only use indexing on property references.", line);
}

}  // namespace

zqIndexExprImp::zqIndexExprImp(int line, zqRefCount<zqValueExprImp> indexed,
                               const kestrel::Array<zqRefCount<zqValueExprImp>>& indexExpressions)
    : zqPropertyExprImp(line), m_indexed(std::move(indexed)) {
    if (!m_indexed || !m_indexed->IsProperty()) {
        refuseIndexing(line);
    }
    m_variable = makeRef<zqExpressionIndexedVariableImp>(indexExpressions);
}

void zqIndexExprImp::Reset() {
    m_indexed->Reset();
    m_variable->Reset();
}

void zqIndexExprImp::ResetCalculated() {
    m_indexed->ResetCalculated();
    m_variable->ResetCalculated();
}

zqRefCount<zqExpressionVariableInterface> zqIndexExprImp::GetVariable(ExpressionContext& context) {
    zqRefCount<zqExpressionVariableInterface> base = m_indexed->GetVariable(context);
    if (!base) {
        refuseIndexing(GetLineNum());
    }
    m_variable->SetBaseVariable(std::move(base));
    return m_variable;
}

const WideString& zqIndexExprImp::AsString(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(),
                           [&]() -> const WideString& { return GetVariable(context)->GetString(context); });
}

bool zqIndexExprImp::AsBool(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&] { return GetVariable(context)->GetBoolean(context); });
}

double zqIndexExprImp::AsDouble(ExpressionContext& context) {
    return withUnboundLine(GetLineNum(), [&] { return GetVariable(context)->GetDouble(context); });
}

// ---- zqIsDefinedExprImp

zqIsDefinedExprImp::zqIsDefinedExprImp(int line, zqRefCount<zqValueExprImp> operand)
    : zqBooleanExprImp(line), m_operand(std::move(operand)) {}
