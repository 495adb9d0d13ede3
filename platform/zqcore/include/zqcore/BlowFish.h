// zqBlowFish: the Blowfish cipher that stored password texts and credentials strings are made with.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The format is fixed here once: texts stored by one build must read back in every later one, so
// none of these choices may change.
// - Key: the Blowfish key is the SHA-256 digest (32 bytes, 256 bits) of the key text's bytes, up to
//   its terminator. Any key text works, from one letter to a long phrase, every byte of it counts,
//   and the cipher always gets a key of one size well inside its 32 to 448 bits. A null key text is
//   the empty one.
// - Mode: CBC with a fresh random 8-byte initialisation vector for each Encrypt (from the kernel's
//   cryptographic source), written in front of the ciphertext. The same text enciphered twice gives
//   different bytes, so equal passwords cannot be told apart in storage.
// - Padding: PKCS#7 to whole 8-byte blocks (1 to 8 bytes, always at least one).
// So the bytes are: IV (8) + ciphertext (a multiple of 8, at least 8), at least 16 bytes in all.
//
// The cipher comes from OpenSSL's legacy provider, which is loaded once, into a library context
// of its own, so that no other OpenSSL user of the process sees legacy algorithms or loses its
// default ones.
class zqBlowFish {
public:
    // bytes becomes the IV and ciphertext of the text's bytes up to its terminator (a null text is
    // the empty one). Throws when the cipher cannot be set up.
    static void Encrypt(const char* key, const char* text, kestrel::Array<unsigned char>& bytes);
    // text becomes the deciphered text. False, with text emptied, when the bytes are not something
    // Encrypt made under this key: a wrong length, bad padding (the usual sign of another key) or a
    // 0 byte inside. Throws only when the cipher cannot be set up.
    static bool Decrypt(const char* key, const kestrel::Array<unsigned char>& bytes, kestrel::NarrowString& text);

    // Blocks of any bytes, as the encrypted document stream cuts them, in a second format of their
    // own, fixed like the first. A block of n bytes becomes n + 8 bytes (4,096 become 4,104): an
    // 8-byte check, the first 8 bytes of HMAC-SHA-256 over the clear bytes under a key derived from
    // the Blowfish key (HMAC-SHA-256 of the text "block check" keyed with it), followed by the
    // bytes enciphered in CFB-64 mode with the check as the IV. The check makes the IV and lets
    // Decrypt refuse a block under another key, or a changed block, without padding; equal blocks
    // under one key give equal bytes. The output may be the array the input lies in.
    static void Encrypt(const char* key, const unsigned char* bytes, std::uint32_t length,
                        kestrel::Array<unsigned char>& out);
    // False, with out emptied, when the bytes are shorter than the check or do not match it under
    // this key. Throws only when the cipher cannot be set up.
    static bool Decrypt(const char* key, const unsigned char* bytes, std::uint32_t length,
                        kestrel::Array<unsigned char>& out);

    static constexpr unsigned kBlockSize = 8;
};
