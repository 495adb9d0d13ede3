// The clock and date-part built-ins: the local time now, the locale and zone of dates, and reading
// or writing one part of a date.
#include <cmath>
#include <cstdint>
#include <ctime>

#include "BuiltInNodes.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/Clock.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// The index is not tested here, so a constructor asks for positions that its registered minimum
// covers or that it has counted itself. The nodes copy the returned handle into a member instead
// of keeping the reference.
const zqRefCount<zqValueExprImp>& argumentAt(const Arguments& arguments, std::uint64_t index) {
    if (!arguments) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    return arguments->Element(index);
}

// The local time now, from the scripts' clock.
std::tm localNow() {
    // The clock is read once per call, so the parts in the result belong to the same moment. A
    // caller that needs several parts must take them from one result.
    const std::time_t now = zqClock::now();
    std::tm parts{};
    kestrel::util::localtime(&now, &parts);
    return parts;
}

// Null when the value is not a date. The cast relies on findAs having been asked for the tag of
// DateTimeValue.
const DateTimeValue* dateValueOf(const Value& value) {
    return static_cast<const DateTimeValue*>(value.findAs(DateTimeValue::Tag()));
}

// The date the value stands for: the value itself when it is a date, else its text read into the
// emptied scratch date with a format proposed from the text.
const DateTimeValue& readDate(const Value& value, DateTimeValue& scratch) {
    // The result refers either to the value or to the scratch date, so it holds only as long as
    // both do and until the scratch date is used again.
    if (const DateTimeValue* date = dateValueOf(value)) {
        return *date;
    }
    WideString text;
    value.getString(text);
    // Emptied first, so that nothing of a text read earlier remains when the new text sets fewer
    // parts.
    scratch.clear();
    scratch.set(text.isNull() ? u"" : text.c_str(), nullptr);
    return scratch;
}

// ---- The clock

class zqGetCTimeExprImp final : public zqNumericExprImp {
public:
    zqGetCTimeExprImp(int line, zqExpressionVariableFactory&, const Arguments&) : zqNumericExprImp(line) {}
    void Reset() override {}
    double AsDouble(ExpressionContext&) override {
        const std::tm now = localNow();
        // Gives hhmmss as a number: 14:05:09 becomes (14 * 100 + 5) * 100 + 9 = 140509. Leading
        // zeros are lost, so 09:05:07 gives 90507.
        return static_cast<double>((now.tm_hour * 100 + now.tm_min) * 100 + now.tm_sec);
    }
};

