// The built-ins over the format and the time zone of a date and the locale of all dates:
// dateformat, datesetformat, datesettimezone, datechangetimezone, datelocaltogmt, dateisdst and
// datesetlocale. datetext, dateproposeformat, datetimezone and datelocale are among the language
// core's clock functions.
#include <locale.h>

#include <mutex>

#include "DateArguments.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/CText.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/FunctionFactory.h"

using kestrel::DateTimeValue;
using kestrel::ExpressionContext;
using kestrel::WideString;
using Arguments = zqRefCount<zqBasicExpressionListImp>;

namespace {

const char16_t* textOrEmpty(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// ---- Formats

class zqDateFormatExprImp final : public zqStringExprImp {
public:
    zqDateFormatExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_date(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_date); }
    const WideString& AsString(ExpressionContext& context) override {
        GetString() = zqReadDate(*m_date, context, m_scratch, zqDateForm::Array).getDateTimeFormat();
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    DateTimeValue m_scratch;
};

// The statements that change a variable's date by one text: the variable is taken, the text read,
// the date taken (a value that is not a date read from its text) and changed, and stored back.
template <void (*Apply)(DateTimeValue& date, const WideString& text)>
class zqDateTextUpdateExprImp final : public zqStatementExprImp {
public:
    zqDateTextUpdateExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStatementExprImp(line), m_target(zqTakeArgument(arguments, 1)), m_text(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_target);
        zqResetArgument(m_text);
    }
    void Evaluate(ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_target->GetVariable(context);
        const WideString text = m_text->AsString(context);
        DateTimeValue& date = zqDateToUpdate(*m_target, variable, context, m_scratch, true);
        Apply(date, text);
        zqStoreDate(variable, context, date);
    }

private:
    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_text;
    DateTimeValue m_scratch;
};

void setFormat(DateTimeValue& date, const WideString& format) { date.setDateTimeFormat(textOrEmpty(format)); }

// ---- Time zones

// Relabels: the wall clock stays and the instant moves.
void setZone(DateTimeValue& date, const WideString& zone) { date.setTimeZone(zone, false); }
// Converts: the instant stays and the wall clock moves, into daylight time where it falls there.
void changeZone(DateTimeValue& date, const WideString& zone) { date.setTimeZone(zone, true); }

// The hours to add to the date's wall clock for universal time; without an argument those of the
// present local time.
class zqDateLocalToGMTExprImp final : public zqNumericExprImp {
public:
    zqDateLocalToGMTExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_date(zqTakeOptionalArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_date); }
    double AsDouble(ExpressionContext& context) override {
        if (m_date == nullptr) {
            zqSetToLocalNow(m_scratch);
            return -m_scratch.getTimeZoneOffset();
        }
        return -zqReadDate(*m_date, context, m_scratch, zqDateForm::ArrayUnreset).getTimeZoneOffset();
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    DateTimeValue m_scratch;
};

class zqDateIsDSTExprImp final : public zqBooleanExprImp {
public:
    zqDateIsDSTExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_date(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_date); }
    bool AsBool(ExpressionContext& context) override {
        return zqReadDate(*m_date, context, m_scratch, zqDateForm::Array).isDST();
    }

private:
    zqRefCount<zqValueExprImp> m_date;
    DateTimeValue m_scratch;
};

// ---- The locale of dates

// The short English names and their long forms, as the date-time value takes them to the
// platform's UTF-8 locales.
constexpr const char* kLocaleAliases[][2] = {
    {"en_US", "en_US.UTF-8"},       {"en_GB", "en_GB.UTF-8"},       {"en_CA", "en_CA.UTF-8"},
    {"en_AU", "en_AU.UTF-8"},       {"en_NZ", "en_NZ.UTF-8"},       {"english_usa", "en_US.UTF-8"},
    {"english_gbr", "en_GB.UTF-8"}, {"english_can", "en_CA.UTF-8"}, {"english_aus", "en_AU.UTF-8"},
    {"english_nzl", "en_NZ.UTF-8"},
};

// A locale name is a name, never a path: the platform would load a locale from any file that a
// name beginning with "/" points to.
bool isPlainLocaleName(const kestrel::NarrowString& name) {
    for (const char* c = name.isNull() ? "" : name.c_str(); *c != 0; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                             u == '.' || u == '-' || u == '@';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Whether the platform has a time locale for the name, asked without switching any locale.
bool platformKnows(const kestrel::NarrowString& name) {
    if (!isPlainLocaleName(name)) {
        return false;
    }
    const char* platformName = name.isNull() ? "" : name.c_str();
    for (const auto& alias : kLocaleAliases) {
        if (kestrel::compareNoCase(platformName, alias[0]) == 0) {
            platformName = alias[1];
            break;
        }
    }
    const locale_t probe = newlocale(LC_TIME_MASK, platformName, static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) {
        return false;
    }
    freelocale(probe);
    return true;
}

// One switch at a time: the names and patterns of the locale are loaded as a whole.
std::mutex g_localeSwitch;

// An unknown name fails, naming it, and leaves the locale as it was; the name in force already
// changes nothing.
class zqDateSetLocaleExprImp final : public zqStatementExprImp {
public:
    zqDateSetLocaleExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStatementExprImp(line), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    void Evaluate(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        const std::lock_guard<std::mutex> lock(g_localeSwitch);
        WideString current;
        DateTimeValue::getLocale(current);
        if (current.equalsNoCase(textOrEmpty(name))) {
            return;
        }
        kestrel::NarrowString narrowName;
        kestrel::util::ConvertStringtoUTF8(textOrEmpty(name), narrowName, -1, false);
        if (!platformKnows(narrowName)) {
            throw kestrel::Exception(u"\"%ls\" is not a known locale name", textOrEmpty(name));
        }
        DateTimeValue::setLocale(textOrEmpty(name));
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

// ---- Registration

const zqFunctionRegistration g_dateformat(u"dateformat", 1, 1, zqMakeBuiltIn<zqDateFormatExprImp>);
const zqFunctionRegistration g_datesetformat(u"datesetformat", 2, 2,
                                             zqMakeBuiltIn<zqDateTextUpdateExprImp<setFormat>>);
const zqFunctionRegistration g_datesettimezone(u"datesettimezone", 2, 2,
                                               zqMakeBuiltIn<zqDateTextUpdateExprImp<setZone>>);
const zqFunctionRegistration g_datechangetimezone(u"datechangetimezone", 2, 2,
                                                  zqMakeBuiltIn<zqDateTextUpdateExprImp<changeZone>>);
const zqFunctionRegistration g_datelocaltogmt(u"datelocaltogmt", 0, 1, zqMakeBuiltIn<zqDateLocalToGMTExprImp>);
const zqFunctionRegistration g_dateisdst(u"dateisdst", 1, 1, zqMakeBuiltIn<zqDateIsDSTExprImp>);
const zqFunctionRegistration g_datesetlocale(u"datesetlocale", 1, 1, zqMakeBuiltIn<zqDateSetLocaleExprImp>);

}  // namespace
