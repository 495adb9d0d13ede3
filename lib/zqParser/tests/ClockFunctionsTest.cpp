// Tests of the clock and date-part built-ins: the clock at a fixed instant, the parts and zones of
// dates given as values, texts and arrays, and writing a part of a property's date.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kestrel/DateTimeValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelTestSupport/DateTimeTestSupport.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/VariableFixture.h"
#include "zqcore/Clock.h"

namespace {

using zqParserTest::callOf;
using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::number;
using zqParserTest::property;
using zqParserTest::text;

std::time_t g_clockNow = 0;

std::time_t clockNow() { return g_clockNow; }

// The scripts' clock stands at an instant of UTC, with the machine's zone UTC.
class ClockFunctions : public zqParserTest::VariableFixture {
protected:
    ClockFunctions() : m_previousSource(zqClock::setSource(clockNow)) {}
    ~ClockFunctions() override { zqClock::setSource(m_previousSource); }

    std::string textOf(const zqRefCount<zqValueExprImp>& node) { return narrow(node->AsString(m_context).c_str()); }
    double numberOf(const zqRefCount<zqValueExprImp>& node) { return node->AsDouble(m_context); }

    static kestrel::DateTimeValue date(int day, int milliseconds, const char16_t* zone = u"UTC") {
        kestrel::DateTimeValue value;
        value.set(2021, 3, day, 10, 20, 30, milliseconds);
        value.setTimeZone(kestrel::WideString(zone), false);
        return value;
    }

    kestrel::test::ScopedTimeZone m_zone{"UTC"};
    zqClock::Source m_previousSource;
};

TEST_F(ClockFunctions, TheClockGivesTheLocalTimeAndDateAsNumbers) {
    struct Case {
        int year, month, day, hour, minute, second;
        double time;
        double dateTime;
    };
    const Case cases[] = {
        {2024, 2, 29, 9, 5, 3, 90503.0, 20240229.0 + 0.09 + 0.0005 + 0.000003},
        {2024, 1, 1, 0, 0, 0, 0.0, 20240101.0},
        {1999, 12, 31, 23, 59, 59, 235959.0, 19991231.0 + 0.23 + 0.0059 + 0.000059},
    };
    const auto getctime = callOf(u"getctime", *m_factory, {});
    const auto getcdatetime = callOf(u"GetCDateTime", *m_factory, {});
    for (const Case& c : cases) {
        g_clockNow = kestrel::test::utcInstant(c.year, c.month, c.day, c.hour, c.minute) + c.second;
        EXPECT_EQ(numberOf(getctime), c.time);
        EXPECT_DOUBLE_EQ(numberOf(getcdatetime), c.dateTime);
    }
}

TEST_F(ClockFunctions, PartsOfDatesTextsAndArrays) {
    m_record->define(u"d", date(5, 250), 0);
    m_record->define(u"t", u"2021-03-07 10:20 EST", 0);
    m_record->define(u"y", u"2021", 0);
    kestrel::ValueArrayValue dates;
    dates.appendValue(date(9, 0, u"PST"));
    m_record->define(u"dates", dates, 0);
    kestrel::StringArrayValue texts;
    texts.appendValue(kestrel::StringValue(u"2021-03-07 10:20 EST"));
    texts.appendValue(kestrel::StringValue(u"2021-03-08"));
    m_record->define(u"texts", texts, 0);
    m_record->define(u"none", kestrel::StringArrayValue(), 0);

    struct Case {
        const char16_t* name;
        const char* zone;
        double day;
        double milliseconds;
    };
    const Case cases[] = {
        {u"d", "UTC", 5, 250},
        {u"t", "EST", 7, 0},
        {u"y", "UTC", 1, 0},  // a text without day, milliseconds or zone
        {u"dates", "PST", -1, -1},
        {u"texts", "EST", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        EXPECT_EQ(textOf(callOf(u"datetimezone", *m_factory, {property(*m_factory, c.name)})), c.zone);
        if (c.day >= 0) {
            EXPECT_EQ(numberOf(callOf(u"datedayofmonth", *m_factory, {property(*m_factory, c.name)})), c.day);
            EXPECT_EQ(numberOf(callOf(u"datemilliseconds", *m_factory, {property(*m_factory, c.name)})),
                      c.milliseconds);
        }
    }
    EXPECT_EQ(failureOf([&] { textOf(callOf(u"datetimezone", *m_factory, {property(*m_factory, u"none")})); }),
              "Unable to get a string from a zero-length array of type Veltrane.value.StringArrayValue.")
        << "an empty array stands for its own text, which the value class refuses";
    EXPECT_EQ(textOf(callOf(u"datetimezone", *m_factory, {})), "UTC") << "the machine's zone";
}

TEST_F(ClockFunctions, TextsOfDates) {
    m_record->define(u"d", date(5, 250), 0);
    kestrel::WideString dateText;
    date(5, 250).getString(dateText);
    EXPECT_EQ(textOf(callOf(u"datetext", *m_factory, {property(*m_factory, u"d")})), narrow(dateText.c_str()));
    EXPECT_EQ(textOf(callOf(u"datetext", *m_factory, {text(u"2021-03-05")})), "2021-03-05")
        << "a text is not read as a date";
    EXPECT_EQ(textOf(callOf(u"dateproposeformat", *m_factory, {text(u"20210305")})), "%Y%m%d");
    kestrel::WideString locale;
    kestrel::DateTimeValue::getLocale(locale);
    EXPECT_EQ(textOf(callOf(u"datelocale", *m_factory, {})), narrow(locale.c_str()));
}

TEST_F(ClockFunctions, SettingAPartChangesTheDateInPlaceOrReplacesATextWithADate) {
    m_record->define(u"d", date(5, 250), 0);
    const kestrel::Value* before = &m_record->find(u"d")->getValue();
    callOf(u"datesetdayofmonth", *m_factory, {property(*m_factory, u"d"), number(u"9")})->Evaluate(m_context);
    EXPECT_EQ(&m_record->find(u"d")->getValue(), before) << "the property's own date is changed";
    EXPECT_EQ(numberOf(callOf(u"datedayofmonth", *m_factory, {property(*m_factory, u"d")})), 9);

    m_record->define(u"t", u"2021-03-07 10:20", 0);
    callOf(u"datesetdayofmonth", *m_factory, {property(*m_factory, u"t"), number(u"12")})->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"t").rfind("DateTimeValue[", 0), 0u) << describe(*m_record, u"t");
    EXPECT_EQ(numberOf(callOf(u"datedayofmonth", *m_factory, {property(*m_factory, u"t")})), 12);
}

