// zqChecksum: the running string checksum.
#include <gtest/gtest.h>

#include <string>

#include "zqbaseclient/Checksum.h"

namespace {

std::u16string checksumOf(std::initializer_list<const char16_t*> texts) {
    zqChecksum sum;
    for (const char16_t* text : texts) {
        sum.AddString(text);
    }
    return sum.GetChecksum();
}

TEST(Checksum, IsFixedForAllTime) {
    // Changing the seeds, weights or addend changes every stored checksum; these pin them.
    EXPECT_EQ(checksumOf({}), u"ed14516785d5eeb08b8a6d23ae152c54");
    EXPECT_EQ(checksumOf({u"alpha", u"beta"}), u"43ea6a3f19053e60e1b111b9c63eeb82");
}

TEST(Checksum, DependsOnTextsTheirOrderAndTheirSplit) {
    const std::u16string forty(40, u'q');
    const std::u16string half(20, u'q');
    const std::u16string cases[] = {
        checksumOf({u"alpha", u"beta"}),
        checksumOf({u"beta", u"alpha"}),
        checksumOf({forty.c_str()}),
        checksumOf({half.c_str(), half.c_str()}),
        checksumOf({u"A"}),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].size(), 32u);
        for (std::size_t j = i + 1; j < std::size(cases); ++j) {
            EXPECT_NE(cases[i], cases[j]) << i << " and " << j;
        }
    }
}

TEST(Checksum, UnitsAboveOneByteCountByTheirLowByte) {
    // The high byte reaches only the running sum, whose low byte alone enters the checksum, and
    // every weight times 256 vanishes there.
    EXPECT_EQ(checksumOf({u"\u0141"}), checksumOf({u"A"}));
}

TEST(Checksum, AskingChangesNothingAndResetStartsAgain) {
    zqChecksum sum;
    const std::u16string empty = sum.GetChecksum();
    sum.AddString(u"one");
    const std::u16string once = sum.GetChecksum();
    EXPECT_EQ(std::u16string(sum.GetChecksum()), once);
    zqChecksum copy(sum);
    sum.AddString(u"two");
    copy.AddString(u"two");
    EXPECT_EQ(std::u16string(sum.GetChecksum()), std::u16string(copy.GetChecksum()));
    EXPECT_EQ(std::u16string(sum.GetChecksum()), checksumOf({u"one", u"two"}));
    sum.Reset();
    EXPECT_EQ(std::u16string(sum.GetChecksum()), empty);
}

}  // namespace
