// Tests of the date-time value's formatter, its text forms and the date-time locale.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kestrel/DateTimeValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DateTimeTestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::formatted;
using test::messageOf;
using test::narrow;

// Friday 5 March 2021, 22:20:30.007 in "UTC".
DateTimeValue friday() {
    DateTimeValue value;
    // The month counts from one here, unlike tm_mon, which other tests fill in directly.
    value.set(2021, 3, 5, 22, 20, 30, 7);
    return value;
}

// Keeps the date of friday() and drops the four time fields, so date conversions have values and
// time conversions have none.
DateTimeValue dateOnly() {
    DateTimeValue value = friday();
    value.setFieldUndefined(DateTimeValue::Hour);
    value.setFieldUndefined(DateTimeValue::Minute);
    value.setFieldUndefined(DateTimeValue::Second);
    value.setFieldUndefined(DateTimeValue::Millisecond);
    return value;
}

// A defined minute between an undefined hour and second, with no date set at all. That lets a test
// see omission stop and start again within one format.
DateTimeValue minuteOnly() {
    DateTimeValue value;
    value.setTime(0, 30, 0, 0);
    value.setFieldUndefined(DateTimeValue::Hour);
    value.setFieldUndefined(DateTimeValue::Second);
    return value;
}

// Used where only %z and %Z are read, so the clock reading plays no part.
DateTimeValue inZone(const char16_t* zone) {
    DateTimeValue value = friday();
    value.setTimeZone(WideString(zone), false);
    return value;
}

// The tests run in the C locale, whatever the machine's.
class DateTimeFormat : public ::testing::Test {
protected:
    // The locale is static state shared by all values, and one test here changes it, so each test
    // sets it anew.
    void SetUp() override { DateTimeValue::setLocale(u"C"); }
};

TEST_F(DateTimeFormat, ConversionsWriteTheirFields) {
    struct Row {
        const char16_t* format;
        const char16_t* expected;
    };
    // %j is 31 + 28 + 5 = 64, written with three digits. %V is 09 because ISO week 1 of 2021
    // starts on 4 January and week 9 on 1 March. %u and %w agree on a Friday; they differ only on
    // Sunday, 7 against 0. The E and O modifiers are passed over, and a percent sign or modifier
    // left at the end writes nothing.
    const Row rows[] = {
        {u"%Y-%m-%d %H:%M:%S.%s", u"2021-03-05 22:20:30.007"},
        {u"%a %A %b %h %B", u"Fri Friday Mar Mar March"},
        {u"%C %y %j %V %u %w", u"20 21 064 09 5 5"},
        {u"%e|%I %p", u" 5|10 PM"},
        {u"%D %R %T", u"03/05/21 22:20 22:20:30"},
        {u"%r", u"10:20:30 PM"},
        {u"%c|%x|%X", u"03/05/21 22:20:30|03/05/21|22:20:30"},
        {u"%z %Z", u"+0000 UTC"},
        {u"%%%n%t", u"%\n\t"},
        {u"%EY %OH", u"2021 22"},
        {u"%Y%", u"2021"},
        {u"%Y%E", u"2021"},
    };
    const DateTimeValue value = friday();
    for (const Row& row : rows) {
        EXPECT_EQ(formatted(value, row.format), row.expected) << narrow(row.format);
    }
}

TEST_F(DateTimeFormat, UndefinedFieldsShowAsAsterisksOrAreLeftOut) {
    struct Row {
        DateTimeValue value;
        const char16_t* format;
        const char16_t* asterisks;
        const char16_t* omitted;
        const char* proves;
    };
    // Asterisks match the width of the conversion: four for %Y, three for %j and %s, two for %H,
    // one for %u. In omission mode a missing field also takes the literal text after it, until a
    // defined field comes. For the minute alone, %H:%M:%S loses the hour and its colon, writes 30
    // and the next colon, then drops the second, which leaves "30:".
    const Row rows[] = {
        {dateOnly(), u"%Y-%m-%d %H:%M", u"2021-03-05 **:**", u"2021-03-05 ",
         "the separator after a missing hour goes, the one before it stays"},
        {minuteOnly(), u"%H:%M:%S", u"**:30:**", u"30:", "a defined field ends the omission"},
        {minuteOnly(), u"%T", u"**:30:**", u"30:", "the parts of a composite behave alike"},
        {dateOnly(), u"%r", u"**:**:** **", u"", "a twelve-hour clock without an hour"},
        {dateOnly(), u"%s %j", u"*** 064", u"064", "milliseconds and the day of the year"},
        {minuteOnly(), u"%a %u %w %V %j %Y", u"*** * * ** *** ****", u"", "nothing of a date"},
        {minuteOnly(), u"%H%n%M", u"**\n30", u"30", "a line feed after a missing field goes too"},
        {minuteOnly(), u"%c", u"**/**/** **:30:**", u"30:", "the locale format in the same mode"},
    };
    for (const Row& row : rows) {
        // The last argument picks the mode: false shows asterisks, true leaves out.
        EXPECT_EQ(formatted(row.value, row.format, false), row.asterisks) << row.proves;
        EXPECT_EQ(formatted(row.value, row.format, true), row.omitted) << row.proves;
    }
}