TEST_F(ClockFunctions, PartsToSetAreTruncatedAndCheckedForRange) {
    struct Case {
        const char16_t* function;
        const char16_t* part;
        const char* failure;   // empty: set
        double readBack;       // datedayofmonth or datemilliseconds afterwards
    };
    const Case cases[] = {
        {u"datesetdayofmonth", u"0", "Tried to set a day of month outside of range [1-31]: 0", 5},
        {u"datesetdayofmonth", u"32", "Tried to set a day of month outside of range [1-31]: 32", 5},
        {u"datesetdayofmonth", u"31.9", "", 31},
        {u"datesetdayofmonth", u"-1", "", 1},  // undefined
        {u"datesetdayofmonth", u"1e10", "Tried to set a day of month outside of range [1-31]: -2147483648", 5},
        {u"datesetmilliseconds", u"999.9", "", 999},
        {u"datesetmilliseconds", u"-0.5", "", 0},
        {u"datesetmilliseconds", u"1000", "Tried to set a millisecond outside of range [0-999]: 1000", 250},
        {u"datesetmilliseconds", u"-1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.function) + " " + narrow(c.part));
        m_record->define(u"d", date(5, 250), 0);
        const auto set = callOf(c.function, *m_factory, {property(*m_factory, u"d"), number(c.part)});
        EXPECT_EQ(failureOf([&] { set->Evaluate(m_context); }), *c.failure != 0 ? c.failure : "(nothing thrown)");
        const char16_t* read = c.function[7] == u'd' ? u"datedayofmonth" : u"datemilliseconds";
        EXPECT_EQ(numberOf(callOf(read, *m_factory, {property(*m_factory, u"d")})), c.readBack);
    }
}

TEST_F(ClockFunctions, OnlyAPropertyCanBeWrittenAndOnlyTheWritersAreStatements) {
    const auto setOnText = callOf(u"datesetdayofmonth", *m_factory, {text(u"2021-03-05"), number(u"3")});
    EXPECT_EQ(failureOf([&] { setOnText->Evaluate(m_context); }),
              "Direct property value modification is not supported for this type of expression.");
    EXPECT_NO_THROW(setOnText->DoesSomethingCheck());
    EXPECT_EQ(failureOf([&] { setOnText->AsDouble(m_context); }).rfind("line 7, Error, cannot evaluate a void", 0),
              0u);
    const auto read = callOf(u"datedayofmonth", *m_factory, {text(u"2021-03-05")});
    EXPECT_EQ(failureOf([&] { read->DoesSomethingCheck(); }), "line 7, Statement doesn't appear to do anything.");
}

}  // namespace
