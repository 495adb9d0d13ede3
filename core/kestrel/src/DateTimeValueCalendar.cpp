// The date-time value's fields, calendar conversions, Julian days, arithmetic and order.
#include <algorithm>
#include <climits>
#include <cmath>

#include "DateTimeValueInternal.h"
#include "DateTimeZoneTable.h"
#include "kestrel/DateTimeValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

using datetime::kDateTimeClass;
using datetime::kFillHour;
using datetime::kFillYear;
using datetime::kHalfMillisecond;
using datetime::kUndefined;
using datetime::kUndefinedYear;

namespace {

// Days before each month, in a common and in a leap year.
constexpr int kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// The first Julian day counted in the Gregorian calendar: 15 October 1582.
constexpr long long kGregorianStartDay = 2299161;
// The day count from which the Gregorian correction applies while converting fields.
constexpr long long kGregorianStartCount = 2299169;
// The largest day julianToTM accepts.
constexpr long long kMaximumDay = 2147482186;

// Years below 1700 follow the Julian rule; historical years have no year 0 (-1 is 1 BC).
bool isLeap(long long year) {
    // Historical years skip 0, so years before 1 move up by one to make the division by four work:
    // -1 becomes 0 and is a leap year, and so is -5, which becomes -4.
    const long long astronomical = year <= 0 ? year + 1 : year;
    // The switch at 1700 instead of 1582 changes no result: the one century year in between, 1600,
    // is a leap year under both rules. 1700 itself falls under the Gregorian rule and is a common
    // year.
    if (astronomical < 1700) {
        return astronomical % 4 == 0;
    }
    return (astronomical % 4 == 0 && astronomical % 100 != 0) || astronomical % 400 == 0;
}

// Both bounds are inclusive. The message has a single %d, which checkField fills with the refused
// value.
struct FieldRange {
    int low;
    int high;
    const char16_t* message;
};

// Month, day, hour, minute, second and millisecond, by their field index.
const FieldRange& fieldRange(int field) {
    // The rows have to stay in the order of the field constants from Month to Millisecond, because
    // the field index minus Month selects the row.
    static const FieldRange ranges[] = {
        {1, 12, u"Tried to set a month outside of range [1-12]: %d"},
        {1, 31, u"Tried to set a day of month outside of range [1-31]: %d"},
        {0, 23, u"Tried to set an hour outside of range [0-23]: %d"},
        {0, 59, u"Tried to set a minute outside of range [0-59]: %d"},
        {0, 59, u"Tried to set a second outside of range [0-59]: %d"},
        {0, 999, u"Tried to set a millisecond outside of range [0-999]: %d"},
    };
    // There is no bounds check and no row for the year, so Year must not be passed; checkField is
    // called in this file with Month to Millisecond.
    return ranges[field - DateTimeValue::Month];
}

[[noreturn]] void throwIllegalField(int field) {
    throw Exception(u"Illegal field index %d.  Legal values are: 1:Year 2:Month 3:Day 4:Hour 5:Minute "
                    u"6:Second 7:Millisecond",
                    field);
}

// The whole day of a Julian day, counted in 64 bits. Converting a day beyond that range is
// undefined, so NaN gives 0 and the rest saturates; no value that passed the calendar's checks
// comes near either end.
long long wholeDay(double julian) {
    const double day = std::floor(julian);
    if (std::isnan(day)) {
        return 0;
    }
    if (day <= static_cast<double>(LLONG_MIN)) {
        return LLONG_MIN;
    }
    // The limit is written as minus LLONG_MIN because 2^63 is exact as a double. LLONG_MAX has no
    // exact double and would be rounded up to that same number.
    if (day >= -static_cast<double>(LLONG_MIN)) {
        return LLONG_MAX;
    }
    return static_cast<long long>(day);
}

// A day count as an int cache: saturated, so that the cache plus one still fits.
int dayCache(long long days) {
    // Stopping at INT_MAX - 1 matters to getDayOfYear, which returns the cache plus one.
    return static_cast<int>(std::clamp<long long>(days, INT_MIN, INT_MAX - 1));
}

// A field or cache counted from 0, counted from 1. Fields come from outside as they are (a stream,
// a broken-down time), so the largest int stays itself instead of overflowing.
int oneBased(int zeroBased) { return zeroBased < INT_MAX ? zeroBased + 1 : INT_MAX; }

// Monday = 1 ... Sunday = 7 from Sunday = 1 ... Saturday = 7.
int isoWeekday(int dayOfWeek) { return dayOfWeek == 1 ? 7 : dayOfWeek - 1; }

// The result goes into the caller's own structure. The clock is read anew on each call, so code
// that needs several parts of one moment has to take them from a single result, as setUndefined
// does.
std::tm currentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    util::localtime(&now, &local);
    return local;
}

}  // namespace

