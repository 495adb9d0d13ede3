// zqByteHash: a message digest over bytes with a selectable algorithm.
#pragma once

#include <openssl/types.h>

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/iHash.h"

// A run starts at the first input (or at a Finish without input) and ends with Finish or IsEqual,
// after which the object starts a new digest with the same algorithm. MD2, MD_NULL and values
// outside the algorithms give an empty digest; MD4 runs on the legacy provider. Copying throws
// "Cannot clone zqByteHash". Failures of the library throw one line per queued library error,
// "zqHash::<library function>: <error>", or "zqHash::<library function>: Unknown error.".
class zqByteHash : public virtual kestrel::iByteHash {
    KESTREL_CLASS(zqByteHash, kestrel::kNoPool)

    explicit zqByteHash(kestrel::HashAlgorithm algorithm = kestrel::Hash_MD_NULL);
    zqByteHash(const zqByteHash& other);
    zqByteHash& operator=(const zqByteHash&) = delete;
    ~zqByteHash() override;

    // Abandons a run in progress; the next input starts one with the new digest.
    iByteHash& SetAlgorithm(kestrel::HashAlgorithm algorithm) override;
    iByteHash& AddBytes(const unsigned char* bytes, std::uint64_t length) override;
    // The digest replaces the array's content.
    iByteHash& Finish(kestrel::Array<unsigned char>& digest) override;
    // Finishes the run (through the object's own Finish) and compares in constant time over the
    // whole length; false when the lengths differ.
    bool IsEqual(const unsigned char* bytes, std::uint64_t length) override;

    void Reset() { m_initialized = false; }
    EVP_MD_CTX* GetContext() const { return m_context; }

    // The digest of an algorithm (the null digest for those without one); null only when the
    // legacy provider that MD4 needs cannot be had.
    static const EVP_MD* DigestOf(kestrel::HashAlgorithm algorithm);

protected:
    // Starts a run unless one is in progress.
    void Init();

    EVP_MD_CTX* m_context = nullptr;
    kestrel::Array<unsigned char> m_digest;
    kestrel::HashAlgorithm m_algorithm = kestrel::Hash_MD_NULL;
    bool m_initialized = false;
};
