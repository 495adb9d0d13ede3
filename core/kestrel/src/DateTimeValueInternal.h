// What the date-time value's source files share: field markers, fill values, the process-wide
// locale state and small arithmetic helpers.
#pragma once

#include <cstdint>
#include <ctime>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/DateTimeValue.h"

namespace kestrel {

// The process-wide date-time locale and the detected local zone. Loaded when the library loads,
// replaced by setLocale, shared by every value and guarded by no lock.
struct DateTimeValue::LocaleState {
    WideString s_locale;
    Array<WideString> s_locale_A;
    Array<WideString> s_locale_a;
    Array<WideString> s_locale_B;
    Array<WideString> s_locale_b;
    Array<WideString> s_locale_p;
    WideString s_locale_c;
    WideString s_locale_x;
    WideString s_locale_X;
    WideString s_cLocale_c;
    WideString s_cLocale_x;
    WideString s_cLocale_X;
    WideString s_defaultLocale_c;
    WideString s_defaultLocale_x;
    WideString s_defaultLocale_X;
    int s_localeTimeZone = -1;
};

namespace datetime {

inline constexpr const char16_t* kDateTimeClass = u"DateTimeValue";

// The undefined markers of the fields.
inline constexpr int kUndefinedYear = -9999;
inline constexpr int kUndefined = -1;

// Fill values of undefined fields.
inline constexpr int kFillYear = -4713;
inline constexpr int kFillHour = 12;

// Half a millisecond in days: the Julian-day readers add it so that an instant a rounding error
// short of a whole day, second or millisecond still counts as that whole unit.
inline constexpr double kHalfMillisecond = 5.787037037037037e-9;

// The Julian day of 1970-01-01 00:00 UTC.
inline constexpr double kJulian1970 = 2440587.5;

// The full year of a broken-down year and back. Years are taken as they come, so the 1900 shift
// wraps instead of overflowing.
inline int fullYear(int tmYear) {
    return static_cast<int>(static_cast<std::uint32_t>(tmYear) + 1900u);
}
inline int tmYearOf(int year) {
    return static_cast<int>(static_cast<std::uint32_t>(year) - 1900u);
}
inline int wrappingAdd(int a, long long b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint64_t>(b));
}

inline long long floorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// From the remainder, so that no product can overflow however large a is.
inline long long floorMod(long long a, long long b) {
    const long long r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

// A double as an int for messages and integer readings: NaN gives 0, the rest saturates.
int saturatedInt(double value);

// Whether a Julian day names a day the calendar conversions accept. Every setter that takes a
// Julian day is held to it, and the binary reader holds a cached Julian day to it.
bool isAcceptedJulianDay(double julianDay);

// The local zone, or "UTC" before a zone has been detected.
int localZoneIndex();

}  // namespace datetime

}  // namespace kestrel
