// The shared rules of the date built-ins: dates read from arguments, dates changed in place, the
// scripts' clock, and the base of the built-ins that give a date.
#include "DateArguments.h"

#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqcore/Clock.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

const DateTimeValue* asDate(const Value& value) {
    return static_cast<const DateTimeValue*>(value.findAs(DateTimeValue::Tag()));
}

// The value's text read into the scratch with a format proposed from the text.
void readText(const Value& value, DateTimeValue& scratch, bool reset) {
    WideString text;
    value.getString(text);
    if (reset) {
        scratch.clear();
    }
    scratch.set(text.isNull() ? u"" : text.c_str(), nullptr);
}

bool isArrayForm(zqDateForm form) { return form == zqDateForm::Array || form == zqDateForm::ArrayUnreset; }
bool isReset(zqDateForm form) { return form == zqDateForm::Plain || form == zqDateForm::Array; }

}  // namespace

// ---- Reading an argument as a date

const DateTimeValue* zqDateIn(const Value& value) {
    if (const DateTimeValue* date = asDate(value)) {
        return date;
    }
    // Only an array of values can hold a date.
    const auto* array = static_cast<const kestrel::ValueArrayValue*>(value.findAs(kestrel::ValueArrayValue::Tag()));
    if (array != nullptr && array->getSize() > 0) {
        return asDate(array->getIthValue(0));
    }
    return nullptr;
}

const DateTimeValue& zqReadDate(zqValueExprImp& argument, ExpressionContext& context, DateTimeValue& scratch,
                                zqDateForm form) {
    const Value& value = argument.AsValue(context);
    const DateTimeValue* date = isArrayForm(form) ? zqDateIn(value) : asDate(value);
    if (date != nullptr) {
        return *date;
    }
    readText(value, scratch, isReset(form));
    return scratch;
}

const DateTimeValue& zqKeepDate(const DateTimeValue& date, const DateTimeValue& scratch, DateTimeValue& copy) {
    if (&date == &scratch) {
        return scratch;
    }
    copy = date;
    return copy;
}

// ---- Updating a date in place

namespace {

Value& editableValue(zqValueExprImp& target, const zqRefCount<zqExpressionVariableInterface>& variable,
                     ExpressionContext& context) {
    Value& value = target.AsEditableValue(context);
    // An expression that lends its value for editing without naming a variable would have nowhere
    // to store the result.
    if (variable == nullptr) {
        throw kestrel::Exception(u"Direct property value modification is not supported for this type of expression.");
    }
    return value;
}

}  // namespace

DateTimeValue& zqDateToUpdate(zqValueExprImp& target, const zqRefCount<zqExpressionVariableInterface>& variable,
                              ExpressionContext& context, DateTimeValue& scratch, bool reset) {
    Value& value = editableValue(target, variable, context);
    if (auto* date = static_cast<DateTimeValue*>(value.findAs(DateTimeValue::Tag()))) {
        return *date;
    }
    readText(value, scratch, reset);
    return scratch;
}

DateTimeValue& zqDateOrScratchToUpdate(zqValueExprImp& target,
                                       const zqRefCount<zqExpressionVariableInterface>& variable,
                                       ExpressionContext& context, DateTimeValue& scratch) {
    Value& value = editableValue(target, variable, context);
    if (auto* date = static_cast<DateTimeValue*>(value.findAs(DateTimeValue::Tag()))) {
        return *date;
    }
    return scratch;
}

void zqStoreDate(const zqRefCount<zqExpressionVariableInterface>& variable, ExpressionContext& context,
                 const DateTimeValue& date) {
    variable->SetRaw(context, date);
}

// ---- The clock

std::tm zqLocalNow() {
    const std::time_t now = zqClock::now();
    std::tm fields{};
    kestrel::util::localtime(&now, &fields);
    return fields;
}

void zqSetToLocalNow(DateTimeValue& date) { date.set(static_cast<long long>(zqClock::now()), 0); }

// ---- Results that are dates

void zqDateResultExprImp::DoesSomethingCheck() const {
    throw kestrel::Exception(
        u"line %ld, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n  %ls",
        GetLineNum(), m_example);
}

void zqDateResultExprImp::Evaluate(ExpressionContext&) { zqRefuseAsStatement(GetLineNum(), m_call); }

const Value& zqDateResultExprImp::AsValue(ExpressionContext& context) {
    Compute(context);
    return m_scratch;
}
