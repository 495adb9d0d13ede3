// zqHMAC: HMAC over the TLS library's MAC layer.
#include "zqSSL/HMAC.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <mutex>

#include "OpenSslSupport.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

// Computes a keyed MAC with the digest chosen in zqByteHash. The base class's Init resolves the
// algorithm into m_context, and Init here reads the digest's name from there to start a separate
// MAC context. Message bytes go to the MAC context alone. Finish ends the computation, and the
// next call starts another with the stored key.
KESTREL_DEFINE_CLASS(zqHMAC, VLT_zqHMACClassTag, kestrel::iHMAC, zqByteHash)

namespace {

const char16_t* const kClass = u"zqHMAC";

// The HMAC of the default library context and of the legacy one (for MD4), fetched once.
EVP_MAC* hmacOf(bool legacy) {
    static EVP_MAC* macs[2] = {nullptr, nullptr};
    static std::once_flag fetched[2];
    // Each slot has its own flag, so the legacy context is asked for only when MD4 needs it.
    std::call_once(fetched[legacy ? 1 : 0], [legacy] {
        OSSL_LIB_CTX* context = legacy ? zqSSL::legacyContext() : nullptr;
        // A null context means the default one to EVP_MAC_fetch, so a missing legacy context must
        // be caught here instead of being passed on.
        if (!legacy || context != nullptr) {
            macs[legacy ? 1 : 0] = EVP_MAC_fetch(context, "HMAC", nullptr);
        }
    });
    return macs[legacy ? 1 : 0];
}

EVP_MAC_CTX* newContext(bool legacy) {
    EVP_MAC* mac = hmacOf(legacy);
    EVP_MAC_CTX* context = mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr;
    if (context == nullptr) {
        zqSSL::throwLibraryFailure(kClass, u"EVP_MAC_CTX_new");
    }
    return context;
}

}  // namespace

zqHMAC::zqHMAC() : m_hmacContext(newContext(false)) {}

zqHMAC::zqHMAC(const zqHMAC&) : CountedObject(), iByteHash(), zqByteHash(), iHMAC() {
    throw kestrel::Exception(u"Cannot clone zqHMAC");
}

zqHMAC::~zqHMAC() { EVP_MAC_CTX_free(m_hmacContext); }

void zqHMAC::Init() {
    kestrel::guarded(kClass, u"Init", [&] {
        if (m_hmacInitialized) {
            return;
        }
        zqByteHash::Init();
        if (m_context == nullptr) {
            throw kestrel::Exception(u"Unable to initialize digest");
        }
        const EVP_MD* digest = EVP_MD_CTX_get0_md(m_context);
        // A digest of size 0 cannot carry an HMAC. The flag makes AddBytes ignore its input and
        // Finish return an empty array.
        m_emptyMac = digest == nullptr || EVP_MD_get_size(digest) <= 0;
        if (!m_emptyMac) {
            const bool legacy = m_algorithm == kestrel::Hash_MD4;
            // The MAC looks its digest up by name in its own library context, so MD4 needs the
            // legacy one. The replacement is made before the old context is freed; if that throws,
            // m_hmacContext and m_legacyContext still match.
            if (legacy != m_legacyContext) {
                EVP_MAC_CTX* replacement = newContext(legacy);
                EVP_MAC_CTX_free(m_hmacContext);
                m_hmacContext = replacement;
                m_legacyContext = legacy;
            }
            const OSSL_PARAM parameters[] = {
                OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(EVP_MD_get0_name(digest)), 0),
                OSSL_PARAM_construct_end()};
            // A key of no bytes is still a key: the library wants an address for it.
            static const unsigned char noKey = 0;
            const unsigned char* key = m_key.getSize() > 0 ? &m_key[0] : &noKey;
            if (EVP_MAC_init(m_hmacContext, key, m_key.getSize(), parameters) != 1) {
                zqSSL::throwLibraryFailure(kClass, u"EVP_MAC_init");
            }
        }
        // Set last, so that after a failure above the next call tries the whole start again.
        m_hmacInitialized = true;
    });
}

// The key is read when Init starts a computation, so it must be set before the first AddBytes of a
// message. Null or a length of 0 stores an empty key.
kestrel::iHMAC& zqHMAC::SetKey(const unsigned char* key, std::uint32_t length) {
    return kestrel::guarded(kClass, u"SetKey", [&]() -> iHMAC& {
        m_key.resize(0);
        if (key != nullptr && length > 0) {
            m_key.append(key, length);
        }
        return *this;
    });
}

kestrel::iByteHash& zqHMAC::AddBytes(const unsigned char* bytes, std::uint64_t length) {
    return kestrel::guarded(kClass, u"AddBytes(byte*)", [&]() -> iByteHash& {
        Init();
        if (!m_emptyMac && bytes != nullptr && length > 0 && EVP_MAC_update(m_hmacContext, bytes, length) != 1) {
            zqSSL::throwLibraryFailure(kClass, u"EVP_MAC_update");
        }
        return *this;
    });
}

kestrel::iByteHash& zqHMAC::Finish(kestrel::Array<unsigned char>& mac) {
    return kestrel::guarded(kClass, u"Finish(Array<byte>)", [&]() -> iByteHash& {
        // Without an earlier AddBytes this starts a computation, and the result is the MAC of the
        // empty message.
        Init();
        // Cleared before the final call, so even when that fails the next use starts afresh; mac
        // is then left empty.
        m_hmacInitialized = false;
        zqByteHash::Reset();
        mac.resize(0);
        if (m_emptyMac) {
            return *this;
        }
        unsigned char out[EVP_MAX_MD_SIZE];
        std::size_t produced = 0;
        if (EVP_MAC_final(m_hmacContext, out, &produced, sizeof out) != 1) {
            zqSSL::throwLibraryFailure(kClass, u"EVP_MAC_final");
        }
        mac.append(out, static_cast<std::uint32_t>(produced));
        return *this;
    });
}
