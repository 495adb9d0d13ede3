// The random source made on first use: the same numbers as generators made at once and seeded the
// same way, nothing made before an operation needs it, and a failed first allocation that leaves
// the source as it was.
#include "zqParser/LazyRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqcore/Random.h"

namespace {

using kestrel::test::failEachAllocation;
using kestrel::test::FailingRun;

// Twelve numbers: 32-bit draws, then 64-bit ones, then doubles of each.
template <class Source>
std::vector<double> drawsOf(Source& source) {
    // Every round mixes the kinds of draw, three rounds of four, so the generators advance in turn
    // and a draw taken from the wrong one shifts the later values too. A 32-bit number fits a
    // double exactly, so comparing the vectors loses nothing.
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        values.push_back(static_cast<double>(source.next32()));
        values.push_back(source.nextDouble64(0.0, 1.0));
        values.push_back(source.nextDouble(-5.0, 5.0));
        values.push_back(source.nextDouble64(10.0, 20.0));
    }
    return values;
}

TEST(LazyRandom, DrawsWhatGeneratorsMadeAtOnceAndSeededAlikeDraw) {
    // The pair 3333 and 105982390 appears in both orders, so swapped seeds would show. The large
    // values have the top bit set or sit just below it, to cover the conversion to a signed seed.
    const struct {
        std::uint32_t seed32;
        std::uint32_t seed64;
    } cases[] = {{0, 0}, {3333, 105982390}, {105982390, 3333}, {0xFFFFFFFFu, 1}, {0x80000000u, 0x7FFFFFFFu}};
    for (const auto& c : cases) {
        zqRandom eager(c.seed64);
        // The eager generator takes its 64-bit seed in the constructor and its 32-bit seed here,
        // as a signed number: 0xFFFFFFFF is passed as -1. The lazy source takes both as unsigned,
        // in the order 32 then 64.
        eager.seed(static_cast<std::int32_t>(c.seed32));
        zqLazyRandom lazy(c.seed32, c.seed64);
        EXPECT_EQ(drawsOf(lazy), drawsOf(eager)) << c.seed32 << " / " << c.seed64;
    }
}

TEST(LazyRandom, ASeedGivenBeforeTheFirstDrawReplacesTheOneItWasMadeWith) {
    const struct {
        bool seed64;
        std::int32_t value;
    } cases[] = {{false, 12}, {false, -12}, {true, 2147483647}, {true, 0}};
    for (const auto& c : cases) {
        // Both sources start from 99 for the 32-bit seed and 7 for the 64-bit one, and a case
        // replaces just one of them. The other must survive, so a lazy source that forgot its
        // remaining seed when given a new one would fail.
        zqRandom eager(7);
        eager.seed(99);
        zqLazyRandom lazy(99, 7);
        if (c.seed64) {
            eager.seed64(c.value);
            lazy.seed64(c.value);
        } else {
            eager.seed(c.value);
            lazy.seed(c.value);
        }
        EXPECT_EQ(drawsOf(lazy), drawsOf(eager)) << c.seed64 << " " << c.value;
    }
}

TEST(LazyRandom, WithoutASecondSeedOnlyThe32BitSequenceIsFixed) {
    zqLazyRandom first(3333);
    zqLazyRandom second(3333);
    // The 64-bit seed 1 has no effect on the result, since only next32 is read from this
    // generator.
    zqRandom eager(1);
    eager.seed(3333);
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t expected = eager.next32();
        EXPECT_EQ(first.next32(), expected);
        EXPECT_EQ(second.next32(), expected);
    }
    // Two unrelated 64-bit draws could in theory be equal, but the chance is too small to matter
    // for a test.
    EXPECT_NE(first.nextDouble64(0.0, 1.0), second.nextDouble64(0.0, 1.0))
        << "the 64-bit generators are seeded from the cryptographic source";
}

TEST(LazyRandom, NothingIsMadeBeforeTheFirstOperationAndOnceThen) {
    kestrel::AllocFailure::start();
    {
        zqLazyRandom random(1, 2);
        EXPECT_EQ(kestrel::AllocFailure::allocations(), 0u) << "a source that never draws allocates nothing";
        EXPECT_FALSE(random.isMade());
        random.next32();
        EXPECT_TRUE(random.isMade());
        random.nextDouble(0.0, 1.0);
        random.seed64(4);
        // A draw of another kind and a new seed after the first draw add nothing to the count, so
        // one allocation serves both generators.
        EXPECT_EQ(kestrel::AllocFailure::allocations(), 1u) << "the generators are made once";
    }
    EXPECT_EQ(kestrel::AllocFailure::outstanding(), 0) << "and given back with the source";
    kestrel::AllocFailure::stop();
}

TEST(LazyRandom, AFailedFirstAllocationIsTheMemoryFailureAndTheNextDrawStartsTheSequence) {
    for (const bool secure : {false, true}) {
        failEachAllocation([secure](FailingRun& run) {
            zqLazyRandom random = secure ? zqLazyRandom(5) : zqLazyRandom(5, 6);
            std::uint32_t first = 0;
            // The lambda either draws the first number or throws because of the failed allocation;
            // run tells which of the two happened.
            const bool failed = run([&] { first = random.next32(); });
            EXPECT_EQ(random.isMade(), !failed) << "pass " << run.n();
            zqRandom eager(6);
            eager.seed(5);
            // After a failure the draw made here is the first successful one, otherwise the first
            // was kept above; both must equal the first number for seed 5, so a failed attempt
            // uses up nothing. Only a 32-bit draw can be compared, because the secure source has
            // no fixed 64-bit seed.
            EXPECT_EQ(failed ? random.next32() : first, eager.next32()) << "pass " << run.n();
        });
    }
}

TEST(LazyRandom, TheFailureOfTheFirstAllocationIsAMemoryException) {
    zqLazyRandom random(5, 6);
    kestrel::AllocFailure::start();
    kestrel::AllocFailure::failNth(1);
    EXPECT_THROW(random.nextDouble(0.0, 1.0), kestrel::MemoryException);
    // EXPECT_THROW records a mismatch and goes on, so the failing of allocations is switched off
    // even if the wrong exception came.
    kestrel::AllocFailure::stop();
    EXPECT_FALSE(random.isMade());
}

}  // namespace
