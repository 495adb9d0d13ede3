// Tests of the reading of fixed-form local time texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kestrel/TimeText.h"

namespace kestrel {
namespace {

// Runs the test in a fixed time zone and puts the machine's back afterwards.
class TimeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        m_zone = m_hadZone ? zone : "";
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadZone) {
            setenv("TZ", m_zone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(TimeTextTest, ReadsTheFixedFormAsLocalTime) {
    const struct {
        const char* why;
        const char16_t* text;
        std::int64_t expected;
    } cases[] = {
        {"the plain form", u"Wed Jan 02 02:03:55 1980", 315626635},
        {"names in capitals", u"WED JAN 02 02:03:55 1980", 315626635},
        {"the weekday name is not checked against the date", u"Sun Jan 02 02:03:55 1980", 315626635},
        {"year 1 stands for 1970", u"Thu Jan 01 00:00:10 1", 10},
        {"the last year taken", u"Tue Dec 31 23:59:59 2037", 2145916799},
        {"the first year taken", u"Wed Jan 01 00:00:00 1902", -2145916800},
        {"an unknown month is January", u"Mon Xyz 02 00:00:00 1970", 86400},
        {"extra white space between fields", u"  Fri   Feb  3  04:05:06   1984", 444629106},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::ConvertTime(c.text), c.expected) << c.why;
    }
}

TEST_F(TimeTextTest, YearsOutsideTheRangeAndMissingTextGiveMinusOne) {
    const struct {
        const char* why;
        const char16_t* text;
    } cases[] = {
        {"2038 is past the range", u"Tue Jan 19 03:14:08 2038"},
        {"1901 is before it", u"Tue Dec 31 23:59:59 1901"},
        {"a field that cannot be read leaves the year 0", u"Wed Jan 02 02-03-55 1980"},
        {"missing text", nullptr},
        {"empty text", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::ConvertTime(c.text), -1) << c.why;
    }
}

}  // namespace
}  // namespace kestrel
