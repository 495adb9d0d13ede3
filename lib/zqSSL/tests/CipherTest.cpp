// The AES-128 cipher and the DES primitives, made by their tags: the published vectors, padding,
// the key and IV checks and the DES key spreading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iCrypto.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqSSLTestSupport/MadeByTag.h"

namespace {

using kestrel::Array;
using kestrel::test::hexBytes;
using kestrel::test::hexText;
using kestrel::test::raised;

using zqssltest::made;

std::string hexOf(const Array<unsigned char>& bytes) {
    std::vector<unsigned char> out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out.push_back(bytes[i]);
    }
    return hexText(out);
}

Array<unsigned char> bytes(const std::string& hex) {
    const std::vector<unsigned char> v = hexBytes(hex);
    return Array<unsigned char>(v.data(), static_cast<std::uint32_t>(v.size()));
}

// NIST SP 800-38A, F.1 to F.4: AES-128 over four blocks.
const char* const kKey = "2b7e151628aed2a6abf7158809cf4f3c";
const char* const kIV = "000102030405060708090a0b0c0d0e0f";
const char* const kPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";

TEST(Aes128, NistVectorsInFourModesBothWays) {
    const struct {
        std::uint32_t algorithm;
        bool iv;
        const char* cipher;
    } cases[] = {
        {0x1000, false,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed030688"
         "7b0c785e27e8ad3f8223207104725dd4"},
        {0x2000, true,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e22229516"
         "3ff1caa1681fac09120eca307586e1a7"},
        {0x4000, true,
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b26751f67a3cbb140b1808cf187a4f4df"
         "c04b05357c5d1c0eeac4c66f9ff7f2e6"},
        {0x5000, true,
         "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed8259740051e9c5fecf64344f7a82260edcc"
         "304c6528f659c77866a510d9c1d6ae5e"},
    };
    const kestrel::Ptr<kestrel::iCrypto> crypto = made<kestrel::iCrypto>(VLT_zqCryptoClassTag);
    for (const auto& c : cases) {
        crypto->SetAlgorithm(c.algorithm).SetKey(bytes(kKey)).SetIV(c.iv ? bytes(kIV) : Array<unsigned char>());
        EXPECT_EQ(crypto->RequiredIVLength(), c.iv ? 16 : 0);
        Array<unsigned char> out;
        crypto->EncryptInit();
        const int processed = crypto->ProcessBytes(bytes(kPlain), out);
        EXPECT_EQ(processed + crypto->Finish(out), 64) << std::hex << c.algorithm;
        EXPECT_EQ(hexOf(out), hexText(hexBytes(c.cipher))) << std::hex << c.algorithm;
        Array<unsigned char> back;
        crypto->DecryptInit();
        crypto->ProcessBytes(out, back);
        crypto->Finish(back);
        EXPECT_EQ(hexOf(back), hexText(hexBytes(kPlain))) << std::hex << c.algorithm;
    }
}

TEST(Aes128, PaddingRoundTripsAndOutputKeepsEarlierBytes) {
    const kestrel::Ptr<kestrel::iCrypto> crypto = made<kestrel::iCrypto>(VLT_zqCryptoClassTag);
    crypto->SetAlgorithm(0x1000 | 0x8000).SetKey(bytes(kKey));
    EXPECT_TRUE(crypto->GetPadding());
    const Array<unsigned char> twenty = bytes(std::string(kPlain).substr(0, 40));
    Array<unsigned char> out = bytes("aabb");
    crypto->EncryptInit();
    EXPECT_EQ(crypto->ProcessBytes(twenty, out), 16);
    EXPECT_EQ(crypto->Finish(out), 16);
    ASSERT_EQ(out.getSize(), 34u);
    // The first block is the NIST one; the earlier bytes stay in front.
    EXPECT_EQ(hexOf(out).substr(0, 54), hexText(hexBytes("aabb3ad77bb40d7a3660a89ecaf32466ef97")));
    Array<unsigned char> cipher;
    cipher.append(&out[2], 32);
    Array<unsigned char> back;
    crypto->DecryptInit();
    crypto->ProcessBytes(cipher, back);
    crypto->Finish(back);
    EXPECT_EQ(hexOf(back), hexOf(twenty));

    crypto->SetAlgorithm(0x1000);
    Array<unsigned char> unpadded;
    crypto->EncryptInit();
    crypto->ProcessBytes(twenty, unpadded);
    EXPECT_EQ(raised([&] { crypto->Finish(unpadded); }), "Error during cipher finalization");
}

