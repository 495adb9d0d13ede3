// The built-ins that move the date a variable holds by years, months, days, hours, minutes,
// seconds or milliseconds, and datedaysbetween, the calendar days between two dates.
#include <cmath>

#include "DateArguments.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/FunctionFactory.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using Arguments = zqRefCount<zqBasicExpressionListImp>;

namespace {

// ---- Moves

// Calendar moves and the millisecond move take whole numbers, cut toward zero; the others keep
// fractions.
template <void (DateTimeValue::*Add)(int)>
void addWhole(DateTimeValue& date, double number) {
    (date.*Add)(zqTruncateToInt32(number));
}

template <void (DateTimeValue::*Add)(double)>
void addFraction(DateTimeValue& date, double number) {
    (date.*Add)(number);
}

// ---- datedaysbetween

// The local day of the date's instant: its Julian day moved by its zone's fixed offset, counted
// from midnight.
double localDay(const DateTimeValue& date) {
    return std::floor(date.getJulian() + date.getTimeZoneOffset() / 24.0 + 0.5);
}

class zqDateDaysBetweenExprImp final : public zqNumericExprImp {
public:
    zqDateDaysBetweenExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_first(zqTakeArgument(arguments, 1)), m_second(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_first);
        zqResetArgument(m_second);
    }
    // The first day is counted before the second argument is read.
    double AsDouble(ExpressionContext& context) override {
        const double first = localDay(zqReadDate(*m_first, context, m_firstScratch, zqDateForm::Plain));
        const double second = localDay(zqReadDate(*m_second, context, m_secondScratch, zqDateForm::Plain));
        return first - second;
    }

private:
    zqRefCount<zqValueExprImp> m_first;
    zqRefCount<zqValueExprImp> m_second;
    DateTimeValue m_firstScratch;
    DateTimeValue m_secondScratch;
};

// ---- Registration

const zqFunctionRegistration g_dateaddyears(
    u"dateaddyears", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<addWhole<&DateTimeValue::addYears>>>);
const zqFunctionRegistration g_dateaddmonths(
    u"dateaddmonths", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<addWhole<&DateTimeValue::addMonths>>>);
const zqFunctionRegistration g_dateadddays(
    u"dateadddays", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<addFraction<&DateTimeValue::addDays>>>);
const zqFunctionRegistration g_dateaddhours(
    u"dateaddhours", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<addFraction<&DateTimeValue::addHours>>>);
const zqFunctionRegistration g_dateaddminutes(
    u"dateaddminutes", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<addFraction<&DateTimeValue::addMinutes>>>);
const zqFunctionRegistration g_dateaddseconds(
    u"dateaddseconds", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<addFraction<&DateTimeValue::addSeconds>>>);
const zqFunctionRegistration g_dateaddmilliseconds(
    u"dateaddmilliseconds", 2, 2,
    zqMakeBuiltIn<zqDateNumberUpdateExprImp<addWhole<&DateTimeValue::addMilliseconds>>>);
const zqFunctionRegistration g_datedaysbetween(u"datedaysbetween", 2, 2, zqMakeBuiltIn<zqDateDaysBetweenExprImp>);

}  // namespace
