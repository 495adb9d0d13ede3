// Tests of the date-time value's time zones: names, conversions, the daylight-saving rules and the
// detection of the local zone.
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
using test::messageOf;
using test::narrow;

std::u16string clockOf(const DateTimeValue& value) { return formatted(value, u"%Y-%m-%d %H:%M %Z"); }

TEST(DateTimeZones, NamesAreFoundWithOnlyLatinCapitalsFolded) {
    struct Row {
        const char16_t* name;
        const char16_t* found;
        double offset;
        const char* proves;
    };
    const Row rows[] = {
        {u"PST", u"PST", -8.0, "an abbreviation"},
        {u"pSt", u"PST", -8.0, "any mix of letter cases"},
        {u"Pacific Standard Time", u"Pacific Standard Time", -8.0, "a long name"},
        {u"NST", u"NST", -3.5, "the first of two rows with one name"},
        {u"nepal standard time", u"Nepal Standard Time", 5.75, "a three-quarter-hour offset"},
        {u"Universal Coordinated Time", u"Universal Coordinated Time", 0.0, "a long name given twice"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        value.setTimeZone(WideString(row.name), false);
        EXPECT_EQ(std::u16string(value.getTimeZone()), row.found) << row.proves;
        EXPECT_DOUBLE_EQ(value.getTimeZoneOffset(), row.offset) << row.proves;
    }
    for (const char16_t* unknown : {u"", u"XYZ", u"PS"}) {
        DateTimeValue value;
        value.setTimeZone(WideString(u"EST"), false);
        try {
            value.setTimeZone(WideString(unknown), false);
            ADD_FAILURE() << narrow(unknown) << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"\"" + std::u16string(unknown) + u"\" is not a valid time zone abbreviation");
        }
        EXPECT_EQ(std::u16string(value.getTimeZone()), u"EST") << "the value keeps its zone";
    }
}

TEST(DateTimeZones, ConvertingKeepsTheInstantAndFollowsDaylightTime) {
    struct Row {
        int month;
        const char16_t* zone;
        const char16_t* clock;
        double offset;
        const char* proves;
    };
    const Row rows[] = {
        {1, u"EST", u"2021-01-15 07:00 EST", -5.0, "winter stays in the standard row"},
        {7, u"EST", u"2021-07-15 08:00 EDT", -4.0, "summer moves to the daylight partner"},
        {7, u"EDT", u"2021-07-15 08:00 EDT", -4.0, "a daylight row in summer stays"},
        {1, u"EDT", u"2021-01-15 07:00 EST", -5.0, "a daylight row in winter moves to its standard row"},
        {7, u"CET", u"2021-07-15 13:00 CET", 1.0, "a row without a partner keeps its offset"},
        {7, u"Nepal Standard Time", u"2021-07-15 17:45 Nepal Standard Time", 5.75, "no daylight rule"},
    };
    for (const Row& row : rows) {
        DateTimeValue value;
        value.set(2021, row.month, 15, 12, 0, 0, 0);
        const double instant = value.getJulian();
        value.setTimeZone(WideString(row.zone), true);
        EXPECT_EQ(clockOf(value), row.clock) << row.proves;
        EXPECT_DOUBLE_EQ(value.getTimeZoneOffset(), row.offset) << row.proves;
        EXPECT_NEAR(value.getJulian(), instant, 1e-9) << row.proves;
    }

    // Without conversion only the zone changes, and with it the instant.
    DateTimeValue value;
    value.set(2021, 1, 15, 12, 0, 0, 0);
    value.setTimeZone(WideString(u"EST"), false);
    EXPECT_EQ(clockOf(value), u"2021-01-15 12:00 EST");
}

TEST(DateTimeZones, DaylightTimeBeginsAndEndsByTheRuleOfTheZone) {
    struct Row {
        const char16_t* zone;
        int year, month, day, hour, minute;
        int expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"EST", 2021, 3, 14, 1, 59, 0, "North America 2021: the minute before 02:00 on the second Sunday of March"},
        {u"EST", 2021, 3, 14, 2, 0, 1, "02:00 begins daylight time"},
        {u"EST", 2021, 3, 13, 12, 0, 0, "the day before"},
        {u"EST", 2021, 11, 7, 0, 30, 1, "the first Sunday of November before 01:00"},
        {u"EST", 2021, 11, 7, 1, 30, -1, "the hour that comes twice"},
        {u"EST", 2021, 11, 7, 2, 0, 0, "after the repeated hour"},
        {u"EST", 2021, 11, 8, 0, 0, 0, "the day after"},
        {u"EST", 2006, 4, 2, 2, 0, 1, "before 2007 daylight time began on the first Sunday of April"},
        {u"EST", 2006, 10, 29, 1, 0, -1, "and ended on the last Sunday of October"},
        {u"EST", 1959, 7, 1, 12, 0, 0, "no daylight time before 1960"},
        {u"CET", 2021, 3, 28, 1, 30, 0, "Europe 2021: before 01:00 UTC on the last Sunday of March"},
        {u"CET", 2021, 3, 28, 2, 0, 1, "at 01:00 UTC"},
        {u"CET", 2021, 10, 31, 1, 30, 1, "the last Sunday of October before the change"},
        {u"CET", 2021, 10, 31, 2, 30, -1, "the hour that comes twice"},
        {u"CET", 2021, 10, 31, 3, 0, 0, "after the repeated hour"},
        {u"CET", 2021, 7, 1, 12, 0, 1, "midsummer"},
        {u"UTC", 2021, 7, 1, 12, 0, 0, "a zone without a rule"},
    };
    for (const Row& row : rows) {
        DateTimeProbe value;
        value.setTimeZone(WideString(row.zone), false);
        value.set(row.year, row.month, row.day, row.hour, row.minute, 0, 0);
        EXPECT_EQ(value.IsDST(), row.expected) << narrow(row.zone) << " " << row.proves;
    }

    DateTimeProbe endDay;
    endDay.setTimeZone(WideString(u"EST"), false);
    endDay.set(2021, 11, 7, 1, 30, 0, 0);
    endDay.setHour(-1);
    EXPECT_EQ(endDay.IsDST(), 0) << "an undefined hour on the last day is standard time";
}

