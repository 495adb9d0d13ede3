// zqPBKDF2HmacSha1: PBKDF2 with HMAC-SHA-1 over the TLS library.
#include "zqSSL/PBKDF2.h"

#include <openssl/evp.h>

#include <cstring>

#include "OpenSslSupport.h"
#include "kestrelCore/CatchProtocol.h"

// Derives a key with PKCS5_PBKDF2_HMAC_SHA1 from settings collected beforehand: the setters return
// the object for chaining and keep salt, iteration count and key length in members, which Process
// reads on each call.
KESTREL_DEFINE_CLASS(zqPBKDF2HmacSha1, kestrel::kPBKDF2ClassTag, kestrel::iPBKDF2)

namespace {
const char16_t* const kClass = u"zqPBKDF2HmacSha1";
}

zqPBKDF2HmacSha1::zqPBKDF2HmacSha1(const zqPBKDF2HmacSha1&) : CountedObject(), iPBKDF2() {
    throw kestrel::Exception(u"Cannot clone zqPBKDF2");
}

kestrel::iPBKDF2& zqPBKDF2HmacSha1::SetSalt(const unsigned char* bytes, int length) {
    return kestrel::guarded(kClass, u"SetSalt", [&]() -> iPBKDF2& {
        // Cleared first, so a null or empty salt removes the earlier one.
        m_salt.resize(0);
        if (bytes != nullptr && length > 0) {
            m_salt.append(bytes, static_cast<std::uint32_t>(length));
        }
        return *this;
    });
}

kestrel::iPBKDF2& zqPBKDF2HmacSha1::SetIters(int iterations) {
    // Zero or a negative count is ignored and the earlier value stays in force; SetKeyLength does
    // the same.
    if (iterations > 0) {
        m_iters = iterations;
    }
    return *this;
}

kestrel::iPBKDF2& zqPBKDF2HmacSha1::SetKeyLength(int length) {
    if (length > 0) {
        m_keyLength = length;
    }
    return *this;
}

void zqPBKDF2HmacSha1::Process(const char* password, kestrel::Array<unsigned char>& key) {
    kestrel::guarded(kClass, u"Process", [&] {
        const char* text = password != nullptr ? password : "";
        key.resize(static_cast<std::uint32_t>(m_keyLength));
        static const unsigned char noSalt = 0;
        // With no salt set, noSalt only supplies a valid address; the length passed is 0.
        const unsigned char* salt = m_salt.getSize() > 0 ? &m_salt[0] : &noSalt;
        if (PKCS5_PBKDF2_HMAC_SHA1(text, static_cast<int>(std::strlen(text)), salt, static_cast<int>(m_salt.getSize()),
                                   m_iters, m_keyLength, &key[0]) != 1) {
            // A failed derivation leaves the caller an empty key, not a partly filled one.
            key.resize(0);
            zqSSL::throwLibraryFailure(kClass, u"PKCS5_PBKDF2_HMAC_SHA1");
        }
    });
}
