// Tests of the date-time value's fields, calendar, arithmetic, binary form and conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DateTimeTestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::formatted;
using test::messageOf;
using test::narrow;

// year-month-day hour:minute:second.millisecond, asterisks for undefined fields.
std::u16string plainFieldsOf(const DateTimeValue& value) { return formatted(value, u"%Y-%m-%d %H:%M:%S.%s"); }

// Noon is the default hour because Julian days turn at noon: dateTime(2000, 1, 1) is exactly
// 2451545.0, with no fraction for rounding to disturb. The seven fields are defined, so
// plainFieldsOf shows no asterisks until a test undefines one. An out-of-range argument throws
// from set(), except that the day is checked against 31 and not against the month's length.
DateTimeValue dateTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0,
                       int millisecond = 0) {
    DateTimeValue value;
    value.set(year, month, day, hour, minute, second, millisecond);
    return value;
}

// ---- Calendar

TEST(DateTimeCalendar, JulianDaysNameTheirCalendarDays) {
    struct Row {
        // A whole number is noon and a half is midnight, so 2299160.5 is the start of 15 October
        // 1582 and 2299160.75 is six hours later.
        double julian;
        const char16_t* fields;
        // Weekdays count from Sunday as 1 to Saturday as 7, so the Monday of day 0 is 2.
        int dayOfWeek;
        // Counts from 1 and ignores the ten dates dropped in 1582: 4 October is day 277 and 15
        // October, the next day, is day 278. The years have no 0 either, so the day before 1
        // January of year 1 lies in year -1.
        int dayOfYear;
        const char* proves;
    };
    const Row rows[] = {
        {0.0, u"-4713-01-01 12:00:00.000", 2, 1, "day 0 is a Monday noon in 4713 BC"},
        {2451545.0, u"2000-01-01 12:00:00.000", 7, 1, "the epoch of 2000 is Saturday noon"},
        {2299160.5, u"1582-10-15 00:00:00.000", 6, 278, "the first Gregorian day keeps counting the year's days"},
        {2299159.5, u"1582-10-04 00:00:00.000", 5, 277, "the last Julian-calendar day is the day before"},
        {2440587.5, u"1970-01-01 00:00:00.000", 5, 1, "1970 began on a Thursday"},
        {2451604.0, u"2000-02-29 12:00:00.000", 3, 60, "2000 is a leap year"},
        {2488069.5, u"2100-01-01 00:00:00.000", 6, 1, "2100 is not a leap year, and 2099 ends on time"},
        {2299160.75, u"1582-10-15 06:00:00.000", 6, 278, "a quarter day is six hours"},
        {2451545.0 + 1.0 / 86400000, u"2000-01-01 12:00:00.001", 7, 1, "one millisecond survives rounding"},
        {1721423.5, u"0001-01-01 00:00:00.000", 7, 1, "1 January AD 1, a Saturday in the Julian calendar"},
        {1721422.5, u"-001-12-31 00:00:00.000", 6, 366, "the day before is 31 December 1 BC, a leap year"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        value.setJulian(row.julian);
        EXPECT_EQ(plainFieldsOf(value), row.fields) << row.proves;
        EXPECT_EQ(value.getDayOfWeek(), row.dayOfWeek) << row.proves;
        EXPECT_EQ(value.getDayOfYear(), row.dayOfYear) << row.proves;

        // A fresh value holds no Julian day from the first conversion, so getJulian has to work it
        // out from the fields. The comparison allows a few units in the last place, which still
        // catches a lost millisecond: near 2451545 neighbouring doubles are about 4.7e-10 days
        // apart, while a millisecond is about 1.2e-8, some 25 steps.
        DateTimeValue again;
        again.set(value.getYear(), value.getMonth(), value.getDayOfMonth(), value.getHour(), value.getMinute(),
                  value.getSecond(), value.getMilliseconds());
        EXPECT_DOUBLE_EQ(again.getJulian(), row.julian) << row.proves << ": the fields give the day back";
    }
}

TEST(DateTimeCalendar, EveryDayFollowsTheDayBeforeExceptAtTheGregorianSwitch) {
    DateTimeValue previous;
    // The start goes through setJulian, like each later day, so that the weekday and date of both
    // sides of the comparison come from the same conversion.
    previous.setJulian(dateTime(1200, 1, 1).getJulian());
    const double last = dateTime(2500, 12, 31).getJulian();
    // The steps run from noon to noon on whole numbers, which a double adds exactly, so no error
    // builds up over the roughly 475,000 days. The assertions below are fatal, so the first broken
    // day ends the test instead of flooding the log.
    for (double julian = previous.getJulian() + 1; julian <= last; julian += 1) {
        DateTimeValue value;
        value.setJulian(julian);
        const bool nextDay = value.getDayOfMonth() == previous.getDayOfMonth() + 1 &&
                             value.getMonth() == previous.getMonth() && value.getYear() == previous.getYear();
        // The length of the previous month comes from daysInMonth, so this ties the conversion
        // from Julian days to the leap year rule: 28 February 1700 may be followed by 1 March,
        // while 28 February 1500 must be followed by the 29th.
        const bool nextMonth = value.getDayOfMonth() == 1 && previous.getDayOfMonth() ==
                                   DateTimeValue::daysInMonth(previous.getMonth(), previous.getYear()) &&
                               (value.getMonth() == previous.getMonth() + 1 ||
                                (value.getMonth() == 1 && value.getYear() == previous.getYear() + 1));
        // This one step jumps from 4 to 15 October 1582. It matches neither case above, since 15
        // is not 4 + 1 and the month does not change.
        const bool gregorianSwitch = value.getYear() == 1582 && value.getMonth() == 10 &&
                                     value.getDayOfMonth() == 15 && previous.getDayOfMonth() == 4;
        ASSERT_TRUE(nextDay || nextMonth || gregorianSwitch)
            << narrow(plainFieldsOf(previous).c_str()) << " is followed by " << narrow(plainFieldsOf(value).c_str());
        // The weekday runs on without a break, even over the switch, where Thursday 5 is followed
        // by Friday 6. The remainder wraps the week: 7 % 7 + 1 is 1, Sunday after Saturday.
        ASSERT_EQ(value.getDayOfWeek(), previous.getDayOfWeek() % 7 + 1) << narrow(plainFieldsOf(value).c_str());
        previous = value;
    }
}

// Up to the 1600s a year divisible by 4 is a leap year, centuries included; from 1700 a century
// must be divisible by 400. Years before AD 1 are shifted by one before the division, because
// there is no year 0: -1 counts as 0 and -5 as -4, both divisible by 4.
TEST(DateTimeCalendar, LeapYearsFollowTheJulianRuleBefore1700) {
    struct Row {
        int year;
        bool leap;
        const char* proves;
    };
    const Row rows[] = {
        {1600, true, "divisible by 400"},      {2000, true, "divisible by 400"},
        {1500, true, "a century before 1700"}, {-1, true, "1 BC is the astronomical year 0"},
        {-5, true, "6 BC is the astronomical year -4"}, {1, false, "AD 1 follows 1 BC"},
        {1700, false, "the first Gregorian century"}, {1900, false, "a century"},
        {2024, true, "divisible by 4"},        {2021, false, "not divisible by 4"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DateTimeValue::isLeapYear(row.year), row.leap) << row.year << ": " << row.proves;
    }
    // The month comes first and the year second. February of 1500 and of 1700 show the two century
    // rules in the month lengths too.
    EXPECT_EQ(DateTimeValue::daysInMonth(2, 1500), 29);
    EXPECT_EQ(DateTimeValue::daysInMonth(2, 1700), 28);
    EXPECT_EQ(DateTimeValue::daysInMonth(4, 2021), 30);
    // An illegal month throws instead of returning a length. The expected message ends in a line
    // break, which is part of the text compared.
    try {
        DateTimeValue::daysInMonth(13, 2021);
        FAIL() << "month 13 accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Illegal month number: 13\n");
    }
}

