// zqDES: DES keys with odd parity, and DES in ECB mode over the legacy provider.
#include <openssl/err.h>
#include <openssl/evp.h>

#include <mutex>

#include "OpenSslSupport.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqSSL/Crypto.h"

// Turns 7 bytes of key material into an 8-byte DES key and encrypts data with such a key. The two
// methods share no state: the caller passes the key array from CreateDESKey to Encrypt. The cipher
// is fetched once for the process, while each Encrypt call uses a context of its own.
KESTREL_DEFINE_CLASS(zqDES, kestrel::kDESClassTag, kestrel::iDES)

namespace {

const char16_t* const kClass = u"zqDES";

// A failed fetch is remembered as null and not tried again; Encrypt tests for it.
const EVP_CIPHER* desEcb() {
    static const EVP_CIPHER* cipher = nullptr;
    static std::once_flag fetched;
    std::call_once(fetched, [] {
        if (OSSL_LIB_CTX* context = zqSSL::legacyContext()) {
            cipher = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
        }
    });
    return cipher;
}

// Bit 0 set when bits 1 to 7 hold an even number of ones.
unsigned char withOddParity(unsigned char byte) {
    int ones = 0;
    for (int bit = 1; bit < 8; ++bit) {
        ones += (byte >> bit) & 1;
    }
    // The incoming bit 0 is discarded: 0x00 becomes 0x01, 0x03 becomes 0x02 and 0xFF becomes 0xFE.
    return static_cast<unsigned char>((byte & 0xFE) | (ones % 2 == 0 ? 1 : 0));
}

// Frees the context on every way out of Encrypt, including a throw. Copying is deleted because two
// owners would free it twice.
struct CipherContext {
    CipherContext() : context(EVP_CIPHER_CTX_new()) {}
    ~CipherContext() { EVP_CIPHER_CTX_free(context); }
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
    EVP_CIPHER_CTX* context;
};

}  // namespace

zqDES::zqDES(const zqDES&) : CountedObject(), iDES() { throw kestrel::Exception(u"Cannot clone zqDES"); }

void zqDES::CreateDESKey(const kestrel::Array<unsigned char>& material, kestrel::Array<unsigned char>& key,
                         std::uint32_t offset) {
    kestrel::guarded(kClass, u"CreateDESKey", [&] {
        // The sum is formed in 64 bits, as a large offset would wrap in 32: 0xFFFFFFFC + 7 would
        // give 3 and pass the test.
        if (static_cast<std::uint64_t>(material.getSize()) < static_cast<std::uint64_t>(offset) + 7) {
            throw kestrel::Exception(u"Insufficient input for DES key creation.");
        }
        unsigned char m[7];
        for (std::uint32_t i = 0; i < 7; ++i) {
            m[i] = material[offset + i];
        }
        // Spreads the 56 bits over eight bytes, seven in the upper bits of each; bit 0 is a
        // leftover that the parity step replaces. With m[0] = 0xFF and the rest 0, the key begins
        // 0xFE, 0x80, 0x01.
        const unsigned char k[8] = {
            m[0],
            static_cast<unsigned char>(m[0] << 7 | m[1] >> 1),
            static_cast<unsigned char>(m[1] << 6 | m[2] >> 2),
            static_cast<unsigned char>(m[2] << 5 | m[3] >> 3),
            static_cast<unsigned char>(m[3] << 4 | m[4] >> 4),
            static_cast<unsigned char>(m[4] << 3 | m[5] >> 5),
            static_cast<unsigned char>(m[5] << 2 | m[6] >> 6),
            static_cast<unsigned char>(m[6] << 1),
        };
        key.resize(0);
        for (const unsigned char byte : k) {
            key.add(withOddParity(byte));
        }
    });
}

void zqDES::Encrypt(const kestrel::Array<unsigned char>& key, const kestrel::Array<unsigned char>& data,
                    kestrel::Array<unsigned char>& output) {
    kestrel::guarded(kClass, u"Encrypt", [&] {
        // DES reads 8 key bytes; further bytes are ignored.
        if (key.getSize() < 8) {
            throw kestrel::Exception(u"Insufficient key size for DES encryption.");
        }
        // The last partial block is completed with zero bytes.
        const std::uint32_t size = (data.getSize() + 7) / 8 * 8;
        // 10 bytes of data give a size of 16, with bytes 10 to 15 zero. The padded length does not
        // tell the original one, so the receiver must know it.
        kestrel::Array<unsigned char> blocks;
        blocks.resize(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            blocks[i] = i < data.getSize() ? data[i] : 0;
        }
        output.resize(size);
        // Empty data gives empty output, and there would be no first element to point to below.
        if (size == 0) {
            return;
        }
        CipherContext cipher;
        int produced = 0;
        // The size is a multiple of 8, so the single update emits every block and no final call is
        // needed.
        if (cipher.context == nullptr || desEcb() == nullptr ||
            EVP_EncryptInit_ex(cipher.context, desEcb(), nullptr, &key[0], nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(cipher.context, 0) != 1 ||
            EVP_EncryptUpdate(cipher.context, &output[0], &produced, &blocks[0], static_cast<int>(size)) != 1) {
            output.resize(0);
            zqSSL::throwLibraryFailure(kClass, u"EVP_EncryptUpdate");
        }
    });
}
