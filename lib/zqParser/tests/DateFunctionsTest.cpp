// Tests of the date built-ins through whole scripts, with the scripts' clock fixed and the time zone
// set by each test: making dates, the clock, fields, arithmetic, formats, zones, the locale, the
// calendar and the epoch.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "DateConstructionFunctions.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/DateTimeTestSupport.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/Clock.h"

namespace {

using kestrel::DateTimeValue;
using kestrel::WideString;
using zqParserTest::narrow;
using zqParserTest::Scripted;

// Expected when a function that changes its first argument in place is given a bare number such as
// 5. There is no variable or property in which the changed date could be stored. The value itself
// is not the obstacle: a property that holds 1 is accepted by datesetsecondssince1970 further
// down.
constexpr const char* kNotEditable =
    "Direct property value modification is not supported for this type of expression.";

// The instant, in seconds since 1970, that the scripts' clock reports. dateNow reads it again at
// each call, so a test moves the clock by assigning here, without installing a source again.
std::time_t g_dateNow = 0;
std::time_t dateNow() { return g_dateNow; }

// The clock stands at 15 July 2007, 00:00:07 UTC (a Sunday) unless a test moves it; the zone is UTC
// unless a test sets another; the locale of dates comes back as it was.
class DateFunctions : public zqParserTest::ScriptFixture {
protected:
    // setSource hands back the source it replaces, and the destructor needs that to undo the
    // change. m_zone is declared before the other members, so UTC is already in force here. The
    // instant helper takes no seconds, hence the 7 added to its result: 1184457600 + 7 =
    // 1184457607, the number the clock test expects from datesecondssince1970().
    DateFunctions() : m_previousSource(zqClock::setSource(dateNow)) {
        g_dateNow = kestrel::test::utcInstant(2007, 7, 15, 0, 0) + 7;
        DateTimeValue::getLocale(m_locale);
    }
    // The clock source and the locale are static settings that outlast the fixture, so a later
    // test would inherit them without this. m_zone is destroyed after this body has run, so both
    // are put back while UTC still applies.
    ~DateFunctions() override {
        DateTimeValue::setLocale(m_locale.c_str());
        zqClock::setSource(m_previousSource);
    }

    // Runs the scripts in the order of the array, against the one record of the fixture. A
    // variable set by one case is therefore still there for the next, and several tables rely on
    // it: moving or removing a case that assigns d can break the cases below it. A mismatch is
    // reported with its script and the loop goes on.
    template <std::size_t N>
    void check(const Scripted (&cases)[N]) {
        for (const Scripted& each : cases) {
            EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
        }
    }

