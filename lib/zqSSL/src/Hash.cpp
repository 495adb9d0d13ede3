// zqHash: algorithm names, text input and text results over zqByteHash.
#include "zqSSL/Hash.h"

#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/HashMap.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Unicode.h"

// Adds algorithm lookup by name, text input and hex or base64 results to the digest of zqByteHash.
// Names are resolved through one map for the whole process, which is filled and read under one
// lock. The member m_digest serves two purposes, as the buffer for converted text in AddString and
// as the raw digest in the text forms of Finish, so each use overwrites the last.
KESTREL_DEFINE_CLASS(zqHash, VLT_zqHashClassTag, kestrel::iHash, zqByteHash)

namespace {

const char16_t* const kClass = u"zqHash";

// One row of the name table; several rows may lead to the same algorithm. The "-sess" spellings
// select the plain digest, so the session part of the scheme is left to the caller.
struct NameRow {
    const char16_t* name;
    kestrel::HashAlgorithm algorithm;
};

// Four spellings per algorithm, as HTTP digest authentication names them.
constexpr NameRow kNames[] = {
    {u"MD2", kestrel::Hash_MD2},         {u"MD-2", kestrel::Hash_MD2},
    {u"MD2-sess", kestrel::Hash_MD2},    {u"MD-2-sess", kestrel::Hash_MD2},
    {u"MD4", kestrel::Hash_MD4},         {u"MD-4", kestrel::Hash_MD4},
    {u"MD4-sess", kestrel::Hash_MD4},    {u"MD-4-sess", kestrel::Hash_MD4},
    {u"MD5", kestrel::Hash_MD5},         {u"MD-5", kestrel::Hash_MD5},
    {u"MD5-sess", kestrel::Hash_MD5},    {u"MD-5-sess", kestrel::Hash_MD5},
    {u"SHA1", kestrel::Hash_SHA1},       {u"SHA-1", kestrel::Hash_SHA1},
    {u"SHA1-sess", kestrel::Hash_SHA1},  {u"SHA-1-sess", kestrel::Hash_SHA1},
    {u"SHA224", kestrel::Hash_SHA224},   {u"SHA-224", kestrel::Hash_SHA224},
    {u"SHA224-sess", kestrel::Hash_SHA224}, {u"SHA-224-sess", kestrel::Hash_SHA224},
    {u"SHA256", kestrel::Hash_SHA256},   {u"SHA-256", kestrel::Hash_SHA256},
    {u"SHA256-sess", kestrel::Hash_SHA256}, {u"SHA-256-sess", kestrel::Hash_SHA256},
    {u"SHA384", kestrel::Hash_SHA384},   {u"SHA-384", kestrel::Hash_SHA384},
    {u"SHA384-sess", kestrel::Hash_SHA384}, {u"SHA-384-sess", kestrel::Hash_SHA384},
    {u"SHA512", kestrel::Hash_SHA512},   {u"SHA-512", kestrel::Hash_SHA512},
    {u"SHA512-sess", kestrel::Hash_SHA512}, {u"SHA-512-sess", kestrel::Hash_SHA512},
};

using NameMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::HashAlgorithm>;

// The process's name map and its lock, made when the library loads (zqSSL's ordered initialiser
// asks for them) and never destroyed.
NameMap& algorithmMap() {
    // The pointer is set once, on the first call, and the map is not deleted, so code that runs
    // during process exit can still use it.
    static NameMap* const map = new NameMap(31);
    return *map;
}

kestrel::AutoCriticalSection& algorithmMapLock() {
    static kestrel::AutoCriticalSection* const lock = new kestrel::AutoCriticalSection();
    return *lock;
}

}  // namespace

namespace zqSSL {

// For the library's ordered initialiser.
void makeAlgorithmMap() {
    // Calling the accessors is enough, because a function-local static is made on the first call.
    // The map is still empty afterwards; AlgorithmFromName fills it.
    algorithmMap();
    algorithmMapLock();
}

}  // namespace zqSSL

zqHash::zqHash() = default;

zqHash::zqHash(kestrel::HashAlgorithm algorithm) : zqByteHash(algorithm) {}

zqHash::zqHash(const zqHash&) : CountedObject(), iByteHash(), zqByteHash(), iHash() {
    throw kestrel::Exception(u"Cannot clone zqHash");
}

// Apart from "MD_NULL" and "Unknown", each name returned here is also a row of kNames, so
// AlgorithmFromName turns it back into the same value. The texts are literals and need no freeing.
const char16_t* zqHash::AlgorithmName(kestrel::HashAlgorithm algorithm) {
    switch (algorithm) {
        case kestrel::Hash_MD_NULL: return u"MD_NULL";
        case kestrel::Hash_MD2: return u"MD2";
        case kestrel::Hash_MD4: return u"MD4";
        case kestrel::Hash_MD5: return u"MD5";
        case kestrel::Hash_SHA1: return u"SHA-1";
        case kestrel::Hash_SHA224: return u"SHA-224";
        case kestrel::Hash_SHA256: return u"SHA-256";
        case kestrel::Hash_SHA384: return u"SHA-384";
        case kestrel::Hash_SHA512: return u"SHA-512";
        default: return u"Unknown";
    }
}