class zqGetCDateTimeExprImp final : public zqNumericExprImp {
public:
    zqGetCDateTimeExprImp(int line, zqExpressionVariableFactory&, const Arguments&) : zqNumericExprImp(line) {}
    void Reset() override {}
    // yyyymmdd.hhmmss, the time parts added one after the other.
    double AsDouble(ExpressionContext&) override {
        const std::tm now = localNow();
        // tm_year counts from 1900 and tm_mon from 0, so 124 stands for 2024 and 2 for the third
        // month.
        double number = static_cast<double>((now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday);
        // The time goes behind the decimal point: 14:05:09 adds 0.14, 0.0005 and 0.000009,
        // together 0.140509. These fractions are not exact in binary, so adding them in another
        // way could change the last digits.
        number += now.tm_hour / 100.0;
        number += now.tm_min / 10000.0;
        number += now.tm_sec / 1000000.0;
        return number;
    }
};

// ---- Texts about dates

class zqDateLocaleExprImp final : public zqStringExprImp {
public:
    zqDateLocaleExprImp(int line, zqExpressionVariableFactory&, const Arguments&) : zqStringExprImp(line) {}
    void Reset() override {}
    const WideString& AsString(ExpressionContext&) override {
        // The text is written into the node's own string, and the caller gets a reference to that.
        // The next evaluation of the node overwrites it.
        DateTimeValue::getLocale(GetString());
        return GetString();
    }
};

// The base of the nodes over one argument.
template <class Base>
class OneArgumentNode : public Base {
public:
    OneArgumentNode(int line, zqExpressionVariableFactory&, const Arguments& arguments) : Base(line), m_argument(argumentAt(arguments, 0)) {}
    // Passed on because the node keeps nothing between evaluations that would need resetting; the
    // argument may.
    void Reset() override { m_argument->Reset(); }

protected:
    zqRefCount<zqValueExprImp> m_argument;
};

class zqDateProposeFormatExprImp final : public OneArgumentNode<zqStringExprImp> {
public:
    using OneArgumentNode::OneArgumentNode;
    const WideString& AsString(ExpressionContext& context) override {
        const WideString& text = m_argument->AsString(context);
        // A null text is handed on as an empty one.
        DateTimeValue::proposeFormat(text.isNull() ? u"" : text.c_str(), GetString());
        return GetString();
    }
};

// A text comes back as it is: it is not read as a date.
class zqDateTextExprImp final : public OneArgumentNode<zqStringExprImp> {
public:
    using OneArgumentNode::OneArgumentNode;
    const WideString& AsString(ExpressionContext& context) override {
        // Asks the value for its text, so a date argument gives the text that the date writes of
        // itself.
        m_argument->AsValue(context).getString(GetString());
        return GetString();
    }
};

class zqDateTimeZoneExprImp final : public zqStringExprImp {
public:
    zqDateTimeZoneExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_count(static_cast<std::int32_t>(argumentCount(arguments))) {
        // Without an argument the handle stays empty, which is why Reset tests it and AsString
        // looks at the count before using it.
        if (m_count > 0) {
            m_argument = argumentAt(arguments, 0);
        }
    }
    void Reset() override {
        if (m_argument) {
            m_argument->Reset();
        }
    }
    const WideString& AsString(ExpressionContext& context) override {
        GetString() = m_count == 0 ? DateTimeValue::getCurrentTimeZone() : zoneOf(m_argument->AsValue(context));
        return GetString();
    }

private:
    static std::uint64_t argumentCount(const Arguments& arguments) {
        if (!arguments) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        return arguments->Size();
    }

    // An array stands for its first element; an empty array for its own text.
    const char16_t* zoneOf(const Value& value) {
        const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()));
        if (array == nullptr || array->getSize() == 0) {
            // A value that is no array is read directly. An empty array takes the same way, and as
            // it is no date either, its text is read.
            return readDate(value, m_scratch).getTimeZone();
        }
        kestrel::ObjPtr<Value> first;
        array->getIthValue(0, first);
        // One level of array is opened: if the first element is an array itself, its text is read
        // as a date.
        return readDate(*first, m_scratch).getTimeZone();
    }

    std::int32_t m_count;
    // A member and not a local of zoneOf, because the zone pointer taken from it is still read by
    // AsString after zoneOf has returned.
    DateTimeValue m_scratch;
    zqRefCount<zqValueExprImp> m_argument;
};

// ---- Reading and writing one part of a date

class zqDateDayOfMonthExprImp final : public OneArgumentNode<zqNumericExprImp> {
public:
    using OneArgumentNode::OneArgumentNode;
    double AsDouble(ExpressionContext& context) override {
        return readDate(m_argument->AsValue(context), m_scratch).getDayOfMonth();
    }

private:
    // Used when the argument is not a date itself; a date argument is read without the way through
    // its text.
    DateTimeValue m_scratch;
};

class zqDateMillisecondsExprImp final : public OneArgumentNode<zqNumericExprImp> {
public:
    using OneArgumentNode::OneArgumentNode;
    double AsDouble(ExpressionContext& context) override {
        return readDate(m_argument->AsValue(context), m_scratch).getMilliseconds();
    }

private:
    DateTimeValue m_scratch;
};

// The number truncated toward zero; one that no 32-bit integer holds becomes a number that every
// part's range refuses.
int truncatedPart(double number) {
    const double whole = std::trunc(number);
    // Written as a negated test so that NaN, for which both comparisons are false, is caught as
    // well. Converting a number outside this range to int would be undefined. 1.9 gives 1, -1.9
    // gives -1, and 3000000000 gives INT32_MIN.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) {
        return INT32_MIN;
    }
    return static_cast<int>(whole);
}

