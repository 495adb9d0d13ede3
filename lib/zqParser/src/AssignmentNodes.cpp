// The nodes that change a property: assignments, compound assignments, increments and decrements.
#include "zqParser/AssignmentNodes.h"

#include <cstdint>

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "LineBlocks.h"
#include "ValueClasses.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

// assignFrom's option that carries the source property over; and the metadata bits the copy must
// not keep.
constexpr int kAssignOptions = 4;
constexpr std::uint32_t kClearedMetaDataBits = 3;

// A single number, truth value, integer or text holds no other value, so no value read elsewhere
// can live inside it.
bool holdsNoOtherValue(const Value& value) {
    const std::int32_t id = value.getClassTag().getId();
    return id == zqvalue::classId<kestrel::DoubleValue>() || id == zqvalue::classId<kestrel::BooleanValue>() ||
           id == zqvalue::classId<kestrel::IntegerValue>() || id == zqvalue::classId<kestrel::StringValue>();
}

}  // namespace

// ---- zqAssignmentExprImp

// What the value node is follows from its class and its operands, which are complete when the
// assignment is built, so it is asked once here and not on every evaluation.
zqAssignmentExprImp::zqAssignmentExprImp(int line, zqRefCount<zqValueExprImp> target, zqRefCount<zqValueExprImp> value)
    : zqPropertyExprImp(line),
      m_target(std::move(target)),
      m_value(std::move(value)),
      m_fixedTarget(m_target ? m_target->FixedVariable() : nullptr),
      m_valueIsText(m_value && m_value->IsString()) {}

void* zqAssignmentExprImp::operator new(std::size_t size) { return zqLineBlocks::allocate(size); }

void zqAssignmentExprImp::operator delete(void* block) noexcept { zqLineBlocks::release(block); }

void zqAssignmentExprImp::Reset() {
    m_value->Reset();
    m_target->Reset();
}

void zqAssignmentExprImp::ResetCalculated() {
    m_value->ResetCalculated();
    m_target->ResetCalculated();
}

zqExpressionVariableInterface& zqAssignmentExprImp::foundTarget(ExpressionContext& context, Hold& hold) {
    hold = m_target->GetVariable(context);
    if (!hold) {
        refuseTarget();
    }
    return *hold;
}

void zqAssignmentExprImp::refuseTarget() const {
    throw kestrel::Exception(u"line %d, Can only assign to a property", GetLineNum());
}

// The write replaces the target property's value: a value read elsewhere can live inside it only
// when there is one and it holds other values, or when the target is one element of a value. The
// target's own value is copied as before, so that it is written over and not skipped.
bool zqAssignExprImp::mayReplaceWhatItReads(ExpressionContext& context, zqExpressionVariableInterface& variable,
                                            const Value& read) {
    if (variable.IsIndexed()) {
        return true;
    }
    const kestrel::iProperty* property = variable.GetProperty(context);
    if (property == nullptr) {
        return false;
    }
    const Value& held = property->getValue();
    return &held == &read || !holdsNoOtherValue(held);
}

zqRefCount<zqExpressionVariableInterface> zqAssignmentExprImp::GetVariable(ExpressionContext& context) {
    Hold hold;
    zqExpressionVariableInterface& variable = assign(context, hold);
    return hold ? hold : Hold(&variable);
}

// The value node is asked before the target is found, in every form.
zqExpressionVariableInterface& zqAssignExprImp::assign(ExpressionContext& context, Hold& hold) {
    switch (m_form) {
    case zqValueForm::Number: {
        m_number = value().AsDouble(context);
        zqExpressionVariableInterface& variable = targetVariable(context, hold);
        variable.SetNumberOrTruth(context, m_number);
        return variable;
    }
    case zqValueForm::Truth: {
        m_truth = value().AsBool(context);
        zqExpressionVariableInterface& variable = targetVariable(context, hold);
        variable.SetNumberOrTruth(context, m_truth);
        return variable;
    }
    case zqValueForm::Text: {
        const WideString& text = value().AsString(context);
        zqExpressionVariableInterface& variable = targetVariable(context, hold);
        variable.SetString(context, text.c_str());
        return variable;
    }
    case zqValueForm::Value:
        break;
    }
    return assignValue(context, hold);
}

zqExpressionVariableInterface& zqAssignExprImp::assignValue(ExpressionContext& context, Hold& hold) {
    const Value& written = value().AsValue(context);
    zqExpressionVariableInterface* variable = &targetVariable(context, hold);
    // A value borrowed from a property may live inside the very value the write replaces, as in
    // a := a[1] or a[1] := a; the write then takes a copy, which it makes before anything is freed.
    const bool borrowed = m_valueMayBeBorrowed && (!m_valueIsRawProperty || variable->IsIndexed());
    if (borrowed && mayReplaceWhatItReads(context, *variable, written)) {
        const kestrel::ObjPtr<Value> copy(written.cloneValue());
        variable->SetRaw(context, *copy);
    } else {
        variable->SetRaw(context, written);
    }
    if (m_valueIsRawProperty && !variable->IsIndexed()) {
        const zqRefCount<zqExpressionVariableInterface> source = value().GetVariable(context);
        if (source && !source->IsIndexed()) {
            kestrel::iProperty* to = variable->GetProperty(context);
            const kestrel::iProperty* from = source->GetProperty(context);
            if (to != nullptr && from != nullptr) {
                to->assignFrom(from, kAssignOptions);
                if (kestrel::iMetaData* info = to->getInfo()) {
                    info->getMetaDataFlags().clear(kClearedMetaDataBits);
                }
            }
        }
    }
    return *variable;
}

