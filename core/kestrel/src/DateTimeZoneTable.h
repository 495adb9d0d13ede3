// The date-time value's fixed table of 221 named time zones and its lookups.
//
// A value stores the index of its row, and that index is written in the value's binary form, so the
// rows never move. Several names occur twice; every lookup by name takes the lowest index.
#pragma once

#include <cstdint>

namespace kestrel::datetime {

// Daylight-saving rules of a row.
enum DaylightRule : int {
    NoDaylightRule = 0,
    NorthAmericanRule = 1,
    EuropeanRule = 2,
};

struct TimeZoneRow {
    const char16_t* name;
    // In a daylight row: the distance to its standard row (negative); else 0.
    int standardLink;
    // In a standard row with a daylight partner: the distance to it (positive); else 0.
    int daylightLink;
    int rule;
    // Signed hours and minutes, hh * 100 + mm, with the sign on both (-330 is -3:30).
    int offset;
};

constexpr int kTimeZoneCount = 221;
// The row "UTC", the zone of a new value.
constexpr int kDefaultTimeZone = 28;
constexpr int kNoTimeZone = -1;

bool isValidTimeZone(int index);
// The row of a valid index (the caller checks).
const TimeZoneRow& timeZoneRow(int index);
bool isDaylightRow(int index);
// The offset in hours (-330 gives -3.5) and in days.
double offsetHours(int index);
double offsetDays(int index);

// The first row whose name has the given length and equals the text with only A-Z folded, or
// kNoTimeZone. The text need not end after `length` units.
int findTimeZoneByName(const char16_t* text, std::uint32_t length);
// The first row with the given hh * 100 + mm offset, or kNoTimeZone.
int findTimeZoneByOffset(int offset);
// Hours as signed hours and minutes: the magnitude's whole hours times 100 plus the truncated
// minutes of its fraction, with the argument's sign. False for hours no row can have (NaN, 100 or
// more in magnitude).
bool hoursToOffset(double hours, int& offset);

}  // namespace kestrel::datetime
