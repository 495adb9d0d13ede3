// Tests of zqRandom: reproducible seeded draws, their bounds, and the cryptographic source.
#include "zqcore/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The language fixes the 10000th output of both generators from their default seed 5489, so these
// values prove that a seed gives the same sequence on every machine.
TEST(Random, SeededGeneratorsGiveTheStandardSequences) {
    zqRandom random(5489);
    std::uint32_t last32 = 0;
    std::uint64_t last64 = 0;
    for (int i = 0; i < 10000; ++i) {
        last32 = random.next32();
        last64 = random.next64();
    }
    EXPECT_EQ(last32, 4123659995u);
    EXPECT_EQ(last64, 9981545732273789042ull);
}

TEST(Random, ReseedingRepeatsEachGeneratorOnItsOwn) {
    zqRandom random(1);
    random.seed(77);
    random.seed64(78);
    const double first = random.nextDouble(0.0, 1.0);
    const double first64 = random.nextDouble64(0.0, 1.0);
    random.nextDouble(0.0, 1.0);
    random.seed(77);
    EXPECT_EQ(random.nextDouble(0.0, 1.0), first);
    random.seed64(78);
    EXPECT_EQ(random.nextDouble64(0.0, 1.0), first64);
}

// setSeed starts both generators again from the seed, and GetRandom draws below its range from the
// 32-bit generator.
TEST(Random, SetSeedAndBoundedDraws) {
    zqRandom random(9);
    random.next32();
    random.next64();
    random.setSeed(5489);
    zqRandom fresh(5489);
    EXPECT_EQ(random.next64(), fresh.next64()) << "the 64-bit generator is seeded too";
    random.setSeed(5489);
    std::mt19937 reference(5489);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(random.GetRandom(10), reference() % 10) << "draw " << i;
    }
    EXPECT_EQ(random.GetRandom(1), 0u);
    EXPECT_EQ(random.GetRandom(0), 0u) << "no range gives 0";
}

TEST(Random, DrawsStayInsideTheirBounds) {
    struct Case {
        double low, high;
        const char* proves;
    };
    const Case cases[] = {
        {0.0, 1.0, "the unit interval, top excluded"},
        {-5.0, 5.0, "a range across zero"},
        {1e300, 1.7e308, "a range so wide that scaling could round onto the top"},
    };
    zqRandom random(2024);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const double draw = random.nextDouble(c.low, c.high);
            const double draw64 = random.nextDouble64(c.low, c.high);
            ASSERT_TRUE(draw >= c.low && draw < c.high) << c.proves << ": " << draw;
            ASSERT_TRUE(draw64 >= c.low && draw64 < c.high) << c.proves << ": " << draw64;
        }
    }
    EXPECT_EQ(random.nextDouble(3.0, 3.0), 3.0) << "an empty range gives its low end";
    EXPECT_EQ(random.nextDouble64(5.0, 1.0), 5.0) << "a reversed range gives its low end";
}

TEST(Random, SecureSourceFillsWholeBuffersWithFreshBytes) {
    std::vector<unsigned char> first(1 << 20, 0);
    std::vector<unsigned char> second(64, 0);
    zqRandom::fillSecure(first.data(), first.size());
    zqRandom::fillSecure(second.data(), second.size());
    EXPECT_NE(std::memcmp(first.data(), second.data(), second.size()), 0);
    // A megabyte of random bytes has no run of 4096 zero bytes at its end.
    const std::vector<unsigned char> zeros(4096, 0);
    EXPECT_NE(std::memcmp(first.data() + first.size() - zeros.size(), zeros.data(), zeros.size()), 0);
    zqRandom::fillSecure(nullptr, 0);
}

TEST(Random, ServesAsTheScriptsRandomSource) {
    zqRandom random(9);
    kestrel::iRandom& source = random;
    source.seed(9);
    EXPECT_EQ(source.nextDouble(0.0, 1.0), zqRandom(9).nextDouble(0.0, 1.0));
    EXPECT_EQ(random.findAs(kestrel::iRandom::Tag()), static_cast<kestrel::iRandom*>(&random));
}

}  // namespace

namespace {

TEST(Random, NewInstanceSeededLikeAnotherGivesTheSameDraws) {
    zqRandom* first = zqRandom::newInstance();
    zqRandom* second = zqRandom::newInstance();
    first->seed(3333);
    second->seed(3333);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first->nextDouble(0.0, 1.0), second->nextDouble(0.0, 1.0));
    }
    first->deleteInstance();
    second->deleteInstance();
}

}  // namespace
