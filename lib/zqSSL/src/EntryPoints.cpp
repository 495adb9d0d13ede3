// The registration entry points of zqSSL, its class table and its load-time library identifier.
#include "zqSSL/EntryPoints.h"

#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace zqSSL {

namespace {

kestrel::NarrowString& identifier() {
    static kestrel::NarrowString path;
    return path;
}

struct ClassRow {
    const char* tag;
    const char* description;
};

// Registered as proxies: loading the library binds the classes, and no instance is made while
// registering. The other classes of the library (the byte digest, HMAC, PBKDF2) have no file: they
// are made by tag once the library is loaded.
constexpr ClassRow kClassTable[] = {
    {"Veltrane.zqDES.1", "High level encryption functions"},
    {"Veltrane.zqHash.1", "Access to hashing algorithms"},
    {"Veltrane.zqCrypto.1", "Generalized wrapper for modern encryption algorithms"},
    {"Veltrane.SslSocket.1", "Socket that utilizes SSL to connect"},
    {"Veltrane.SslInitializer.1", "Initializes OpenSSL"},
};

kestrel::Array<kestrel::CKcmClassInfo> buildClassArray() {
    return kestrel::guarded(u"zqSSL", u"BuildClassArray", [] {
        kestrel::Array<kestrel::CKcmClassInfo> classes;
        kestrel::CKcmClassInfo info;
        for (int index = 0; GetClassInfo(index, info); ++index) {
            classes.add(info);
        }
        return classes;
    });
}

std::int32_t runRegistration(bool registering) {
    static std::once_flag mapFilled;
    return kestrel::CKcmLibraryUtils::RunLibraryRegistration(buildClassArray, identifier().c_str(), registering,
                                                             mapFilled);
}

// Stands in for the module entry point: when the library is loaded it records its own path. The
// address asked about is one of this file's own, since other component libraries export entry
// points of the same names. A failure leaves the identifier empty and never fails the load.
bool attach() {
    try {
        kestrel::CKcmLibraryUtils::SetLibraryIdentifier(reinterpret_cast<const void*>(&identifier), identifier());
    } catch (kestrel::Exception&) {
    }
    return true;
}

[[maybe_unused]] const bool attached = attach();

}  // namespace

bool GetClassInfo(int index, kestrel::CKcmClassInfo& info) {
    constexpr int count = static_cast<int>(sizeof kClassTable / sizeof kClassTable[0]);
    if (index < 0 || index >= count) {
        return false;
    }
    info = kestrel::CKcmClassInfo(kClassTable[index].tag, kClassTable[index].description,
                                  kestrel::CKcmClassInfo::ProxyRegistration);
    return true;
}

const kestrel::NarrowString& libraryIdentifier() { return identifier(); }

}  // namespace zqSSL

extern "C" std::int32_t DllRegisterServer() { return zqSSL::runRegistration(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqSSL::runRegistration(false); }
