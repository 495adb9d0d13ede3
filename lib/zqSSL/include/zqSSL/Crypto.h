// zqCrypto: AES-128 in ECB, CBC, CFB and OFB mode, with block padding on or off; and zqDES.
#pragma once

#include <openssl/types.h>

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/iCrypto.h"

// Made by its tag VLT_zqCryptoClassTag. The algorithm word: bits 12 to 14
// select the mode (Crypto_AES128_ECB 0x1000 or 0, Crypto_AES128_CBC 0x2000, Crypto_AES128_CFB
// 0x4000 with 128-bit feedback, Crypto_AES128_OFB 0x5000), bit 15 (Crypto_Padding) switches PKCS#7
// padding on; any other word throws "Unknown cipher combination" and is kept as given. Order:
// SetAlgorithm, SetKey, SetIV (not for ECB), EncryptInit or DecryptInit, ProcessBytes any number of
// times, Finish; the results are appended to the output arrays. Copying throws "Cannot clone
// zqCrypto".
class zqCrypto final : public kestrel::iCrypto {
    KESTREL_CLASS(zqCrypto, kestrel::kNoPool)

    static constexpr std::uint32_t Crypto_AES128_ECB = 0x1000;
    static constexpr std::uint32_t Crypto_AES128_CBC = 0x2000;
    static constexpr std::uint32_t Crypto_AES128_CFB = 0x4000;
    static constexpr std::uint32_t Crypto_AES128_OFB = 0x5000;
    static constexpr std::uint32_t Crypto_Padding = 0x8000;

    zqCrypto();
    zqCrypto(const zqCrypto& other);
    zqCrypto& operator=(const zqCrypto&) = delete;
    ~zqCrypto() override;

    iCrypto& SetAlgorithm(std::uint32_t algorithm) override;
    iCrypto& SetKey(const unsigned char* bytes, std::uint32_t length) override;
    iCrypto& SetIV(const unsigned char* bytes, std::uint32_t length) override;
    using iCrypto::SetIV;
    using iCrypto::SetKey;
    // Start a run over the current key and IV; "Wrong key length: %u bytes. Expected %u bytes" and
    // "Wrong initialization vector length: %u bytes. Expected %u bytes" when they do not fit.
    iCrypto& EncryptInit() override;
    iCrypto& DecryptInit() override;
    // "Error while encrypting bytes" when the library fails (in both directions).
    int ProcessBytes(const kestrel::Array<unsigned char>& input, kestrel::Array<unsigned char>& output) override;
    // "Error during cipher finalization" for wrong padding, or a length that is not a whole number
    // of blocks with padding off.
    int Finish(kestrel::Array<unsigned char>& output) override;
    bool GetPadding() override { return m_padding; }
    std::uint32_t GetAlgorithm() override { return m_algorithm; }
    const kestrel::Array<unsigned char>& GetKey() override { return m_key; }
    const kestrel::Array<unsigned char>& GetIV() override { return m_iv; }
    // "zqCrypto algorithm not set" before a cipher is selected.
    int RequiredKeyLength() override;
    int RequiredIVLength() override;

private:
    virtual void CipherInit(bool encrypt);

    std::uint32_t m_algorithm = 0;
    bool m_padding = false;
    kestrel::Array<unsigned char> m_key;
    kestrel::Array<unsigned char> m_iv;
    EVP_CIPHER_CTX* m_cipherContext = nullptr;
    const EVP_CIPHER* m_cipher = nullptr;
};

// Made by its tag kestrel::kDESClassTag. DES keys with odd parity from 7 bytes of key material, and
// DES in ECB mode (on the legacy provider), the last partial block padded with zero bytes.
// Copying throws "Cannot clone zqDES".
class zqDES final : public kestrel::iDES {
    KESTREL_CLASS(zqDES, kestrel::kNoPool)

    zqDES() = default;
    zqDES(const zqDES& other);
    zqDES& operator=(const zqDES&) = delete;
    ~zqDES() override = default;

    // The 56 bits of material[offset] to material[offset + 6] spread over 8 bytes, 7 bits each in
    // the upper bits, the lowest bit setting odd parity. "Insufficient input for DES key creation."
    // when the material is too short.
    void CreateDESKey(const kestrel::Array<unsigned char>& material, kestrel::Array<unsigned char>& key,
                      std::uint32_t offset) override;
    // The first 8 key bytes, parity unchecked; "Insufficient key size for DES encryption." with
    // fewer.
    void Encrypt(const kestrel::Array<unsigned char>& key, const kestrel::Array<unsigned char>& data,
                 kestrel::Array<unsigned char>& output) override;
};