namespace datetime {

bool isAcceptedJulianDay(double julianDay) {
    // Adding 0.5 moves the start of the day from noon to midnight, the same step as in julianToTM,
    // so both judge the same calendar day. NaN fails both comparisons below and the infinities
    // fail one, so none of them is accepted.
    const double day = std::floor(julianDay + 0.5);
    return day >= static_cast<double>(INT_MIN) && day <= static_cast<double>(kMaximumDay);
}

// Within the int range the cast cuts toward zero; a caller that wants to round down applies floor
// first, as getInteger does.
int saturatedInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace datetime

// ---- Calendar

bool DateTimeValue::isLeapYear(int year) { return isLeap(year); }

int DateTimeValue::daysInMonth(int month, int year) {
    return guarded(kDateTimeClass, u"daysInMonth", [&] {
        if (month < 1 || month > 12) {
            // An exception rather than a carry into the next year: callers have to bring the month
            // into 1 to 12 first, as addMonths does.
            throw Exception(u"Illegal month number: %d\n", month);
        }
        // February follows isLeap and so the calendar of its time: 29 days in 1500, 28 in 1900.
        if (month == 2) {
            return isLeap(year) ? 29 : 28;
        }
        return (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
    });
}

// A month outside 0-11 (the fields can be given whole) carries into the year, so that it never
// indexes past the month table.
void DateTimeValue::TMToJulian(const std::tm& fields, int millisecond, double& julianDay) {
    // Undefined fields are replaced by the same values the getters report, and the structure
    // passed in is not changed. A value with gaps therefore still has a Julian day.
    long long year = fields.tm_year == kUndefinedYear ? kFillYear : static_cast<long long>(fields.tm_year) + 1900;
    long long month = fields.tm_mon == kUndefined ? 0 : fields.tm_mon;
    // A month index of 13 in 2023 becomes index 1, February, of 2024. Floor division makes
    // negative months go back into earlier years, where plain division would leave a negative
    // index.
    if (month < 0 || month > 11) {
        year += datetime::floorDiv(month, 12);
        month = datetime::floorMod(month, 12);
    }
    const long long day = fields.tm_mday == kUndefined ? 1 : fields.tm_mday;
    const double hour = fields.tm_hour == kUndefined ? kFillHour : fields.tm_hour;
    const double minute = fields.tm_min == kUndefined ? 0 : fields.tm_min;
    const double second = fields.tm_sec == kUndefined ? 0 : fields.tm_sec;

    const bool leap = isLeap(year);
    // The missing year 0 is closed up, and the offset of 4712 then makes 4713 BC year 0 of the
    // count, so that leap days can be counted by division.
    const long long astronomical = year < 0 ? year + 1 : year;
    const long long a = astronomical + 4712;
    // Counts the day as if the Julian calendar had never ended. For 1 January 2000: a is 6712,
    // which gives 1677 leap days, 0 days before January, 365 * 6712 = 2449880 and day 1, together
    // 2451558. The second branch covers the first years of the count, where (a - 1) / 4 would not
    // give the -1 that year 0 needs.
    long long count = (a > 1 ? (a - 1) / 4 : (a - 4) / 4) + kDaysBefore[leap][month] + 365 * a + day;
    // Takes out the leap days the Gregorian calendar drops. For 2000, centuries is 19 and the
    // correction 4 - 19 + 2 = -13, which gives 2451545. In 1582, 4 October stays at 2299160, while
    // 15 October is counted as 2299171 and loses 10 to become 2299161, the very next day.
    if (count >= kGregorianStartCount) {
        const long long centuries = (astronomical - 1) / 100;
        count += centuries / 4 - centuries + 2;
    }
    // A Julian day turns over at noon, hence hour - 12: noon adds nothing and midnight adds -0.5.
    julianDay = static_cast<double>(count) + (((hour - 12) * 60 + minute) * 60 + second) / 86400;
    // A zero or negative millisecond adds nothing.
    if (millisecond > 0) {
        julianDay += millisecond / 86400000.0;
    }
}

// The day count runs in 64 bits: the Gregorian shift would take the largest accepted day past the
// int range. Days too small for an int are refused like those past the maximum, and so is NaN.
void DateTimeValue::julianToTM(double julianDay, std::tm& fields, int& millisecond) {
    guarded(kDateTimeClass, u"julianToTM", [&] {
        // Moves the day boundary from noon to midnight, so that the whole part is the calendar day
        // and the fraction the time since midnight: 2451545.0 becomes 2451545.5, which is 12:00.
        const double shifted = julianDay + 0.5;
        double day = std::floor(shifted);
        // Nothing has been written to the output parameters at this point, so a refused day leaves
        // the caller's fields alone.
        if (!datetime::isAcceptedJulianDay(julianDay)) {
            throw Exception(u"Julian date '%.10g' exceeds maximum (%d)", day, static_cast<int>(kMaximumDay));
        }
        // The time of day in tenths of a millisecond, rounded to the nearest millisecond.
        long long tenths = 5 + static_cast<long long>((shifted - day) * 864000000.0);
        long long c = static_cast<long long>(day);
        // Rounding can fill up the day: 23:59:59.9996 gives 863999996 + 5 tenths, so the date
        // moves on by one and the time restarts at 00:00:00.000. Without the carry the hour would
        // come out as 24.
        if (tenths >= 864000000) {
            tenths -= 864000000;
            ++c;
        }
        if (c >= kGregorianStartDay) {
            // The Gregorian day as a day of the Julian calendar that carries the same date.
            const long long d = c - 1721426;
            const long long q = d / 146097;
            // A block of 400 years has 146097 days, one more than four centuries of 36524. Its
            // last day, remainder 146096, would count as a fifth century, so the quotient is held
            // at 3.
            const long long f = std::min<long long>((d % 146097) / 36524, 3);
            // Undoes the correction made in TMToJulian. For day 2451545, q is 4 and f is 3, which
            // adds 12 + 3 - 2 = 13 and gives 2451558 again.
            c += 3 * q + f - 2;
        }
        // Four Julian years have 1461 days, so the quotient gives the cycle and the remainder the
        // day within it. 2451558 is exactly 1678 cycles, or 6712 years, with remainder 0.
        long long r = c % 1461;
        long long fourYears = 4 * (c / 1461);
        // Division cuts toward zero, so days before the start of the count leave a negative
        // remainder. One cycle is borrowed: day -1 becomes day 1460 of the cycle before, 31
        // December of year -4714.
        if (r < 0) {
            r += 1461;
            fourYears -= 4;
        }
        // The first year of a cycle is the leap year, with remainders 0 to 365; subtracting 1
        // keeps 365 in it as day 366. Remainder 366 gives g = 1 and day 1 of the second year.
        const long long g = (r - 1) / 365;
        long long dayOfYear = 0;
        if (g > 0) {
            fourYears += g;
            dayOfYear = r - 365 * g;
        } else {
            dayOfYear = r + 1;
        }
        long long year = fourYears - 4712;
        // Leaves out year 0 again: 0 and everything below it move down by one, so 0 becomes -1,
        // which is 1 BC.
        if (year < 1) {
            --year;
        }
        const bool leap = isLeap(year);
        // A first guess that is never too early, since no month starts before 30 times its index;
        // the loop steps back where it is too late. Day 90 of a common year guesses April, finds
        // 90 days before it and goes back to 31 March. Day 366 starts at index 12, the reason the
        // table has a thirteenth entry.
        int month = static_cast<int>(dayOfYear / 30);
        while (month > 0 && kDaysBefore[leap][month] >= dayOfYear) {
            --month;
        }
        fields.tm_year = datetime::tmYearOf(static_cast<int>(year));
        fields.tm_mon = month;
        fields.tm_mday = static_cast<int>(dayOfYear - kDaysBefore[leap][month]);
        // Units are tenths of a millisecond: 36000000 to the hour, 600000 to the minute and 10000
        // to the second. The final division by 10 drops the digit that was used for rounding.
        fields.tm_hour = static_cast<int>(tenths / 36000000);
        long long rest = tenths % 36000000;
        fields.tm_min = static_cast<int>(rest / 600000);
        rest %= 600000;
        fields.tm_sec = static_cast<int>(rest / 10000);
        millisecond = static_cast<int>((rest % 10000) / 10);
        // 1582 lost ten days in October.
        fields.tm_yday = static_cast<int>(year == 1582 && dayOfYear > 277 ? dayOfYear - 11 : dayOfYear - 1);
        // The weekday is left to getDayOfWeek. The daylight flag is not touched either, which is
        // why callers that must keep it start from a copy of their fields.
        fields.tm_wday = kUndefined;
    });
}

// Converts a length of time to days, not an instant; the setters add kJulian1970 to get a date.
double DateTimeValue::secondsToJulian(double seconds) { return seconds / 86400; }

double DateTimeValue::millisToJulian(double milliseconds) { return milliseconds / 86400000; }

// ---- Field access

int DateTimeValue::getYear() const {
    return m_tm.tm_year == kUndefinedYear ? kFillYear : datetime::fullYear(m_tm.tm_year);
}

// Months are stored from 0 and handed out from 1.
int DateTimeValue::getMonth() const { return m_tm.tm_mon == kUndefined ? 1 : oneBased(m_tm.tm_mon); }

int DateTimeValue::getDayOfMonth() const { return m_tm.tm_mday == kUndefined ? 1 : m_tm.tm_mday; }

int DateTimeValue::getHour() const { return m_tm.tm_hour == kUndefined ? kFillHour : m_tm.tm_hour; }

int DateTimeValue::getMinute() const { return m_tm.tm_min == kUndefined ? 0 : m_tm.tm_min; }

int DateTimeValue::getSecond() const { return m_tm.tm_sec == kUndefined ? 0 : m_tm.tm_sec; }

int DateTimeValue::getMilliseconds() const { return m_milliseconds == kUndefined ? 0 : m_milliseconds; }

// The setters of single fields pass true and so accept kUndefined as a way to clear the field. The
// setters of whole times pass false and need real numbers.
void DateTimeValue::checkField(int field, int value, bool allowUndefined) {
    const FieldRange& range = fieldRange(field);
    if (allowUndefined && value == kUndefined) {
        return;
    }
    if (value < range.low || value > range.high) {
        throw Exception(range.message, value);
    }
}

void DateTimeValue::setYear(int year) {
    // The year has no range check. The undefined marker is kept as it is, since converting it like
    // a year would turn it into an ordinary number.
    m_tm.tm_year = year == kUndefinedYear ? kUndefinedYear : datetime::tmYearOf(year);
    invalidate();
}

void DateTimeValue::setMonth(int month) {
    guarded(kDateTimeClass, u"setMonth", [&] {
        // Checked before the assignment, so a refused month leaves the value and its caches
        // unchanged. The setters below follow the same order.
        checkField(Month, month, true);
        m_tm.tm_mon = month == kUndefined ? kUndefined : month - 1;
        invalidate();
    });
}

void DateTimeValue::setDayOfMonth(int day) {
    guarded(kDateTimeClass, u"setDayOfMonth", [&] {
        // Tests 1 to 31 without regard to the month. 31 February 2023 is therefore stored, and its
        // Julian day is that of 3 March, because TMToJulian simply adds the days.
        checkField(Day, day, true);
        m_tm.tm_mday = day;
        invalidate();
    });
}

void DateTimeValue::setHour(int hour) {
    guarded(kDateTimeClass, u"setHour", [&] {
        checkField(Hour, hour, true);
        m_tm.tm_hour = hour;
        invalidate();
    });
}

void DateTimeValue::setMinute(int minute) {
    guarded(kDateTimeClass, u"setMinute", [&] {
        checkField(Minute, minute, true);
        m_tm.tm_min = minute;
        invalidate();
    });
}

void DateTimeValue::setSecond(int second) {
    guarded(kDateTimeClass, u"setSecond", [&] {
        checkField(Second, second, true);
        m_tm.tm_sec = second;
        invalidate();
    });
}

void DateTimeValue::setMilliseconds(int milliseconds) {
    guarded(kDateTimeClass, u"setMilliseconds", [&] {
        checkField(Millisecond, milliseconds, true);
        m_milliseconds = milliseconds;
        invalidate();
    });
}

bool DateTimeValue::isFieldDefined(int field) const {
    return guarded(kDateTimeClass, u"isFieldDefined", [&] {
        switch (field) {
        case Year:
            return m_tm.tm_year != kUndefinedYear;
        case Month:
            return m_tm.tm_mon != kUndefined;
        case Day:
            return m_tm.tm_mday != kUndefined;
        case Hour:
            return m_tm.tm_hour != kUndefined;
        case Minute:
            return m_tm.tm_min != kUndefined;
        case Second:
            return m_tm.tm_sec != kUndefined;
        case Millisecond:
            return m_milliseconds != kUndefined;
        default:
            // throwIllegalField does not return, so the lambda needs no result on this path.
            throwIllegalField(field);
        }
    });
}

void DateTimeValue::setFieldUndefined(int field) {
    guarded(kDateTimeClass, u"setFieldUndefined", [&] {
        switch (field) {
        case Year:
            m_tm.tm_year = kUndefinedYear;
            break;
        case Month:
            m_tm.tm_mon = kUndefined;
            break;
        case Day:
            m_tm.tm_mday = kUndefined;
            // Weekday and day of the year follow from the day, so they are forgotten with it;
            // otherwise the getters would go on reporting those of the old date.
            m_tm.tm_wday = kUndefined;
            m_tm.tm_yday = kUndefined;
            break;
        case Hour:
            m_tm.tm_hour = kUndefined;
            break;
        case Minute:
            m_tm.tm_min = kUndefined;
            break;
        case Second:
            m_tm.tm_sec = kUndefined;
            break;
        case Millisecond:
            m_milliseconds = kUndefined;
            break;
        default:
            throwIllegalField(field);
        }
        invalidate();
    });
}

void DateTimeValue::set(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    guarded(kDateTimeClass, u"set", [&] {
        // All arguments are checked before the first field is stored, so one bad argument leaves
        // the whole value as it was.
        checkField(Month, month, false);
        checkField(Day, day, false);
        checkField(Hour, hour, false);
        checkField(Minute, minute, false);
        checkField(Second, second, false);
        checkField(Millisecond, millisecond, false);
        m_tm.tm_year = datetime::tmYearOf(year);
        m_tm.tm_mon = month - 1;
        m_tm.tm_mday = day;
        m_tm.tm_hour = hour;
        m_tm.tm_min = minute;
        m_tm.tm_sec = second;
        m_milliseconds = millisecond;
        m_tm.tm_wday = kUndefined;
        m_tm.tm_yday = kUndefined;
        // Runs before MakeTimeValid because the zone's offset goes into the Julian day; a zone
        // changed afterwards would leave the cached day wrong.
        AdjustTimeZoneForDaylight(false);
        invalidate();
        MakeTimeValid();
    });
}

void DateTimeValue::setTime(int hour, int minute, int second, int millisecond) {
    guarded(kDateTimeClass, u"setTime", [&] {
        checkField(Hour, hour, false);
        checkField(Minute, minute, false);
        checkField(Second, second, false);
        checkField(Millisecond, millisecond, false);
        // With no date of its own, the value gets a Julian day on 1 January of kFillYear. Two
        // times of day set this way in the same zone therefore compare by time alone.
        m_tm.tm_year = kUndefinedYear;
        m_tm.tm_mon = kUndefined;
        m_tm.tm_mday = kUndefined;
        m_tm.tm_hour = hour;
        m_tm.tm_min = minute;
        m_tm.tm_sec = second;
        m_milliseconds = millisecond;
        m_tm.tm_wday = kUndefined;
        m_tm.tm_yday = kUndefined;
        m_julianValid = false;
        MakeTimeValid();
        m_textValid = false;
    });
}

void DateTimeValue::set(const std::tm& fields, int millisecond) {
    guarded(kDateTimeClass, u"set", [&] {
        // Copies the nine standard fields one by one, so platform extras in std::tm are not taken
        // over. No range is checked: a month past December is carried into the year by TMToJulian.
        m_tm.tm_sec = fields.tm_sec;
        m_tm.tm_min = fields.tm_min;
        m_tm.tm_hour = fields.tm_hour;
        m_tm.tm_mday = fields.tm_mday;
        m_tm.tm_mon = fields.tm_mon;
        m_tm.tm_year = fields.tm_year;
        m_tm.tm_wday = fields.tm_wday;
        m_tm.tm_yday = fields.tm_yday;
        m_tm.tm_isdst = fields.tm_isdst;
        m_milliseconds = millisecond;
        invalidate();
        MakeTimeValid();
    });
}

void DateTimeValue::setUndefined(bool useToday) {
    guarded(kDateTimeClass, u"setUndefined", [&] {
        // The clock is read only if a date part is missing, and only once, so that year, month and
        // day taken from it belong to the same day. Parts already defined are kept: a value with
        // just a month gets this year and today's day number.
        const bool dateMissing =
            m_tm.tm_year == kUndefinedYear || m_tm.tm_mon == kUndefined || m_tm.tm_mday == kUndefined;
        if (useToday && dateMissing) {
            const std::tm today = currentLocalTime();
            if (m_tm.tm_year == kUndefinedYear) {
                m_tm.tm_year = today.tm_year;
            }
            if (m_tm.tm_mon == kUndefined) {
                m_tm.tm_mon = today.tm_mon;
            }
            if (m_tm.tm_mday == kUndefined) {
                m_tm.tm_mday = today.tm_mday;
            }
        }
        // Fills what is still missing with the values the getters and TMToJulian assume anyway, so
        // without useToday the Julian day does not move; the fields merely become defined.
        if (m_tm.tm_year == kUndefinedYear) {
            m_tm.tm_year = datetime::tmYearOf(kFillYear);
        }
        if (m_tm.tm_mon == kUndefined) {
            m_tm.tm_mon = 0;
        }
        if (m_tm.tm_mday == kUndefined) {
            m_tm.tm_mday = 1;
        }
        if (m_tm.tm_hour == kUndefined) {
            m_tm.tm_hour = kFillHour;
        }
        if (m_tm.tm_min == kUndefined) {
            m_tm.tm_min = 0;
        }
        if (m_tm.tm_sec == kUndefined) {
            m_tm.tm_sec = 0;
        }
        if (m_milliseconds == kUndefined) {
            m_milliseconds = 0;
        }
        // These may describe the date before it was filled in, so they are dropped and worked out
        // again when asked for.
        m_tm.tm_wday = kUndefined;
        m_tm.tm_yday = kUndefined;
        m_tm.tm_isdst = kUndefined;
        invalidate();
    });
}

// ---- Derived fields

bool DateTimeValue::dateIsDefined() const {
    const bool defined =
        m_tm.tm_year != kUndefinedYear && m_tm.tm_mon != kUndefined && m_tm.tm_mday != kUndefined;
    // Fills in the weekday as a side effect although the method is const, so code that reads m_tm
    // directly after a true result finds it there.
    if (defined && m_tm.tm_wday < 0) {
        getDayOfWeek();
    }
    return defined;
}

bool DateTimeValue::timeIsDefined() const {
    // Milliseconds are not required for a time to count as defined.
    return m_tm.tm_hour != kUndefined && m_tm.tm_min != kUndefined && m_tm.tm_sec != kUndefined;
}

// A weekday stored without a complete date also counts as known.
bool DateTimeValue::weekdayKnown() const { return dateIsDefined() || m_tm.tm_wday >= 0; }

int DateTimeValue::getDayOfWeek() const {
    return guarded(kDateTimeClass, u"getDayOfWeek", [&] {
        // Without a full date there is nothing to compute from. A stored weekday is passed on,
        // counted from 1 for Sunday; if there is none, the answer is 2, Monday.
        if (m_tm.tm_year == kUndefinedYear || m_tm.tm_mon == kUndefined || m_tm.tm_mday == kUndefined) {
            return m_tm.tm_wday < 0 ? 2 : oneBased(m_tm.tm_wday);
        }
        MakeTimeValid();
        // The offset brings the instant into the value's zone, and -0.5 makes the whole number
        // change at local midnight. The added half millisecond keeps a midnight that is stored
        // slightly too low from falling into the day before.
        const long long day =
            wholeDay(m_julian + datetime::offsetDays(m_timeZone) - 0.5 + kHalfMillisecond);
        // Day number modulo 7 is 0 for a Tuesday under this shift, hence the + 2. Noon on 1
        // January 2000 without an offset gives 2451544, remainder 4, and 6 for Saturday; the
        // method returns 7. Floor modulo keeps days before the start of the count in 0 to 6.
        m_tm.tm_wday = static_cast<int>(datetime::floorMod(datetime::floorMod(day, 7) + 2, 7));
        return m_tm.tm_wday + 1;
    });
}

int DateTimeValue::getDayOfYear() const {
    return guarded(kDateTimeClass, u"getDayOfYear", [&] {
        if (m_tm.tm_year == kUndefinedYear || m_tm.tm_mon == kUndefined || m_tm.tm_mday == kUndefined) {
            return m_tm.tm_yday == kUndefined ? 1 : oneBased(m_tm.tm_yday);
        }
        MakeTimeValid();
        // The copy keeps the time of day, so the distance to 1 January comes out in whole days,
        // apart from milliseconds.
        std::tm january = m_tm;
        january.tm_mon = 0;
        january.tm_mday = 1;
        double firstDay = 0.0;
        TMToJulian(january, 0, firstDay);
        // m_julian has had the zone offset taken off, so the same is done here and the offset
        // cancels out.
        firstDay -= datetime::offsetDays(m_timeZone);
        // Subtracting real day numbers also handles the ten days dropped in 1582: 15 October is
        // 2299161 - 2298884 = 277 days after 1 January, and the result is 278.
        m_tm.tm_yday = dayCache(wholeDay(m_julian - firstDay + kHalfMillisecond));
        return m_tm.tm_yday + 1;
    });
}

int DateTimeValue::getWeekOfYear(int& weekYear) const {
    return guarded(kDateTimeClass, u"getWeekOfYear", [&] {
        // Counted in 64 bits: the year and a day of year from a cache that disagrees with the
        // fields may lie anywhere in the int range.
        const int year = getYear();
        const long long dayOfYear = getDayOfYear();
        const long long weekday = isoWeekday(getDayOfWeek());
        // A separate value, so that finding the weekday of 1 January leaves this one's fields
        // alone. Noon keeps well clear of the day boundary.
        DateTimeValue january;
        january.set(year, 1, 1, 12, 0, 0, 0);
        const long long januaryWeekday = isoWeekday(january.getDayOfWeek());

        // Weeks start on Monday, and week 1 is the one with the first Thursday. When 1 January
        // falls on Friday to Sunday, the days up to that Sunday belong to the last week of the
        // year before: 1 January 2000, a Saturday, is in week 52 of 1999.
        if (dayOfYear <= 8 - januaryWeekday && januaryWeekday > 4) {
            weekYear = datetime::wrappingAdd(year, -1);
            // The year before has 53 weeks if it ended on a Thursday, or on a Friday after a leap
            // year. The subtraction uses 1LL so that the smallest int year does not overflow.
            const bool longYear = januaryWeekday == 5 || (januaryWeekday == 6 && isLeap(year - 1LL));
            return longYear ? 53 : 52;
        }
        const long long daysInYear = isLeap(year) ? 366 : 365;
        // Fewer days are left in the year than are needed to reach Thursday, so the week belongs
        // to the next year. Monday 31 December 2001 has 0 days left, less than 3, and is in week 1
        // of 2002.
        if (daysInYear - dayOfYear < 4 - weekday) {
            weekYear = datetime::wrappingAdd(year, 1);
            return 1;
        }
        weekYear = year;
        // Counts the week of 1 January as week 1 and takes one off when that week belongs to the
        // old year. Monday 10 January 2000: (10 + 7 - 1 + 6 - 1) / 7 = 3, less 1 gives week 2.
        const long long week = (dayOfYear + 7 - weekday + januaryWeekday - 1) / 7;
        return static_cast<int>(januaryWeekday > 4 ? week - 1 : week);
    });
}

// An undefined flag counts as no daylight time.
bool DateTimeValue::isDST() const { return m_tm.tm_isdst == 1; }

// ---- Caches

void DateTimeValue::invalidate() const {
    // Code that changes a field has to call this or store new caches itself; otherwise
    // comparisons, hashes and text would go on using the old moment.
    m_julianValid = false;
    m_textValid = false;
}

void DateTimeValue::MakeTimeValid() const {
    if (m_julianValid) {
        return;
    }
    double julian = 0.0;
    TMToJulian(m_tm, m_milliseconds, julian);
    // The fields are local time, while m_julian is kept without the zone offset. In a zone one
    // hour ahead, 12:00 is stored as the day of 11:00, which lets values from different zones be
    // compared directly.
    m_julian = julian - datetime::offsetDays(m_timeZone);
    m_julianValid = true;
}

void DateTimeValue::AdjustDaysInMonth() {
    // Shorter days exist in every month, so the month length is not looked up for them.
    if (m_tm.tm_mday < 28) {
        return;
    }
    // daysInMonth throws for a month outside 1 to 12, so the month has to be defined and in range
    // by now; addYears and addMonths fill the gaps first.
    const int last = daysInMonth(m_tm.tm_mon + 1, getYear());
    if (m_tm.tm_mday > last) {
        m_tm.tm_mday = last;
        m_tm.tm_yday = kUndefined;
    }
}

// The new fields are worked out before anything is stored, so a day out of range leaves the value
// as it was (apart from the fill values).
void DateTimeValue::internalAddDays(double days) {
    // Has to come first: the fill invalidates the caches, and MakeTimeValid then computes the day
    // from complete fields.
    setUndefined(false);
    MakeTimeValid();
    const double julian = m_julian + days;
    // Starts from a copy because julianToTM leaves the daylight flag as it finds it.
    std::tm fields = m_tm;
    int millisecond = 0;
    julianToTM(julian + datetime::offsetDays(m_timeZone), fields, millisecond);
    m_tm = fields;
    m_milliseconds = millisecond;
    // Stores the sum itself, not a day derived from the new fields. Those are rounded to
    // milliseconds, and repeated small additions would lose the remainder.
    m_julian = julian;
    m_julianValid = true;
    m_textValid = false;
}

// ---- Julian day and time since 1970

double DateTimeValue::getJulian() const {
    MakeTimeValid();
    return m_julian;
}

void DateTimeValue::setJulian(double julianDay) {
    guarded(kDateTimeClass, u"setJulian", [&] {
        std::tm fields = m_tm;
        int millisecond = 0;
        // The parameter carries no zone offset; the offset is added just for the fields, which
        // show local time. Members are assigned after the conversion has succeeded, so a refused
        // day changes nothing.
        julianToTM(julianDay + datetime::offsetDays(m_timeZone), fields, millisecond);
        m_tm = fields;
        m_milliseconds = millisecond;
        m_julian = julianDay;
        m_julianValid = true;
        m_textValid = false;
    });
}

void DateTimeValue::set(double julianDay) {
    guarded(kDateTimeClass, u"set", [&] { setJulian(julianDay); });
}

void DateTimeValue::setSecondsSince1970(double seconds, int milliseconds) {
    guarded(kDateTimeClass, u"setSecondsSince1970", [&] {
        // Negative seconds are refused, whereas setMillisecondsSince1970 has no such check and
        // takes earlier instants.
        if (seconds < 0) {
            throw Exception(u"Cannot perform calculation with negative seconds since 1 January, 1970: %d",
                            datetime::saturatedInt(seconds));
        }
        // Both parts are joined before the conversion: 86400 seconds and 500 milliseconds are
        // 86400.5 seconds, a little over one day after kJulian1970.
        setJulian(secondsToJulian(seconds + milliseconds / 1000.0) + datetime::kJulian1970);
    });
}

double DateTimeValue::getSecondsSince1970() const {
    MakeTimeValid();
    // The half millisecond makes up for the inexact day fraction, so that a whole second stored a
    // trace too low is not cut to the one before. Instants before 1970 all give -1.0, which is a
    // marker and not a count.
    const double seconds = (m_julian - datetime::kJulian1970 + kHalfMillisecond) * 86400;
    return seconds < 0 ? -1.0 : std::floor(seconds);
}

void DateTimeValue::setMillisecondsSince1970(double milliseconds) {
    guarded(kDateTimeClass, u"setMillisecondsSince1970",
            [&] { setJulian(millisToJulian(milliseconds) + datetime::kJulian1970); });
}

// Half a millisecond is added and the rest cut off, which rounds to the nearest millisecond; cutting
// toward zero would round instants before 1970 up by a millisecond, so the cut is downward.
double DateTimeValue::getMillisecondsSince1970() const {
    MakeTimeValid();
    return std::floor((m_julian - datetime::kJulian1970 + kHalfMillisecond) * 86400000);
}

void DateTimeValue::set(long long seconds, int milliseconds) {
    guarded(kDateTimeClass, u"set", [&] {
        // The zone has to be in place first, since setJulian uses its offset to work out the local
        // fields. The daylight adjustment comes last because it needs the date those fields then
        // hold.
        internalSetTimeZone(datetime::localZoneIndex(), false);
        setSecondsSince1970(static_cast<double>(seconds), milliseconds);
        AdjustTimeZoneForDaylight(true);
    });
}

// The cast picks the overload that takes seconds since 1970; the one taking a double would read
// the number as a Julian day. The result has whole seconds, with milliseconds at 0.
void DateTimeValue::setToLocalDateTime() {
    guarded(kDateTimeClass, u"setToLocalDateTime", [&] { set(static_cast<long long>(std::time(nullptr)), 0); });
}

int DateTimeValue::getCurrentYear() { return datetime::fullYear(currentLocalTime().tm_year); }

int DateTimeValue::getCurrentMonth() { return currentLocalTime().tm_mon + 1; }

int DateTimeValue::getCurrentDayOfMonth() { return currentLocalTime().tm_mday; }

int DateTimeValue::getCurrentHour() { return currentLocalTime().tm_hour; }

int DateTimeValue::getCurrentMinute() { return currentLocalTime().tm_min; }

int DateTimeValue::getCurrentSecond() { return currentLocalTime().tm_sec; }

// ---- Arithmetic

void DateTimeValue::addYears(int years) {
    guarded(kDateTimeClass, u"addYears", [&] {
        // Gaps are filled before the sum, so that the undefined marker is never used as a number.
        // The call also invalidates the caches, and the changed year is picked up at the next
        // reading.
        setUndefined(false);
        m_tm.tm_year = datetime::wrappingAdd(m_tm.tm_year, years);
        // 29 February plus one year becomes 28 February instead of running over into March.
        AdjustDaysInMonth();
        AdjustTimeZoneForDaylight(true);
    });
}

void DateTimeValue::addMonths(int months) {
    guarded(kDateTimeClass, u"addMonths", [&] {
        setUndefined(false);
        // Summed in 64 bits, so a large step cannot overflow. November is index 10; plus 3 it is
        // 13, which gives one more year and index 1, February. January minus 1 is -1, which floor
        // division turns into December of the year before.
        const long long total = static_cast<long long>(m_tm.tm_mon) + months;
        m_tm.tm_year = datetime::wrappingAdd(m_tm.tm_year, datetime::floorDiv(total, 12));
        m_tm.tm_mon = static_cast<int>(datetime::floorMod(total, 12));
        // The day is cut to the length of the new month: 31 January plus one month is the last day
        // of February. Adding a month and taking it away again may therefore end on a different
        // day.
        AdjustDaysInMonth();
        AdjustTimeZoneForDaylight(true);
    });
}

void DateTimeValue::addDays(double days) {
    guarded(kDateTimeClass, u"addDays", [&] {
        // Adds elapsed time to the instant, so fractions of a day are allowed. The daylight
        // adjustment follows once the new date is known.
        internalAddDays(days);
        AdjustTimeZoneForDaylight(true);
    });
}

void DateTimeValue::addHours(double hours) {
    guarded(kDateTimeClass, u"addHours", [&] { addDays(hours / 24); });
}

void DateTimeValue::addMinutes(double minutes) {
    guarded(kDateTimeClass, u"addMinutes", [&] { addDays(minutes / 1440); });
}

void DateTimeValue::addSeconds(double seconds) {
    guarded(kDateTimeClass, u"addSeconds", [&] {
        // A step of zero returns without touching the value, so undefined fields stay undefined.
        // addDays, addHours and addMinutes have no such test and fill them even for zero.
        if (seconds != 0) {
            addDays(secondsToJulian(seconds));
        }
    });
}

void DateTimeValue::addMilliseconds(int milliseconds) {
    guarded(kDateTimeClass, u"addMilliseconds", [&] {
        if (milliseconds != 0) {
            addDays(millisToJulian(milliseconds));
        }
    });
}

// ---- Order

bool DateTimeValue::operator==(const DateTimeValue& other) const { return getJulian() == other.getJulian(); }

// All six operators compare Julian days, so the zone, the format and the text play no part, and
// undefined fields count with their fill values. The doubles are compared exactly, without a
// tolerance, which keeps equality in line with compare and hash.
bool DateTimeValue::operator!=(const DateTimeValue& other) const { return getJulian() != other.getJulian(); }

bool DateTimeValue::operator<(const DateTimeValue& other) const { return getJulian() < other.getJulian(); }

bool DateTimeValue::operator<=(const DateTimeValue& other) const { return getJulian() <= other.getJulian(); }

bool DateTimeValue::operator>(const DateTimeValue& other) const { return getJulian() > other.getJulian(); }

bool DateTimeValue::operator>=(const DateTimeValue& other) const { return getJulian() >= other.getJulian(); }

}  // namespace kestrel
