// zqPBKDF2HmacSha1: PBKDF2 key derivation with HMAC-SHA-1.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/iCrypto.h"

// Made by its tag kestrel::kPBKDF2ClassTag once zqSSL is loaded. Without settings it derives
// 32 bytes with 1000 iterations and an empty salt. Copying throws "Cannot clone zqPBKDF2".
class zqPBKDF2HmacSha1 final : public kestrel::iPBKDF2 {
    KESTREL_CLASS(zqPBKDF2HmacSha1, kestrel::kNoPool)

    zqPBKDF2HmacSha1() = default;
    zqPBKDF2HmacSha1(const zqPBKDF2HmacSha1& other);
    zqPBKDF2HmacSha1& operator=(const zqPBKDF2HmacSha1&) = delete;
    ~zqPBKDF2HmacSha1() override = default;

    iPBKDF2& SetSalt(const unsigned char* bytes, int length) override;
    // Only values above 0 are taken; others change nothing.
    iPBKDF2& SetIters(int iterations) override;
    iPBKDF2& SetKeyLength(int length) override;
    // The key array becomes the derived key of the zero-terminated password (null: empty).
    void Process(const char* password, kestrel::Array<unsigned char>& key) override;

private:
    kestrel::Array<unsigned char> m_salt;
    int m_iters = 1000;
    int m_keyLength = 32;
};
