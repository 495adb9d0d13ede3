// zqBlowFish: Blowfish-CBC with a random IV and PKCS#7 padding, over OpenSSL's legacy provider.
#include "zqcore/BlowFish.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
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
    EVP_CIPHER* cipher = nullptr;

    LegacyCipher() {
        context = OSSL_LIB_CTX_new();
        if (context != nullptr && OSSL_PROVIDER_load(context, "legacy") != nullptr) {
            cipher = EVP_CIPHER_fetch(context, "BF-CBC", nullptr);
        }
    }
};

const EVP_CIPHER& blowfish() {
    static const LegacyCipher legacy;
    if (legacy.cipher == nullptr) {
        throw kestrel::Exception(u"The Blowfish cipher is not available (OpenSSL legacy provider)");
    }
    return *legacy.cipher;
}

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
CipherContext startCipher(const char* keyText, const unsigned char* iv, bool encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new());
    Key key;
    deriveKey(keyText, key);
    const int mode = encrypt ? 1 : 0;
    if (context == nullptr || EVP_CipherInit_ex2(context.get(), &blowfish(), nullptr, nullptr, mode, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(context.get(), sizeof key.bytes) != 1 ||
        EVP_CipherInit_ex2(context.get(), nullptr, key.bytes, iv, mode, nullptr) != 1) {
        throw kestrel::Exception(u"Unable to set up the Blowfish cipher");
    }
    return context;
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
