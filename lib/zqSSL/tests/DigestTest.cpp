// Digests, HMAC and PBKDF2, made by their tags: the published vectors, the algorithm names and the
// text forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iCrypto.h"
#include "kestrel/iHash.h"
#include "kestrel/iSocket.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqSSL/Hash.h"
#include "zqSSLTestSupport/MadeByTag.h"

namespace {

using kestrel::Array;
using kestrel::test::hexBytes;
using kestrel::test::hexText;
using kestrel::test::raised;

using zqssltest::made;

std::vector<unsigned char> vectorOf(const Array<unsigned char>& bytes) {
    std::vector<unsigned char> out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out.push_back(bytes[i]);
    }
    return out;
}

TEST(Digests, PublishedVectorsInHexadecimalAndBase64) {
    const struct {
        kestrel::HashAlgorithm algorithm;
        const char* input;
        const char* hex;
        const char* base64;
    } cases[] = {
        {kestrel::Hash_MD5, "", "d41d8cd98f00b204e9800998ecf8427e", "1B2M2Y8AsgTpgAmY7PhCfg=="},
        {kestrel::Hash_MD5, "abc", "900150983cd24fb0d6963f7d28e17f72", "kAFQmDzST7DWlj99KOF/cg=="},
        {kestrel::Hash_SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},
        {kestrel::Hash_SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
        {kestrel::Hash_SHA224, "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f",
         "0UoCjCo6K8lHYQK7KII0xBWisB+CjqYqxbPkLw=="},
        {kestrel::Hash_SHA224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7",
         "Iwl9IjQF2CKGQqR3vaJVsyqtvOS9oLP342ydpw=="},
        {kestrel::Hash_SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
        {kestrel::Hash_SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
        {kestrel::Hash_SHA384, "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b",
         "OLBgp1GsljhM2TJ+sbHjaiH9txEUvgdDTAzHv2P24donTt6/529l+9Ua0vFImLlb"},
        {kestrel::Hash_SHA384, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
         "ywB1P0WjXou1oD1pmsZQBycsMqsO3tFjGotgWkP/W+2AhgcroefMI1i67KE0yCWn"},
        {kestrel::Hash_SHA512, "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd474"
         "17a81a538327af927da3e",
         "z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg=="},
        {kestrel::Hash_SHA512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643"
         "ce80e2a9ac94fa54ca49f",
         "3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw=="},
        // MD4 runs on the legacy provider.
        {kestrel::Hash_MD4, "abc", "a448017aaf21d8525fc10ae87aa6729d", "pEgBeq8h2FJfwQroeqZynQ=="},
    };
    const kestrel::Ptr<kestrel::iHash> hash = made<kestrel::iHash>(VLT_zqHashClassTag);
    for (const auto& c : cases) {
        hash->SetAlgorithm(c.algorithm);
        kestrel::NarrowString hex;
        hash->AddString(kestrel::NarrowString(c.input)).Finish(hex, false);
        EXPECT_STREQ(hex.c_str(), c.hex) << kestrel::test::narrow(hash->AlgorithmName());
        kestrel::WideString base64;
        hash->AddString(c.input, std::char_traits<char>::length(c.input)).Finish(base64, true);
        EXPECT_EQ(kestrel::test::narrow(base64.c_str()), c.base64) << kestrel::test::narrow(hash->AlgorithmName());
    }
}

TEST(Digests, NamesSelectAlgorithmsWithoutRegardToCase) {
    const struct {
        const char16_t* name;
        bool known;
        kestrel::HashAlgorithm algorithm;
    } cases[] = {
        {u"sha-256-SESS", true, kestrel::Hash_SHA256},  // case folded, with "-sess"
        {u"MD-5", true, kestrel::Hash_MD5},
        {u"sha1", true, kestrel::Hash_SHA1},
        {u"MD2-sess", true, kestrel::Hash_MD2},  // named, computed as the null digest
        {u"MD_NULL", false, kestrel::Hash_MD_NULL},  // a display name, not in the table
        {u"SHA-3", false, kestrel::Hash_MD_NULL},
        {u"", false, kestrel::Hash_MD_NULL},
        {nullptr, false, kestrel::Hash_MD_NULL},
    };
    const kestrel::Ptr<kestrel::iHash> hash = made<kestrel::iHash>(VLT_zqHashClassTag);
    for (const auto& c : cases) {
        hash->SetAlgorithm(kestrel::Hash_SHA512);
        EXPECT_EQ(hash->SetAlgorithm(c.name), c.known) << kestrel::test::narrow(c.name);
        EXPECT_EQ(hash->GetAlgorithm(), c.algorithm) << kestrel::test::narrow(c.name);
    }
    EXPECT_EQ(kestrel::test::narrow(zqHash::AlgorithmName(kestrel::Hash_SHA1)), "SHA-1");
    EXPECT_EQ(kestrel::test::narrow(zqHash::AlgorithmName(static_cast<kestrel::HashAlgorithm>(9))), "Unknown");
}

TEST(Digests, AlgorithmsWithoutADigestGiveEmptyResults) {
    const kestrel::Ptr<kestrel::iHash> hash = made<kestrel::iHash>(VLT_zqHashClassTag);
    for (const int algorithm : {0, 1, 9}) {
        hash->SetAlgorithm(static_cast<kestrel::HashAlgorithm>(algorithm));
        Array<unsigned char> digest;
        hash->AddString(kestrel::NarrowString("abc")).Finish(digest);
        EXPECT_EQ(digest.getSize(), 0u) << algorithm;
        kestrel::NarrowString text("x");
        hash->Finish(text, false);
        EXPECT_STREQ(text.c_str() != nullptr ? text.c_str() : "", "") << algorithm;
    }
}

TEST(Digests, WideTextIsHashedAsUtf16OrUtf8) {
    const kestrel::Ptr<kestrel::iHash> reference = made<kestrel::iHash>(VLT_zqHashClassTag);
    const kestrel::Ptr<kestrel::iHash> hash = made<kestrel::iHash>(VLT_zqHashClassTag);
    auto digestOf = [](kestrel::iHash& h) {
        kestrel::NarrowString text;
        h.Finish(text, false);
        return std::string(text.c_str());
    };
    reference->SetAlgorithm(kestrel::Hash_MD5);
    hash->SetAlgorithm(kestrel::Hash_MD5);
    const unsigned char utf16[] = {0xE9, 0x00};
    reference->AddBytes(utf16, 2);
    hash->AddString(u"\u00E9", true);
    EXPECT_EQ(digestOf(*hash), digestOf(*reference));
    const unsigned char utf8[] = {0xC3, 0xA9};
    reference->AddBytes(utf8, 2);
    hash->AddString(u"\u00E9", false);
    EXPECT_EQ(digestOf(*hash), digestOf(*reference));
    // Empty text adds nothing: the digest of no input.
    hash->AddString(u"", true).AddString(static_cast<const char16_t*>(nullptr), false);
    EXPECT_EQ(digestOf(*hash), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Digests, FinishEndsTheRunAndIsEqualComparesTheWholeDigest) {
    const kestrel::Ptr<kestrel::iHash> hash = made<kestrel::iHash>(VLT_zqHashClassTag);
    hash->SetAlgorithm(kestrel::Hash_MD5);
    Array<unsigned char> first;
    Array<unsigned char> second;
    hash->Finish(first).Finish(second);
    EXPECT_EQ(hexText(vectorOf(first)), hexText(hexBytes("d41d8cd98f00b204e9800998ecf8427e")));
    EXPECT_EQ(vectorOf(second), vectorOf(first));

    std::vector<unsigned char> abc = hexBytes("900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(hash->AddString(kestrel::NarrowString("abc")).IsEqual(abc.data(), abc.size()));
    abc[15] ^= 1;
    EXPECT_FALSE(hash->AddString(kestrel::NarrowString("abc")).IsEqual(abc.data(), abc.size()));
    abc[15] ^= 1;
    EXPECT_FALSE(hash->AddString(kestrel::NarrowString("abc")).IsEqual(abc.data(), 15));
    // The run ended with each comparison: a new one starts from no input.
    EXPECT_TRUE(hash->IsEqual(first.getSize() > 0 ? &first[0] : nullptr, first.getSize()));
}

TEST(Hmac, Rfc4231CasesOneAndTwoAndANewMacAfterFinish) {
    const struct {
        std::vector<unsigned char> key;
        std::string data;
        const char* mac;
    } cases[] = {
        {std::vector<unsigned char>(20, 0x0b), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    };
    const kestrel::Ptr<kestrel::iHMAC> hmac = made<kestrel::iHMAC>(VLT_zqHMACClassTag);
    hmac->SetAlgorithm(kestrel::Hash_SHA256);
    for (const auto& c : cases) {
        hmac->SetKey(c.key.data(), static_cast<std::uint32_t>(c.key.size()));
        for (int run = 0; run < 2; ++run) {  // the second run reuses the key
            Array<unsigned char> mac;
            hmac->AddBytes(reinterpret_cast<const unsigned char*>(c.data.data()), c.data.size()).Finish(mac);
            EXPECT_EQ(hexText(vectorOf(mac)), hexText(hexBytes(c.mac))) << c.data << " run " << run;
        }
    }
    const std::vector<unsigned char> expected = hexBytes(cases[1].mac);
    const std::string data = cases[1].data;
    EXPECT_TRUE(hmac->AddBytes(reinterpret_cast<const unsigned char*>(data.data()), data.size())
                    .IsEqual(expected.data(), expected.size()));
    hmac->SetAlgorithm(kestrel::Hash_MD_NULL);
    Array<unsigned char> empty;
    hmac->AddBytes(reinterpret_cast<const unsigned char*>(data.data()), data.size()).Finish(empty);
    EXPECT_EQ(empty.getSize(), 0u);
}

TEST(Pbkdf2, Rfc6070VectorsAndTheDefaults) {
    const struct {
        int iterations;
        const char* key;
    } cases[] = {
        {1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {4096, "4b007901b765489abead49d926f721d065a429c1"},
    };
    const kestrel::Ptr<kestrel::iPBKDF2> derive = made<kestrel::iPBKDF2>(kestrel::kPBKDF2ClassTag);
    const unsigned char salt[] = {'s', 'a', 'l', 't'};
    derive->SetSalt(salt, 4).SetKeyLength(20);
    for (const auto& c : cases) {
        Array<unsigned char> key;
        derive->SetIters(c.iterations).Process("password", key);
        EXPECT_EQ(hexText(vectorOf(key)), hexText(hexBytes(c.key))) << c.iterations;
    }

    const kestrel::Ptr<kestrel::iPBKDF2> defaults = made<kestrel::iPBKDF2>(kestrel::kPBKDF2ClassTag);
    defaults->SetIters(0).SetKeyLength(-5);  // both ignored
    Array<unsigned char> key;
    defaults->Process("password", key);
    // 32 bytes, 1000 iterations, no salt: `openssl kdf -keylen 32 -kdfopt digest:SHA1
    // -kdfopt pass:password -kdfopt salt: -kdfopt iter:1000 PBKDF2`.
    EXPECT_EQ(hexText(vectorOf(key)),
              hexText(hexBytes("9723591cd1cfecb0efd7b027ea93b100334b29862a5d8a101f1b668e369c4c34")));
}

TEST(SslClasses, CloningFailsWithTheClassesTexts) {
    const struct {
        const char* tag;
        const char* text;
    } cases[] = {
        {kestrel::kByteHashClassTag, "Cannot clone zqByteHash"},
        {VLT_zqHashClassTag, "Cannot clone zqHash"},
        {VLT_zqHMACClassTag, "Cannot clone zqHMAC"},
        {kestrel::kPBKDF2ClassTag, "Cannot clone zqPBKDF2"},
        {VLT_zqCryptoClassTag, "Cannot clone zqCrypto"},
        {kestrel::kDESClassTag, "Cannot clone zqDES"},
        {VLT_OpenSSLInitializer, "Cannot clone CSslInitializer"},
        {kestrel::kSslSocketClassTag, "Cannot clone CSslSocket"},
    };
    for (const auto& c : cases) {
        kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(c.tag));
        EXPECT_EQ(raised([&] { kestrel::ObjPtr<kestrel::Object> copy(object->clone()); }), c.text) << c.tag;
    }
}

TEST(SslClasses, HashAndHmacAnswerTheirByteDigestPart) {
    kestrel::ObjPtr<kestrel::Object> hash(kestrel::newInstance(VLT_zqHashClassTag));
    EXPECT_NE(hash->findAs(kestrel::iByteHash::Tag()), nullptr);
    EXPECT_NE(hash->findAs(zqByteHash::Tag()), nullptr);
    kestrel::ObjPtr<kestrel::Object> hmac(kestrel::newInstance(VLT_zqHMACClassTag));
    EXPECT_NE(hmac->findAs(kestrel::iHMAC::Tag()), nullptr);
    EXPECT_NE(hmac->findAs(zqByteHash::Tag()), nullptr);
    EXPECT_EQ(hmac->findAs(kestrel::iHash::Tag()), nullptr);
}

}  // namespace
