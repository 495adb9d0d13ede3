// The calendar and epoch built-ins: weekday, day and week of the year, leap years, month lengths,
// the names of weekdays and months, and the instant as a Julian day or as seconds since 1970.
#include "DateArguments.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/FunctionFactory.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using kestrel::WideString;
using Arguments = zqRefCount<zqBasicExpressionListImp>;

namespace {

// ---- Numbers of one date

// Monday 1 to Sunday 7, from the value's Sunday 1 to Saturday 7.
double isoWeekday(const DateTimeValue& date) {
    const int day = date.getDayOfWeek();
    return day == 1 ? 7 : day - 1;
}
double dayOfYear(const DateTimeValue& date) { return date.getDayOfYear(); }
double weekOfYear(const DateTimeValue& date) {
    int year = 0;
    return date.getWeekOfYear(year);
}
double weekOfYearYear(const DateTimeValue& date) {
    int year = 0;
    date.getWeekOfYear(year);
    return year;
}
double daysInMonth(const DateTimeValue& date) { return DateTimeValue::daysInMonth(date.getMonth(), date.getYear()); }
double julian(const DateTimeValue& date) { return date.getJulian(); }
double secondsSince1970(const DateTimeValue& date) { return date.getSecondsSince1970(); }

// A number of the argument read as a date; where the argument may be left out, of the present
// local time.
template <double (*Compute)(const DateTimeValue& date), zqDateForm form>
class zqDateNumberExprImp final : public zqNumericExprImp {
public:
    zqDateNumberExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_date(zqTakeOptionalArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_date); }
    double AsDouble(ExpressionContext& context) override {
        if (m_date == nullptr) {
            zqSetToLocalNow(m_scratch);
            return Compute(m_scratch);
        }
        return Compute(zqReadDate(*m_date, context, m_scratch, form));
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    DateTimeValue m_scratch;
};

class zqDateIsLeapYearExprImp final : public zqBooleanExprImp {
public:
    zqDateIsLeapYearExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_date(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_date); }
    bool AsBool(ExpressionContext& context) override {
        return DateTimeValue::isLeapYear(zqReadDate(*m_date, context, m_scratch, zqDateForm::Array).getYear());
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    DateTimeValue m_scratch;
};

// ---- Names

// The name of the date's weekday or month: the abbreviated flag (false when left out), then the
// locale flag, whose default differs between the two. The date is kept while the flags are read.
class zqDateNameExprImp : public zqStringExprImp {
public:
    void Reset() override {
        zqResetArgument(m_date);
        zqResetArgument(m_abbreviated);
        zqResetArgument(m_useLocale);
    }
    const WideString& AsString(ExpressionContext& context) override {
        if (m_date == nullptr) {
            GetString() = Today(m_scratch);
            return GetString();
        }
        const DateTimeValue& date = zqKeepDate(zqReadDate(*m_date, context, m_scratch, m_form), m_scratch, m_copy);
        const bool abbreviated = m_abbreviated != nullptr && m_abbreviated->AsBool(context);
        const bool useLocale = m_useLocale != nullptr ? m_useLocale->AsBool(context) : m_localeByDefault;
        GetString() = Name(date, useLocale, abbreviated);
        return GetString();
    }

protected:
    zqDateNameExprImp(int line, const Arguments& arguments, zqDateForm form, bool localeByDefault)
        : zqStringExprImp(line),
          m_date(zqTakeOptionalArgument(arguments, 1)),
          m_abbreviated(zqTakeOptionalArgument(arguments, 2)),
          m_useLocale(zqTakeOptionalArgument(arguments, 3)),
          m_form(form),
          m_localeByDefault(localeByDefault) {}
    // The full locale name of the present weekday or month, through the scratch.
    virtual WideString Today(DateTimeValue& scratch) = 0;
    virtual WideString Name(const DateTimeValue& date, bool useLocale, bool abbreviated) = 0;

private:
    zqRefCount<zqValueExprImp> m_date;
    zqRefCount<zqValueExprImp> m_abbreviated;
    zqRefCount<zqValueExprImp> m_useLocale;
    zqDateForm m_form;
    bool m_localeByDefault;
    DateTimeValue m_scratch;
    DateTimeValue m_copy;
};

class zqDateDayOfWeekTextExprImp final : public zqDateNameExprImp {
public:
    zqDateDayOfWeekTextExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqDateNameExprImp(line, arguments, zqDateForm::PlainUnreset, true) {}

private:
    WideString Today(DateTimeValue& scratch) override {
        zqSetToLocalNow(scratch);
        return scratch.getDayOfWeekText(true, false);
    }
    WideString Name(const DateTimeValue& date, bool useLocale, bool abbreviated) override {
        return date.getDayOfWeekText(useLocale, abbreviated);
    }
};

class zqDateMonthTextExprImp final : public zqDateNameExprImp {
public:
    zqDateMonthTextExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqDateNameExprImp(line, arguments, zqDateForm::Plain, false) {}

private:
    WideString Today(DateTimeValue& scratch) override {
        scratch.setMonth(zqLocalNow().tm_mon + 1);
        return scratch.getMonthText(true, false);
    }
    WideString Name(const DateTimeValue& date, bool useLocale, bool abbreviated) override {
        return date.getMonthText(useLocale, abbreviated);
    }
};

// ---- Setting the instant

// The instant of a Julian day or of seconds since 1970 (fractions kept); the fields become its
// wall clock in the date's zone, and the zone, its daylight flag and the format stay.
void setJulian(DateTimeValue& date, double day) { date.setJulian(day); }
void setSecondsSince1970(DateTimeValue& date, double seconds) { date.setSecondsSince1970(seconds, 0); }

// ---- Registration

template <double (*Compute)(const DateTimeValue&), zqDateForm form>
constexpr auto makeNumber = zqMakeBuiltIn<zqDateNumberExprImp<Compute, form>>;

const zqFunctionRegistration g_datedayofweek(u"datedayofweek", 0, 1, makeNumber<isoWeekday, zqDateForm::Plain>);
const zqFunctionRegistration g_datedayofweektext(u"datedayofweektext", 0, 3,
                                                 zqMakeBuiltIn<zqDateDayOfWeekTextExprImp>);
const zqFunctionRegistration g_datedayofyear(u"datedayofyear", 0, 1, makeNumber<dayOfYear, zqDateForm::Plain>);
const zqFunctionRegistration g_dateweekofyear(u"dateweekofyear", 1, 1, makeNumber<weekOfYear, zqDateForm::Array>);
const zqFunctionRegistration g_dateweekofyearyear(u"dateweekofyearyear", 1, 1,
                                                  makeNumber<weekOfYearYear, zqDateForm::Array>);
const zqFunctionRegistration g_dateisleapyear(u"dateisleapyear", 1, 1, zqMakeBuiltIn<zqDateIsLeapYearExprImp>);
const zqFunctionRegistration g_datedaysinmonth(u"datedaysinmonth", 1, 1, makeNumber<daysInMonth, zqDateForm::Array>);
const zqFunctionRegistration g_datemonthtext(u"datemonthtext", 0, 3, zqMakeBuiltIn<zqDateMonthTextExprImp>);
const zqFunctionRegistration g_datejulian(u"datejulian", 0, 1, makeNumber<julian, zqDateForm::Array>);
const zqFunctionRegistration g_datesetjulian(
    u"datesetjulian", 2, 2, zqMakeBuiltIn<zqDateNumberUpdateExprImp<setJulian, zqDateUpdateFrom::Scratch>>);
const zqFunctionRegistration g_datesecondssince1970(u"datesecondssince1970", 0, 1,
                                                    makeNumber<secondsSince1970, zqDateForm::Array>);
const zqFunctionRegistration g_datesetsecondssince1970(
    u"datesetsecondssince1970", 2, 2,
    zqMakeBuiltIn<zqDateNumberUpdateExprImp<setSecondsSince1970, zqDateUpdateFrom::Scratch>>);

}  // namespace
