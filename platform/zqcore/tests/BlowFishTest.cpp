// Tests of zqBlowFish: round trips, the stored format (a committed fixture), and refusals of bytes
// that it did not make.
#include "zqcore/BlowFish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kestrelCore/ByteCodecs.h"

namespace {

using CipherBytes = kestrel::Array<unsigned char>;

CipherBytes encrypted(const char* key, const char* text) {
    CipherBytes bytes;
    zqBlowFish::Encrypt(key, text, bytes);
    return bytes;
}

CipherBytes fromHex(const char* hex) {
    CipherBytes bytes;
    kestrel::util::hexStringToByteArray(hex, bytes);
    return bytes;
}

std::string decrypted(const char* key, const CipherBytes& bytes, bool expectOk = true) {
    kestrel::NarrowString text;
    EXPECT_EQ(zqBlowFish::Decrypt(key, bytes, text), expectOk);
    return text.c_str() != nullptr ? text.c_str() : "";
}

TEST(BlowFish, TextsRoundTripAndTakeIvPlusPaddedBlocks) {
    const std::string long200(200, 'x');
    const struct {
        const char* text;
        std::uint32_t size;  // 8 bytes of IV, then the text padded to whole blocks with 1 to 8 bytes
    } cases[] = {
        {"", 16}, {"a", 16}, {"1234567", 16}, {"12345678", 24}, {"\xc3\xa9t\xc3\xa9", 16}, {long200.c_str(), 216},
    };
    for (const auto& c : cases) {
        for (const char* key : {"KPLXVB", "k", "a much longer key text than any Blowfish key could hold as it is"}) {
            const CipherBytes bytes = encrypted(key, c.text);
            EXPECT_EQ(bytes.getSize(), c.size) << c.text;
            EXPECT_EQ(decrypted(key, bytes), c.text) << key;
        }
    }
    EXPECT_EQ(decrypted(nullptr, encrypted(nullptr, "null key")), "null key");
    EXPECT_EQ(decrypted("", encrypted(nullptr, "null and empty keys are one")), "null and empty keys are one");
}

// Made once by this class and committed: the stored format may never change.
TEST(BlowFish, CommittedFixtureDecrypts) {
    const CipherBytes fixture = fromHex("34E755AFD06211B926F8B6C72F97A05D948D5B5E393E3D32");
    EXPECT_EQ(decrypted("KPLXVB", fixture), "Fixture text \xc3\xa9");
}

TEST(BlowFish, EachEncryptionHasItsOwnIv) {
    const CipherBytes first = encrypted("key", "same text");
    const CipherBytes second = encrypted("key", "same text");
    ASSERT_EQ(first.getSize(), second.getSize());
    EXPECT_NE(std::memcmp(&first[0], &second[0], first.getSize()), 0);
}

TEST(BlowFish, BytesItDidNotMakeAreRefused) {
    const CipherBytes good = encrypted("key", "secret text");
    // Too short, not whole blocks, IV only: refused before deciphering.
    for (std::uint32_t size : {0u, 1u, 8u, 15u, 17u, 23u}) {
        CipherBytes cut = good;
        cut.resize(size);
        EXPECT_EQ(decrypted("key", cut, false), "") << size;
    }
    // Another key: almost always bad padding; when the padding happens to look right, other text.
    kestrel::NarrowString text;
    if (zqBlowFish::Decrypt("other key", good, text)) {
        EXPECT_NE(std::string(text.c_str()), "secret text");
    } else {
        EXPECT_TRUE(text.isEmpty());
    }
    // A last block changed: its padding no longer checks out (or the text differs).
    CipherBytes changed = good;
    changed[changed.getSize() - 1] ^= 0x5A;
    if (zqBlowFish::Decrypt("key", changed, text)) {
        EXPECT_NE(std::string(text.c_str()), "secret text");
    }
}

TEST(BlowFish, ThreadsShareTheCipherSafely) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 50; ++i) {
                const std::string text = "thread " + std::to_string(t) + " text " + std::to_string(i);
                CipherBytes bytes;
                zqBlowFish::Encrypt("shared", text.c_str(), bytes);
                kestrel::NarrowString back;
                if (!zqBlowFish::Decrypt("shared", bytes, back) || text != back.c_str()) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