// The C library's %G and %V of the same day are the reference.
TEST(DateTimeCalendar, IsoWeeksAgreeWithTheCLibraryFor1970To2100) {
    // POSIX time gives each UTC day exactly 86400 seconds, so the steps land on midnight each
    // time. The bound is exclusive, which makes 31 December 2099 the last day compared.
    for (std::time_t day = 0; day < test::utcInstant(2100, 1, 1, 0, 0); day += 86400) {
        std::tm fields{};
        gmtime_r(&day, &fields);
        char expected[32];
        std::strftime(expected, sizeof expected, "%G-W%V", &fields);
        // The C structure counts years from 1900 and months from 0, while set() takes the full
        // year and months from 1.
        const DateTimeValue value = dateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
        // The week's year is returned through the reference, because it can differ from the
        // calendar year around New Year: 1 January 2021 is a Friday and belongs to 2020-W53.
        int weekYear = 0;
        const int week = value.getWeekOfYear(weekYear);
        char actual[32];
        std::snprintf(actual, sizeof actual, "%d-W%02d", weekYear, week);
        ASSERT_STREQ(actual, expected) << narrow(plainFieldsOf(value).c_str());
    }
}

// ---- Fields

TEST(DateTimeFields, RangeErrorsNameTheValueAndLeaveTheFieldAlone) {
    struct Row {
        // A plain function pointer is enough, since the lambdas below capture nothing; each gets
        // the value to change as its argument.
        void (*set)(DateTimeValue&);
        const char16_t* message;
    };
    const Row rows[] = {
        {[](DateTimeValue& v) { v.setTime(25, 0, 0, 0); }, u"Tried to set an hour outside of range [0-23]: 25"},
        {[](DateTimeValue& v) { v.setTime(1, 0, 0, 1000); },
         u"Tried to set a millisecond outside of range [0-999]: 1000"},
        {[](DateTimeValue& v) { v.setMonth(13); }, u"Tried to set a month outside of range [1-12]: 13"},
        {[](DateTimeValue& v) { v.setDayOfMonth(0); }, u"Tried to set a day of month outside of range [1-31]: 0"},
        {[](DateTimeValue& v) { v.setMinute(60); }, u"Tried to set a minute outside of range [0-59]: 60"},
        {[](DateTimeValue& v) { v.setSecond(-2); }, u"Tried to set a second outside of range [0-59]: -2"},
        {[](DateTimeValue& v) { v.set(2021, 1, 1, -1, 0, 0, 0); },
         u"Tried to set an hour outside of range [0-23]: -1"},
        {[](DateTimeValue& v) { v.setFieldUndefined(8); },
         u"Illegal field index 8.  Legal values are: 1:Year 2:Month 3:Day 4:Hour 5:Minute 6:Second 7:Millisecond"},
    };
    // Each row starts from a new value with distinct fields, so a partly applied change would
    // show. setTime(1, 0, 0, 1000) has a valid hour, minute and second, yet the hour must stay 10:
    // the arguments have to be checked before the first one is stored. The date must survive as
    // well, although a successful setTime undefines it.
    for (const Row& row : rows) {
        DateTimeValue value = dateTime(2021, 3, 5, 10, 20, 30, 400);
        try {
            row.set(value);
            ADD_FAILURE() << narrow(row.message) << ": accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message);
        }
        EXPECT_EQ(plainFieldsOf(value), u"2021-03-05 10:20:30.400") << narrow(row.message);
    }
}

