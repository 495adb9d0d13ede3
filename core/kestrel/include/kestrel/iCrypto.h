// The cipher interfaces: a symmetric block cipher used in steps (iCrypto), DES key creation and
// encryption (iDES) and password-based key derivation (iPBKDF2).
//
// The deliverables that need them create the cryptographic library's classes by class tag and ask
// for these interfaces, so that none of them links the cryptographic library itself.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Interface.h"

namespace kestrel {

// Choose the algorithm, set key and initialisation vector, start encryption or decryption, feed
// bytes, finish. The algorithm code (cipher, mode, padding) is the implementation's. Made by the
// class tag VLT_zqCryptoClassTag (kestrel/Constants.h).
struct iCrypto : public virtual CountedObject {
    VLT_INTERFACE(iCrypto)

    virtual iCrypto& SetAlgorithm(std::uint32_t algorithm) = 0;
    // Passes the array's bytes and element count to the pointer-and-length form and returns the
    // object.
    virtual iCrypto& SetKey(const Array<unsigned char>& key);
    virtual iCrypto& SetKey(const unsigned char* bytes, std::uint32_t length) = 0;
    // As SetKey, for the initialisation vector.
    virtual iCrypto& SetIV(const Array<unsigned char>& iv);
    virtual iCrypto& SetIV(const unsigned char* bytes, std::uint32_t length) = 0;
    virtual iCrypto& EncryptInit() = 0;
    virtual iCrypto& DecryptInit() = 0;
    // Both return the number of bytes appended to the output.
    virtual int ProcessBytes(const Array<unsigned char>& input, Array<unsigned char>& output) = 0;
    virtual int Finish(Array<unsigned char>& output) = 0;
    // The padding bit of the algorithm code.
    virtual bool GetPadding() = 0;
    // The algorithm code as set.
    virtual std::uint32_t GetAlgorithm() = 0;
    virtual const Array<unsigned char>& GetKey() = 0;
    virtual const Array<unsigned char>& GetIV() = 0;
    // Key and vector lengths, in bytes, of the chosen algorithm.
    virtual int RequiredKeyLength() = 0;
    virtual int RequiredIVLength() = 0;
};

// The class tags of the cryptographic library's DES class and of its key derivation; the latter
// gets no registration file, so it is made by tag only once that library is loaded.
inline constexpr char kDESClassTag[] = "Veltrane.zqDES.1";
inline constexpr char kPBKDF2ClassTag[] = "Veltrane.zqPBKDF2HmacSha1.1";

struct iDES : public virtual CountedObject {
    VLT_INTERFACE(iDES)

    virtual void CreateDESKey(const Array<unsigned char>& input, Array<unsigned char>& key,
                              std::uint32_t offset) = 0;
    virtual void Encrypt(const Array<unsigned char>& key, const Array<unsigned char>& data,
                         Array<unsigned char>& output) = 0;
};

struct iPBKDF2 : public virtual CountedObject {
    VLT_INTERFACE(iPBKDF2)

    virtual iPBKDF2& SetSalt(const unsigned char* bytes, int length) = 0;
    virtual iPBKDF2& SetIters(int iterations) = 0;
    // In bytes.
    virtual iPBKDF2& SetKeyLength(int length) = 0;
    virtual void Process(const char* password, Array<unsigned char>& key) = 0;
};

}  // namespace kestrel