TEST_F(DateTimeFormat, PaddingAndTheTwelveHourClock) {
    struct Row {
        int day;
        int hour;
        const char16_t* expected;
    };
    const Row rows[] = {
        {5, 0, u"[ 5] 12 AM"}, {15, 13, u"[15] 01 PM"}, {31, 12, u"[31] 12 PM"}, {1, 11, u"[ 1] 11 AM"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        // January has 31 days, so every day in the table exists.
        value.set(2021, 1, row.day, row.hour, 0, 0, 0);
        EXPECT_EQ(formatted(value, u"[%e] %I %p"), row.expected) << row.day << " " << row.hour;
    }
}

TEST_F(DateTimeFormat, ZoneConversionsAreAlwaysDefined) {
    struct Row {
        const char16_t* zone;
        const char16_t* expected;
    };
    // The offset is hours and minutes, not decimal hours: three and a half hours west is -0330. %Z
    // repeats the name that was set, long or short.
    const Row rows[] = {
        {u"NST", u"-0330 NST"},
        {u"Nepal Standard Time", u"+0545 Nepal Standard Time"},
        {u"IDLW", u"-1200 IDLW"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatted(inZone(row.zone), u"%z %Z"), row.expected) << narrow(row.zone);
        // This value has no date and its zone was never set, yet omission mode still writes the
        // default offset.
        EXPECT_EQ(formatted(minuteOnly(), u"%z", true), u"+0000") << narrow(row.zone);
    }
}

TEST_F(DateTimeFormat, OutputIsCutToTheCapacity) {
    const DateTimeValue value = friday();
    // Filled with x so that a write beyond the capacity would show.
    char16_t buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    // The capacity counts the terminator: 5 leaves room for the four characters "2021" and a null
    // at index 4, and index 5 stays untouched. The terminator does not count in the result.
    EXPECT_EQ(value.wcsftime(buffer, 5, u"%Y-%m-%d", false), 4u);
    EXPECT_EQ(std::u16string(buffer), u"2021");
    EXPECT_EQ(buffer[5], u'x');
    // Room for the terminator alone gives an empty string; with capacity 0 there is not even that,
    // and the result is 0 as well.
    EXPECT_EQ(value.wcsftime(buffer, 1, u"%Y", false), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(value.wcsftime(buffer, 0, u"%Y", false), 0u);
}

TEST_F(DateTimeFormat, UnknownConversionsAreRefused) {
    struct Row {
        const char16_t* format;
        const char16_t* message;
    };
    // The parser does accept %U and %W, so a format that reads a text cannot always write one. In
    // the last row a good conversion comes first, and the message still names only the unknown
    // one.
    const Row rows[] = {
        {u"%U", u"%U not implemented yet"},
        {u"%W", u"%W not implemented yet"},
        {u"%Y %Q", u"Unknown control character for wcsftime: %Q"},
    };
    for (const Row& row : rows) {
        try {
            formatted(friday(), row.format);
            // Reached only when nothing was thrown, as the call above should leave the block.
            ADD_FAILURE() << narrow(row.format) << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message);
        }
    }
}

TEST_F(DateTimeFormat, TheTextFormUsesTheValuesFormat) {
    DateTimeValue value;
    value.set(2000, 1, 1, 12, 0, 0, 0);
    WideString text;
    value.getString(text);
    // Two blanks stand before the 1, one from the format and one from the padding of %e.
    EXPECT_EQ(test::textOf(text), u"Sat Jan  1 12:00:00 2000");
    EXPECT_EQ(test::textOf(value.getDateTimeFormat()), u"%a %b %e %T %Y");

    value.setFieldUndefined(DateTimeValue::Hour);
    value.setFieldUndefined(DateTimeValue::Minute);
    value.setFieldUndefined(DateTimeValue::Second);
    // The text form shows missing fields as asterisks and does not leave them out.
    EXPECT_EQ(test::textOf(value.getText()), u"Sat Jan  1 **:**:** 2000");

    value.setDateTimeFormat(u"%d.%m.%Y");
    EXPECT_EQ(test::textOf(value.getText()), u"01.01.2000");
    // Null brings back the default format rather than an empty text.
    value.setDateTimeFormat(nullptr);
    EXPECT_EQ(test::textOf(value.getText()), u"Sat Jan  1 **:**:** 2000");
}

TEST_F(DateTimeFormat, IsoZuluTextIsInUniversalTime) {
    struct Row {
        const char16_t* zone;
        const char16_t* expected;
    };
    // Noon at five hours west is 17:00 universal time, and noon at 5:45 east is 12:00 - 5:45 =
    // 06:15.
    const Row rows[] = {
        {u"UTC", u"2000-01-01T12:00:00.000Z"},
        {u"EST", u"2000-01-01T17:00:00.000Z"},
        {u"Nepal Standard Time", u"2000-01-01T06:15:00.000Z"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        // The zone is set before the clock, so noon is noon in that zone.
        value.setTimeZone(WideString(row.zone), false);
        value.set(2000, 1, 1, 12, 0, 0, 0);
        // Starts with old text to show that the call replaces it and does not append.
        WideString text(u"old");
        value.getISO8601ZuluTime(text);
        EXPECT_EQ(test::textOf(text), row.expected) << narrow(row.zone);
        EXPECT_EQ(std::u16string(value.getTimeZone()), row.zone) << "the value itself keeps its zone";
    }
}

TEST_F(DateTimeFormat, NamesComeFromTheLocaleOrInEnglish) {
    const DateTimeValue value = friday();
    // The second argument picks the short form. In the C locale the expected words are English
    // whichever way the first is set.
    EXPECT_EQ(test::textOf(value.getDayOfWeekText(false, false)), u"Friday");
    EXPECT_EQ(test::textOf(value.getDayOfWeekText(true, true)), u"Fri");
    EXPECT_EQ(test::textOf(value.getMonthText(false, true)), u"Mar");
    EXPECT_EQ(test::textOf(value.getMonthText(true, false)), u"March");
    // Without a date the name is empty, not asterisks as in formatted output.
    EXPECT_EQ(test::textOf(minuteOnly().getDayOfWeekText(false, false)), u"");
    EXPECT_EQ(test::textOf(minuteOnly().getMonthText(false, false)), u"");
}

// ---- The locale

TEST_F(DateTimeFormat, TheCLocaleHasTheSystemsOwnFormats) {
    WideString name;
    DateTimeValue::getLocale(name);
    EXPECT_EQ(test::textOf(name), u"C");
    EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleDateTimeFormat()), u"%m/%d/%y %H:%M:%S");
    EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleDateFormat()), u"%m/%d/%y");
    EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleTimeFormat()), u"%H:%M:%S");
    // The tables count from zero: AM then PM, weekdays from Sunday, and months from January, so
    // December is 11.
    EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleAMPM()[1]), u"PM");
    EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleWeekdays()[0]), u"Sunday");
    EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleMonthsAbbr()[11]), u"Dec");
}