TEST(DateTimeFields, UndefinedFieldsReadAsTheirFillValues) {
    DateTimeValue value = dateTime(2021, 3, 5, 10, 20, 30, 400);
    // For setHour, -1 is the mark for an undefined hour and not an error, whereas set() refuses an
    // hour of -1. The getter then answers 12, and the Julian day is worked out with that same 12.
    value.setHour(-1);
    EXPECT_FALSE(value.isFieldDefined(DateTimeValue::Hour));
    EXPECT_EQ(value.getHour(), 12);
    EXPECT_DOUBLE_EQ(value.getJulian(), dateTime(2021, 3, 5, 12, 20, 30, 400).getJulian());

    // The fill value of the year is -4713, that of the hour is 12, and month and day fill in as 1.
    // Together they name noon of 1 January 4713 BC, which is Julian day 0. Formatting tells a fill
    // value from a real one by printing asterisks, which the getters cannot do.
    value.setFieldUndefined(DateTimeValue::Year);
    EXPECT_EQ(value.getYear(), -4713);
    EXPECT_EQ(plainFieldsOf(value), u"****-03-05 **:20:30.400");

    // The day is only held against 31.
    const DateTimeValue february = dateTime(2020, 2, 30);
    EXPECT_EQ(february.getDayOfMonth(), 30);
    EXPECT_EQ(plainFieldsOf(february), u"2020-02-30 12:00:00.000");
}

TEST(DateTimeFields, SetTimeLeavesTheDateUndefined) {
    // The date set here has to disappear: setTime undefines year, month and day instead of keeping
    // them. A caller that wants to keep the date must set the time fields one by one or use set().
    DateTimeValue value = dateTime(2021, 3, 5);
    value.setTime(10, 20, 30, 0);
    EXPECT_EQ(plainFieldsOf(value), u"****-**-** 10:20:30.000");
    // Passing false turns the undefined fields into defined ones holding their fill values, and
    // leaves the time that was already set as it is.
    value.setUndefined(false);
    EXPECT_EQ(plainFieldsOf(value), u"-4713-01-01 10:20:30.000");
}

// ---- Time since 1970

