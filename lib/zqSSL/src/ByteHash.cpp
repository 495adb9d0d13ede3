// zqByteHash: the digest run over the TLS library's EVP digests.
#include "zqSSL/ByteHash.h"

#include <openssl/evp.h>

#include <mutex>

#include "OpenSslSupport.h"
#include "kestrelCore/CatchProtocol.h"

// Computes one digest over any number of byte chunks. AddBytes and Finish both call Init, which
// starts a computation only when none is running, so no explicit start is needed. Finish and
// SetAlgorithm clear m_initialized, and the next call then begins a new message on the same EVP
// context.
KESTREL_DEFINE_CLASS(zqByteHash, kestrel::kByteHashClassTag, kestrel::iByteHash)

namespace {

// The digest operations of zqByteHash and zqHash report under one class name.
const char16_t* const kClass = u"zqHash";

// The fetch is tried once per process and its outcome is kept, so a null from a failed fetch is
// returned to later callers as well.
const EVP_MD* legacyMd4() {
    static const EVP_MD* md4 = nullptr;
    static std::once_flag fetched;
    std::call_once(fetched, [] {
        if (OSSL_LIB_CTX* context = zqSSL::legacyContext()) {
            md4 = EVP_MD_fetch(context, "MD4", nullptr);
        }
    });
    return md4;
}

}  // namespace

zqByteHash::zqByteHash(kestrel::HashAlgorithm algorithm) : m_algorithm(algorithm) {}

zqByteHash::zqByteHash(const zqByteHash&) : CountedObject(), iByteHash() { throw kestrel::Exception(u"Cannot clone zqByteHash"); }

zqByteHash::~zqByteHash() { EVP_MD_CTX_free(m_context); }

const EVP_MD* zqByteHash::DigestOf(kestrel::HashAlgorithm algorithm) {
    switch (algorithm) {
        case kestrel::Hash_MD4: return legacyMd4();
        case kestrel::Hash_MD5: return EVP_md5();
        case kestrel::Hash_SHA1: return EVP_sha1();
        case kestrel::Hash_SHA224: return EVP_sha224();
        case kestrel::Hash_SHA256: return EVP_sha256();
        case kestrel::Hash_SHA384: return EVP_sha384();
        case kestrel::Hash_SHA512: return EVP_sha512();
        // Values without a case, such as Hash_MD2, get the null digest, whose size is 0, so Finish
        // hands back an empty array for them.
        default: return EVP_md_null();
    }
}

void zqByteHash::Init() {
    kestrel::guarded(kClass, u"Init", [&] {
        if (m_initialized) {
            return;
        }
        // The context is made at the first use and then reused for later messages.
        if (m_context == nullptr) {
            m_context = EVP_MD_CTX_new();
            if (m_context == nullptr) {
                zqSSL::throwLibraryFailure(kClass, u"EVP_MD_CTX_new");
            }
        }
        if (EVP_DigestInit_ex(m_context, DigestOf(m_algorithm), nullptr) != 1) {
            zqSSL::throwLibraryFailure(kClass, u"EVP_DigestInit_ex");
        }
        m_initialized = true;
    });
}

kestrel::iByteHash& zqByteHash::SetAlgorithm(kestrel::HashAlgorithm algorithm) {
    m_algorithm = algorithm;
    // Bytes added so far are dropped, because the next Init starts the context again with the new
    // digest.
    m_initialized = false;
    return *this;
}

kestrel::iByteHash& zqByteHash::AddBytes(const unsigned char* bytes, std::uint64_t length) {
    return kestrel::guarded(kClass, u"AddBytes(byte*)", [&]() -> iByteHash& {
        Init();
        // A null or empty chunk adds nothing, but Init above has already started the computation.
        if (bytes != nullptr && length > 0 && EVP_DigestUpdate(m_context, bytes, length) != 1) {
            zqSSL::throwLibraryFailure(kClass, u"EVP_DigestUpdate");
        }
        return *this;
    });
}

kestrel::iByteHash& zqByteHash::Finish(kestrel::Array<unsigned char>& digest) {
    return kestrel::guarded(kClass, u"Finish(Array<byte>)", [&]() -> iByteHash& {
        Init();
        const int size = EVP_MD_CTX_get_size(m_context);
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int produced = 0;
        if (EVP_DigestFinal_ex(m_context, out, &produced) != 1) {
            m_initialized = false;
            zqSSL::throwLibraryFailure(kClass, u"EVP_DigestFinal_ex");
        }
        m_initialized = false;
        digest.resize(0);
        // For a digest of size 0 the result is forced to be empty, whatever count the library
        // reported.
        digest.append(out, size > 0 ? produced : 0);
        return *this;
    });
}

// Ends the computation through Finish, so a second call would compare against a new, empty
// message.
bool zqByteHash::IsEqual(const unsigned char* bytes, std::uint64_t length) {
    kestrel::Array<unsigned char> digest;
    Finish(digest);
    if (length != digest.getSize()) {
        return false;
    }
    // Differences are gathered over the full length without an early exit, so the time taken does
    // not tell where the first mismatch lies.
    unsigned char difference = 0;
    for (std::uint32_t i = 0; i < digest.getSize(); ++i) {
        difference = static_cast<unsigned char>(difference | (digest[i] ^ bytes[i]));
    }
    return difference == 0;
}