const WideString& zqAssignmentExprImp::AsString(ExpressionContext& context) {
    Hold hold;
    return assign(context, hold).GetString(context);
}

bool zqAssignmentExprImp::AsBool(ExpressionContext& context) {
    Hold hold;
    return assign(context, hold).GetBoolean(context);
}

double zqAssignmentExprImp::AsDouble(ExpressionContext& context) {
    Hold hold;
    return assign(context, hold).GetDouble(context);
}

void zqAssignmentExprImp::Evaluate(ExpressionContext& context) {
    runStatement([&](Hold& hold) { assign(context, hold); });
}

void zqAssignmentExprImp::appendLine(kestrel::Exception& failure) const {
    failure.appendMessage(u"Exception caught on line %d", GetLineNum());
}

// ---- zqAssignExprImp

zqAssignExprImp::zqAssignExprImp(int line, zqRefCount<zqValueExprImp> target, zqRefCount<zqValueExprImp> value)
    : zqAssignmentExprImp(line, std::move(target), std::move(value)),
      m_valueMayBeBorrowed(valueNode() != nullptr && (valueNode()->IsProperty() || valueNode()->IsValue())),
      m_valueIsRawProperty(valueNode() != nullptr && valueNode()->IsRawProperty()),
      m_form(valueNode() != nullptr ? valueNode()->AssignedForm() : zqValueForm::Value) {}

// The class is final: the call of assign is this class's own, made directly.
void zqAssignExprImp::Evaluate(ExpressionContext& context) {
    runStatement([&](Hold& hold) { assign(context, hold); });
}

// ---- Compound assignments

// The text is copied first: it may be the target's own text cache, which the append changes.
zqExpressionVariableInterface& zqAssignmentExprImp::appendText(ExpressionContext& context, Hold& hold) {
    const WideString text = m_value->AsString(context);
    zqExpressionVariableInterface& variable = targetVariable(context, hold);
    variable.AppendToString(context, text);
    return variable;
}

zqExpressionVariableInterface& zqAppendAssignExprImp::assign(ExpressionContext& context, Hold& hold) {
    return appendText(context, hold);
}

zqExpressionVariableInterface& zqPlusAssignExprImp::assign(ExpressionContext& context, Hold& hold) {
    if (valueIsText()) {
        return appendText(context, hold);
    }
    const double number = value().AsDouble(context);
    zqExpressionVariableInterface& variable = targetVariable(context, hold);
    variable.SetDouble(context, number + variable.GetDouble(context));
    return variable;
}

zqExpressionVariableInterface& zqMinusAssignExprImp::assign(ExpressionContext& context, Hold& hold) {
    const double number = value().AsDouble(context);
    zqExpressionVariableInterface& variable = targetVariable(context, hold);
    variable.SetDouble(context, variable.GetDouble(context) - number);
    return variable;
}

zqExpressionVariableInterface& zqMultiplyAssignExprImp::assign(ExpressionContext& context, Hold& hold) {
    const double number = value().AsDouble(context);
    zqExpressionVariableInterface& variable = targetVariable(context, hold);
    variable.SetDouble(context, number * variable.GetDouble(context));
    return variable;
}

zqExpressionVariableInterface& zqDivideAssignExprImp::assign(ExpressionContext& context, Hold& hold) {
    const double number = value().AsDouble(context);
    zqExpressionVariableInterface& variable = targetVariable(context, hold);
    variable.SetDouble(context, variable.GetDouble(context) / number);
    return variable;
}

// ---- Increments and decrements

zqUpdateExprImp::zqUpdateExprImp(int line, zqRefCount<zqValueExprImp> operand, double step, bool prefix,
                                 const char16_t* refusal)
    : zqNumericExprImp(line), m_operand(std::move(operand)), m_step(step), m_prefix(prefix), m_refusal(refusal) {}

double zqUpdateExprImp::AsDouble(ExpressionContext& context) {
    const zqRefCount<zqExpressionVariableInterface> variable = m_operand->GetVariable(context);
    if (!variable) {
        throw kestrel::Exception(m_refusal, GetLineNum());
    }
    const double old = variable->GetDouble(context);
    const double updated = old + m_step;
    variable->SetDouble(context, updated);
    return m_prefix ? updated : old;
}

zqPreIncrementExprImp::zqPreIncrementExprImp(int line, zqRefCount<zqValueExprImp> operand)
    : zqUpdateExprImp(line, std::move(operand), 1.0, true,
                      u"line %d, Can only the use pre-increment operator on a property.") {}

zqPostIncrementExprImp::zqPostIncrementExprImp(int line, zqRefCount<zqValueExprImp> operand)
    : zqUpdateExprImp(line, std::move(operand), 1.0, false,
                      u"line %d, Can only the use post-increment operator on a property.") {}

zqPreDecrementExprImp::zqPreDecrementExprImp(int line, zqRefCount<zqValueExprImp> operand)
    : zqUpdateExprImp(line, std::move(operand), -1.0, true,
                      u"line %d, Can only the use pre-decrement operator on a property.") {}

zqPostDecrementExprImp::zqPostDecrementExprImp(int line, zqRefCount<zqValueExprImp> operand)
    : zqUpdateExprImp(line, std::move(operand), -1.0, false,
                      u"line %d, Can only the use post-decrement operator on a property.") {}
