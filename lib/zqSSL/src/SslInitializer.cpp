// CSslInitializer: the one start of the TLS library in the process.
#include "zqSSL/SslInitializer.h"

#include <openssl/ssl.h>

#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"

KESTREL_DEFINE_CLASS(CSslInitializer, VLT_OpenSSLInitializer, kestrel::CountedObject)

namespace {

const char16_t* const kClass = u"CSslInitializer";

bool s_initialized = false;

}  // namespace

namespace zqSSL {

// Always locks, whatever the thread-safety switch says: the load-time start and a first socket on
// another thread must not both start the library. Made by the library's ordered initialiser.
kestrel::ForcedCriticalSection& sslStartLock() {
    static kestrel::ForcedCriticalSection* const lock = new kestrel::ForcedCriticalSection();
    return *lock;
}

}  // namespace zqSSL

CSslInitializer::CSslInitializer() { Initialize(); }

CSslInitializer::CSslInitializer(const CSslInitializer&) : CountedObject() {
    throw kestrel::Exception(u"Cannot clone CSslInitializer");
}

void CSslInitializer::Initialize() {
    kestrel::guarded(kClass, u"Initialize", [] {
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(zqSSL::sslStartLock());
        if (!s_initialized) {
            OPENSSL_init_ssl(0, nullptr);
            OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
            s_initialized = true;
        }
    });
}

bool CSslInitializer::IsInitialized() {
    return kestrel::guarded(kClass, u"IsInitialized", [] {
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(zqSSL::sslStartLock());
        return s_initialized;
    });
}
