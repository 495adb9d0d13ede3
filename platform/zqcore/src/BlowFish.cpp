// zqBlowFish: Blowfish-CBC with a random IV and PKCS#7 padding for password texts, and Blowfish-CFB
// with a keyed check as IV for the blocks of encrypted documents, over OpenSSL's legacy provider.
#include "zqcore/BlowFish.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Random.h"

namespace {

const char16_t* const kClass = u"zqBlowFish";

// The legacy provider lives in a library context of its own, made once (thread-safe through the
// static's initialisation) and kept for the life of the process.
struct LegacyCipher {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* cbc = nullptr;
    EVP_CIPHER* cfb = nullptr;

    LegacyCipher() {
        context = OSSL_LIB_CTX_new();
        if (context != nullptr && OSSL_PROVIDER_load(context, "legacy") != nullptr) {
            cbc = EVP_CIPHER_fetch(context, "BF-CBC", nullptr);
            cfb = EVP_CIPHER_fetch(context, "BF-CFB", nullptr);
        }
    }
};

const LegacyCipher& legacy() {
    static const LegacyCipher cipher;
    if (cipher.cbc == nullptr || cipher.cfb == nullptr) {
        throw kestrel::Exception(u"The Blowfish cipher is not available (OpenSSL legacy provider)");
    }
    return cipher;
}

const EVP_CIPHER& blowfish() { return *legacy().cbc; }

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// A buffer that is wiped before it is let go: it may hold a clear password.
struct SecretBuffer {
    explicit SecretBuffer(std::size_t size) : bytes(size) {}
    ~SecretBuffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    std::vector<unsigned char> bytes;
};

struct Key {
    unsigned char bytes[SHA256_DIGEST_LENGTH];
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

void deriveKey(const char* keyText, Key& key) {
    const char* text = keyText != nullptr ? keyText : "";
    SHA256(reinterpret_cast<const unsigned char*>(text), std::strlen(text), key.bytes);
}

// A context for the cipher with the 32-byte key and the IV, enciphering or deciphering.
CipherContext startCipher(const char* keyText, const unsigned char* iv, bool encrypt,
                          const EVP_CIPHER& cipher = blowfish()) {
    CipherContext context(EVP_CIPHER_CTX_new());
    Key key;
    deriveKey(keyText, key);
    const int mode = encrypt ? 1 : 0;
    if (context == nullptr || EVP_CipherInit_ex2(context.get(), &cipher, nullptr, nullptr, mode, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(context.get(), sizeof key.bytes) != 1 ||
        EVP_CipherInit_ex2(context.get(), nullptr, key.bytes, iv, mode, nullptr) != 1) {
        throw kestrel::Exception(u"Unable to set up the Blowfish cipher");
    }
    return context;
}

// The check of a document block: the first 8 bytes of HMAC-SHA-256 over the clear bytes, keyed with
// HMAC-SHA-256 of "block check" under the Blowfish key, so the check's key is not the cipher's.
void blockCheck(const char* keyText, const unsigned char* bytes, std::size_t length,
                unsigned char (&check)[zqBlowFish::kBlockSize]) {
    Key key;
    deriveKey(keyText, key);
    static const char kLabel[] = "block check";
    Key checkKey;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    unsigned int size = 0;
    if (HMAC(EVP_sha256(), key.bytes, sizeof key.bytes, reinterpret_cast<const unsigned char*>(kLabel),
             sizeof kLabel - 1, checkKey.bytes, &size) == nullptr ||
        HMAC(EVP_sha256(), checkKey.bytes, sizeof checkKey.bytes,
             length > 0 ? bytes : reinterpret_cast<const unsigned char*>(kLabel), length, digest,
             &size) == nullptr) {
        throw kestrel::Exception(u"Unable to compute the check of an encrypted block");
    }
    std::memcpy(check, digest, sizeof check);
    OPENSSL_cleanse(digest, sizeof digest);
}

// The CFB pass of a document block, in either direction, into out (length bytes).
void cfbPass(const char* keyText, const unsigned char* iv, bool encrypt, const unsigned char* in, int length,
             unsigned char* out) {
    const CipherContext context = startCipher(keyText, iv, encrypt, *legacy().cfb);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, in, length) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &last) != 1 || written + last != length) {
        throw kestrel::Exception(u"%ls", u"Blowfish encryption failed");
    }
}

}  // namespace