TEST(Aes128, KeysIVsAndAlgorithmWordsAreChecked) {
    const kestrel::Ptr<kestrel::iCrypto> crypto = made<kestrel::iCrypto>(VLT_zqCryptoClassTag);
    EXPECT_EQ(raised([&] { crypto->RequiredKeyLength(); }), "zqCrypto algorithm not set");
    EXPECT_EQ(raised([&] { crypto->EncryptInit(); }), "zqCrypto algorithm not set");
    EXPECT_EQ(raised([&] { crypto->SetAlgorithm(0x3000); }), "Unknown cipher combination");
    EXPECT_EQ(crypto->GetAlgorithm(), 0x3000u);
    EXPECT_EQ(raised([&] { crypto->SetAlgorithm(0x1001); }), "Unknown cipher combination");

    crypto->SetAlgorithm(0).SetKey(bytes(std::string(kKey) + "0011223344556677"));
    EXPECT_EQ(crypto->RequiredKeyLength(), 16);
    EXPECT_EQ(raised([&] { crypto->EncryptInit(); }), "Wrong key length: 24 bytes. Expected 16 bytes");
    crypto->SetKey(bytes(kKey)).SetIV(bytes(kIV));
    EXPECT_EQ(raised([&] { crypto->EncryptInit(); }),
              "Wrong initialization vector length: 16 bytes. Expected 0 bytes");
    crypto->SetAlgorithm(0x2000).SetIV(bytes("0001"));
    EXPECT_EQ(raised([&] { crypto->DecryptInit(); }),
              "Wrong initialization vector length: 2 bytes. Expected 16 bytes");
    EXPECT_EQ(hexOf(crypto->GetKey()), hexText(hexBytes(kKey)));
}

TEST(Des, KeysAreSpreadWithOddParity) {
    const struct {
        const char* material;
        std::uint32_t offset;
        const char* key;
    } cases[] = {
        {"00000000000000", 0, "0101010101010101"},  // every byte gets its parity bit
        {"ffffffffffffff", 0, "fefefefefefefefe"},  // seven ones already odd
        {"ffffffffffffff00000000000000", 7, "0101010101010101"},  // from the offset on
    };
    const kestrel::Ptr<kestrel::iDES> des = made<kestrel::iDES>(kestrel::kDESClassTag);
    for (const auto& c : cases) {
        Array<unsigned char> key;
        des->CreateDESKey(bytes(c.material), key, c.offset);
        EXPECT_EQ(hexOf(key), hexText(hexBytes(c.key))) << c.material;
    }
    Array<unsigned char> key;
    EXPECT_EQ(raised([&] { des->CreateDESKey(bytes("ffffffffffffff000000000000"), key, 7); }),
              "Insufficient input for DES key creation.");
}

TEST(Des, EcbBlocksWithTheLastOnePaddedWithZeros) {
    const struct {
        const char* data;
        const char* cipher;
    } cases[] = {
        {"0123456789abcdef", "85e813540f0ab405"},  // the classic DES test vector
        {"0123456789abcdef0123456789abcdef", "85e813540f0ab40585e813540f0ab405"},  // blocks apart
        {"0123456789abcdef41", "85e813540f0ab405024c142a621e999e"},  // 41 then seven zero bytes
        {"", ""},
    };
    const kestrel::Ptr<kestrel::iDES> des = made<kestrel::iDES>(kestrel::kDESClassTag);
    for (const auto& c : cases) {
        Array<unsigned char> out = bytes("ff");
        des->Encrypt(bytes("133457799bbcdff1"), bytes(c.data), out);
        EXPECT_EQ(hexOf(out), hexText(hexBytes(c.cipher))) << c.data;
    }
    Array<unsigned char> out;
    EXPECT_EQ(raised([&] { des->Encrypt(bytes("1334577999bbcd"), bytes("00"), out); }),
              "Insufficient key size for DES encryption.");
}

}  // namespace
