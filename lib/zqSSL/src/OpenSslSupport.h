// What the classes of zqSSL share of the TLS library: the legacy provider's library context and
// the report of the library's queued errors.
#pragma once

#include <openssl/types.h>

namespace zqSSL {

// A library context of its own with the legacy and default providers, made once and kept for the
// life of the process; only MD4 and DES are taken from it, so that nothing else runs on the legacy
// provider. Null when the providers cannot be loaded.
OSSL_LIB_CTX* legacyContext();

// Throws a kestrel::Exception with one message "%ls::%ls: %hs" (class, library function, line) per
// error queued in the TLS library, or the single message "%ls::%ls: Unknown error." when none is.
[[noreturn]] void throwLibraryFailure(const char16_t* cls, const char16_t* function);

}  // namespace zqSSL