void zqBlowFish::Encrypt(const char* key, const char* text, kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(kClass, u"Encrypt", [&] {
        const char* clear = text != nullptr ? text : "";
        const std::size_t length = std::strlen(clear);
        if (length > 0x7FFFFFF0u) {
            throw kestrel::Exception(u"Text too long to encrypt");
        }
        unsigned char iv[kBlockSize];
        zqRandom::fillSecure(iv, sizeof iv);
        const CipherContext context = startCipher(key, iv, true);
        std::vector<unsigned char> out(kBlockSize + length + kBlockSize);
        std::memcpy(out.data(), iv, kBlockSize);
        int written = 0;
        int last = 0;
        if (EVP_CipherUpdate(context.get(), out.data() + kBlockSize, &written,
                             reinterpret_cast<const unsigned char*>(clear), static_cast<int>(length)) != 1 ||
            EVP_CipherFinal_ex(context.get(), out.data() + kBlockSize + written, &last) != 1) {
            throw kestrel::Exception(u"Blowfish encryption failed");
        }
        const std::uint32_t total = kBlockSize + static_cast<std::uint32_t>(written + last);
        bytes.resize(total);
        std::memcpy(&bytes[0], out.data(), total);
    });
}

bool zqBlowFish::Decrypt(const char* key, const kestrel::Array<unsigned char>& bytes, kestrel::NarrowString& text) {
    return kestrel::guarded(kClass, u"Decrypt", [&] {
        text = "";
        const std::uint32_t size = bytes.getSize();
        if (size < 2 * kBlockSize || size % kBlockSize != 0 || size > 0x7FFFFFF0u) {
            return false;
        }
        const unsigned char* iv = &bytes[0];
        const CipherContext context = startCipher(key, iv, false);
        const int cipherLength = static_cast<int>(size - kBlockSize);
        SecretBuffer clear(static_cast<std::size_t>(cipherLength) + kBlockSize);
        int written = 0;
        int last = 0;
        if (EVP_CipherUpdate(context.get(), clear.bytes.data(), &written, iv + kBlockSize, cipherLength) != 1 ||
            EVP_CipherFinal_ex(context.get(), clear.bytes.data() + written, &last) != 1) {
            return false;
        }
        const std::size_t length = static_cast<std::size_t>(written + last);
        if (std::memchr(clear.bytes.data(), 0, length) != nullptr) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(clear.bytes.data()), static_cast<std::uint32_t>(length));
        return true;
    });
}

void zqBlowFish::Encrypt(const char* key, const unsigned char* bytes, std::uint32_t length,
                         kestrel::Array<unsigned char>& out) {
    kestrel::guarded(kClass, u"Encrypt", [&] {
        if (length > 0x7FFFFFF0u) {
            throw kestrel::Exception(u"Block too long to encrypt");
        }
        unsigned char check[kBlockSize];
        blockCheck(key, bytes, length, check);
        std::vector<unsigned char> cipher(kBlockSize + length);
        std::memcpy(cipher.data(), check, kBlockSize);
        if (length > 0) {
            cfbPass(key, check, true, bytes, static_cast<int>(length), cipher.data() + kBlockSize);
        }
        out.resize(static_cast<std::uint32_t>(cipher.size()));
        std::memcpy(&out[0], cipher.data(), cipher.size());
    });
}

bool zqBlowFish::Decrypt(const char* key, const unsigned char* bytes, std::uint32_t length,
                         kestrel::Array<unsigned char>& out) {
    return kestrel::guarded(kClass, u"Decrypt", [&] {
        if (length < kBlockSize || length > 0x7FFFFFF0u) {
            out.resize(0);
            return false;
        }
        const std::uint32_t clearLength = length - kBlockSize;
        SecretBuffer clear(clearLength);
        if (clearLength > 0) {
            cfbPass(key, bytes, false, bytes + kBlockSize, static_cast<int>(clearLength), clear.bytes.data());
        }
        unsigned char check[kBlockSize];
        blockCheck(key, clear.bytes.data(), clearLength, check);
        if (CRYPTO_memcmp(check, bytes, kBlockSize) != 0) {
            out.resize(0);
            return false;
        }
        out.resize(clearLength);
        if (clearLength > 0) {
            std::memcpy(&out[0], clear.bytes.data(), clearLength);
        }
        return true;
    });
}