// Takes no lock of its own; AlgorithmFromName holds the map's lock around the call. It runs at
// every lookup, but once the map is filled it finds each name present and changes nothing.
void zqHash::FillAlgorithmMap() {
    kestrel::guarded(kClass, u"FillAlgorithmMap", [] {
        NameMap& map = algorithmMap();
        for (const NameRow& row : kNames) {
            const kestrel::WideString name(row.name);
            if (map.find(name) == map.end()) {
                map.put(name, row.algorithm);
            }
        }
    });
}

// Null and unknown names both give Hash_MD_NULL, so a caller cannot tell them apart. "SHA256",
// "SHA-256" and "SHA-256-sess" all give Hash_SHA256.
kestrel::HashAlgorithm zqHash::AlgorithmFromName(const char16_t* name) {
    return kestrel::guarded(kClass, u"AlgorithmFromName", [&] {
        // Held until the value has been read, since another thread may be filling the map at the
        // same time.
        kestrel::Guard<kestrel::AutoCriticalSection> guard(algorithmMapLock());
        FillAlgorithmMap();
        if (name == nullptr) {
            return kestrel::Hash_MD_NULL;
        }
        const NameMap& map = algorithmMap();
        const auto found = map.find(kestrel::WideString(name));
        return found != map.end() ? found->getValue() : kestrel::Hash_MD_NULL;
    });
}

bool zqHash::SetAlgorithm(const char16_t* name) {
    // Cleared before the lookup, so when the name is unknown or the lookup throws, AlgorithmName
    // reports "MD_NULL" and not the earlier choice.
    m_algorithm = kestrel::Hash_MD_NULL;
    const kestrel::HashAlgorithm algorithm = AlgorithmFromName(name);
    if (algorithm == kestrel::Hash_MD_NULL) {
        return false;
    }
    // The base version also ends a running computation, so bytes added before a successful change
    // are dropped.
    zqByteHash::SetAlgorithm(algorithm);
    return true;
}

kestrel::iHash& zqHash::AddBytes(const kestrel::Array<unsigned char>& bytes) {
    return kestrel::guarded(kClass, u"AddBytes(byte*)", [&]() -> iHash& {
        // An empty array has no first element, so null is passed with length 0; the base then
        // starts the computation and adds nothing.
        zqByteHash::AddBytes(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize());
        return *this;
    });
}

// Ends the computation and writes the digest as text: the 20 bytes of SHA-1 become 40 hex digits.
// The raw bytes stay in m_digest until its next use.
kestrel::iHash& zqHash::Finish(kestrel::NarrowString& text, bool base64) {
    return kestrel::guarded(kClass, u"Finish(CString)", [&]() -> iHash& {
        zqByteHash::Finish(m_digest);
        if (base64) {
            kestrel::util::Base64::Encode(m_digest, text);
        } else {
            kestrel::util::byteArrayToHexString(m_digest, text, false);
        }
        return *this;
    });
}

// Works as the narrow form does, with the encoders writing wide characters.
kestrel::iHash& zqHash::Finish(kestrel::WideString& text, bool base64) {
    return kestrel::guarded(kClass, u"Finish(String)", [&]() -> iHash& {
        zqByteHash::Finish(m_digest);
        if (base64) {
            kestrel::util::Base64::Encode(m_digest, text);
        } else {
            kestrel::util::byteArrayToHexString(m_digest, text, false);
        }
        return *this;
    });
}

kestrel::iHash& zqHash::AddString(const kestrel::NarrowString& text) {
    // The length is passed along, so a zero byte inside the text does not end the input.
    return AddString(text.c_str(), text.getLength());
}

kestrel::iHash& zqHash::AddString(const char* bytes, std::uint64_t length) {
    return kestrel::guarded(kClass, u"AddString", [&]() -> iHash& {
        // The bytes are hashed as they stand, without any change of encoding.
        zqByteHash::AddBytes(reinterpret_cast<const unsigned char*>(bytes), length);
        return *this;
    });
}

// Hashes the text up to its terminating zero in the chosen encoding. UTF-8 and UTF-16 feed
// different bytes to the digest, so both sides of a comparison must use the same one.
kestrel::iHash& zqHash::AddString(const char16_t* text, bool utf16) {
    return kestrel::guarded(kClass, u"AddString", [&]() -> iHash& {
        // Leaves before the conversion, because an empty m_digest would have no first element for
        // the call below.
        if (text == nullptr || text[0] == 0) {
            return *this;
        }
        if (utf16) {
            kestrel::util::ConvertStringtoUTF16(text, m_digest, true, false, -1);
        } else {
            kestrel::util::ConvertStringtoUTF8(text, m_digest, false, -1);
        }
        // Bytes from several calls join without a separator: adding "ab" and then "c" as UTF-8
        // gives the same digest as adding "abc".
        zqByteHash::AddBytes(&m_digest[0], m_digest.getSize());
        return *this;
    });
}

const char16_t* zqHash::AlgorithmName() const { return AlgorithmName(m_algorithm); }
