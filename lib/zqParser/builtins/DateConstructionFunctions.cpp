// The built-ins that make dates from texts, numbers, fields and the clock, and the clock as the
// numbers and texts of getcdate, getdate and gettime.
#include "DateConstructionFunctions.h"

#include "DateArguments.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/Clock.h"
#include "zqParser/FunctionFactory.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;
using Arguments = zqRefCount<zqBasicExpressionListImp>;

// The text is built in a local buffer with one unit kept for the terminator, and `out` is assigned
// only afterwards, so `pattern` is read to its end before `out` changes.
void zqFormatClockText(const char16_t* pattern, const std::tm& fields, WideString& out) {
    char16_t buffer[kZqClockTextUnits + 1];
    DateTimeValue::wcsftimeNativeOS(buffer, kZqClockTextUnits + 1, pattern, &fields);
    out = buffer;
}

namespace {

// ---- date, datetime, time

using LocaleFormat = const WideString& (*)();

// Gives an empty text for a null string, never a null pointer. The difference matters to
// DateTimeValue::set, where a null format asks for one proposed from the text: a format argument
// whose text is null is passed on as an empty format instead. The pointer belongs to `text`, so it
// must be used while that string is alive and unchanged.
const char16_t* textOrNull(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// Goes by the value's type, not its content: a text made only of digits is still read as text and
// not as a Julian day.
bool isNumber(const Value& value) {
    return value.isA(kestrel::DoubleValue::Tag()) || value.isA(kestrel::IntegerValue::Tag());
}

// A date, the first date of an array, a number read as a Julian day, or a text read with the given
// format or one proposed from it. The default format serves dates made from numbers only.
class zqDateExprImp final : public zqDateResultExprImp {
public:
    // The default format is kept as a function, not as a text, so the locale is asked at each
    // evaluation that needs it and not when the node is built.
    zqDateExprImp(int line, const Arguments& arguments, LocaleFormat defaultFormat, const char16_t* example,
                  const char16_t* call)
        : zqDateResultExprImp(line, example, call),
          m_value(zqTakeArgument(arguments, 1)),
          m_format(zqTakeOptionalArgument(arguments, 2)),
          m_defaultFormat(defaultFormat) {}
    void Reset() override {
        zqResetArgument(m_value);
        zqResetArgument(m_format);
    }

private:
    // The order of the tests decides the reading: a date or an array that starts with one, then a
    // number, then text. An array whose first element is not a date falls through and is judged by
    // its own type and text.
    void Compute(ExpressionContext& context) override {
        DateTimeValue& date = Scratch();
        // The scratch is reused by every evaluation of this node. Without the clearing, a text
        // that names no zone would take the zone of the text read before it.
        date.clear();
        const Value& value = m_value->AsValue(context);
        if (const DateTimeValue* given = zqDateIn(value)) {
            // Copied before the format is read, which may change what the value refers to.
            date = *given;
            // The format argument changes only how the copied date is shown, not its instant. The
            // default format plays no part here, even when the argument is left out.
            if (m_format != nullptr) {
                date.setDateTimeFormat(textOrNull(m_format->AsString(context)));
            }
            return;
        }
        if (isNumber(value)) {
            // The number is taken before the format is evaluated, because that expression may
            // change what `value` refers to. A fraction is passed on too, so 2454095.25 means a
            // quarter of a day after the start of Julian day 2454095, whichever of date, datetime
            // and time was called.
            date.set(value.getDouble());
            date.setDateTimeFormat(m_format != nullptr ? textOrNull(m_format->AsString(context))
                                                       : textOrNull(m_defaultFormat()));
            return;
        }
        // Held in a local string so that evaluating the format below cannot change the text to be
        // read.
        WideString text;
        value.getString(text);
        // Only a format argument that was left out leads to a proposed format; one that is present
        // is used even when its text is empty.
        if (m_format == nullptr) {
            date.set(textOrNull(text), nullptr);
            return;
        }
        date.set(textOrNull(text), textOrNull(m_format->AsString(context)));
    }

    zqRefCount<zqValueExprImp> m_value;
    zqRefCount<zqValueExprImp> m_format;
    LocaleFormat m_defaultFormat;
};

// Binds the locale format and the two message texts at compile time, so one node class serves
// date, datetime and time. The base class stores the text pointers without copying, so they must
// point to arrays that live as long as the program.
template <LocaleFormat defaultFormat, const char16_t* example, const char16_t* call>
zqRefCount<zqValueExprImp> makeDate(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                    const char16_t*) {
    return makeRef<zqDateExprImp>(line, arguments, defaultFormat, example, call);
}

// ---- From fields

// The arguments read in order and cut toward zero; those beyond the call's count are 0.
class zqFieldsExprImp : public zqDateResultExprImp {
public:
    void Reset() override {
        for (const zqRefCount<zqValueExprImp>& field : m_fields) {
            zqResetArgument(field);
        }
    }

protected:
    // The size of both the argument slots and the arrays handed to ReadFields. A subclass must not
    // pass a larger `count`, since the constructor fills the slots without checking it.
    static constexpr int kMostFields = 7;

    zqFieldsExprImp(int line, const Arguments& arguments, int count, const char16_t* example, const char16_t* call)
        : zqDateResultExprImp(line, example, call) {
        // Slots count from 0 and arguments from 1, so slot 0 takes argument 1. Slots past `count`,
        // and those of optional arguments left out, stay null.
        for (int i = 0; i < count; ++i) {
            m_fields[i] = zqTakeOptionalArgument(arguments, static_cast<std::uint32_t>(i + 1));
        }
    }
    // Fills all seven values whatever the call's count, so subclasses never read an unset one.
    // timeFromHMS(13, 30, 0) gives 13, 30, 0, 0, 0, 0, 0, and an argument of 12.9 becomes 12.
    void ReadFields(ExpressionContext& context, int (&values)[kMostFields]) {
        for (int i = 0; i < kMostFields; ++i) {
            values[i] = m_fields[i] != nullptr ? zqTruncateToInt32(m_fields[i]->AsDouble(context)) : 0;
        }
    }

private:
    zqRefCount<zqValueExprImp> m_fields[kMostFields];
};

class zqDateFromYMDExprImp final : public zqFieldsExprImp {
public:
    zqDateFromYMDExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqFieldsExprImp(line, arguments, 3, u"d := DateFromYMD(2006, 12, 25);", u"DateFromYMD()") {}

private:
    void Compute(ExpressionContext& context) override {
        int f[kMostFields];
        ReadFields(context, f);
        // A date without a time is put at noon, with zero minutes, seconds and milliseconds. Noon
        // is also where a Julian day begins.
        Scratch().set(f[0], f[1], f[2], 12, 0, 0, 0);
        Scratch().setDateTimeFormat(DateTimeValue::GetLocaleDateFormat().c_str());
    }
};

class zqDateTimeFromYMDHMSExprImp final : public zqFieldsExprImp {
public:
    zqDateTimeFromYMDHMSExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqFieldsExprImp(line, arguments, 7, u"filetime := datetimefromYMDHMS(2001, 12, 25, 12, 0, 0);",
                          u"datetimefromYMDHMS()") {}

private:
    void Compute(ExpressionContext& context) override {
        int f[kMostFields];
        ReadFields(context, f);
        // The order is year, month, day, hour, minute, second, millisecond. With six arguments the
        // last is the 0 that ReadFields supplies.
        Scratch().set(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        Scratch().setDateTimeFormat(DateTimeValue::GetLocaleDateTimeFormat().c_str());
    }
};

class zqTimeFromHMSExprImp final : public zqFieldsExprImp {
public:
    zqTimeFromHMSExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqFieldsExprImp(line, arguments, 4, u"t := timeFromHMS(13, 30, 0);", u"timefromHMS()") {}

private:
    void Compute(ExpressionContext& context) override {
        int f[kMostFields];
        ReadFields(context, f);
        // The fourth value is the milliseconds, 0 when the call gives only three arguments.
        Scratch().setTime(f[0], f[1], f[2], f[3]);
        Scratch().setDateTimeFormat(DateTimeValue::GetLocaleTimeFormat().c_str());
    }
};

// ---- From the clock

enum class ClockPart { Date, DateTime, Time };

// Now in the local zone: the date alone (the time undefined), the date and time to the
// millisecond, or the time alone (the date undefined).
class zqCurrentExprImp final : public zqDateResultExprImp {
public:
    zqCurrentExprImp(int line, ClockPart part, const char16_t* example, const char16_t* call)
        : zqDateResultExprImp(line, example, call), m_part(part) {}
    // There is no argument to reset and no result to drop: each evaluation reads the clock again.
    void Reset() override {}

private:
    void Compute(ExpressionContext&) override {
        DateTimeValue& date = Scratch();
        // Sets the whole instant first, which also replaces the undefined fields that the previous
        // evaluation left in the scratch. The fields must be undefined after this call, or it
        // would fill them again.
        zqSetToLocalNow(date);
        if (m_part == ClockPart::Date) {
            date.setHour(-1);
            date.setMinute(-1);
            date.setSecond(-1);
            date.setMilliseconds(-1);
            date.setDateTimeFormat(DateTimeValue::GetLocaleDateFormat().c_str());
            return;
        }
        // zqSetToLocalNow works in whole seconds, so the milliseconds are added from a finer
        // clock. The remainder lies between 0 and 999: a count ending in 5123 gives 123. The
        // date-only branch has returned by now, so its milliseconds stay undefined.
        date.setMilliseconds(static_cast<int>(kestrel::util::getMillisecondsUTC() % 1000));
        if (m_part == ClockPart::DateTime) {
            date.setDateTimeFormat(DateTimeValue::GetLocaleDateTimeFormat().c_str());
            return;
        }
        // The year is marked undefined by -9999, while the month and day use -1 like the time
        // fields above.
        date.setYear(-9999);
        date.setMonth(-1);
        date.setDayOfMonth(-1);
        date.setDateTimeFormat(DateTimeValue::GetLocaleTimeFormat().c_str());
    }

    ClockPart m_part;
};

template <ClockPart part, const char16_t* example, const char16_t* call>
zqRefCount<zqValueExprImp> makeCurrent(std::int32_t line, zqExpressionVariableFactory&, const Arguments&,
                                       const char16_t*) {
    return makeRef<zqCurrentExprImp>(line, part, example, call);
}

// ---- The clock as a number and as text

class zqGetCDateExprImp final : public zqNumericExprImp {
public:
    zqGetCDateExprImp(int line, zqExpressionVariableFactory&, const Arguments&) : zqNumericExprImp(line) {}
    void Reset() override {}
    double AsDouble(ExpressionContext&) override {
        const std::tm now = zqLocalNow();
        // tm_year counts from 1900 and tm_mon from 0. For 25 December 2006 they are 106 and 11,
        // giving 20060000 + 1200 + 25 = 20061225. All three parts come from one reading of the
        // clock, so they cannot straddle midnight.
        return (now.tm_year + 1900.0) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
    }
};

// Today's date or the time of day in the "C" locale's pattern, or in the user's default locale's
// when the flag is given and true.
class zqClockTextExprImp final : public zqStringExprImp {
public:
    zqClockTextExprImp(int line, const Arguments& arguments, LocaleFormat cPattern, LocaleFormat userPattern)
        : zqStringExprImp(line),
          m_useLocale(zqTakeOptionalArgument(arguments, 1)),
          m_cPattern(cPattern),
          m_userPattern(userPattern) {}
    void Reset() override { zqResetArgument(m_useLocale); }
    const WideString& AsString(ExpressionContext& context) override {
        // The flag is evaluated before the clock is read, so time spent in its expression does not
        // make the result stale.
        const bool useLocale = m_useLocale != nullptr && m_useLocale->AsBool(context);
        const std::tm now = zqLocalNow();
        // Only the chosen pattern function is called. The text goes into the node's own string,
        // which the next evaluation overwrites, so a caller holding the returned reference sees it
        // change.
        zqFormatClockText(textOrNull(useLocale ? m_userPattern() : m_cPattern()), now, GetString());
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_useLocale;
    LocaleFormat m_cPattern;
    LocaleFormat m_userPattern;
};

template <LocaleFormat cPattern, LocaleFormat userPattern>
zqRefCount<zqValueExprImp> makeClockText(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                         const char16_t*) {
    return makeRef<zqClockTextExprImp>(line, arguments, cPattern, userPattern);
}

// ---- Registration

constexpr char16_t kDateExample[] = u"d := date('2001-11-12', '%Y-%m-%d');";
// These texts are named arrays because a string literal cannot be a template argument. The percent
// signs in the examples are shown as written, since the base class passes the example as an
// argument of its message and not as the message's format.
constexpr char16_t kDateCall[] = u"date()";
constexpr char16_t kDateTimeExample[] = u"filetime := datetime('2001-11-12 18:31:01', '%Y-%m-%d %H:%M:%S');";
constexpr char16_t kDateTimeCall[] = u"datetime()";
constexpr char16_t kTimeExample[] = u"t := time('18:31:01', '%H:%M:%S');";
constexpr char16_t kTimeCall[] = u"time()";
constexpr char16_t kDateCurrentExample[] = u"d := datecurrent();";
constexpr char16_t kDateCurrentCall[] = u"datecurrent()";
constexpr char16_t kDateTimeCurrentExample[] = u"filetime := datetimecurrent();";
constexpr char16_t kDateTimeCurrentCall[] = u"datetimecurrent()";
constexpr char16_t kTimeCurrentExample[] = u"t := timecurrent();";
constexpr char16_t kTimeCurrentCall[] = u"timecurrent()";

// date, datetime and time read their arguments identically. They differ only in the format given
// to a date made from a number without a format argument, and in the texts of their messages.
const zqFunctionRegistration g_date(u"date", 1, 2,
                                    makeDate<&DateTimeValue::GetLocaleDateFormat, kDateExample, kDateCall>);
const zqFunctionRegistration g_datetime(
    u"datetime", 1, 2, makeDate<&DateTimeValue::GetLocaleDateTimeFormat, kDateTimeExample, kDateTimeCall>);
const zqFunctionRegistration g_time(u"time", 1, 2,
                                    makeDate<&DateTimeValue::GetLocaleTimeFormat, kTimeExample, kTimeCall>);
const zqFunctionRegistration g_datefromYMD(u"datefromYMD", 3, 3, zqMakeBuiltIn<zqDateFromYMDExprImp>);
// The optional seventh argument is the milliseconds; timefromHMS takes them as its optional
// fourth.
const zqFunctionRegistration g_datetimefromYMDHMS(u"datetimefromYMDHMS", 6, 7,
                                                  zqMakeBuiltIn<zqDateTimeFromYMDHMSExprImp>);
const zqFunctionRegistration g_timefromHMS(u"timefromHMS", 3, 4, zqMakeBuiltIn<zqTimeFromHMSExprImp>);
const zqFunctionRegistration g_datecurrent(u"datecurrent", 0, 0,
                                           makeCurrent<ClockPart::Date, kDateCurrentExample, kDateCurrentCall>);
const zqFunctionRegistration g_datetimecurrent(
    u"datetimecurrent", 0, 0, makeCurrent<ClockPart::DateTime, kDateTimeCurrentExample, kDateTimeCurrentCall>);
const zqFunctionRegistration g_timecurrent(u"timecurrent", 0, 0,
                                           makeCurrent<ClockPart::Time, kTimeCurrentExample, kTimeCurrentCall>);
const zqFunctionRegistration g_getcdate(u"getcdate", 0, 0, zqMakeBuiltIn<zqGetCDateExprImp>);
const zqFunctionRegistration g_getdate(
    u"getdate", 0, 1, makeClockText<&DateTimeValue::GetCLocaleDateFormat, &DateTimeValue::GetDefaultLocaleDateFormat>);
const zqFunctionRegistration g_gettime(
    u"gettime", 0, 1, makeClockText<&DateTimeValue::GetCLocaleTimeFormat, &DateTimeValue::GetDefaultLocaleTimeFormat>);

}  // namespace
