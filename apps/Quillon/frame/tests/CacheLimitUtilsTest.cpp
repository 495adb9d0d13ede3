// The design-mode cache limit as the user types it: which entries are taken, the number each gives,
// the message of each refusal, and the text a number is shown as.
#include <gtest/gtest.h>

#include <string>

#include "core/model/CacheLimitUtils.h"

namespace {

kestrel::WideString clWide(const char* text) {
    kestrel::WideString out;
    out = text;
    return out;
}

std::string clNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

constexpr const char* kStart =
    "Invalid cache size limit has been entered. Please select a value from the drop-down list, ";
constexpr const char* kNumeric = "or enter a numeric value.";
constexpr const char* kPositive = "or enter a positive number.";

}  // namespace

TEST(CacheLimitUtils, EntriesAreTakenOrRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* refusal;  // null: taken
        int number;           // the limit a taken entry gives
    };
    const Case cases[] = {
        {"all", nullptr, 0},       // "All" in any letter case means no limit
        {"ALL", nullptr, 0},
        {"All ", kNumeric, 0},     // a trailing blank makes it neither "All" nor a number
        {"0", nullptr, 0},
        {"-5", kPositive, -5},     // a number, but below 0
        {"-0", nullptr, 0},
        {"12abc", nullptr, 12},    // the digits up to the first other character count
        {".5", nullptr, 0},        // a decimal point before the digit still reads as a number
        {" \t7", nullptr, 7},      // leading white space
        {"abc", kNumeric, 0},
        {"", kPositive, 0},        // nothing entered
    };
    for (const Case& c : cases) {
        kestrel::WideString message;
        EXPECT_EQ(CCacheLimitUtils::ValidateCacheLimit(clWide(c.text).c_str(), message), c.refusal == nullptr)
            << "'" << c.text << "'";
        EXPECT_EQ(clNarrow(message), c.refusal == nullptr ? std::string() : std::string(kStart) + c.refusal)
            << "'" << c.text << "'";
        if (c.refusal == nullptr) {
            EXPECT_EQ(CCacheLimitUtils::GetCacheLimitNumber(clWide(c.text).c_str()), c.number) << "'" << c.text << "'";
        }
    }
    kestrel::WideString message;
    EXPECT_FALSE(CCacheLimitUtils::ValidateCacheLimit(nullptr, message));
    EXPECT_EQ(clNarrow(message), std::string(kStart) + kPositive);
    EXPECT_EQ(CCacheLimitUtils::GetCacheLimitNumber(nullptr), 0);
}

TEST(CacheLimitUtils, NoLimitIsShownAsAllAndEveryOtherAsItsNumber) {
    kestrel::WideString text = clWide("left over");
    CCacheLimitUtils::cacheLimitNum(0, text);
    EXPECT_EQ(clNarrow(text), "All");
    CCacheLimitUtils::cacheLimitNum(25, text);
    EXPECT_EQ(clNarrow(text), "25");
    // What "0" is taken as comes back as "All".
    CCacheLimitUtils::cacheLimitNum(CCacheLimitUtils::GetCacheLimitNumber(u"0"), text);
    EXPECT_EQ(clNarrow(text), "All");
}
