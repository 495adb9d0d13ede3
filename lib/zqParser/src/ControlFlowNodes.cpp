// The statements that steer evaluation: IF, WHILE, FOR, FOREACH, BREAK and RETURN.
#include "zqParser/ControlFlowNodes.h"

#include "kestrel/ArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

// ---- zqIfExprImp

void zqIfExprImp::AddBranch(zqRefCount<zqValueExprImp> condition, zqStatementList statements) {
    m_conditions.add(std::move(condition));
    m_branches.add(std::move(statements));
}

void zqIfExprImp::DoesSomethingCheck() const {
    for (std::uint32_t i = 0; i < m_branches.getSize(); ++i) {
        m_branches[i]->doesSomethingCheck(true);
    }
    if (m_else.get() != nullptr) {
        m_else->doesSomethingCheck(true);
    }
}

void zqIfExprImp::Reset() {
    zqResetEach(m_conditions);
    for (std::uint32_t i = 0; i < m_branches.getSize(); ++i) {
        m_branches[i]->Reset();
    }
    if (m_else.get() != nullptr) {
        m_else->Reset();
    }
}

zqBasicExpressionListImp* zqIfExprImp::chosen(ExpressionContext& context) {
    for (std::uint32_t i = 0; i < m_conditions.getSize(); ++i) {
        if (m_conditions[i]->AsBool(context)) {
            return m_branches[i].get();
        }
    }
    return m_else.get();
}

zqBasicExpressionListImp& zqIfExprImp::chosenOrFail(ExpressionContext& context, const char16_t* message) {
    zqBasicExpressionListImp* list = chosen(context);
    if (list == nullptr) {
        throw kestrel::Exception(message, GetLineNum());
    }
    return *list;
}

void zqIfExprImp::Evaluate(ExpressionContext& context) {
    if (zqBasicExpressionListImp* list = chosen(context)) {
        list->evaluate(context, true);
    }
}

bool zqIfExprImp::AsBool(ExpressionContext& context) {
    return chosenOrFail(context, u"line %d, Error, required a boolean return value but no ELSE clause.")
        .getBool(context);
}

double zqIfExprImp::AsDouble(ExpressionContext& context) {
    return chosenOrFail(context, u"line %d, Error, required a double return value but no ELSE clause.")
        .getDouble(context);
}

const WideString& zqIfExprImp::AsString(ExpressionContext& context) {
    return chosenOrFail(context, u"line %d, Error, required a string return value but no ELSE clause.")
        .getString(context);
}

const Value& zqIfExprImp::AsValue(ExpressionContext& context) {
    return chosenOrFail(context, u"line %d, Error, required a string return value but no ELSE clause.")
        .getValue(context);
}

// ---- zqWhileExprImp

zqWhileExprImp::zqWhileExprImp(int line, zqRefCount<zqValueExprImp> condition, zqStatementList body)
    : zqVoidExprImp(line), m_condition(std::move(condition)), m_body(std::move(body)) {}

void zqWhileExprImp::Reset() {
    m_condition->Reset();
    m_body->Reset();
}

void zqWhileExprImp::Evaluate(ExpressionContext& context) {
    try {
        while (m_condition->AsBool(context)) {
            m_body->evaluate(context, true);
        }
    } catch (const zqBreakException&) {
        // BREAK, in the condition or the body, ends the loop normally.
    }
}

// ---- zqForExprImp

zqForExprImp::zqForExprImp(int line, zqRefCount<zqExpressionVariableInterface> variable,
                           zqRefCount<zqValueExprImp> from, zqRefCount<zqValueExprImp> to, bool reverse,
                           zqStatementList body)
    : zqVoidExprImp(line),
      m_variable(std::move(variable)),
      m_from(std::move(from)),
      m_to(std::move(to)),
      m_reverse(reverse ? 1 : 0),
      m_body(std::move(body)) {}

void zqForExprImp::Reset() {
    m_variable->Reset();
    m_from->Reset();
    m_to->Reset();
    m_body->Reset();
}

// The comparisons are false for a NaN bound, which so runs no iteration. Where adding 1 no longer
// changes the counter (an infinite counter, or one beyond 2^53) the loop ends after that
// iteration: it could never reach its bound, and would otherwise run forever.
void zqForExprImp::Evaluate(ExpressionContext& context) {
    const double from = m_from->AsDouble(context);
    const double to = m_to->AsDouble(context);
    const double step = m_reverse != 0 ? -1.0 : 1.0;
    try {
        for (double counter = from; m_reverse != 0 ? counter >= to : counter <= to;) {
            m_variable->SetDouble(context, counter);
            m_body->evaluate(context, true);
            const double next = counter + step;
            if (next == counter) {
                break;
            }
            counter = next;
        }
    } catch (const zqBreakException&) {
        // BREAK ends the loop normally; the variable keeps the last counter it was given.
    }
}

// ---- zqForEachExprImp

zqForEachExprImp::zqForEachExprImp(int line, zqRefCount<zqExpressionVariableInterface> variable,
                                   zqRefCount<zqValueExprImp> collection, bool reverse, zqStatementList body)
    : zqVoidExprImp(line),
      m_variable(std::move(variable)),
      m_collection(std::move(collection)),
      m_reverse(reverse ? 1 : 0),
      m_body(std::move(body)) {}

void zqForEachExprImp::Reset() {
    m_variable->Reset();
    m_collection->Reset();
    m_body->Reset();
}

// An array is walked over a copy taken before the first iteration: the collection's value belongs
// to a property, and a body that assigns that property (or resizes it) would otherwise leave the
// loop reading a value that is gone.
void zqForEachExprImp::Evaluate(ExpressionContext& context) {
    const Value& value = m_collection->AsValue(context);
    try {
        if (value.findAs(kestrel::ArrayValue::Tag()) == nullptr) {
            m_variable->SetRaw(context, value);
            m_body->evaluate(context, true);
            return;
        }
        const kestrel::ObjPtr<Value> copy(value.cloneValue());
        const auto* array = static_cast<const kestrel::ArrayValue*>(copy->findAs(kestrel::ArrayValue::Tag()));
        const std::uint32_t size = array->getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            kestrel::ObjPtr<Value> element;
            array->getIthValue(m_reverse != 0 ? size - 1 - i : i, element);
            m_variable->SetRaw(context, *element);
            m_body->evaluate(context, true);
        }
    } catch (const zqBreakException&) {
        // BREAK ends the loop normally.
    }
}

// ---- zqBreakExprImp

void zqBreakExprImp::Evaluate(ExpressionContext&) { throw zqBreakException(GetLineNum()); }

// ---- zqReturnExprImp

void zqReturnExprImp::Reset() {
    if (m_expression) {
        m_expression->Reset();
    }
}

void zqReturnExprImp::ResetCalculated() {
    if (m_expression) {
        m_expression->ResetCalculated();
    }
}

void zqReturnExprImp::leave() const { throw zqReturnException(m_expression); }

const WideString& zqReturnExprImp::AsString(ExpressionContext&) { leave(); }

bool zqReturnExprImp::AsBool(ExpressionContext&) { leave(); }

double zqReturnExprImp::AsDouble(ExpressionContext&) { leave(); }

const Value& zqReturnExprImp::AsValue(ExpressionContext&) { leave(); }

void zqReturnExprImp::Evaluate(ExpressionContext&) { leave(); }
