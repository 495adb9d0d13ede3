// Helpers of the date-time tests: a time zone set for one test, the library's protected date-time
// services, and readable texts.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "kestrel/DateTimeValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel::test {

// The protected date-time services the tests call directly.
struct DateTimeProbe : DateTimeValue {
    using DateTimeValue::BreakUpString;
    using DateTimeValue::detectLocalTimeZone;
    using DateTimeValue::IsDST;
    using DateTimeValue::loadLocale;
    using DateTimeValue::strptime;
};

// Sets TZ for the scope and detects the local zone under it; the old TZ and the zone detected under
// it come back afterwards, so no test depends on the machine's zone or leaves another behind.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_hadZone = old != nullptr;
        if (m_hadZone) {
            m_oldZone = old;
        }
        setenv("TZ", zone, 1);
        tzset();
        DateTimeProbe::detectLocalTimeZone(std::time(nullptr));
    }
    ~ScopedTimeZone() {
        if (m_hadZone) {
            setenv("TZ", m_oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        DateTimeProbe::detectLocalTimeZone(std::time(nullptr));
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone = false;
    std::string m_oldZone;
};

// The value's text in a format, asterisks for undefined fields.
inline std::u16string formatted(const DateTimeValue& value, const char16_t* format, bool omitUndefined = false) {
    char16_t buffer[256];
    value.wcsftime(buffer, 256, format, omitUndefined);
    return buffer;
}

// The instant of a UTC wall clock.
inline std::time_t utcInstant(int year, int month, int day, int hour, int minute) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return timegm(&fields);
}

}  // namespace kestrel::test
