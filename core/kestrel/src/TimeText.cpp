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

}  // namespace

std::int64_t ConvertTime(const char16_t* text) {
    if (text == nullptr || text[0] == 0) {
        return -1;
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
        return -1;
    }
    std::tm fields{};
    fields.tm_wday = nameIndex(dayName, days, 7);
    fields.tm_mon = nameIndex(monthName, months, 12);
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    fields.tm_year = year - 1900;
    fields.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

}  // namespace kestrel::util