TEST(DateTimeSeconds, SecondsSince1970CountFrom1970AndBeyond2038) {
    struct Row {
        double seconds;
        int milliseconds;
        const char16_t* fields;
        const char* proves;
    };
    // The first row can be checked by hand: 1 January 2000 is 10957 days after 1 January 1970, so
    // its noon is 10957 * 86400 + 43200 = 946728000. The seconds are doubles, which lets
    // 2147483648 through, one more than a 32-bit int holds.
    const Row rows[] = {
        {946728000, 0, u"2000-01-01 12:00:00.000", "the seconds of noon, 1 January 2000"},
        {0, 250, u"1970-01-01 00:00:00.250", "milliseconds after the first second"},
        {2147483648.0, 0, u"2038-01-19 03:14:08.000", "one second past the 32-bit range"},
        {4102444800.0, 0, u"2100-01-01 00:00:00.000", "a year far past 2038"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        value.setSecondsSince1970(row.seconds, row.milliseconds);
        EXPECT_EQ(plainFieldsOf(value), row.fields) << row.proves;
        // The milliseconds are not part of this reading: the row with 250 of them must give 0
        // seconds, not 0.25.
        EXPECT_EQ(value.getSecondsSince1970(), row.seconds) << row.proves;
    }

    // The two setters differ before 1970. Milliseconds may be negative, and both getters then
    // return negative numbers, but setSecondsSince1970 throws on -1. So a value read with
    // getSecondsSince1970 cannot always be passed back to its setter.
    DateTimeValue before1970;
    before1970.setMillisecondsSince1970(-1000);
    EXPECT_EQ(plainFieldsOf(before1970), u"1969-12-31 23:59:59.000");
    EXPECT_EQ(before1970.getSecondsSince1970(), -1);
    EXPECT_EQ(before1970.getMillisecondsSince1970(), -1000);
    try {
        before1970.setSecondsSince1970(-1, 0);
        FAIL() << "negative seconds accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Cannot perform calculation with negative seconds since 1 January, 1970: -1");
    }
}

TEST(DateTimeSeconds, JulianDaysBeyondTheLimitAreRefused) {
    DateTimeValue value = dateTime(2021, 3, 5);
    // The first number is one day above the maximum. NaN makes ordinary less-than and greater-than
    // tests false, so a range check that looks just for values outside the limits would let it
    // pass. The far negative day is refused with the same wording, maximum included.
    for (const double julian : {2147482187.0, std::nan(""), -1e300}) {
        try {
            value.setJulian(julian);
            ADD_FAILURE() << julian << " accepted";
        } catch (const Exception& e) {
            EXPECT_NE(messageOf(e).find(u"exceeds maximum (2147482186)"), std::u16string::npos) << julian;
        }
        // The refusal has to come before the first field is written. The value is shared by the
        // three rounds, so damage from one would also show in the next.
        EXPECT_EQ(plainFieldsOf(value), u"2021-03-05 12:00:00.000") << julian;
    }
}

// ---- Arithmetic

TEST(DateTimeArithmetic, AddingMonthsAndYearsKeepsTheDayInTheMonth) {
    struct Row {
        DateTimeValue start;
        // The month arithmetic carries into the year first and then lowers the day to the length
        // of the month reached. January 2021 minus 13 months is December 2019; 31 December 2021
        // plus 2 months is February 2022, where 31 becomes 28. The other additions move along the
        // time line: -365.5 days from noon of 5 March 2021 gives noon of 5 March 2020 and then
        // half a day less, midnight.
        void (*add)(DateTimeValue&);
        const char16_t* fields;
        const char* proves;
    };
    const Row rows[] = {
        {dateTime(2021, 1, 31), [](DateTimeValue& v) { v.addMonths(1); }, u"2021-02-28 12:00:00.000",
         "31 January plus a month is the end of February"},
        {dateTime(2020, 3, 31), [](DateTimeValue& v) { v.addMonths(-1); }, u"2020-02-29 12:00:00.000",
         "a leap February ends on the 29th"},
        {dateTime(2021, 1, 15), [](DateTimeValue& v) { v.addMonths(-13); }, u"2019-12-15 12:00:00.000",
         "months before January move the year back"},
        {dateTime(2021, 12, 31), [](DateTimeValue& v) { v.addMonths(2); }, u"2022-02-28 12:00:00.000",
         "months after December move the year on"},
        {dateTime(2020, 2, 29), [](DateTimeValue& v) { v.addYears(1); }, u"2021-02-28 12:00:00.000",
         "29 February plus a year"},
        {dateTime(2021, 3, 5, 23, 30), [](DateTimeValue& v) { v.addHours(1); }, u"2021-03-06 00:30:00.000",
         "an hour past midnight is the next day"},
        {dateTime(2021, 3, 5), [](DateTimeValue& v) { v.addMilliseconds(-1); }, u"2021-03-05 11:59:59.999",
         "a millisecond back"},
        {dateTime(2021, 3, 5), [](DateTimeValue& v) { v.addDays(-365.5); }, u"2020-03-05 00:00:00.000",
         "days may be negative and fractional"},
    };
    for (const Row& row : rows) {
        // The row is const and the additions work in place, so a copy is changed.
        DateTimeValue value = row.start;
        row.add(value);
        EXPECT_EQ(plainFieldsOf(value), row.fields) << row.proves;
    }
}

