// Tests of the reading of fixed-form local time texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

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
        useZone("UTC0");
    }
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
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

// The texts of a document's records, read by one converter, give what ConvertTime gives them one by
// one: in zones with daylight saving (whole and half hours), on both sides of its changes and in the
// hours it skips or repeats, and with fields outside their ranges.
TEST_F(TimeTextTest, ConverterAnswersAsConvertTimeDoes) {
    const char* const zones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                                 "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::u16string> texts;
    // Every 37 minutes and 13 seconds through two years, so that every hour of every change is met.
    for (long step = 0; step < 2 * 366 * 24 * 60 / 37; ++step) {
        const long minute = step * 37;
        const int day = static_cast<int>(minute / (24 * 60));
        const int year = 2023 + day / 366;
        char text[40];
        std::snprintf(text, sizeof text, "Sun %s %02d %02d:%02d:%02d %d", months[(day / 31) % 12], 1 + day % 31,
                      static_cast<int>(minute / 60 % 24), static_cast<int>(minute % 60), static_cast<int>(step % 60),
                      year);
        texts.push_back(std::u16string(text, text + std::char_traits<char>::length(text)));
    }
    for (const char16_t* odd : {u"Sun Mar 40 02:30:00 2024", u"Sun Oct 27 26:15:00 2024", u"Sun Mar 31 01:59:3700 2024",
                                u"Sun Nov 03 01:-20:00 2024", u"Sun Apr 07 02:15:-90 2024", u"Thu Jan 01 00:00:10 1",
                                u"Tue Jan 19 03:14:08 2038", u"", u"Wed Jan 02 02-03-55 1980"}) {
        texts.emplace_back(odd);
    }
    for (const char* zone : zones) {
        useZone(zone);
        util::LocalTimeConverter converter;
        int differing = 0;
        for (const std::u16string& text : texts) {
            const std::int64_t expected = util::ConvertTime(text.c_str());
            const std::int64_t converted = converter.convert(text.c_str());
            if (converted != expected && ++differing <= 5) {
                ADD_FAILURE() << zone << ": " << std::string(text.begin(), text.end()) << " gives " << converted
                              << ", ConvertTime " << expected;
            }
        }
        EXPECT_EQ(differing, 0) << zone;
    }
}

TEST_F(TimeTextTest, ConverterFollowsDaylightSaving) {
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    util::LocalTimeConverter converter;
    EXPECT_EQ(converter.convert(u"Sat Jan 01 12:00:00 2000"), 946724400) << "winter: one hour east of UTC";
    EXPECT_EQ(converter.convert(u"Sat Jul 01 12:00:00 2000"), 962445600) << "summer: two hours east";
    EXPECT_EQ(converter.convert(u"Mon Jan 01 12:00:00 2001"), 978346800) << "winter again";
}

}  // namespace
}  // namespace kestrel
