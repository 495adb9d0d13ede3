// Tests of reading date-time text: the parser, the format guesser and the reading of locale formats.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/DateTimeValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DateTimeTestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::DateTimeProbe;
using test::formatted;
using test::narrow;
using test::textOf;

// Checks how text becomes a date-time value, with a given format or a guessed one, and how a
// locale's sample output becomes a format. In the table tests of parsing, a row's text goes
// through set, and fieldsOf writes the fields back with the formatter, so one string shows the
// clock, the date, the zone and, as asterisks, what stayed undefined. DateTimeProbe reaches the
// inner parser and tokenizer for results that a value does not show. The tests depend on the
// locale, which is static, so the fixture sets it before each one.
std::u16string fieldsOf(const DateTimeValue& value) { return formatted(value, u"%Y-%m-%d %H:%M:%S.%s %Z"); }

class DateTimeParse : public ::testing::Test {
protected:
    // The %x row relies on this, as the C locale's date format is %m/%d/%y.
    void SetUp() override { DateTimeValue::setLocale(u"C"); }
};

TEST_F(DateTimeParse, TextsWithoutAFormatAreReadWithTheGuessedOne) {
    struct Row {
        const char16_t* text;
        const char16_t* format;
        const char16_t* fields;
    };
    // The separator decides the order of day and month: 05.03.2021 is read day first and 3/5/21
    // month first. Numeric offsets become %z with or without a colon, and the zone is then shown
    // by a name. A final Z directly after the time stays a literal in the guessed format.
    const Row rows[] = {
        {u"2021-03-05T10:20:30Z", u"%Y-%m-%dT%H:%M:%SZ", u"2021-03-05 10:20:30.*** UTC"},
        {u"March 5, 2021", u"%B %d, %Y", u"2021-03-05 **:**:**.*** UTC"},
        {u"05.03.2021 10:20", u"%d.%m.%Y %H:%M", u"2021-03-05 10:20:**.*** UTC"},
        {u"20210305", u"%Y%m%d", u"2021-03-05 **:**:**.*** UTC"},
        {u"2021-03-05 10:20 -0500", u"%Y-%m-%d %H:%M %z", u"2021-03-05 10:20:**.*** EST"},
        {u"2021-03-05 10:20 +05:30", u"%Y-%m-%d %H:%M %z", u"2021-03-05 10:20:**.*** IST"},
        {u"2021-03-05 10:20 EST", u"%Y-%m-%d %H:%M %Z", u"2021-03-05 10:20:**.*** EST"},
        {u"10:20 PM", u"%I:%M %p", u"****-**-** 22:20:**.*** UTC"},
        {u"10:20:30.5", u"%H:%M:%S.%s", u"****-**-** 10:20:30.500 UTC"},
        {u"Fri, 05 Mar 2021 22:20:30", u"%a, %d %b %Y %H:%M:%S", u"2021-03-05 22:20:30.*** UTC"},
        {u"3/5/21", u"%m/%d/%y", u"2021-03-05 **:**:**.*** UTC"},
        {u"5 Mars 2021", u"%d %B %Y", u"2021-03-05 **:**:**.*** UTC"},
        // "at" is the name of a zone.
        {u"Meeting at 10:20", u"Meeting %Z %H:%M", u"****-**-** 10:20:**.*** AT"},
    };
    for (const Row& row : rows) {
        // A new value for each row, so that no field, zone or format carries over from the row
        // before.
        DateTimeValue value;
        EXPECT_TRUE(value.set(row.text, nullptr)) << narrow(row.text);
        // With a null format the guessed one is stored as the value's own, which is what getString
        // writes with.
        EXPECT_EQ(textOf(value.getDateTimeFormat()), row.format) << narrow(row.text);
        EXPECT_EQ(fieldsOf(value), row.fields) << narrow(row.text);
    }
}

