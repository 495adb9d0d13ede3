// zqRandom: the seedable random generators of scripts, and the cryptographic source for secrets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

#include "kestrel/iExpression.h"

// Two independent generators, one 32-bit and one 64-bit (the Mersenne twisters of the standard
// library, whose sequences the language fixes, so that a seed gives the same draws on every
// machine). They are for simulations and scripts, never for anything secret: keys, salts, tokens
// and identifiers that must not be guessed come from fillSecure or secureUInt32.
// It is the random source that script evaluations are handed.
class zqRandom : public kestrel::iRandom {
public:
    // Both generators seeded from the cryptographic source.
    zqRandom();
    // Both generators seeded with seed.
    explicit zqRandom(std::uint32_t seed);

    // A new generator, seeded from the cryptographic source, that the caller owns and hands back
    // with deleteInstance; a failed allocation is the system's memory failure.
    static zqRandom* newInstance();
    void deleteInstance() override;

    void seed(std::int32_t seed) override;
    void seed64(std::int32_t seed) override;
    // Both generators seeded again with seed, as the seeded constructor does.
    void setSeed(std::uint32_t seed);
    // A draw from the 32-bit generator in [0, range): its next number modulo the range; 0 for a
    // range of 0.
    std::uint32_t GetRandom(std::uint32_t range);

    std::uint32_t next32();
    std::uint64_t next64();
    // A uniformly distributed draw in [low, high) (low itself when high <= low): from 32 bits of the
    // 32-bit generator, and from 53 bits of the 64-bit generator.
    double nextDouble(double low, double high) override;
    double nextDouble64(double low, double high) override;

    // Fills the buffer from the kernel's cryptographic source (getrandom), waiting for it to be
    // ready; throws "Unable to obtain random bytes (%ls)" when the kernel refuses.
    static void fillSecure(void* buffer, std::size_t count);
    static std::uint32_t secureUInt32();

private:
    std::mt19937 m_generator32;
    std::mt19937_64 m_generator64;
};
