// The built-ins that read and set the fields of a date, ask and change whether a field is defined,
// fill the undefined ones and read a date again from a text. datedayofmonth, datemilliseconds and
// their setters are among the language core's clock functions.
#include "DateArguments.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/FunctionFactory.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using kestrel::WideString;
using Arguments = zqRefCount<zqBasicExpressionListImp>;

namespace {

// ---- Getters

// A field of the argument read as a date; an undefined field gives the getter's default.
template <int (DateTimeValue::*Get)() const>
class zqDateFieldExprImp final : public zqNumericExprImp {
public:
    zqDateFieldExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_date(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_date); }
    double AsDouble(ExpressionContext& context) override {
        return (zqReadDate(*m_date, context, m_scratch, zqDateForm::Plain).*Get)();
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    DateTimeValue m_scratch;
};

// ---- Setters

template <void (DateTimeValue::*Set)(int)>
void setField(DateTimeValue& date, double number) {
    (date.*Set)(zqTruncateToInt32(number));
}

template <void (DateTimeValue::*Set)(int)>
using zqDateSetFieldExprImp = zqDateNumberUpdateExprImp<setField<Set>>;

// ---- Definedness

class zqDateFieldIsDefinedExprImp final : public zqBooleanExprImp {
public:
    zqDateFieldIsDefinedExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_date(zqTakeArgument(arguments, 1)), m_field(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_date);
        zqResetArgument(m_field);
    }
    bool AsBool(ExpressionContext& context) override {
        const DateTimeValue& date =
            zqKeepDate(zqReadDate(*m_date, context, m_scratch, zqDateForm::ArrayUnreset), m_scratch, m_copy);
        return date.isFieldDefined(zqTruncateToInt32(m_field->AsDouble(context)));
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    zqRefCount<zqValueExprImp> m_field;
    DateTimeValue m_scratch;
    DateTimeValue m_copy;
};

// The statements whose second argument is read before the variable is taken, and which keep the
// zone of the last text the node read.
class zqDateSecondFirstExprImp : public zqStatementExprImp {
public:
    void Reset() override {
        zqResetArgument(m_target);
        zqResetArgument(m_operand);
    }

protected:
    zqDateSecondFirstExprImp(int line, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_target(zqTakeArgument(arguments, 1)),
          m_operand(zqTakeOptionalArgument(arguments, 2)) {}

    template <class Change>
    void Update(ExpressionContext& context, Change&& change) {
        const zqRefCount<zqExpressionVariableInterface> variable = m_target->GetVariable(context);
        DateTimeValue& date = zqDateToUpdate(*m_target, variable, context, m_scratch, false);
        change(date);
        zqStoreDate(variable, context, date);
    }

    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_operand;

private:
    DateTimeValue m_scratch;
};

class zqDateSetFieldUndefinedExprImp final : public zqDateSecondFirstExprImp {
public:
    zqDateSetFieldUndefinedExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqDateSecondFirstExprImp(line, arguments) {}
    void Evaluate(ExpressionContext& context) override {
        const int field = zqTruncateToInt32(m_operand->AsDouble(context));
        Update(context, [field](DateTimeValue& date) { date.setFieldUndefined(field); });
    }
};

// With the flag an undefined year, month or day takes today's from the scripts' clock; the rest of
// the filling is the value's own.
void fillUndefined(DateTimeValue& date, bool useToday) {
    if (useToday) {
        const std::tm today = zqLocalNow();
        if (!date.isFieldDefined(DateTimeValue::Year)) {
            date.setYear(today.tm_year + 1900);
        }
        if (!date.isFieldDefined(DateTimeValue::Month)) {
            date.setMonth(today.tm_mon + 1);
        }
        if (!date.isFieldDefined(DateTimeValue::Day)) {
            date.setDayOfMonth(today.tm_mday);
        }
    }
    date.setUndefined(false);
}

class zqDateFillUndefinedExprImp final : public zqDateSecondFirstExprImp {
public:
    zqDateFillUndefinedExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqDateSecondFirstExprImp(line, arguments) {}
    void Evaluate(ExpressionContext& context) override {
        const bool useToday = m_operand != nullptr && m_operand->AsBool(context);
        Update(context, [useToday](DateTimeValue& date) { fillUndefined(date, useToday); });
    }
};

// ---- Reading a date again from a text

// The format is read after the date is taken; the date is taken again then, since reading the
// format may have changed what the variable holds.
class zqDateSetTextExprImp final : public zqStatementExprImp {
public:
    zqDateSetTextExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_target(zqTakeArgument(arguments, 1)),
          m_text(zqTakeArgument(arguments, 2)),
          m_format(zqTakeOptionalArgument(arguments, 3)) {}
    void Reset() override {
        zqResetArgument(m_target);
        zqResetArgument(m_text);
        zqResetArgument(m_format);
    }
    void Evaluate(ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_target->GetVariable(context);
        const WideString text = m_text->AsString(context);
        m_target->AsEditableValue(context);
        WideString format;
        if (m_format != nullptr) {
            format = m_format->AsString(context);
        }
        DateTimeValue& date = zqDateToUpdate(*m_target, variable, context, m_scratch, false);
        date.set(text.isNull() ? u"" : text.c_str(), format.isNull() ? nullptr : format.c_str());
        zqStoreDate(variable, context, date);
    }

private:
    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_text;
    zqRefCount<zqValueExprImp> m_format;
    DateTimeValue m_scratch;
};

// ---- Registration

const zqFunctionRegistration g_dateyear(u"dateyear", 1, 1,
                                        zqMakeBuiltIn<zqDateFieldExprImp<&DateTimeValue::getYear>>);
const zqFunctionRegistration g_datemonth(u"datemonth", 1, 1,
                                         zqMakeBuiltIn<zqDateFieldExprImp<&DateTimeValue::getMonth>>);
const zqFunctionRegistration g_datehour(u"datehour", 1, 1,
                                        zqMakeBuiltIn<zqDateFieldExprImp<&DateTimeValue::getHour>>);
const zqFunctionRegistration g_dateminute(u"dateminute", 1, 1,
                                          zqMakeBuiltIn<zqDateFieldExprImp<&DateTimeValue::getMinute>>);
const zqFunctionRegistration g_datesecond(u"datesecond", 1, 1,
                                          zqMakeBuiltIn<zqDateFieldExprImp<&DateTimeValue::getSecond>>);
const zqFunctionRegistration g_datesetyear(u"datesetyear", 2, 2,
                                           zqMakeBuiltIn<zqDateSetFieldExprImp<&DateTimeValue::setYear>>);
const zqFunctionRegistration g_datesetmonth(u"datesetmonth", 2, 2,
                                            zqMakeBuiltIn<zqDateSetFieldExprImp<&DateTimeValue::setMonth>>);
const zqFunctionRegistration g_datesethour(u"datesethour", 2, 2,
                                           zqMakeBuiltIn<zqDateSetFieldExprImp<&DateTimeValue::setHour>>);
const zqFunctionRegistration g_datesetminute(u"datesetminute", 2, 2,
                                             zqMakeBuiltIn<zqDateSetFieldExprImp<&DateTimeValue::setMinute>>);
const zqFunctionRegistration g_datesetsecond(u"datesetsecond", 2, 2,
                                             zqMakeBuiltIn<zqDateSetFieldExprImp<&DateTimeValue::setSecond>>);
const zqFunctionRegistration g_datefieldisdefined(u"datefieldisdefined", 2, 2,
                                                  zqMakeBuiltIn<zqDateFieldIsDefinedExprImp>);
const zqFunctionRegistration g_datesetfieldundefined(u"datesetfieldundefined", 2, 2,
                                                     zqMakeBuiltIn<zqDateSetFieldUndefinedExprImp>);
const zqFunctionRegistration g_datefillundefined(u"datefillundefined", 1, 2, zqMakeBuiltIn<zqDateFillUndefinedExprImp>);
const zqFunctionRegistration g_datesettext(u"datesettext", 2, 3, zqMakeBuiltIn<zqDateSetTextExprImp>);

}  // namespace
