// Tests of kestrel::ExportVersion: packing and ordering of versions.
#include <gtest/gtest.h>

#include <cstdint>

#include "Xylem/ExportVersion.h"

namespace {

using kestrel::ExportVersion;

TEST(ExportVersion, PacksMajorAboveMinor) {
    struct Case {
        std::uint16_t major;
        std::uint16_t minor;
        std::uint32_t expected;
    };
    // The major number fills the upper 16 bits: 20 * 65536 + 1 = 1310721, and 7 * 65536 + 5 =
    // 458757.
    const Case cases[] = {{20, 1, 1310721u}, {7, 5, 458757u}, {0, 9, 9u}, {65535, 65535, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        EXPECT_EQ(ExportVersion::CalculateVersionNumber(c.major, c.minor), c.expected);
        EXPECT_EQ(ExportVersion(c.major, c.minor).versionNumber, c.expected);
    }
    // With a single argument the constructor takes the packed number as it is; 0x140001 is 20 and
    // 1.
    EXPECT_EQ(ExportVersion(0x140001u).versionNumber, 0x140001u);
}

TEST(ExportVersion, CurrentIsTwentyOneAndLaterVersionsAreLarger) {
    EXPECT_EQ(ExportVersion().versionNumber, ExportVersion(20, 1).versionNumber);
    EXPECT_EQ(ExportVersion::CurrentVersionNumber(), 1310721u);
    // The major number outweighs any minor: 7.5 packs to 458757, 8.0 to 524288.
    EXPECT_LT(ExportVersion(7, 5).versionNumber, ExportVersion(8, 0).versionNumber);
    EXPECT_LT(ExportVersion(8, 0).versionNumber, ExportVersion(20, 1).versionNumber);
}

}  // namespace
