// zqLazyRandom: a script's or a validation context's random source, whose generators are made on
// their first use.
#pragma once

#include <cstdint>

#include "kestrel/iExpression.h"

class zqRandom;

// The two generators of zqRandom take about 7.5 KB, and most scripts and validation contexts never
// draw a number: every parameter holds one context and up to three parses. So the source keeps only
// its seeds until an operation first needs the generators, then makes them seeded as they would
// have been when the source was made: the 32-bit generator from seed32, the 64-bit one from seed64,
// or, for a source without one, from the kernel's cryptographic source at that moment (which no
// script can tell from a seed taken earlier). A failed allocation is the system's memory failure,
// and the next operation tries again.
class zqLazyRandom final : public kestrel::iRandom {
public:
    // The 64-bit generator seeded from the cryptographic source.
    explicit zqLazyRandom(std::uint32_t seed32);
    zqLazyRandom(std::uint32_t seed32, std::uint32_t seed64);
    ~zqLazyRandom() override;
    zqLazyRandom(const zqLazyRandom&) = delete;
    zqLazyRandom& operator=(const zqLazyRandom&) = delete;

    // The source belongs to its holder, which destroys it with itself.
    void deleteInstance() override {}

    void seed(std::int32_t value) override;
    void seed64(std::int32_t value) override;
    double nextDouble(double low, double high) override;
    double nextDouble64(double low, double high) override;
    // The next number of the 32-bit generator.
    std::uint32_t next32();

    // Whether the generators have been made.
    bool isMade() const { return m_generators != nullptr; }

private:
    zqRandom& generators();

    zqRandom* m_generators = nullptr;
    std::uint32_t m_seed32;
    std::uint32_t m_seed64 = 0;
    bool m_secureSeed64;
};
