// The digest interfaces: digests over bytes (iByteHash), digests chosen by name over bytes and text
// (iHash), keyed digests (iHMAC), and the algorithm numbers they share.
//
// The deliverables that need a digest create the digest library's classes by class tag and ask for
// these interfaces, so that none of them links the cryptographic library itself.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

namespace kestrel {

// The digest implementation names them "MD_NULL", "MD2", "MD4", "MD5", "SHA-1", "SHA-224",
// "SHA-256", "SHA-384" and "SHA-512", and any other value "Unknown".
enum HashAlgorithm {
    Hash_MD_NULL = 0,
    Hash_MD2 = 1,
    Hash_MD4 = 2,
    Hash_MD5 = 3,
    Hash_SHA1 = 4,
    Hash_SHA224 = 5,
    Hash_SHA256 = 6,
    Hash_SHA384 = 7,
    Hash_SHA512 = 8,
};

// The class tag of the cryptographic library's byte digest. It gets no registration file, so it is
// made by tag only once that library is loaded.
inline constexpr char kByteHashClassTag[] = "Veltrane.zqByteHash.1";

// A digest over bytes: SetAlgorithm, any number of AddBytes, then Finish or IsEqual; the object then
// starts a new digest with the same settings. The chaining operations return the object itself.
struct iByteHash : public virtual CountedObject {
    VLT_INTERFACE(iByteHash)

    virtual iByteHash& SetAlgorithm(HashAlgorithm algorithm) = 0;
    virtual iByteHash& AddBytes(const unsigned char* bytes, std::uint64_t length) = 0;
    virtual iByteHash& Finish(Array<unsigned char>& digest) = 0;
    // Whether the digest equals the given bytes.
    virtual bool IsEqual(const unsigned char* bytes, std::uint64_t length) = 0;
};

// A digest chosen by algorithm name, over bytes and text. iByteHash is a virtual base, so its
// operations keep their own table and these follow in this one. Made by the class tag
// VLT_zqHashClassTag (kestrel/Constants.h).
struct iHash : public virtual iByteHash {
    VLT_INTERFACE(iHash)

    // False when the name is not one the implementation knows.
    virtual bool SetAlgorithm(const char16_t* name) = 0;
    virtual iHash& AddBytes(const Array<unsigned char>& bytes) = 0;
    // The digest as text: lowercase hexadecimal, or Base64 when base64 is true.
    virtual iHash& Finish(WideString& text, bool base64) = 0;
    virtual iHash& Finish(NarrowString& text, bool base64) = 0;
    virtual iHash& AddString(const NarrowString& text) = 0;
    virtual iHash& AddString(const char* text, std::uint64_t length) = 0;
    // The flag picks the implementation's coding of the text.
    virtual iHash& AddString(const char16_t* text, bool utf16) = 0;
    virtual const char16_t* AlgorithmName() const = 0;
    virtual HashAlgorithm GetAlgorithm() = 0;

    // The byte forms stay reachable beside the overloads declared here.
    using iByteHash::AddBytes;
    using iByteHash::Finish;
    using iByteHash::SetAlgorithm;
};

// A keyed digest: the key is set before the first AddBytes; the digest steps are iByteHash's. Made
// by the class tag VLT_zqHMACClassTag (kestrel/Constants.h) once the cryptographic library is loaded.
struct iHMAC : public virtual iByteHash {
    VLT_INTERFACE(iHMAC)

    virtual iHMAC& SetKey(const unsigned char* key, std::uint32_t length) = 0;
};

}  // namespace kestrel
