// The reading of fixed-form local time texts.
#include "kestrel/TimeText.h"

#include <ctime>

namespace kestrel::util {

namespace {

bool isSpace(char16_t unit) { return unit == u' ' || (unit >= 0x09 && unit <= 0x0D); }

char16_t folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

// A scanner with the rules of the scan format "%3s %3s %d %d:%d:%d %d": white space in the format
// matches any white space, each conversion skips leading white space, and reading stops at the
// first field that does not match.
class TimeScanner {
public:
    explicit TimeScanner(const char16_t* text) : m_p(text) {}

    bool word(char16_t (&out)[4]) {
        skipSpace();
        int n = 0;
        while (n < 3 && *m_p != 0 && !isSpace(*m_p)) {
            out[n++] = *m_p++;
        }
        out[n] = 0;
        return n > 0;
    }

    bool number(int& out) {
        skipSpace();
        const char16_t* p = m_p;
        bool negative = false;
        if (*p == u'+' || *p == u'-') {
            negative = *p == u'-';
            ++p;
        }
        if (*p < u'0' || *p > u'9') {
            return false;
        }
        long long value = 0;
        for (; *p >= u'0' && *p <= u'9'; ++p) {
            if (value < 100000000) {
                value = value * 10 + (*p - u'0');
            }
        }
        m_p = p;
        out = static_cast<int>(negative ? -value : value);
        return true;
    }

    bool literal(char16_t unit) {
        if (*m_p != unit) {
            return false;
        }
        ++m_p;
        return true;
    }

private:
    void skipSpace() {
        while (isSpace(*m_p)) {
            ++m_p;
        }
    }

    const char16_t* m_p;
};

// The index of the three-letter name among the twelve or seven, 0 when none matches.
int nameIndex(const char16_t (&name)[4], const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        bool same = true;
        for (int k = 0; k < 4 && same; ++k) {
            same = folded(name[k]) == static_cast<char16_t>(names[i][k]);
        }
        if (same) {
            return i;
        }
    }
    return 0;
}

// The fields of the text as mktime takes them, or false when the text gives -1 before any time
// zone is asked.
bool readFields(const char16_t* text, std::tm& fields) {
    if (text == nullptr || text[0] == 0) {
        return false;
    }
    static const char* const days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    char16_t dayName[4] = {};
    char16_t monthName[4] = {};
    int day = 0, hours = 0, minutes = 0, seconds = 0, year = 0;
    TimeScanner scan(text);
    (void)(scan.word(dayName) && scan.word(monthName) && scan.number(day) && scan.number(hours) && scan.literal(u':') &&
           scan.number(minutes) && scan.literal(u':') && scan.number(seconds) && scan.number(year));
    if (year == 1) {
        year = 1970;
    }
    if (year < 1902 || year > 2037) {
        return false;
    }
    fields = std::tm{};
    fields.tm_wday = nameIndex(dayName, days, 7);
    fields.tm_mon = nameIndex(monthName, months, 12);
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    fields.tm_year = year - 1900;
    fields.tm_isdst = -1;
    return true;
}

std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The wall clock as seconds counted like UTC: the quantity localtime's fields and tm_gmtoff add up
// to.
std::int64_t wallSeconds(const std::tm& fields) {
    return daysFromCivil(fields.tm_year + 1900LL, fields.tm_mon + 1, 1) * 86400 + (fields.tm_mday - 1LL) * 86400 +
           fields.tm_hour * 3600LL + fields.tm_min * 60LL + fields.tm_sec;
}

constexpr std::int64_t kDay = 86400;
// No zone moves its clock by more than this at once: a wall time this far from the edges of a span
// of one offset has no other reading.
constexpr std::int64_t kLargestStep = 27 * 3600;
// How far a span is followed each way from the time that found it.
constexpr std::int64_t kSpanReach = 400;

}  // namespace

std::int64_t ConvertTime(const char16_t* text) {
    std::tm fields{};
    if (!readFields(text, fields)) {
        return -1;
    }
    return static_cast<std::int64_t>(std::mktime(&fields));
}

LocalTimeConverter::LocalTimeConverter() { tzset(); }

bool LocalTimeConverter::offsetAt(std::int64_t time, long& offset) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return false;
    }
    offset = local.tm_gmtoff;
    // Clocks with leap seconds do not add up this way: such a zone keeps to mktime.
    return wallSeconds(local) == time + offset;
}

void LocalTimeConverter::learnSpanAround(std::int64_t time) {
    long offset = 0;
    if (!offsetAt(time, offset)) {
        return;
    }
    // Day marks on both sides with the same offset; between two marks of one offset the clock is
    // taken not to have changed and changed back.
    const std::int64_t mark = time - ((time % kDay) + kDay) % kDay;
    std::int64_t first = mark + kDay;
    for (std::int64_t step = 0; step < kSpanReach; ++step) {
        long seen = 0;
        if (!offsetAt(first - kDay, seen) || seen != offset) {
            break;
        }
        first -= kDay;
    }
    std::int64_t last = mark;
    for (std::int64_t step = 0; step < kSpanReach; ++step) {
        long seen = 0;
        if (!offsetAt(last + kDay, seen) || seen != offset) {
            break;
        }
        last += kDay;
    }
    if (first <= time && time <= last) {
        m_spans.push_back({first, last, offset});
    }
}

std::int64_t LocalTimeConverter::convert(const char16_t* text) {
    std::tm fields{};
    if (!readFields(text, fields)) {
        return -1;
    }
    // mktime reads seconds outside 0 to 59 as 0 or 59 and adds the rest to its result.
    const int readSeconds = fields.tm_sec < 0 ? 0 : (fields.tm_sec > 59 ? 59 : fields.tm_sec);
    const std::int64_t extra = static_cast<std::int64_t>(fields.tm_sec) - readSeconds;
    std::tm clamped = fields;
    clamped.tm_sec = readSeconds;
    const std::int64_t wall = wallSeconds(clamped);
    for (const Span& span : m_spans) {
        const std::int64_t time = wall - span.offset;
        if (span.first + kLargestStep <= time && time + kLargestStep <= span.last) {
            return time + extra;
        }
    }
    const std::int64_t result = static_cast<std::int64_t>(std::mktime(&fields));
    if (result != -1 && m_spans.size() < kMaxSpans) {
        const std::int64_t found = result - extra;
        bool known = false;
        for (const Span& span : m_spans) {
            known = known || (span.first <= found && found <= span.last);
        }
        if (!known) {
            learnSpanAround(found);
        }
    }
    return result;
}

}  // namespace kestrel::util
