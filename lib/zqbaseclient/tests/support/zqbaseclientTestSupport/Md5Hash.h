// A stand-in for the digest service in tests: MD5 (and the other digests by number) over OpenSSL,
// bound to the service's class tag while a ScopedMd5Hash lives.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/iHash.h"

namespace zqtest {

// AddString of wide text with utf16 false feeds its UTF-8 bytes; Finish gives lower-case hexadecimal
// (Base64 is not needed by any test and throws).
class Md5HashDouble final : public kestrel::iHash {
    KESTREL_CLASS(Md5HashDouble, kestrel::kNoPool)

    Md5HashDouble();
    ~Md5HashDouble() override;

    iByteHash& SetAlgorithm(kestrel::HashAlgorithm algorithm) override;
    iByteHash& AddBytes(const unsigned char* bytes, std::uint64_t length) override;
    iByteHash& Finish(kestrel::Array<unsigned char>& digest) override;
    bool IsEqual(const unsigned char* bytes, std::uint64_t length) override;

    bool SetAlgorithm(const char16_t* name) override;
    iHash& AddBytes(const kestrel::Array<unsigned char>& bytes) override;
    iHash& Finish(kestrel::WideString& text, bool base64) override;
    iHash& Finish(kestrel::NarrowString& text, bool base64) override;
    iHash& AddString(const kestrel::NarrowString& text) override;
    iHash& AddString(const char* text, std::uint64_t length) override;
    iHash& AddString(const char16_t* text, bool utf16) override;
    const char16_t* AlgorithmName() const override;
    kestrel::HashAlgorithm GetAlgorithm() override { return m_algorithm; }

private:
    void start();

    kestrel::HashAlgorithm m_algorithm = kestrel::Hash_MD5;
    void* m_context = nullptr;
};

// Binds the double to "Veltrane.zqHash.1" for the life of the object.
using ScopedMd5Hash = kestrel::ClassImp<Md5HashDouble>;

}  // namespace zqtest
