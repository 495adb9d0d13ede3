// zqCrypto: AES-128 in four modes over the TLS library's EVP cipher layer.
#include "zqSSL/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

// Encrypts or decrypts a stream of bytes with one EVP context per object, so one operation runs at
// a time. The algorithm, key and initialization vector may be set in any order, because they are
// only stored and then checked together in CipherInit. After EncryptInit or DecryptInit,
// ProcessBytes may be called repeatedly and Finish ends the operation. Both append to the caller's
// output array.
KESTREL_DEFINE_CLASS(zqCrypto, VLT_zqCryptoClassTag, kestrel::iCrypto)

namespace {

const char16_t* const kClass = u"zqCrypto";

// An empty array has no element whose address could be taken, so a static byte supplies a valid
// pointer; the length passed with it is 0.
const unsigned char* bytesOf(const kestrel::Array<unsigned char>& bytes) {
    static const unsigned char none = 0;
    return bytes.getSize() > 0 ? &bytes[0] : &none;
}

// The library's own queue is not part of these errors' texts; it is emptied so that it does not
// reach a later report.
[[noreturn]] void fail(const char16_t* text) {
    ERR_clear_error();
    throw kestrel::Exception(text);
}

}  // namespace

// A failed allocation throws here, so the other methods use m_cipherContext without testing it.
zqCrypto::zqCrypto() : m_cipherContext(EVP_CIPHER_CTX_new()) {
    if (m_cipherContext == nullptr) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(void*)));
    }
}

zqCrypto::zqCrypto(const zqCrypto&) : CountedObject(), iCrypto() { throw kestrel::Exception(u"Cannot clone zqCrypto"); }

zqCrypto::~zqCrypto() { EVP_CIPHER_CTX_free(m_cipherContext); }

kestrel::iCrypto& zqCrypto::SetAlgorithm(std::uint32_t algorithm) {
    return kestrel::guarded(kClass, u"SetAlgorithm", [&]() -> iCrypto& {
        m_padding = (algorithm & Crypto_Padding) != 0;
        m_algorithm = algorithm;
        // The padding flag is masked out before the mode is chosen. A value of 0, or the padding
        // flag alone, therefore selects ECB.
        switch (algorithm & ~Crypto_Padding) {
            case 0:
            case Crypto_AES128_ECB: m_cipher = EVP_aes_128_ecb(); break;
            case Crypto_AES128_CBC: m_cipher = EVP_aes_128_cbc(); break;
            case Crypto_AES128_CFB: m_cipher = EVP_aes_128_cfb128(); break;
            case Crypto_AES128_OFB: m_cipher = EVP_aes_128_ofb(); break;
            default: throw kestrel::Exception(u"Unknown cipher combination");
        }
        return *this;
    });
}

// Replaces the stored key; null or a length of 0 clears it. The length is not checked here, since
// the algorithm may be set afterwards. A running operation keeps the key it was started with until
// the next EncryptInit or DecryptInit.
kestrel::iCrypto& zqCrypto::SetKey(const unsigned char* bytes, std::uint32_t length) {
    return kestrel::guarded(kClass, u"SetKey", [&]() -> iCrypto& {
        m_key.resize(0);
        if (bytes != nullptr && length > 0) {
            m_key.append(bytes, length);
        }
        return *this;
    });
}

kestrel::iCrypto& zqCrypto::SetIV(const unsigned char* bytes, std::uint32_t length) {
    return kestrel::guarded(kClass, u"SetIV", [&]() -> iCrypto& {
        m_iv.resize(0);
        if (bytes != nullptr && length > 0) {
            m_iv.append(bytes, length);
        }
        return *this;
    });
}

int zqCrypto::RequiredKeyLength() {
    return kestrel::guarded(kClass, u"RequiredKeyLength", [&] {
        if (m_cipher == nullptr) {
            throw kestrel::Exception(u"zqCrypto algorithm not set");
        }
        return EVP_CIPHER_get_key_length(m_cipher);
    });
}

// Gives 0 for ECB and 16 for CBC, CFB and OFB.
int zqCrypto::RequiredIVLength() {
    return kestrel::guarded(kClass, u"RequiredIVLength", [&] {
        if (m_cipher == nullptr) {
            throw kestrel::Exception(u"zqCrypto algorithm not set");
        }
        return EVP_CIPHER_get_iv_length(m_cipher);
    });
}