TEST_F(DateTimeParse, TheGuessedFormatGivesTheTextForm) {
    struct Row {
        const char16_t* text;
        const char16_t* shown;
    };
    // Reading takes one digit for %d but writing gives two, so "March 5" comes back as "March 05".
    const Row rows[] = {
        {u"2021-03-05", u"2021-03-05"},
        {u"March 5, 2021", u"March 05, 2021"},
        {u"10:20 PM", u"10:20 PM"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        value.set(row.text, nullptr);
        WideString text;
        value.getString(text);
        EXPECT_EQ(textOf(text), row.shown) << narrow(row.text);
    }
}

TEST_F(DateTimeParse, FormatsReadTheirFields) {
    struct Row {
        const char16_t* text;
        const char16_t* format;
        // False does not always mean untouched: "25:00" sets nothing, while "10:2" with a missing
        // second still leaves 10:02.
        bool matches;
        const char16_t* fields;
        const char* proves;
    };
    // Digits after a point are a fraction, so .5 is 500 and .05 is 50 milliseconds, while a bare
    // 250 is taken as it stands. A century replaces the first two digits of a year already read:
    // 2021 with 19 gives 19 * 100 + 21 = 1921. Week numbers and days of the year are accepted but
    // leave month and day undefined.
    const Row rows[] = {
        {u"12:30 AM", u"%I:%M %p", true, u"****-**-** 00:30:**.*** UTC", "12 AM is midnight"},
        {u"12:30 PM", u"%I:%M %p", true, u"****-**-** 12:30:**.*** UTC", "12 PM is noon"},
        {u"12:30", u"%I:%M", true, u"****-**-** 12:30:**.*** UTC", "without a day half the hour stays"},
        {u"25:00", u"%H:%M", false, u"****-**-** **:**:**.*** UTC", "an hour past 23 fails and sets nothing"},
        {u"10:2", u"%H:%M:%S", false, u"****-**-** 10:02:**.*** UTC", "a short text keeps what it gave"},
        {u"1.5", u"%S.%s", true, u"****-**-** **:**:01.500 UTC", "one fraction digit is tenths"},
        {u"1.05", u"%S.%s", true, u"****-**-** **:**:01.050 UTC", "two are hundredths"},
        {u"1.123456", u"%S.%s", true, u"****-**-** **:**:01.123 UTC", "further digits are dropped"},
        {u"250", u"%s", true, u"****-**-** **:**:**.250 UTC", "milliseconds without a point"},
        {u"69", u"%y", true, u"2069-**-** **:**:**.*** UTC", "two-digit years below 70 are 20xx"},
        {u"70", u"%y", true, u"1970-**-** **:**:**.*** UTC", "from 70 on they are 19xx"},
        {u"19 99", u"%C %y", true, u"1999-**-** **:**:**.*** UTC", "century then year"},
        {u"2021 19", u"%Y %C", true, u"1921-**-** **:**:**.*** UTC", "a century replaces the year's"},
        {u"  5 \t MARCH  2021", u"%d %B %Y", true, u"2021-03-05 **:**:**.*** UTC", "blanks and letter case"},
        {u"Mar 5", u"%B %d", true, u"****-03-05 **:**:**.*** UTC", "a full-name conversion takes three letters"},
        {u"Mrz 5", u"%b %d", true, u"****-03-05 **:**:**.*** UTC", "a German abbreviation"},
        {u"2021-03-05 Pacific Standard Time", u"%Y-%m-%d %Z", true, u"2021-03-05 **:**:**.*** Pacific Standard Time",
         "a zone name of several words"},
        {u"2021 XYZ 5", u"%Y %Z %d", true, u"2021-**-05 **:**:**.*** UTC", "an unknown zone is passed over"},
        {u"2021 +0545", u"%Y %z", true, u"2021-**-** **:**:**.*** Nepal Standard Time", "an offset selects a zone"},
        {u"2021 +0001", u"%Y %z", true, u"2021-**-** **:**:**.*** UTC", "an offset no zone has is not recorded"},
        {u"10 3 2021", u"%U %w %Y", true, u"2021-**-** **:**:**.*** UTC", "a week number and weekday"},
        {u"2021/064", u"%Y/%j", true, u"2021-**-** **:**:**.*** UTC", "a day of the year"},
        {u"x", u"%Q", true, u"****-**-** **:**:**.*** UTC", "an unknown conversion stands for one character"},
        {u"03/05/21", u"%x", true, u"2021-03-05 **:**:**.*** UTC", "the locale's date format"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        // The match is checked first because set fills the value that the next line reads.
        EXPECT_EQ(value.set(row.text, row.format), row.matches) << row.proves;
        EXPECT_EQ(fieldsOf(value), row.fields) << row.proves;
    }
}

TEST_F(DateTimeParse, WeekNumbersGiveTheDayOfTheYear) {
    std::tm fields{};
    int millisecond = 0;
    // Starts at 0 so that the -1 expected below shows that the parser itself reports a text
    // without a zone.
    int zone = 0;
    // Week 1 of %U starts on the first Sunday, 3 January 2021, so week 10 starts 63 days later on
    // 7 March, and Wednesday is 10 March. Counted from zero, that is day 31 + 28 + 10 - 1 = 68.
    // For %W the weeks start on 4 January and 8 March, which gives the same Wednesday.
    ASSERT_NE(DateTimeProbe::strptime(u"10 3 2021", u"%U %w %Y", &fields, millisecond, zone), nullptr);
    EXPECT_EQ(fields.tm_yday, 68) << "Wednesday of week 10 of 2021 is 10 March";
    ASSERT_NE(DateTimeProbe::strptime(u"10 3 2021", u"%W %w %Y", &fields, millisecond, zone), nullptr);
    EXPECT_EQ(fields.tm_yday, 68) << "Monday weeks number it the same in 2021";
    EXPECT_EQ(zone, -1);
    const char16_t* text = u"2021-03-05 rest";
    // The result points at the first character not read, so text left over is no failure; null
    // would be.
    EXPECT_EQ(std::u16string(DateTimeProbe::strptime(text, u"%Y-%m-%d", &fields, millisecond, zone)), u" rest");
}

TEST_F(DateTimeParse, AZoneInTheTextReplacesTheValuesZoneWithoutMovingTheClock) {
    DateTimeValue value;
    value.setTimeZone(WideString(u"CET"), false);
    // The clock must stay at 10:20. Converting it from CET would show another hour.
    value.set(u"2021-07-05 10:20 EDT", nullptr);
    EXPECT_EQ(fieldsOf(value), u"2021-07-05 10:20:**.*** EDT");
    EXPECT_TRUE(value.isDST());
    // The zone that stays is EDT from the last text, not the CET set at the start.
    value.set(u"2021-07-05 10:20", nullptr);
    EXPECT_EQ(fieldsOf(value), u"2021-07-05 10:20:**.*** EDT") << "without one the zone stays";
}

TEST_F(DateTimeParse, TheTokenizerSplitsRunsOfDigitsLettersAndTheRest) {
    Array<WideString> tokens;
    Array<int> types;
    // Letters and other characters have one type each here, but numbers are typed by length and
    // also by value: 10, 20, 30, 45 and 99 all get different types. The seven-digit run fits none
    // and gets -1.
    DateTimeProbe::BreakUpString(u"2021-03-05T10:20:30.5Z 123 45 99 123456 12345678 1234567", tokens, types);
    std::u16string joined;
    std::string typeList;
    for (std::uint32_t i = 0; i < tokens.getSize(); ++i) {
        // Tokens and types run in parallel, one type for each token at the same index.
        joined += (i > 0 ? u"|" : u"") + textOf(tokens[i]);
        typeList += (i > 0 ? " " : "") + std::to_string(types[i]);
    }
    EXPECT_EQ(joined, u"2021|-|03|-|05|T|10|:|20|:|30|.|5|Z| |123| |45| |99| |123456| |12345678| |1234567");
    EXPECT_EQ(typeList, "7 9 2 9 2 8 2 9 3 9 4 9 1 8 9 37 9 5 9 6 9 17 9 27 9 -1");
}

TEST_F(DateTimeParse, CleanTextsLeaveNoDigitOrStrayLetterInTheFormat) {
    struct Row {
        const char16_t* text;
        bool clean;
        const char* proves;
    };
    // T is accepted between a date and a time, and Z directly after the time; elsewhere they count
    // as stray letters. Digits that fit no field stay in the format and spoil it too.
    const Row rows[] = {
        {u"2021-03-05T10:20:30Z", true, "the ISO T and Z"},
        {u"5 March 2021", true, "a month name"},
        {u"2021-03-05 10:20 EST", true, "a zone name"},
        {u"Meeting at 10:20", false, "a word stays in the format"},
        {u"2021-03-05 12345", false, "an unrecognised number"},
        {u"T10:20", false, "a T too early"},
        {u"10:20 Z", false, "a Z after a blank"},
        {u"", false, "nothing"},
    };
    for (const Row& row : rows) {
        WideString format;
        EXPECT_EQ(DateTimeValue::isCleanDateTime(row.text, format), row.clean) << row.proves;
    }
    WideString format;
    // Null text is refused like empty text.
    EXPECT_FALSE(DateTimeValue::isCleanDateTime(nullptr, format));
}

TEST_F(DateTimeParse, LocaleRenderingsOfTheReferenceMomentBecomeFormats) {
    struct Row {
        const char16_t* text;
        const char16_t* format;
    };
    // Four digits of the year give %Y and two give %y. The hour 22 may also appear as 10, which
    // gives %I, and PM gives %p. German names are recognised although the C locale is set.
    const Row rows[] = {
        {u"12/19/99 22:33:44", u"%m/%d/%y %H:%M:%S"},
        {u"Sunday, December 19, 1999", u"%A, %B %d, %Y"},
        {u"Sun 19 Dec 1999 10:33:44 PM UTC", u"%a %d %b %Y %I:%M:%S %p %Z"},
        {u"19.12.1999", u"%d.%m.%Y"},
        {u"Sonntag, 19. Dezember 1999", u"%A, %d. %B %Y"},
    };
    // The weekday stays 0, which is Sunday and right for 19 December 1999.
    std::tm reference{};
    // Second, minute, hour, day, month and year all differ (44, 33, 22, 19, 12, 99), so a number
    // in the text can belong to one field only.
    reference.tm_sec = 44;
    reference.tm_min = 33;
    reference.tm_hour = 22;
    reference.tm_mday = 19;
    // Months count from zero and years from 1900, so 11 and 99 mean December 1999.
    reference.tm_mon = 11;
    reference.tm_year = 99;
    for (const Row& row : rows) {
        WideString format;
        DateTimeValue::proposeLocaleFormat(WideString(row.text), reference, format);
        EXPECT_EQ(textOf(format), row.format) << narrow(row.text);
    }
}

}  // namespace
}  // namespace kestrel