// The locales come from the build's dependency script; without them this test fails.
TEST_F(DateTimeFormat, AnotherLocaleChangesNamesAndFormatsButNotTheProcessLocale) {
    struct Row {
        const char16_t* name;
        const char16_t* platformName;
        const char16_t* date;
        const char16_t* time;
        const char16_t* march;
        const char16_t* formatted;
    };
    // A bare name such as en_US is completed to its UTF-8 form, and a full name stays as it is.
    // The last column shows that %A and %x both follow the locale.
    const Row rows[] = {
        {u"en_US", u"en_US.UTF-8", u"%m/%d/%Y", u"%I:%M:%S %p", u"March", u"Friday 03/05/2021"},
        {u"de_DE.UTF-8", u"de_DE.UTF-8", u"%d.%m.%Y", u"%H:%M:%S", u"M\u00e4rz", u"Freitag 05.03.2021"},
    };
    for (const Row& row : rows) {
        DateTimeValue::setLocale(row.name);
        WideString name;
        DateTimeValue::getLocale(name);
        // Stops the test here, because a locale that is not installed leaves the old one in place
        // and the checks below would compare the wrong names.
        ASSERT_EQ(test::textOf(name), row.platformName) << "is the locale generated?";
        EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleDateFormat()), row.date) << narrow(row.name);
        EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleTimeFormat()), row.time) << narrow(row.name);
        EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleMonths()[2]), row.march) << narrow(row.name);
        EXPECT_EQ(formatted(friday(), u"%A %x"), row.formatted) << narrow(row.name);

        // The C formats are loaded aside; the thread's own time locale never changed.
        EXPECT_EQ(test::textOf(DateTimeValue::GetCLocaleDateFormat()), u"%m/%d/%y");
        // Asked again after the C formats were read, to show that reading them did not replace the
        // current names.
        EXPECT_EQ(test::textOf(DateTimeValue::GetLocaleMonths()[2]), row.march) << narrow(row.name);
        std::tm december{};
        // %B needs only the month, which counts from zero in std::tm.
        december.tm_mon = 11;
        char16_t month[64];
        DateTimeValue::wcsftimeNativeOS(month, 64, u"%B", &december);
        EXPECT_EQ(std::u16string(month), u"December");
    }
    DateTimeValue::setLocale(u"xx_NOWHERE");
    // The last row left the German locale in place, so that is the name that must survive.
    WideString name;
    DateTimeValue::getLocale(name);
    EXPECT_EQ(test::textOf(name), u"de_DE.UTF-8") << "an unknown locale changes nothing";
    DateTimeValue::setLocale(u"C");
    DateTimeValue::getLocale(name);
    EXPECT_EQ(test::textOf(name), u"C");
}

}  // namespace
}  // namespace kestrel