using PartSetter = void (DateTimeValue::*)(int);

// Writes one part of the date a property holds: the property's own date in place, or a date read
// from its value's text, which then replaces the value.
template <PartSetter setPart>
class zqDateSetPartExprImp final : public zqVoidExprImp {
public:
    zqDateSetPartExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqVoidExprImp(line), m_property(argumentAt(arguments, 0)), m_number(argumentAt(arguments, 1)) {}
    void DoesSomethingCheck() const override {}
    void Reset() override {
        m_property->Reset();
        m_number->Reset();
    }
    void Evaluate(ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_property->GetVariable(context);
        const int part = truncatedPart(m_number->AsDouble(context));
        // Fetched after the number has been evaluated, so this reference is not held while the
        // number's expression runs, which might change the same property.
        Value& value = m_property->AsEditableValue(context);
        if (auto* date = static_cast<DateTimeValue*>(value.findAs(DateTimeValue::Tag()))) {
            (date->*setPart)(part);
            // The date has been changed in place, but the variable is still handed the value, so
            // that both ways end in a SetRaw.
            variable->SetRaw(context, value);
            return;
        }
        WideString text;
        value.getString(text);
        // The scratch date outlives an evaluation, so it is emptied before the new text is read,
        // as in readDate.
        m_scratch.clear();
        m_scratch.set(text.isNull() ? u"" : text.c_str(), nullptr);
        (m_scratch.*setPart)(part);
        // The property held a text or another kind of value before and is given a date from here
        // on, so a later call finds the date directly.
        variable->SetRaw(context, m_scratch);
    }

private:
    zqRefCount<zqValueExprImp> m_property;
    zqRefCount<zqValueExprImp> m_number;
    DateTimeValue m_scratch;
};

using zqDateSetDayOfMonthExprImp = zqDateSetPartExprImp<&DateTimeValue::setDayOfMonth>;
using zqDateSetMillisecondsExprImp = zqDateSetPartExprImp<&DateTimeValue::setMilliseconds>;

// ---- Registration

const zqFunctionRegistration g_getctime(u"getctime", 0, 0, zqMakeBuiltIn<zqGetCTimeExprImp>);
// The numbers are the smallest and largest count of arguments. They have to agree with what the
// constructor of the node asks for through argumentAt.
const zqFunctionRegistration g_getcdatetime(u"getcdatetime", 0, 0, zqMakeBuiltIn<zqGetCDateTimeExprImp>);
const zqFunctionRegistration g_datelocale(u"datelocale", 0, 0, zqMakeBuiltIn<zqDateLocaleExprImp>);
const zqFunctionRegistration g_dateproposeformat(u"dateproposeformat", 1, 1,
                                                 zqMakeBuiltIn<zqDateProposeFormatExprImp>);
const zqFunctionRegistration g_datetext(u"datetext", 1, 1, zqMakeBuiltIn<zqDateTextExprImp>);
// The one built-in here with a range: without an argument it gives the current zone, with one the
// zone of that date.
const zqFunctionRegistration g_datetimezone(u"datetimezone", 0, 1, zqMakeBuiltIn<zqDateTimeZoneExprImp>);
const zqFunctionRegistration g_datedayofmonth(u"datedayofmonth", 1, 1, zqMakeBuiltIn<zqDateDayOfMonthExprImp>);
const zqFunctionRegistration g_datemilliseconds(u"datemilliseconds", 1, 1,
                                                zqMakeBuiltIn<zqDateMillisecondsExprImp>);
// Both setters need two arguments, the property and then the number, since their constructor reads
// positions 0 and 1 without counting.
const zqFunctionRegistration g_datesetdayofmonth(u"datesetdayofmonth", 2, 2,
                                                 zqMakeBuiltIn<zqDateSetDayOfMonthExprImp>);
const zqFunctionRegistration g_datesetmilliseconds(u"datesetmilliseconds", 2, 2,
                                                   zqMakeBuiltIn<zqDateSetMillisecondsExprImp>);

}  // namespace
