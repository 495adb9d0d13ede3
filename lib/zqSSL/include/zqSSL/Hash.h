// zqHash: digests chosen by name, over bytes and text, with text results.
#pragma once

#include <cstdint>

#include "kestrel/iHash.h"
#include "zqSSL/ByteHash.h"

// Made by its tag VLT_zqHashClassTag. The names are those of HTTP digest
// authentication, compared with A-Z folded: "MD5", "MD-5", "MD5-sess", "MD-5-sess", and the same
// four of MD2, MD4, SHA1, SHA224, SHA256, SHA384 and SHA512. Text results are lower-case
// hexadecimal or Base64 with padding. Copying throws "Cannot clone zqHash".
class zqHash final : public zqByteHash, public kestrel::iHash {
    KESTREL_CLASS(zqHash, kestrel::kNoPool)

    zqHash();
    explicit zqHash(kestrel::HashAlgorithm algorithm);
    zqHash(const zqHash& other);
    zqHash& operator=(const zqHash&) = delete;
    ~zqHash() override = default;

    // Sets MD_NULL first (a run in progress goes on), then the named algorithm; false for a name
    // outside the table ("MD_NULL" included).
    bool SetAlgorithm(const char16_t* name) override;
    iHash& AddBytes(const kestrel::Array<unsigned char>& bytes) override;
    iHash& Finish(kestrel::WideString& text, bool base64) override;
    iHash& Finish(kestrel::NarrowString& text, bool base64) override;
    // The string's bytes, without a terminator.
    iHash& AddString(const kestrel::NarrowString& text) override;
    iHash& AddString(const char* bytes, std::uint64_t length) override;
    // The text's UTF-16 little-endian units (utf16) or its UTF-8 bytes, without a terminator; a
    // null or empty text adds nothing and starts nothing.
    iHash& AddString(const char16_t* text, bool utf16) override;
    const char16_t* AlgorithmName() const override;
    kestrel::HashAlgorithm GetAlgorithm() override { return m_algorithm; }

    using zqByteHash::AddBytes;
    using zqByteHash::Finish;
    using zqByteHash::IsEqual;
    using zqByteHash::SetAlgorithm;

    // "MD_NULL", "MD2", "MD4", "MD5", "SHA-1", "SHA-224", "SHA-256", "SHA-384", "SHA-512"; any other
    // value "Unknown".
    static const char16_t* AlgorithmName(kestrel::HashAlgorithm algorithm);
    // The algorithm of a name of the table, else Hash_MD_NULL (also for null).
    static kestrel::HashAlgorithm AlgorithmFromName(const char16_t* name);
    // Enters the 32 names in the process's name map, unless they are there.
    static void FillAlgorithmMap();
};