TEST(DateTimeArithmetic, AddingToAPartialValueFillsItFirst) {
    DateTimeValue value;
    value.setTime(10, 20, 30, 0);
    // The date is undefined at this point. The addition first takes the fill date, 1 January of
    // year -4713, then moves it on by a day, and leaves the result fully defined.
    value.addDays(1);
    EXPECT_EQ(plainFieldsOf(value), u"-4713-01-02 10:20:30.000");
}

// ---- Order and readings

TEST(DateTimeOrder, InstantsCompareAcrossZones) {
    const DateTimeValue noonUtc = dateTime(2021, 1, 15, 12);
    DateTimeValue sevenEastern;
    // The zone is set before the fields, so 7:00 is meant as Eastern time. EST is five hours
    // behind UTC, which makes it the same instant as 12:00 in the default zone of noonUtc.
    sevenEastern.setTimeZone(WideString(u"EST"), false);
    sevenEastern.set(2021, 1, 15, 7, 0, 0, 0);
    EXPECT_TRUE(noonUtc == sevenEastern);
    EXPECT_EQ(noonUtc.compare(sevenEastern), 0);
    const DateTimeValue later = dateTime(2021, 1, 15, 12, 0, 0, 1);
    EXPECT_TRUE(noonUtc < later);
    EXPECT_EQ(later.compare(noonUtc), 1);
    EXPECT_EQ(noonUtc.compare(later), -1);
    // Values that compare equal must hash equally, or hashed containers would treat one instant as
    // two keys. The hash therefore cannot depend on the hour or the zone as written.
    EXPECT_EQ(noonUtc.hash(), sevenEastern.hash());

    // Values of different classes are ordered by class name and not by content. The result is the
    // difference of the first characters that differ, here 73 - 68 = 5, so callers must test the
    // sign and not expect just -1, 0 or 1.
    const ObjPtr<IntegerValue> integer(IntegerValue::newInstance());
    // "Veltrane.value.IntegerValue" against "Veltrane.value.DateTimeValue": 'I' - 'D'.
    EXPECT_EQ(noonUtc.compare(*integer), 'I' - 'D');
}

TEST(DateTimeOrder, ReadingsComeFromTheJulianDay) {
    // 18:00 is six hours after the noon at which the Julian day began, hence the fraction .25. The
    // integer and the single array element drop it.
    const DateTimeValue value = dateTime(2000, 1, 1, 18);
    EXPECT_DOUBLE_EQ(value.getDouble(), 2451545.25);
    EXPECT_EQ(value.getInteger(), 2451545);
    EXPECT_TRUE(value.getBoolean());
    EXPECT_FALSE(DateTimeValue().getBoolean());
    Array<int> integers;
    value.getArray(integers);
    ASSERT_EQ(integers.getSize(), 1u);
    EXPECT_EQ(integers[0], 2451545);
}

// ---- Binary form

test::Bytes serialized(const DateTimeValue& value) {
    test::VectorOutput out(2);
    value.serialize(out);
    return out.m_bytes;
}

TEST(DateTimeBinaryForm, RoundTripsByteForByte) {
    // The four values cover the optional parts of the stream: nothing set, fields and a zone from
    // parsed text, an undefined field with a format of its own, and a cached text. The getText
    // call is made for its side effect of filling that cache.
    DateTimeValue parsed;
    parsed.set(u"2021-03-05 10:20 EST", nullptr);
    DateTimeValue partial = dateTime(2021, 3, 5, 10, 20, 30, 400);
    partial.setFieldUndefined(DateTimeValue::Minute);
    partial.setDateTimeFormat(u"%Y %M");
    DateTimeValue textCached = dateTime(1582, 10, 15);
    textCached.getText();
    const DateTimeValue values[] = {DateTimeValue(), parsed, partial, textCached};
    for (const DateTimeValue& value : values) {
        const test::Bytes bytes = serialized(value);
        test::VectorInput in(bytes, 2);
        // The copy starts with another date, so that a field which deserialize fails to overwrite
        // would differ from the original. Comparing the bytes of a second serialization also
        // covers the caches and the format, which the printed fields do not show.
        DateTimeValue copy = dateTime(1999, 9, 9);
        copy.deserialize(in);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(test::hexOf(serialized(copy)), test::hexOf(bytes));
        EXPECT_EQ(plainFieldsOf(copy), plainFieldsOf(value));
        EXPECT_EQ(std::u16string(copy.getTimeZone()), std::u16string(value.getTimeZone()));
    }
}

// The version, the two cache flags (no caches), a null format, then the eleven fields.
test::Bytes handWritten(std::int32_t version, std::int32_t zone) {
    test::VectorOutput out(2);
    out.writeInt(version).writeBool(false).writeBool(false).writeString(static_cast<const char16_t*>(nullptr));
    // In stream order: hour 10, daylight flag 0, day 5, minute 20, month 2, second 30, day of year
    // -1, year 121, weekday -1, millisecond 400. Months count from 0 and years from 1900, so 2 and
    // 121 are March 2021; -1 marks the two derived numbers as not computed. The zone index follows
    // as the eleventh field.
    for (const std::int32_t field : {10, 0, 5, 20, 2, 30, -1, 121, -1, 400}) {
        out.writeInt(field);
    }
    out.writeInt(zone);
    return out.m_bytes;
}

TEST(DateTimeBinaryForm, ReadsVersionOneAndRefusesBadVersionsAndZones) {
    {
        // Version 1 is read with the same layout as version 2, and zone index 16 comes back as
        // EST. Changing the order of the zone table would change the meaning of stored values.
        test::VectorInput in(handWritten(1, 16), 2);
        DateTimeValue value;
        value.deserialize(in);
        EXPECT_EQ(plainFieldsOf(value), u"2021-03-05 10:20:30.400");
        EXPECT_EQ(std::u16string(value.getTimeZone()), u"EST");
    }
    {
        test::VectorInput in(handWritten(3, 16), 2);
        DateTimeValue value;
        try {
            value.deserialize(in);
            FAIL() << "version 3 accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"Incompatible version '3' in DateTimeValue deserialization");
        }
    }
    // The two indexes lie on either side of the accepted range. The error has its own exception
    // type, so the handler names it: another kind of exception would escape and fail the test.
    for (const std::int32_t zone : {221, -1}) {
        test::VectorInput in(handWritten(2, zone), 2);
        DateTimeValue value = dateTime(1999, 9, 9);
        try {
            value.deserialize(in);
            ADD_FAILURE() << "zone " << zone << " accepted";
        } catch (const InvalidIndexException& e) {
            EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"Incompatible time zone index.");
        }
        // Reading to the end before the check leaves the stream at the next object, and storing
        // nothing until the check has passed keeps the old value whole.
        EXPECT_TRUE(in.atEnd()) << "the zone is checked after every field is read";
        EXPECT_EQ(plainFieldsOf(value), u"1999-09-09 12:00:00.000") << "the value is left as it was";
    }
}

// A cached Julian day that no conversion accepts cannot be right for any fields, so it is derived
// again from them; one inside the accepted range is kept as read, even where the fields disagree.
// Either way the value formats without converting a day beyond the integer range.
TEST(DateTimeBinaryForm, ACachedJulianDayOutsideTheAcceptedRangeIsDerivedAgain) {
    struct Row {
        const char* julianBytes;  // the cached day as written: marker 02, then the double
        // True if the cached day is inside the accepted range and must be written back unchanged.
        // The limits are tight: 2147482186.0 is kept and 2147482186.5 is not. At the lower end,
        // -2147483648.5 plus the half day from midnight to noon is exactly the smallest 32-bit
        // int, and half a day less falls below it.
        bool kept;
        const char* proves;
    };
    const Row rows[] = {
        {"02 00 00 00 00 00 00 F8 7F", false, "NaN"},
        {"02 00 00 00 00 00 00 F0 7F", false, "+infinity"},
        {"02 00 00 00 00 00 00 F0 FF", false, "-infinity"},
        {"02 9C 75 00 88 3C E4 37 7E", false, "1e300"},
        {"02 9C 75 00 88 3C E4 37 FE", false, "-1e300"},
        {"02 00 00 A0 92 FE FF DF 41", false, "2147482186.5: the first day past the largest one"},
        {"02 00 00 20 00 00 00 E0 C1", false, "-2147483649.0: the first day below the smallest one"},
        {"02 00 00 80 92 FE FF DF 41", true, "2147482186.0: the largest accepted day"},
        {"02 00 00 10 00 00 00 E0 C1", true, "-2147483648.5: the smallest accepted day"},
    };
    // 2021-03-05 10:20:30.400 in "UTC": hour, daylight flag, day, minute, month (0-11), second,
    // day of year (not computed), year (from 1900), weekday (not computed), millisecond, zone.
    const std::string fields = "28 00 14 01 14 08 01 1E FC 01 79 FC 02 90 01 01 1C";
    // Worked out from the same fields as the stream holds, so a rejected cache must give exactly
    // this number.
    const double derived = dateTime(2021, 3, 5, 10, 20, 30, 400).getJulian();
    // Every conversion that reads the day, the weekday or the day of year.
    const char16_t* const format = u"%a %A %b %c %C %d %e %j %m %u %w %V %x %X %y %Y %z %Z";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Version 2, cache flag, the cached day, no text, a null format, the fields.
        const test::Bytes bytes = test::bytesOf(std::string("08 01 ") + row.julianBytes + " 00 00 " + fields);
        test::VectorInput in(bytes, 2);
        DateTimeValue value;
        value.deserialize(in);
        EXPECT_TRUE(in.atEnd());
        // The printed date and time come from the fields and not from the cached day. This holds
        // in the kept rows too, where the two lie millions of years apart.
        EXPECT_EQ(plainFieldsOf(value), u"2021-03-05 10:20:30.400");
        if (row.kept) {
            EXPECT_EQ(test::hexOf(serialized(value)), test::hexOf(bytes)) << "the cache is written back as read";
        } else {
            EXPECT_EQ(value.getJulian(), derived);
            // 31 + 28 + 5 = 64 for 5 March, Friday is 5 counted from Monday as 1, and Monday 1
            // March 2021 begins week 9. These numbers are missing from the stream, so they have to
            // follow from the day derived again.
            EXPECT_EQ(formatted(value, u"%j %u %V"), u"064 5 09") << "Friday, the 64th day, week 9";
        }
        EXPECT_NO_THROW(formatted(value, format));
    }
}

// Fields come from the stream as they are; the largest ints must not overflow on their way to text.
TEST(DateTimeBinaryForm, FieldsAtTheEndsOfTheIntRangeFormatWithoutOverflow) {
    struct Row {
        const char* fields;
        const char16_t* format;
        const char16_t* text;
        const char* proves;
    };
    // Signed overflow is undefined in C++, so each step that adds to a stored field needs a limit.
    // Printing a month adds 1 to a number counted from 0, and a year adds 1900; at the largest int
    // the result has to stay there. The weekday goes the other way: it is lowered by 1 for %u and
    // %w, which gives 2147483646. In the first row %j prints asterisks, because the undefined date
    // outweighs the cached day of year.
    const Row rows[] = {
        {"28 00 FC 01 14 FC 01 1E 03 FF FF FF 7F 02 F1 D8 03 FF FF FF 7F 02 90 01 01 1C", u"%u %w %j",
         u"2147483646 2147483646 ***", "date undefined: weekday and day-of-year caches at INT_MAX"},
        {"28 00 03 FF FF FF 7F 01 14 03 FF FF FF 7F 01 1E FC 03 FF FF FF 7F FC 02 90 01 01 1C", u"%d %m %j",
         u"2147483647 2147483647 2147483647", "day, month and year at INT_MAX: the day of year saturates"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Version 2, no cached day, no text, a null format, the fields.
        test::VectorInput in(test::bytesOf(std::string("08 00 00 00 ") + row.fields), 2);
        DateTimeValue value;
        value.deserialize(in);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(formatted(value, row.format), row.text);
        int weekYear = 0;
        // The week and the text of these formats have no meaningful value for such fields, so the
        // checks ask just that no exception is thrown.
        EXPECT_NO_THROW(value.getWeekOfYear(weekYear));
        EXPECT_NO_THROW(formatted(value, u"%C %D %e %I %p %r %T %V %y %Y"));
    }
}

// ---- Conversions

TEST(DateTimeConversion, ToTheScalarsThroughTheJulianDay) {
    const ObjPtr<DateTimeValue> value(DateTimeValue::newInstance());
    value->set(2000, 1, 1, 18, 0, 0, 0);
    // The format decides what the text conversions below produce; the numeric ones ignore it and
    // use the Julian day.
    value->setDateTimeFormat(u"%Y-%m-%d");

    const ObjPtr<DoubleValue> number(DoubleValue::newInstance());
    value->assignTo(*number);
    EXPECT_DOUBLE_EQ(number->getDouble(), 2451545.25);
    const ObjPtr<IntegerValue> integer(IntegerValue::newInstance());
    value->assignTo(*integer);
    EXPECT_EQ(integer->getInteger(), 2451545);
    const ObjPtr<BooleanValue> flag(BooleanValue::newInstance());
    value->assignTo(*flag);
    EXPECT_TRUE(flag->getBoolean());
    const ObjPtr<StringValue> text(StringValue::newInstance());
    value->assignTo(*text);
    EXPECT_EQ(test::textOf(text->getString()), u"2000-01-01");
    const ObjPtr<DoubleArrayValue> numbers(DoubleArrayValue::newInstance());
    value->assignTo(*numbers);
    ASSERT_EQ(numbers->getSize(), 1u);
    EXPECT_DOUBLE_EQ(numbers->getDouble(), 2451545.25);
    const ObjPtr<BooleanArrayValue> flags(BooleanArrayValue::newInstance());
    value->assignTo(*flags);
    ASSERT_EQ(flags->getSize(), 1u);
    const ObjPtr<IntegerArrayValue> integers(IntegerArrayValue::newInstance());
    value->assignTo(*integers);
    ASSERT_EQ(integers->getSize(), 1u);
    EXPECT_EQ((*integers)[0], 2451545);
    // The array is filled beforehand to show that assignment replaces the contents: one element
    // must remain, not three.
    const ObjPtr<StringArrayValue> texts(StringArrayValue::newInstance());
    texts->add(u"dropped");
    texts->add(u"dropped too");
    value->assignTo(*texts);
    ASSERT_EQ(texts->getSize(), 1u);
    EXPECT_EQ(test::textOf((*texts)[0]), u"2000-01-01");
    const ObjPtr<ValueArrayValue> values(ValueArrayValue::newInstance());
    value->assignTo(*values);
    ASSERT_EQ(values->getSize(), 1u);
    // The element keeps its class instead of being reduced to a number or a text, so no field is
    // lost on the way.
    EXPECT_TRUE((*values)[0].getClassTag() == DateTimeValue::Tag());
    EXPECT_EQ((*values)[0].compare(*value), 0);
    const ObjPtr<NullValue> null(NullValue::newInstance());
    EXPECT_TRUE(value->canAssignTo(NullValue::Tag()));
    value->assignTo(*null);

    const ObjPtr<DateTimeValue> copy(DateTimeValue::newInstance());
    value->assignTo(*copy);
    EXPECT_TRUE(*copy == *value);
}

TEST(DateTimeConversion, FromTextNumbersAndSeconds) {
    // Fixes the time zone while this test runs, so that the expected noon and the zone name
    // checked below do not depend on the machine's setting.
    const test::ScopedTimeZone zone("UTC");
    const ObjPtr<DateTimeValue> value(DateTimeValue::newInstance());

    const ObjPtr<StringValue> text(StringValue::newInstance());
    *text = u"2021-03-05";
    text->assignTo(*value);
    // The text gives no time, so the time fields stay undefined and are not set to midnight or to
    // their fill values.
    EXPECT_EQ(plainFieldsOf(*value), u"2021-03-05 **:**:**.***");

    const ObjPtr<DoubleValue> julian(DoubleValue::newInstance());
    *julian = 2451545.0;
    julian->assignTo(*value);
    EXPECT_EQ(plainFieldsOf(*value), u"2000-01-01 12:00:00.000");

    // An integer is read as seconds since 1970, while a double is read as a Julian day. The way
    // back differs: a date-time assigned to an integer gives the Julian day, 2451545 for this
    // date. Sending a date through an integer and back therefore does not restore it.
    const ObjPtr<IntegerValue> seconds(IntegerValue::newInstance());
    *seconds = 946728000;
    seconds->assignTo(*value);
    EXPECT_EQ(plainFieldsOf(*value), u"2000-01-01 12:00:00.000");
    EXPECT_EQ(std::u16string(value->getTimeZone()), u"UTC");

    *seconds = -5;
    try {
        seconds->assignTo(*value);
        FAIL() << "negative seconds accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Cannot perform calculation with negative seconds since 1 January, 1970: -5");
    }
}

// A text that stops matching its guessed format is an error of the conversion, after the fields the
// text did give are set.
TEST(DateTimeConversion, ATextThatDoesNotMatchItsGuessedFormatFails) {
    const ObjPtr<DateTimeValue> value(DateTimeValue::newInstance());
    const ObjPtr<StringValue> text(StringValue::newInstance());
    *text = u"2021-03-05 10:20 +05:3";
    // The format guessed from the text takes the offset as %z and keeps the rest, \":3\", as
    // literal characters, as the expected message shows. The conversion must then throw and not
    // quietly accept the part that was read.
    try {
        text->assignTo(*value);
        FAIL() << "accepted with the format " << narrow(value->getDateTimeFormat().c_str());
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"The text \"2021-03-05 10:20 +05:3\" does not match the date-time format "
                                u"\"%Y-%m-%d %H:%M %z:3\"");
    }
    // The failed conversion is not rolled back, unlike a refused setter or deserialization. Date,
    // hour and minute are already stored, and the seconds stay undefined because the text has
    // none, so a caller that catches the error must not expect the old value.
    EXPECT_EQ(plainFieldsOf(*value), u"2021-03-05 10:20:**.***");
}

}  // namespace
}  // namespace kestrel