TEST(DateTimeZones, SettingAWallClockPicksTheStandardOrDaylightRow) {
    DateTimeValue value;
    value.setTimeZone(WideString(u"EST"), false);
    value.set(2021, 7, 15, 8, 0, 0, 0);
    EXPECT_EQ(clockOf(value), u"2021-07-15 08:00 EDT");
    EXPECT_TRUE(value.isDST());
    value.set(2021, 1, 15, 8, 0, 0, 0);
    EXPECT_EQ(clockOf(value), u"2021-01-15 08:00 EST");
    EXPECT_FALSE(value.isDST());
}

TEST(DateTimeZones, AddingDaysAcrossTheChangeKeepsTheElapsedTime) {
    DateTimeValue value;
    value.setTimeZone(WideString(u"EST"), false);
    value.set(2021, 3, 13, 12, 0, 0, 0);
    const double before = value.getJulian();
    value.addDays(1);
    EXPECT_EQ(clockOf(value), u"2021-03-14 13:00 EDT");
    EXPECT_NEAR(value.getJulian() - before, 1.0, 1e-9);
}

TEST(DateTimeZones, OffsetsNameTheirFirstZone) {
    struct Row {
        double hours;
        const char16_t* name;
    };
    const Row rows[] = {
        {-5.0, u"EST"}, {5.5, u"IST"}, {-3.5, u"NST"}, {0.0, u"GMT"}, {5.75, u"Nepal Standard Time"},
        {14.0, u"Tonga Daylight Time"}, {13.25, nullptr}, {200.0, nullptr},
    };
    for (const Row& row : rows) {
        const char16_t* found = DateTimeValue::findTimeZoneWithOffset(row.hours);
        EXPECT_EQ(std::u16string(found != nullptr ? found : u"(null)"), row.name != nullptr ? row.name : u"(null)")
            << row.hours;
    }
}

TEST(DateTimeZones, TheLocalZoneIsDetectedByNameOrByOffset) {
    struct Row {
        const char* tz;
        std::time_t now;
        const char16_t* zone;
        const char* proves;
    };
    const Row rows[] = {
        {"UTC", test::utcInstant(2021, 7, 15, 12, 0), u"UTC", "the zone's own name"},
        {"America/New_York", test::utcInstant(2021, 1, 15, 12, 0), u"EST", "winter: the standard abbreviation"},
        {"America/New_York", test::utcInstant(2021, 7, 15, 12, 0), u"EDT", "summer: the daylight abbreviation"},
        {"Asia/Kathmandu", test::utcInstant(2021, 7, 15, 12, 0), u"Nepal Standard Time",
         "a name no row holds: found by its +05:45 offset"},
        {"Asia/Kolkata", test::utcInstant(2021, 7, 15, 12, 0), u"IST", "a name whose row has the offset in force"},
        {"Asia/Shanghai", test::utcInstant(2021, 7, 15, 12, 0), u"China Standard Time",
         "\"CST\" names a zone six hours west: found by offset instead"},
        {"Europe/Berlin", test::utcInstant(2021, 1, 15, 12, 0), u"CET", "Central Europe in winter"},
    };
    for (const Row& row : rows) {
        const test::ScopedTimeZone zone(row.tz);
        DateTimeProbe::detectLocalTimeZone(row.now);
        EXPECT_EQ(std::u16string(DateTimeValue::getCurrentTimeZone()), row.zone) << row.tz << ": " << row.proves;
    }
}

TEST(DateTimeZones, SecondsSince1970AreReadInTheLocalZone) {
    const test::ScopedTimeZone zone("America/New_York");
    DateTimeProbe::detectLocalTimeZone(test::utcInstant(2021, 1, 15, 12, 0));
    DateTimeValue value;
    value.set(static_cast<long long>(test::utcInstant(2021, 7, 15, 12, 0)), 0);
    EXPECT_EQ(clockOf(value), u"2021-07-15 08:00 EDT");
    value.set(static_cast<long long>(test::utcInstant(2021, 1, 15, 12, 0)), 0);
    EXPECT_EQ(clockOf(value), u"2021-01-15 07:00 EST");
    value.set(static_cast<long long>(test::utcInstant(2040, 7, 15, 12, 0)), 0);
    EXPECT_EQ(clockOf(value), u"2040-07-15 08:00 EDT") << "past 2038 like any other year";
    EXPECT_DOUBLE_EQ(DateTimeValue::getCurrentTimeZoneOffset(), -5.0);
}

}  // namespace
}  // namespace kestrel
