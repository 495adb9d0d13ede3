// kestrel::util::ConvertTime: the time value of a fixed-form local time text.
#pragma once

#include <cstdint>

namespace kestrel::util {

// Reads "Tue Dec 15 01:23:45 2026" (weekday and month names of three letters in any case, day,
// hours:minutes:seconds, year) as local time, daylight saving decided by the time zone rules, and
// answers seconds since 1970. Fields that cannot be read count as 0; an unknown name counts as
// Sunday or January. The year must be 1902 to 2037, or 1, which stands for 1970; any other year, a
// missing or empty text, and a time mktime cannot represent give -1.
std::int64_t ConvertTime(const char16_t* text);

}  // namespace kestrel::util
