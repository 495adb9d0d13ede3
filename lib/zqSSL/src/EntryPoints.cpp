// zqSSL's list of its classes, bound to their tags when the library loads right after the TLS
// library is started, and the registration entry points that register the five made by tag.
#include "zqSSL/EntryPoints.h"

#include <cstdint>

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/LibraryClasses.h"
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

namespace {

using kestrel::libraryClass;

// The first five are registered, in this order, as proxies: loading the library binds them. The
// byte digest, HMAC and PBKDF2 get no file: they are made by tag once the library is loaded.
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<zqDES>("High level encryption functions"),
    libraryClass<zqHash>("Access to hashing algorithms"),
    libraryClass<zqCrypto>("Generalized wrapper for modern encryption algorithms"),
    libraryClass<CSslSocket>("Socket that utilizes SSL to connect"),
    libraryClass<CSslInitializer>("Initializes OpenSSL"),
    libraryClass<zqByteHash>(),
    libraryClass<zqHMAC>(),
    libraryClass<zqPBKDF2HmacSha1>(),
};

// The TLS library starts as soon as the library is loaded, before its classes are bound, so that
// any class made by tag finds it started.
bool load() {
    sslStartLock();
    CSslInitializer::Initialize();
    kestrel::bindLibraryClasses(kClasses);
    makeAlgorithmMap();
    return true;
}

[[maybe_unused]] const bool loaded = load();

kestrel::CKcmLibraryRegistration& registration() {
    static kestrel::CKcmLibraryRegistration made(kClasses);
    return made;
}

// Stands in for the module entry point: the library's path is recorded when it is loaded.
[[maybe_unused]] const bool attached = (registration(), true);

}  // namespace

kestrel::LibraryClasses libraryClasses() { return kClasses; }

bool GetClassInfo(int index, kestrel::CKcmClassInfo& info) {
    const kestrel::Array<kestrel::CKcmClassInfo> registered = kestrel::BuildClassArray(kClasses);
    if (index < 0 || static_cast<std::uint32_t>(index) >= registered.getSize()) {
        return false;
    }
    info = registered[static_cast<std::uint32_t>(index)];
    return true;
}

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace zqSSL

extern "C" std::int32_t DllRegisterServer() { return zqSSL::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqSSL::registration().run(false); }