    kestrel::test::ScopedTimeZone m_zone{"UTC"};
    zqClock::Source m_previousSource;
    WideString m_locale;
};

// ---- Making dates

TEST_F(DateFunctions, DatesAreMadeFromNumbersTextsDatesAndArrays) {
    // The date element carries a format of its own, so the expected 05.04.2003 shows that
    // date(dates) takes over the element's format as well as its fields. The other array holds a
    // text, which is read as a date in the usual way and gives the year 2001.
    kestrel::ValueArrayValue dates;
    DateTimeValue first;
    first.set(2003, 4, 5, 6, 7, 8, 9);
    first.setDateTimeFormat(u"%d.%m.%Y");
    dates.appendValue(first);
    m_record->define(u"dates", dates, 0);
    kestrel::StringArrayValue texts;
    texts.appendValue(kestrel::StringValue(u"2001-11-12"));
    m_record->define(u"texts", texts, 0);
    // Julian days begin at noon, which explains the hours expected here: 2451545 is 1 January 2000
    // at 12:00, and a fraction of .25 adds six hours, giving 18:00. The same value shows its date,
    // its time or both, depending on whether date, time or datetime made it.
    const Scripted cases[] = {
        // A number is a Julian day in "UTC", shown in the locale's date format (the C locale's).
        {u"date(2451545)", "01/01/00"},
        {u"date(date(2451545), '%Y-%m-%d %H:%M:%S %Z')", "2000-01-01 12:00:00 UTC"},
        {u"datetime(2451545)", "01/01/00 12:00:00"},
        {u"time(2451545.25)", "18:00:00"},
        {u"date(2451545, '%Y')", "2000"},
        // A number written as year, month and day is a Julian day all the same.
        {u"datejulian(date(20011112))", "20011112"},
        // A text proposes its format and keeps it; a given format reads it; an empty one is none.
        {u"date('2001-11-12')", "2001-11-12"},
        {u"dateformat(date('2001-11-12'))", "%Y-%m-%d"},
        {u"datemonth(date('12/11/2001', '%d/%m/%Y'))", "11"},
        {u"date('2001-11-12', '')", "2001-11-12"},
        {u"datetime('2001-11-12 18:31:01')", "2001-11-12 18:31:01"},
        {u"time('18:31:01') + ''", "18:31:01"},
        // A zone in the text becomes the date's.
        {u"datetimezone(date('2001-11-12 10:00 PST'))", "PST"},
        // A date is copied with the new format, and the original keeps its own.
        {u"d := date('2001-11-12'); e := date(d, '%Y'); e + '|' + d + '|' + date(d)",
         "2001|2001-11-12|2001-11-12"},
        // The first element of an array when it is a date; else the array's text.
        {u"dates := dates; date(dates)", "05.04.2003"},
        {u"dateyear(date(texts))", "2001"},
    };
    check(cases);
}

TEST_F(DateFunctions, DatesAreMadeFromFieldsCutTowardZero) {
    // A date made without a time reads as noon, hence 12:00:00.000. Fractions are dropped, not
    // rounded: 12.9 is month 12, and would be refused as 13 otherwise. For the time alone, the
    // number counts from noon of day 0, so 13:30 is 1.5 hours, or 1.5 / 24 = 0.0625 of a day.
    // Multiplied by 16 that is exactly 1, which avoids comparing a long decimal text.
    const Scripted cases[] = {
        {u"datefromYMD(2006, 12, 25)", "12/25/06"},
        {u"date(datefromYMD(2006.9, 12.9, 25.9), '%Y-%m-%d %H:%M:%S.%s %Z')", "2006-12-25 12:00:00.000 UTC"},
        {u"datefromYMD(2006, 13, 1)", "Tried to set a month outside of range [1-12]: 13"},
        {u"datefromYMD(2006, 1, 32)", "Tried to set a day of month outside of range [1-31]: 32"},
        // The day is checked against 31 only.
        {u"date(datefromYMD(2007, 2, 30), '%Y-%m-%d')", "2007-02-30"},
        {u"datetimefromYMDHMS(2001, 12, 25, 18, 31, 1)", "12/25/01 18:31:01"},
        {u"datemilliseconds(datetimefromYMDHMS(2001, 12, 25, 18, 31, 1))", "0"},
        {u"datemilliseconds(datetimefromYMDHMS(2001, 12, 25, 18, 31, 1, 999))", "999"},
        {u"datetimefromYMDHMS(2001, 12, 25, 12, 0, 0, 1000)",
         "Tried to set a millisecond outside of range [0-999]: 1000"},
        {u"datetimefromYMDHMS(2001, 12, 25, 24, 0, 0)", "Tried to set an hour outside of range [0-23]: 24"},
        // A time alone: the date undefined, counted as -4713 in the number.
        {u"timefromHMS(13, 30, 0)", "13:30:00"},
        {u"datefieldisdefined(timefromHMS(13, 30, 0), 1)", "false"},
        {u"dateyear(timefromHMS(13, 30, 0))", "-4713"},
        {u"datejulian(timefromHMS(13, 30, 0)) * 16", "1"},
        {u"timefromHMS(13, 60, 0)", "Tried to set a minute outside of range [0-59]: 60"},
        {u"datemilliseconds(timefromHMS(1, 2, 3, 4))", "4"},
    };
    check(cases);
}

TEST_F(DateFunctions, AStatementOfADateAloneIsRefusedWithAnExample) {
    // The closing 1 turns the date call into a statement whose value nobody takes. The example in
    // the message is fixed for each function and does not repeat the script's own arguments:
    // datetime(1) still suggests a text with a format. The leading newline of the second case
    // shows that the line number is that of the call.
    const Scripted cases[] = {
        {u"date('2001-11-12'); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  d := date('2001-11-12', '%Y-%m-%d');"},
        {u"\ndatetime(1); 1",
         "line 2, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  filetime := datetime('2001-11-12 18:31:01', '%Y-%m-%d %H:%M:%S');"},
        {u"time(1); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  t := time('18:31:01', '%H:%M:%S');"},
        {u"datefromYMD(1, 1, 1); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  d := DateFromYMD(2006, 12, 25);"},
        {u"datetimefromYMDHMS(1, 1, 1, 1, 1, 1); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  filetime := datetimefromYMDHMS(2001, 12, 25, 12, 0, 0);"},
        {u"timefromHMS(1, 1, 1); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  t := timeFromHMS(13, 30, 0);"},
        {u"datecurrent(); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  d := datecurrent();"},
        {u"datetimecurrent(); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  filetime := datetimecurrent();"},
        {u"timecurrent(); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
         "  t := timecurrent();"},
    };
    check(cases);
    // Here the call is the whole script, and it is run as statements, so even the last value is
    // dropped and a different message results. The name in it is the function's own spelling, not
    // the script's: datefromYMD is reported as DateFromYMD().
    const struct {
        const char16_t* script;
        const char* call;
    } unused[] = {
        {u"date(1)", "date()"},
        {u"datetime(1)", "datetime()"},
        {u"time(1)", "time()"},
        {u"datefromYMD(1, 1, 1)", "DateFromYMD()"},
        {u"datetimefromYMDHMS(1, 1, 1, 1, 1, 1)", "datetimefromYMDHMS()"},
        {u"timefromHMS(1, 1, 1)", "timefromHMS()"},
        {u"datecurrent()", "datecurrent()"},
        {u"datetimecurrent()", "datetimecurrent()"},
        {u"timecurrent()", "timecurrent()"},
    };
    for (const auto& each : unused) {
        WideString text(u"\n\n");
        text += each.script;
        kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(text, m_testContext.get());
        EXPECT_EQ(zqParserTest::failureOf([&] { script->evaluate(m_context, true); }),
                  std::string("line 3, You must use the resulting value from ") + each.call +
                      " to assign to a property or in another expression.");
    }
}

// ---- The clock

TEST_F(DateFunctions, TheClockGivesTodayAndNowInTheLocalZone) {
    // The numeric forms lose leading zeros: 00:00:07 is read as 000007 and shown as 7. Asterisks
    // mark undefined fields, so datecurrent() has no time and timecurrent() has no date, while
    // datetimecurrent() has both. Weekdays count from Monday as 1, so this Sunday is 7. Day 196 is
    // the 181 days of January to June plus 15.
    const Scripted utc[] = {
        {u"getctime()", "7"},
        {u"getcdate()", "20070715"},
        {u"getdate()", "07/15/07"},
        {u"getdate(false)", "07/15/07"},
        {u"gettime()", "00:00:07"},
        {u"datecurrent()", "07/15/07"},
        {u"date(datecurrent(), '%Y-%m-%d %H:%M:%S %Z')", "2007-07-15 **:**:** UTC"},
        {u"datefieldisdefined(datecurrent(), 7)", "false"},
        {u"date(datetimecurrent(), '%Y-%m-%d %H:%M:%S %Z')", "2007-07-15 00:00:07 UTC"},
        {u"datefieldisdefined(datetimecurrent(), 7)", "true"},
        {u"date(timecurrent(), '%Y-%m-%d %H:%M:%S')", "****-**-** 00:00:07"},
        {u"timecurrent()", "00:00:07"},
        {u"datelocaltogmt()", "0"},
        {u"datedayofweek()", "7"},
        {u"datedayofweektext()", "Sunday"},
        {u"datemonthtext()", "July"},
        {u"datedayofyear()", "196"},
        {u"datesecondssince1970()", "1184457607"},
    };
    check(utc);
    // In New York the same instant is the evening before, in daylight-saving time.
    kestrel::test::ScopedTimeZone newYork("America/New_York");
    // The clock has not moved, but four hours less than 00:00:07 is 20:00:07 on Saturday 14 July,
    // hence weekday 6. datelocaltogmt is the number of hours to add to local time to reach
    // universal time, so it is positive west of Greenwich. The zone set here ends with the test
    // body, before the fixture restores its own.
    const Scripted eastern[] = {
        {u"getctime()", "200007"},
        {u"getcdate()", "20070714"},
        {u"date(datetimecurrent(), '%Y-%m-%d %H:%M:%S %Z')", "2007-07-14 20:00:07 EDT"},
        {u"dateisdst(datetimecurrent())", "true"},
        {u"datelocaltogmt()", "4"},
        {u"datedayofweek()", "6"},
    };
    check(eastern);
}

TEST_F(DateFunctions, TheClockPassesTheYear2038AndRefusesTimesBefore1970) {
    // A leap day in its last second. The expected 2214172799 is above 2147483647, the largest
    // signed 32-bit number, so a count of seconds narrowed to 32 bits anywhere on the way would
    // show up here.
    g_dateNow = kestrel::test::utcInstant(2040, 2, 29, 23, 59) + 59;
    const Scripted cases[] = {
        {u"getcdate()", "20400229"},
        {u"getcdatetime()", "20400229.235959"},
        {u"date(datetimecurrent(), '%Y-%m-%d %H:%M:%S')", "2040-02-29 23:59:59"},
        {u"datesecondssince1970(datetimecurrent())", "2214172799"},
    };
    check(cases);
    // Five seconds before 1970. Both calls have no argument and so take their instant from the
    // clock; the refusal belongs to reading the clock and is the same whether a date or a number
    // is asked for.
    g_dateNow = -5;
    EXPECT_EQ(run(u"datecurrent()"), "Cannot perform calculation with negative seconds since 1 January, 1970: -5");
    EXPECT_EQ(run(u"datejulian()"), "Cannot perform calculation with negative seconds since 1 January, 1970: -5");
}

TEST(DateClockText, ATextLongerThanTheLimitIsCut) {
    // A tm counts years from 1900 and months from 0, so 107 and 6 stand for July 2007. The
    // formatter gets its fields directly, which is why this test needs neither the fixture nor its
    // clock.
    std::tm fields{};
    fields.tm_year = 107;
    fields.tm_mon = 6;
    fields.tm_mday = 15;
    WideString pattern;
    for (int i = 0; i < 50; ++i) {
        pattern += u"%Y";
    }
    WideString text;
    zqFormatClockText(pattern.c_str(), fields, text);
    // Fifty times %Y would make 200 characters, and the text stops at kZqClockTextUnits instead.
    // The check of the first eight characters shows that the beginning is kept and the end is
    // lost.
    EXPECT_EQ(text.getLength(), kZqClockTextUnits);
    EXPECT_EQ(narrow(text.c_str()).substr(0, 8), "20072007");
    // The same text object is used again: a short result must replace the long one completely,
    // with nothing of it left behind.
    zqFormatClockText(u"%d.%m.%Y", fields, text);
    EXPECT_EQ(narrow(text.c_str()), "15.07.2007");
}

// ---- Fields

TEST_F(DateFunctions, FieldsAreReadWithDefaultsAndSetInPlace) {
    // The setters check only the range of their own field, so setting month 2 on a 31st gives
    // 2007-02-31, unlike dateaddmonths, which corrects the day. A month of -1 makes the field
    // undefined, and for the year, where negative numbers such as -4713 occur, the mark is -9999.
    // Other values out of range are refused, as -2 is for the minute. The last three cases use the
    // d left by the case that sets the time.
    const Scripted cases[] = {
        // Undefined fields show their defaults in the getters.
        {u"t := timefromHMS(13, 30, 0); datemonth(t) + '/' + datedayofmonth(t) + '/' + dateyear(t)", "1/1/-4713"},
        {u"datehour(datecurrent()) + ':' + dateminute(datecurrent()) + ':' + datesecond(datecurrent())", "12:0:0"},
        // Texts are read as dates; a number's text holds no field.
        {u"dateyear('2001-11-12')", "2001"},
        {u"dateyear(2451545)", "-4713"},
        {u"datehour('18:31:01') + datesecond('18:31:01')", "19"},
        // A setter changes one field and nothing else.
        {u"d := datefromYMD(2007, 1, 31); datesetmonth(d, 2); date(d, '%Y-%m-%d')", "2007-02-31"},
        {u"d := datefromYMD(2007, 1, 31); datesetmonth(d, 2.9); datemonth(d)", "2"},
        {u"d := datefromYMD(2007, 1, 31); datesetmonth(d, -1); datefieldisdefined(d, 2)", "false"},
        {u"d := datefromYMD(2007, 1, 31); datesetyear(d, -9999); datefieldisdefined(d, 1)", "false"},
        {u"d := datefromYMD(2007, 1, 31); datesethour(d, 23); datesetminute(d, 59); datesetsecond(d, 58);"
         u" date(d, '%H:%M:%S')",
         "23:59:58"},
        // A property that holds a text holds the date read from it, changed.
        {u"p := '1999-11-12'; datesetyear(p, 2001); p + '|' + dateformat(p)", "2001-11-12|%Y-%m-%d"},
        {u"datesetyear(5, 2001); 1", kNotEditable},
        {u"datesethour(d, 24); 1", "Tried to set an hour outside of range [0-23]: 24"},
        {u"datesetminute(d, -2); 1", "Tried to set a minute outside of range [0-59]: -2"},
        {u"datesetsecond(d, 60); 1", "Tried to set a second outside of range [0-59]: 60"},
    };
    check(cases);
}

TEST_F(DateFunctions, AFailedSetterLeavesTheDateAsItWas) {
    // These variables are stored in the fixture's record, so the scripts below, each run by
    // itself, still see them. d holds a date and p a text, because a setter works differently on
    // them: for p it first has to read a date from the text.
    EXPECT_EQ(run(u"d := datefromYMD(2007, 1, 31); p := '2001-11-12'; 1"), "1");
    EXPECT_EQ(run(u"datesetmonth(d, 13); 1"), "Tried to set a month outside of range [1-12]: 13");
    EXPECT_EQ(run(u"datesetmonth(p, 13); 1"), "Tried to set a month outside of range [1-12]: 13");
    EXPECT_EQ(run(u"date(d, '%Y-%m-%d') + '|' + p + '|' + datefieldisdefined(p, 1)"),
              "2007-01-31|2001-11-12|true");
    // Printing p could not tell a text from a date with the format %Y-%m-%d, since both show
    // 2001-11-12. The stored type can: a setter that replaced the text by its date before checking
    // the month would leave a DateTimeValue here.
    EXPECT_EQ(zqParserTest::describe(*m_record, u"p"), "StringValue[2001-11-12]");
}

TEST_F(DateFunctions, DefinednessIsAskedChangedAndFilled) {
    // Field numbers are cut like other numbers, so 7.5 asks for the millisecond, and 0 and 8 fall
    // just outside the legal range. Without the second argument a missing date becomes 1 January
    // -4713, whose Julian day at 13:30 is again 1/16. With true, the date comes from the clock,
    // but a missing time does not: it becomes 12:00:00.000, not the clock's 00:00:07.
    const Scripted cases[] = {
        {u"d := datefromYMD(2007, 1, 31); datefieldisdefined(d, 4)", "true"},
        {u"datefieldisdefined(d, 7.5)", "true"},
        {u"datefieldisdefined(d, 0)",
         "Illegal field index 0.  Legal values are: 1:Year 2:Month 3:Day 4:Hour 5:Minute 6:Second 7:Millisecond"},
        {u"datesetfieldundefined(d, 8); 1",
         "Illegal field index 8.  Legal values are: 1:Year 2:Month 3:Day 4:Hour 5:Minute 6:Second 7:Millisecond"},
        {u"datesetfieldundefined(d, 3); date(d, '%Y-%m-%d')", "2007-01-**"},
        // Filling: the fill values, or today's date from the clock.
        {u"t := timefromHMS(13, 30, 0); datefillundefined(t); "
         u"datefieldisdefined(t, 1) + '|' + datejulian(t) * 16",
         "true|1"},
        {u"t := timefromHMS(13, 30, 0); datefillundefined(t, true); date(t, '%Y-%m-%d %H:%M:%S')",
         "2007-07-15 13:30:00"},
        {u"t := datecurrent(); datefillundefined(t, true); date(t, '%Y-%m-%d %H:%M:%S.%s')",
         "2007-07-15 12:00:00.000"},
        // Filling leaves the daylight flag unknown.
        {u"d := datetimefromYMDHMS(2007, 7, 15, 12, 0, 0); datesettimezone(d, 'EDT'); datefillundefined(d);"
         u" dateisdst(d)",
         "false"},
    };
    check(cases);
}

TEST_F(DateFunctions, SetTextReadsTheDateAgainFromTheNewText) {
    // A new text replaces the fields instead of merging with them: after '12:00' the year is
    // undefined, though d had one before. The format is proposed anew from the text unless one is
    // given, and an empty format counts as none. The old value need not be a readable date, as
    // 'not a date' shows. The zone is the exception that survives.
    const Scripted cases[] = {
        {u"d := datefromYMD(2007, 1, 31); datesettext(d, '12:00'); "
         u"datefieldisdefined(d, 1) + '|' + datehour(d) + '|' + dateformat(d)",
         "false|12|%H:%M"},
        {u"p := 'not a date'; datesettext(p, '2001-11-12'); date(p, '%Y-%m-%d')", "2001-11-12"},
        {u"p := 'x'; datesettext(p, '12.11.2001', '%d.%m.%Y'); p", "12.11.2001"},
        {u"p := 'x'; datesettext(p, '2001-11-12', ''); dateformat(p)", "%Y-%m-%d"},
        // A zone in the old text stays with the date when the new text names none.
        {u"p := '2001-11-12 10:00 EST'; datesettext(p, '2001-11-13 11:00'); datetimezone(p)", "EST"},
        {u"datesettext(5, '2001-11-12'); 1",
         kNotEditable},
    };
    check(cases);
}

// ---- Arithmetic

TEST_F(DateFunctions, CalendarMovesKeepTheDayInsideTheMonth) {
    // Months are carried into years first: December 2006 plus 13 is January 2008. Then a day past
    // the end of the month is pulled back, so 31 January becomes 28 February, or 29 in 2008. The
    // same holds for years: 1.9 is cut to 1, and 29 February 2008 lands on 28 February 2009. A
    // text property becomes a date but keeps the format its text proposed.
    const Scripted cases[] = {
        {u"d := datefromYMD(2007, 1, 31); dateaddmonths(d, 1); date(d, '%Y-%m-%d')", "2007-02-28"},
        {u"d := datefromYMD(2008, 1, 31); dateaddmonths(d, 1); date(d, '%Y-%m-%d')", "2008-02-29"},
        {u"d := datefromYMD(2007, 3, 31); dateaddmonths(d, -1); date(d, '%Y-%m-%d')", "2007-02-28"},
        {u"d := datefromYMD(2006, 12, 15); dateaddmonths(d, 13); date(d, '%Y-%m-%d')", "2008-01-15"},
        {u"d := datefromYMD(2008, 1, 15); dateaddmonths(d, -13); date(d, '%Y-%m-%d')", "2006-12-15"},
        {u"d := datefromYMD(2008, 2, 29); dateaddyears(d, 1.9); date(d, '%Y-%m-%d')", "2009-02-28"},
        // A date made undefined in its day is filled first.
        {u"t := timefromHMS(6, 0, 0); dateaddmonths(t, 1); date(t, '%m-%d %H')", "02-01 06"},
        {u"p := '2001-11-12'; dateaddyears(p, 1); p", "2002-11-12"},
        {u"dateaddyears(5, 1); 1", kNotEditable},
    };
    check(cases);
}

TEST_F(DateFunctions, MovesInTimeKeepElapsedTime) {
    // These moves add a length of time to the instant, starting from noon where only a date was
    // given. Fractions count for hours, minutes and seconds: 1.5 hours lead to 13:30. Milliseconds
    // are cut first, so 1500.9 adds 1500 and 0.9 adds nothing. One day is 24 hours, which is why
    // noon PST becomes 13:00 PDT when the clocks go forward. In the last case 2454527 + 1e12 is
    // shown with ten digits, as 1.000002455e+12.
    const Scripted cases[] = {
        {u"d := datefromYMD(2008, 3, 1); dateadddays(d, -1); date(d, '%Y-%m-%d %H:%M')", "2008-02-29 12:00"},
        {u"d := datefromYMD(2008, 3, 1); dateaddhours(d, 1.5); date(d, '%H:%M')", "13:30"},
        {u"d := datefromYMD(2008, 3, 1); dateaddminutes(d, -0.5); date(d, '%H:%M:%S')", "11:59:30"},
        {u"d := datefromYMD(2008, 3, 1); dateaddseconds(d, 86400.25); date(d, '%d %H:%M:%S.%s')", "02 12:00:00.250"},
        {u"d := datefromYMD(2008, 3, 1); dateaddmilliseconds(d, 1500.9); date(d, '%H:%M:%S.%s')", "12:00:01.500"},
        // A move of nothing in seconds or milliseconds leaves undefined fields; one in days fills them.
        {u"t := timefromHMS(6, 0, 0); dateaddmilliseconds(t, 0.9); dateaddseconds(t, 0); datefieldisdefined(t, 1)",
         "false"},
        {u"t := timefromHMS(6, 0, 0); dateadddays(t, 0); datefieldisdefined(t, 1)", "true"},
        {u"t := timefromHMS(6, 0, 0); dateadddays(t, 1); datedayofmonth(t) + ' ' + dateyear(t)", "2 -4713"},
        // Across the start of daylight-saving time the wall clock moves on by an hour.
        {u"d := datetimefromYMDHMS(2007, 3, 10, 12, 0, 0); datesettimezone(d, 'PST'); dateadddays(d, 1);"
         u" date(d, '%Y-%m-%d %H:%M %Z')",
         "2007-03-11 13:00 PDT"},
        // "UTC" has no daylight-saving time.
        {u"d := datetimefromYMDHMS(2007, 3, 10, 12, 0, 0); dateaddmonths(d, 4); datetimezone(d)", "UTC"},
        {u"d := datefromYMD(2008, 3, 1); dateadddays(d, 1e12); 1",
         "Julian date '1.000002455e+12' exceeds maximum (2147482186)"},
    };
    check(cases);
}

TEST_F(DateFunctions, DaysBetweenCountsLocalCalendarDays) {
    // The result is the first date minus the second, so swapping them changes the sign. Times of
    // day do not count: 23:59:59 and 00:00:00 of the same day are 0 days apart. Each date is taken
    // on the calendar of its own zone, without converting either to the other's.
    const Scripted cases[] = {
        {u"datedaysbetween(datefromYMD(2007, 3, 1), datefromYMD(2007, 2, 1))", "28"},
        {u"datedaysbetween(datefromYMD(2007, 2, 1), datefromYMD(2007, 3, 1))", "-28"},
        {u"datedaysbetween('2007-03-01', '2007-02-01')", "28"},
        {u"datedaysbetween(datetimefromYMDHMS(2007, 3, 1, 23, 59, 59), datetimefromYMDHMS(2007, 3, 1, 0, 0, 0))", "0"},
        // 23:00 on 1 March in "PST" is 2 March in universal time, yet 1 March on its own calendar.
        {u"d := datetimefromYMDHMS(2007, 3, 1, 23, 0, 0); datesettimezone(d, 'PST');"
         u" datedaysbetween(d, datefromYMD(2007, 3, 1))",
         "0"},
    };
    check(cases);
}

// ---- Formats, zones and locales

TEST_F(DateFunctions, FormatsAreReadAndSet) {
    // Setting a format changes how the date is shown, not its fields: '2001-11-12' is read with
    // the format it proposes and then shown as 12.11.2001. An empty format does not mean an empty
    // text; it selects %a %b %e %T %Y, and dateformat reports that one afterwards.
    const Scripted cases[] = {
        {u"d := datefromYMD(2007, 1, 15); datesetformat(d, '%Y'); datetext(d)", "2007"},
        {u"d := datefromYMD(2007, 1, 15); datesetformat(d, ''); datetext(d) + '|' + dateformat(d)",
         "Mon Jan 15 12:00:00 2007|%a %b %e %T %Y"},
        {u"p := '2001-11-12'; datesetformat(p, '%d.%m.%Y'); p", "12.11.2001"},
        {u"dateformat('2001-11-12')", "%Y-%m-%d"},
        {u"datetext('2001-11-12')", "2001-11-12"},
        {u"datesetformat(1, '%Y'); 1", kNotEditable},
    };
    check(cases);
}

TEST_F(DateFunctions, ZonesAreRelabelledOrConverted) {
    // datechangetimezone keeps the instant and moves the wall clock: 12:00 UTC is 07:00 EST.
    // datesettimezone keeps the wall clock and so changes the instant. Converting a July date to
    // 'EST' yields EDT, because the date decides about daylight-saving time. After the refused
    // 'XYZ', d must still be 12:00 UTC, and the two cases that follow depend on it. Offsets may
    // hold half hours, and are negative east of Greenwich, as -5.5 for IST.
    const Scripted cases[] = {
        {u"d := datetimefromYMDHMS(2007, 1, 15, 12, 0, 0); datechangetimezone(d, 'EST'); date(d, '%d %H:%M %Z')",
         "15 07:00 EST"},
        {u"d := datetimefromYMDHMS(2007, 7, 15, 12, 0, 0); datechangetimezone(d, 'EST'); date(d, '%d %H:%M %Z')",
         "15 08:00 EDT"},
        {u"d := datetimefromYMDHMS(2007, 1, 15, 12, 0, 0); datesettimezone(d, 'est'); date(d, '%d %H:%M %Z')",
         "15 12:00 EST"},
        {u"d := datetimefromYMDHMS(2007, 1, 15, 12, 0, 0); datesettimezone(d, 'XYZ'); 1",
         "\"XYZ\" is not a valid time zone abbreviation"},
        {u"date(d, '%H:%M %Z')", "12:00 UTC"},
        {u"datechangetimezone(d, 'Pacific Standard Time'); date(d, '%H:%M %Z')", "04:00 Pacific Standard Time"},
        // The hours to universal time of the zone a date carries.
        {u"d := datefromYMD(2007, 7, 1); datesettimezone(d, 'PDT'); datelocaltogmt(d)", "7"},
        {u"datesettimezone(d, 'NST'); datelocaltogmt(d)", "3.5"},
        {u"datesettimezone(d, 'IST'); datelocaltogmt(d)", "-5.5"},
        {u"datelocaltogmt(datefromYMD(2007, 7, 1))", "0"},
        {u"dateisdst(datefromYMD(2007, 7, 1))", "false"},
        {u"d := datetimefromYMDHMS(2007, 7, 15, 12, 0, 0); datechangetimezone(d, 'MET'); "
         u"dateisdst(d) + ' ' + datetimezone(d)",
         "true MEST"},
    };
    check(cases);
}

TEST_F(DateFunctions, TheLocaleOfDatesIsSwitchedByNameOrRefused) {
    // Names are matched without regard to case, and datelocale answers with the full name of the
    // locale found, including its encoding, not with the text that was given.
    EXPECT_EQ(run(u"datesetlocale('en_us'); datelocale()"), "en_US.UTF-8");
    EXPECT_EQ(run(u"datesetlocale('EN_US'); datelocale()"), "en_US.UTF-8");
    EXPECT_EQ(run(u"datesetlocale('xx_YY'); 1"), "\"xx_YY\" is not a known locale name");
    // A name is never a path to a locale file.
    EXPECT_EQ(run(u"datesetlocale('/usr/lib/locale/C.utf8'); 1"),
              "\"/usr/lib/locale/C.utf8\" is not a known locale name");
    // Both refusals must leave the locale chosen before them in force.
    EXPECT_EQ(run(u"datelocale()"), "en_US.UTF-8");
    // The two functions differ in their defaults: datedayofweektext(d) follows the locale and
    // gives Montag, while datemonthtext(d) stays English and gives March. The third argument asks
    // for the locale's language, so with true the month is März.
    EXPECT_EQ(run(u"datesetlocale('de_DE.UTF-8'); d := datefromYMD(2007, 3, 5);"
                  u" datemonthtext(d, false, true) + ' ' + datedayofweektext(d) + ' ' + datemonthtext(d)"),
              narrow(u"März Montag March"));
    // The format of a date that has none of its own follows the locale too: day first with dots
    // here, where the C locale would show 03/05/07.
    EXPECT_EQ(run(u"date(datefromYMD(2007, 3, 5))"), "05.03.2007");
}

// ---- Calendar and epoch

TEST_F(DateFunctions, CalendarQuestionsAreAnswered) {
    // A time alone counts as 1 January -4713, a Monday, so its weekday number is 1, but the
    // functions that give names return an empty text for it. Weeks follow ISO 8601 and belong to
    // the year that holds their Thursday: 1 January 2005 is in week 53 of 2004, and 29 December
    // 2008 in week 1 of 2009. The year 1500 is a leap year under the Julian calendar's rule,
    // whereas 1900 and 2100 are not under the Gregorian one.
    const Scripted cases[] = {
        {u"datedayofweek(datefromYMD(2007, 1, 1))", "1"},
        {u"datedayofweek(datefromYMD(2006, 12, 31))", "7"},
        {u"datedayofweek(timefromHMS(1, 2, 3))", "1"},
        {u"datedayofweektext(datefromYMD(2006, 12, 31), true, false)", "Sun"},
        {u"datedayofweektext(datefromYMD(2006, 12, 31))", "Sunday"},
        {u"datedayofweektext('Saturday')", "Saturday"},
        {u"datedayofweektext(timefromHMS(1, 2, 3))", ""},
        {u"datemonthtext(datefromYMD(2006, 12, 31))", "December"},
        {u"datemonthtext(datefromYMD(2006, 9, 1), true)", "Sep"},
        {u"datemonthtext(timefromHMS(1, 2, 3))", ""},
        {u"datedayofyear(datefromYMD(2008, 12, 31))", "366"},
        {u"datedayofyear(datefromYMD(2007, 12, 31))", "365"},
        {u"dateweekofyear(datefromYMD(2005, 1, 1)) + '/' + dateweekofyearyear(datefromYMD(2005, 1, 1))", "53/2004"},
        {u"dateweekofyear(datefromYMD(2008, 12, 29)) + '/' + dateweekofyearyear(datefromYMD(2008, 12, 29))", "1/2009"},
        {u"dateweekofyear(datefromYMD(2007, 1, 1)) + '/' + dateweekofyearyear(datefromYMD(2007, 1, 1))", "1/2007"},
        {u"dateisleapyear(datefromYMD(1900, 1, 1))", "false"},
        {u"dateisleapyear(datefromYMD(2000, 1, 1))", "true"},
        {u"dateisleapyear(datefromYMD(1500, 1, 1))", "true"},
        {u"dateisleapyear(datefromYMD(2100, 1, 1))", "false"},
        {u"datedaysinmonth(datefromYMD(2008, 2, 1))", "29"},
        {u"datedaysinmonth(datefromYMD(2100, 2, 1))", "28"},
        {u"datedaysinmonth('2007-04')", "30"},
    };
    check(cases);
}

TEST_F(DateFunctions, InstantsAreJulianDaysAndSecondsSince1970) {
    // Noon on 1 January 1970 is 43200 seconds. A date before 1970 gives -1 and not its true
    // distance, and -1 is refused when set. Milliseconds are dropped from the count. A Julian day
    // is a universal instant: 2451545.5 is midnight in UTC, but 19:00 of the day before for a date
    // that carries EST, which keeps its zone. The refused -1 leaves d at 1999-05-05, as the case
    // after it checks.
    const Scripted cases[] = {
        {u"datejulian(datefromYMD(2000, 1, 1))", "2451545"},
        {u"datesecondssince1970(datefromYMD(1970, 1, 1))", "43200"},
        {u"datesecondssince1970(datefromYMD(1969, 12, 31))", "-1"},
        {u"datesecondssince1970(datetimefromYMDHMS(2001, 1, 1, 0, 0, 0, 999))", "978307200"},
        {u"d := datefromYMD(1999, 5, 5); datesetjulian(d, 2451545.5); date(d, '%Y-%m-%d %H:%M:%S.%s %Z')",
         "2000-01-02 00:00:00.000 UTC"},
        {u"d := datefromYMD(1999, 5, 5); datesettimezone(d, 'EST'); datesetjulian(d, 2451545.5); "
         u"date(d, '%Y-%m-%d %H:%M %Z')",
         "2000-01-01 19:00 EST"},
        {u"p := 1; datesetsecondssince1970(p, 0); date(p, '%Y-%m-%d %H:%M:%S %Z')", "1970-01-01 00:00:00 UTC"},
        {u"d := datefromYMD(1999, 5, 5); datesetsecondssince1970(d, -1); 1",
         "Cannot perform calculation with negative seconds since 1 January, 1970: -1"},
        {u"date(d, '%Y-%m-%d')", "1999-05-05"},
        {u"datesetjulian(d, 3e9); 1", "Julian date '3000000000' exceeds maximum (2147482186)"},
        // Past 2038 as before it.
        {u"d := datetimefromYMDHMS(2040, 6, 1, 8, 30, 15); s := datesecondssince1970(d); p := 0;"
         u" datesetsecondssince1970(p, s); s + ' ' + date(p, '%Y-%m-%d %H:%M:%S')",
         "2222152215 2040-06-01 08:30:15"},
        {u"datesetjulian(5, 1); 1", kNotEditable},
    };
    check(cases);
}

// ---- Failing allocations

// A text read as a date, moved and stored: each pass either fails cleanly with the text untouched
// or stores the whole moved date.
TEST(DateAllocationFailure, AnUpdateStoresTheWholeDateOrLeavesTheValue) {
    // There is no fixture here, so the test sets the zone itself.
    kestrel::test::ScopedTimeZone zone("UTC");
    // Two statements, each of which stores p anew. The state between them is therefore a legal
    // place to stop, and the expectations below allow for it.
    const WideString text(u"dateaddmonths(p, 1); datesetformat(p, '%Y-%m-%d %Z')");
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // Parsed in each pass: the nodes keep what their scratch dates took.
        const kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(text, nullptr);
        kestrel::Ptr<CPropertyCollection> record = CPropertyCollection::newInstance();
        record->define(u"p", u"2001-11-12 10:00 EST", 0);
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        // Only the evaluation is handed to run, whose result tells whether it failed. The script,
        // the record and the context are made outside it, new in each pass, so p starts as the
        // same text every time.
        const bool failed = run([&] { script->evaluate(context, true); });
        const std::string value = zqParserTest::describe(*record, u"p");
        if (failed) {
            // Either the first statement failed and p is still the original text, or it succeeded
            // and the second failed, leaving the moved date with its old format. A date not yet
            // moved, or a moved one without its zone, would mean that a half-finished update had
            // been stored.
            EXPECT_TRUE(value == "StringValue[2001-11-12 10:00 EST]" || value == "DateTimeValue[2001-12-12 10:00 EST]")
                << "pass " << run.n() << ": " << value;
        } else {
            // With both statements done the format has no time in it, so 10:00 is no longer shown,
            // although the move by a month did not touch the hour.
            EXPECT_EQ(value, "DateTimeValue[2001-12-12 EST]");
        }
    });
}

}  // namespace
