// kestrel::util::ConvertTime: the time value of a fixed-form local time text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel::util {

// Reads "Tue Dec 15 01:23:45 2026" (weekday and month names of three letters in any case, day,
// hours:minutes:seconds, year) as local time, daylight saving decided by the time zone rules, and
// answers seconds since 1970. Fields that cannot be read count as 0; an unknown name counts as
// Sunday or January. The year must be 1902 to 2037, or 1, which stands for 1970; any other year, a
// missing or empty text, and a time mktime cannot represent give -1.
std::int64_t ConvertTime(const char16_t* text);

// ConvertTime for many texts read at once (the records of one document): the answers are
// ConvertTime's, but the time zone is read once, when the converter is made, and the stretches of
// time with one offset from UTC that earlier texts fell in are kept, so that most texts are
// answered without asking the time zone again. A wall time near a change of offset (a skipped or
// repeated hour) is still answered by mktime. One converter serves one thread.
class LocalTimeConverter {
public:
    LocalTimeConverter();
    std::int64_t convert(const char16_t* text);

private:
    struct Span {
        std::int64_t first;  // seconds since 1970 between which the offset stays the same
        std::int64_t last;
        long offset;  // seconds east of UTC
    };
    static constexpr std::size_t kMaxSpans = 256;
    static bool offsetAt(std::int64_t time, long& offset);
    void learnSpanAround(std::int64_t time);

    std::vector<Span> m_spans;
};

}  // namespace kestrel::util
