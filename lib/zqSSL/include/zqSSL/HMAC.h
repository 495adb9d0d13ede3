// zqHMAC: HMAC with a key over a selectable digest.
#pragma once

#include <openssl/types.h>

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/iHash.h"
#include "zqSSL/ByteHash.h"

// Made by its tag VLT_zqHMACClassTag once zqSSL is loaded. The key and the
// algorithm take effect at the next start: a MAC in progress keeps its own. Finish ends the MAC;
// the next input starts a new one with the same key. A digest without result bytes (MD_NULL, MD2)
// gives an empty MAC. Copying throws "Cannot clone zqHMAC".
class zqHMAC final : public zqByteHash, public kestrel::iHMAC {
    KESTREL_CLASS(zqHMAC, kestrel::kNoPool)

    zqHMAC();
    zqHMAC(const zqHMAC& other);
    zqHMAC& operator=(const zqHMAC&) = delete;
    ~zqHMAC() override;

    iHMAC& SetKey(const unsigned char* key, std::uint32_t length) override;
    iByteHash& AddBytes(const unsigned char* bytes, std::uint64_t length) override;
    iByteHash& Finish(kestrel::Array<unsigned char>& mac) override;
    void Reset() { m_hmacInitialized = false; }

private:
    void Init();

    EVP_MAC_CTX* m_hmacContext = nullptr;
    // Whether the context came from the legacy provider's library context (MD4).
    bool m_legacyContext = false;
    // The running MAC has no bytes (a digest without result bytes).
    bool m_emptyMac = false;
    kestrel::Array<unsigned char> m_key;
    bool m_hmacInitialized = false;
};
