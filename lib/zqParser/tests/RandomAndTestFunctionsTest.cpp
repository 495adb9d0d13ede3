// Tests of the random-number built-ins and their automatic seeds, NA, and the tests of numbers,
// texts and properties.
#include "RandomAndTestFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqcore/Clock.h"

namespace {

using zqParserTest::narrow;
using zqParserTest::Scripted;

// A random source that gives fixed numbers and records its seeds.
class RecordingRandom final : public kestrel::test::UnusedRandom {
public:
    void seed(std::int32_t value) override { seeds.push_back(value); }
    void seed64(std::int32_t value) override { seeds64.push_back(value); }
    double nextDouble(double low, double high) override { return low + (high - low) * 0.25; }
    double nextDouble64(double low, double high) override { return low + (high - low) * 0.75; }
    void deleteInstance() override {}

    std::vector<std::int32_t> seeds;
    std::vector<std::int32_t> seeds64;
};

std::uint32_t g_tick = 0;
std::uint32_t tick() { return g_tick; }

class RandomAndTestFunctions : public zqParserTest::ScriptFixture {
protected:
    RandomAndTestFunctions() : m_previousTick(zqClock::setTickSource(tick)) {
        m_context.setRandom(&m_random);
        zqResetSeedCounters();
    }
    ~RandomAndTestFunctions() override {
        zqClock::setTickSource(m_previousTick);
        zqResetSeedCounters();
    }

    RecordingRandom m_random;
    zqClock::TickSource m_previousTick;
};

TEST_F(RandomAndTestFunctions, RandomNumbersComeFromTheContext) {
    EXPECT_EQ(run(u"rand() + rand64()"), "1");
    EXPECT_EQ(run(u"rand(); 1"), "line 1, Statement doesn't appear to do anything.");
    EXPECT_EQ(run(u"srand(12.9); srand(-12.9); srand64(1e300); srand64(sqrt(-1)); 1"), "1");
    EXPECT_EQ(m_random.seeds, (std::vector<std::int32_t>{12, -12}));
    EXPECT_EQ(m_random.seeds64, (std::vector<std::int32_t>{2147483647, 0}));
    EXPECT_EQ(run(u"1 + srand()"),
              "line 1, Error, cannot evaluate a void expression as a double. You are probably trying to use a "
              "return value from a function that does not return a value.");
}

// The first automatic seed is the tick, each later one the next integer; the two counters are
// apart, and a reset makes the next seed read the tick again.
TEST_F(RandomAndTestFunctions, AutomaticSeedsAreConsecutive) {
    g_tick = 5000;
    EXPECT_EQ(run(u"srand(); srand(); srand64(); srand(); srand64(); 1"), "1");
    EXPECT_EQ(m_random.seeds, (std::vector<std::int32_t>{5000, 5001, 5002}));
    EXPECT_EQ(m_random.seeds64, (std::vector<std::int32_t>{5000, 5001}));
    g_tick = 0xFFFFFFFF;
    zqResetSeedCounters();
    EXPECT_EQ(zqNextAutomaticSeed(false), -1) << "the tick's 32 bits as a signed integer";
    EXPECT_EQ(zqNextAutomaticSeed(false), 0) << "and on past the top without overflow";
}

TEST_F(RandomAndTestFunctions, NAAndTheTestsOfNumbers) {
    const Scripted cases[] = {
        {u"getNA()", "NA"},
        {u"isNA(getNA())", "true"},
        {u"isNA(-getNA())", "true"},  // the sign bit set
        {u"isNA(sqrt(-1))", "false"},
        {u"isNaN(getNA()) and isNaN(sqrt(-1))", "true"},
        {u"isNaN(1)", "false"},
        {u"isFinite(-log(0)) or isFinite(sqrt(-1))", "false"},
        {u"isFinite(1e308)", "true"},
        {u"isInfinite(log(0))", "true"},
        {u"isInfinite(sqrt(-1))", "false"},
        {u"getNA(); 1", "line 1, Statement doesn't appear to do anything."},
        {u"isNaN(1); 1", "line 1, Statement doesn't appear to do anything."},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(RandomAndTestFunctions, TestsOfTexts) {
    const Scripted cases[] = {
        {u"isnumber('1e5') and isnumber('-0.5') and isnumber('.5') and isnumber('007')", "true"},
        {u"isnumber(' 12 ')", "true"},
        {u"isnumber('1e')", "false"},
        {u"isnumber('12abc')", "false"},
        {u"isnumber('')", "false"},
        {u"isnumber(1.5)", "true"},  // a number is tested through its text
        {u"isinteger('12') and isinteger('+12') and isinteger('12.000')", "true"},
        {u"isinteger('12.5')", "false"},
        {u"isinteger('.0')", "false"},
        {u"isinteger('1e3')", "false"},
        {u"isdate('2021-03-05 10:20:30')", "true"},
        {u"isdate('2021-03-05 and more')", "false"},
        {u"isdate('')", "false"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(RandomAndTestFunctions, IsNullAsksForTheProperty) {
    m_record->define(u"nothing", kestrel::NullValue(), 0);
    m_record->define(u"noArray", kestrel::NullArrayValue(), 0);
    m_record->define(u"text", u"", 0);
    const Scripted cases[] = {
        {u"isnull(nothing) and isnull(noArray)", "true"},
        {u"isnull(text)", "false"},
        {u"isnull(unbound)", "false"},  // a name that is not bound
        {u"isnull(1)", "line 1, The parameter for the 'isnull' function must be a property reference."},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(RandomAndTestFunctions, ApproxTakesTheBandEitherWayRound) {
    const Scripted cases[] = {
        {u"approx(1.05, 1, 0.1)", "true"},
        {u"approx(1.05, 1, -0.1)", "true"},  // a negative tolerance is the same band
        {u"approx(1, 1, 0)", "true"},
        {u"approx(1.2, 1, 0.1)", "false"},
        {u"approx(sqrt(-1), 1, 1)", "false"},
        {u"approx(1, 1, sqrt(-1))", "false"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

}  // namespace