void zqCrypto::CipherInit(bool encrypt) {
    kestrel::guarded(kClass, u"CipherInit", [&] {
        const int keyLength = RequiredKeyLength();
        // The key must fit exactly and is neither cut nor filled up: all four ciphers take 16
        // bytes, so a key of 15 or 17 bytes throws.
        if (m_key.getSize() != static_cast<std::uint32_t>(keyLength)) {
            throw kestrel::Exception(u"Wrong key length: %u bytes. Expected %u bytes", m_key.getSize(),
                                     static_cast<std::uint32_t>(keyLength));
        }
        const int ivLength = RequiredIVLength();
        // ECB needs 0 bytes, so a vector left over from another mode makes the start fail until
        // SetIV clears it.
        if (m_iv.getSize() != static_cast<std::uint32_t>(ivLength)) {
            throw kestrel::Exception(u"Wrong initialization vector length: %u bytes. Expected %u bytes", m_iv.getSize(),
                                     static_cast<std::uint32_t>(ivLength));
        }
        // Padding is set after the cipher, because the setting belongs to a context that already
        // has its cipher. It matters for ECB and CBC only; CFB and OFB work as streams with a
        // block size of 1.
        if (EVP_CipherInit_ex(m_cipherContext, m_cipher, nullptr, bytesOf(m_key),
                              m_iv.getSize() > 0 ? &m_iv[0] : nullptr, encrypt ? 1 : 0) != 1 ||
            EVP_CIPHER_CTX_set_padding(m_cipherContext, m_padding ? 1 : 0) != 1) {
            fail(u"Error initializing cipher");
        }
    });
}

kestrel::iCrypto& zqCrypto::EncryptInit() {
    return kestrel::guarded(kClass, u"EncryptInit", [&]() -> iCrypto& {
        CipherInit(true);
        return *this;
    });
}

kestrel::iCrypto& zqCrypto::DecryptInit() {
    return kestrel::guarded(kClass, u"DecryptInit", [&]() -> iCrypto& {
        CipherInit(false);
        return *this;
    });
}

// Returns the number of bytes appended, which can differ from the input size because the context
// holds back an incomplete block. With CBC encryption, 20 bytes of input make room for 20 + 16,
// yield 16 and leave 4 waiting for the next call or Finish. Input and output must be different
// arrays, since output is resized before input is read.
int zqCrypto::ProcessBytes(const kestrel::Array<unsigned char>& input, kestrel::Array<unsigned char>& output) {
    return kestrel::guarded(kClass, u"ProcessBytes", [&] {
        const std::uint32_t start = output.getSize();
        const int block = EVP_CIPHER_CTX_get_block_size(m_cipherContext);
        // The extra block covers bytes held back by earlier calls, and its minimum of 1 keeps
        // &output[start] valid for an empty input.
        output.resize(start + input.getSize() + static_cast<std::uint32_t>(block > 0 ? block : 1));
        int produced = 0;
        if (EVP_CipherUpdate(m_cipherContext, &output[start], &produced, bytesOf(input),
                             static_cast<int>(input.getSize())) != 1) {
            // On failure the output gets back its earlier length, so the bytes the caller already
            // had remain.
            output.resize(start);
            fail(u"Error while encrypting bytes");
        }
        output.resize(start + static_cast<std::uint32_t>(produced));
        return produced;
    });
}

// Writes what the context still holds, at most one block. After the 20 bytes above, padded CBC
// encryption yields a last block of 16, for 32 in total. Without padding, ECB and CBC fail here
// when an incomplete block remains; decryption with padding fails when the last block is not
// padded correctly.
int zqCrypto::Finish(kestrel::Array<unsigned char>& output) {
    return kestrel::guarded(kClass, u"Finish", [&] {
        const std::uint32_t start = output.getSize();
        const int block = EVP_CIPHER_CTX_get_block_size(m_cipherContext);
        output.resize(start + static_cast<std::uint32_t>(block > 0 ? block : 1));
        int produced = 0;
        if (EVP_CipherFinal_ex(m_cipherContext, &output[start], &produced) != 1) {
            output.resize(start);
            fail(u"Error during cipher finalization");
        }
        output.resize(start + static_cast<std::uint32_t>(produced));
        return produced;
    });
}
