// zqBlowFish over blocks of any bytes: n bytes become n + 8, they decrypt back under the same key
// only, and a changed byte or a cut block is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zqcore/BlowFish.h"

namespace {

using kestrel::Array;

// Checks the block form of zqBlowFish by sealing a known byte pattern, opening it again and then
// spoiling the key, a byte or the length. The pattern comes from the size alone, so a failure
// repeats exactly, and results are copied into vectors because those compare and print in the
// assertions. Adding i >> 8 keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte
// 256 is 1.
Array<unsigned char> bytesOf(std::uint32_t size) {
    Array<unsigned char> bytes;
    bytes.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + (i >> 8));  // zero bytes included
    }
    return bytes;
}

std::vector<unsigned char> vectorOf(const Array<unsigned char>& bytes) {
    std::vector<unsigned char> out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out.push_back(bytes[i]);
    }
    return out;
}

TEST(BlowFishBlocks, ABlockGrowsByEightBytesAndDecryptsUnderItsKeyOnly) {
    // Sizes on both sides of the 8-byte cipher block and of 4096, so whole and partial last blocks
    // both occur.
    for (const std::uint32_t size : {1u, 7u, 8u, 9u, 4095u, 4096u}) {
        SCOPED_TRACE(size);
        const Array<unsigned char> clear = bytesOf(size);
        Array<unsigned char> sealed;
        zqBlowFish::Encrypt("document key", &clear[0], size, sealed);
        ASSERT_EQ(sealed.getSize(), size + 8);

        Array<unsigned char> opened;
        ASSERT_TRUE(zqBlowFish::Decrypt("document key", &sealed[0], sealed.getSize(), opened));
        EXPECT_EQ(vectorOf(opened), vectorOf(clear));
        EXPECT_FALSE(zqBlowFish::Decrypt("other key", &sealed[0], sealed.getSize(), opened));
        // The array still held the clear bytes of the good call, so this shows that a refusal
        // empties it.
        EXPECT_EQ(opened.getSize(), 0u);

        Array<unsigned char> changed = sealed;
        // In range for each size: size 1 changes index 8 of 9 bytes, size 4096 index 2056 of 4104.
        changed[size / 2 + 8] ^= 1;
        EXPECT_FALSE(zqBlowFish::Decrypt("document key", &changed[0], changed.getSize(), opened));
        EXPECT_FALSE(zqBlowFish::Decrypt("document key", &sealed[0], sealed.getSize() - 1, opened));
    }
}

TEST(BlowFishBlocks, InputAndOutputMayBeOneArray) {
    Array<unsigned char> block = bytesOf(4096);
    const std::vector<unsigned char> clear = vectorOf(block);
    // The source pointer points into the array that receives the result, and the result is 8 bytes
    // longer than the source.
    zqBlowFish::Encrypt("k", &block[0], block.getSize(), block);
    ASSERT_EQ(block.getSize(), 4104u);
    ASSERT_TRUE(zqBlowFish::Decrypt("k", &block[0], block.getSize(), block));
    EXPECT_EQ(vectorOf(block), clear);
}

TEST(BlowFishBlocks, TooShortForTheCheckIsRefused) {
    // One byte less than the 8 that encryption adds to a block.
    const unsigned char bytes[7] = {};
    Array<unsigned char> out;
    EXPECT_FALSE(zqBlowFish::Decrypt("k", bytes, sizeof bytes, out));
}

}  // namespace
