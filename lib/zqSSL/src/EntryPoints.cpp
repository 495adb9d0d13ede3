// The registration entry points of zqSSL, its class table and its load-time library identifier.
#include "zqSSL/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace zqSSL {

namespace {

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

kestrel::CKcmLibraryRegistration& registration() {
    static kestrel::CKcmLibraryRegistration made(buildClassArray);
    return made;
}

// Stands in for the module entry point: the library's path is recorded when it is loaded.
[[maybe_unused]] const bool attached = (registration(), true);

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

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace zqSSL

extern "C" std::int32_t DllRegisterServer() { return zqSSL::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqSSL::registration().run(false); }
