// zqBlowFish: the Blowfish cipher that stored password texts and credentials strings are made with.
#pragma once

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

    static constexpr unsigned kBlockSize = 8;
};
