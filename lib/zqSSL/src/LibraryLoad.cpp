// zqSSL's classes, bound to their tags in one fixed order when the library loads, with the start
// of the TLS library among them.
#include "kestrel/ClassTag.h"
#include "kestrelCore/CriticalSection.h"
#include "zqSSL/ByteHash.h"
#include "zqSSL/Crypto.h"
#include "zqSSL/HMAC.h"
#include "zqSSL/Hash.h"
#include "zqSSL/PBKDF2.h"
#include "zqSSL/SslInitializer.h"
#include "zqSSL/SslSocket.h"

namespace zqSSL {
kestrel::ForcedCriticalSection& sslStartLock();
void makeAlgorithmMap();
}  // namespace zqSSL

namespace {

template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// The TLS library starts as soon as the library is loaded, before the other classes are bound, so
// that any class made by tag finds it started.
bool registerLibraryClasses() {
    bindClass<CSslInitializer>();
    zqSSL::sslStartLock();
    CSslInitializer::Initialize();
    bindClass<CSslSocket>();
    bindClass<zqCrypto>();
    bindClass<zqDES>();
    bindClass<zqByteHash>();
    bindClass<zqHash>();
    zqSSL::makeAlgorithmMap();
    bindClass<zqHMAC>();
    bindClass<zqPBKDF2HmacSha1>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace
