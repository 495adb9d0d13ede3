// The registration entry points of zqbaseclient and its load-time library identifier.
#include "zqbaseclient/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace zqb {

namespace {

// The library's one registered class. The registration file marks the library as its proxy, and no
// instance is made while registering.
kestrel::Array<kestrel::CKcmClassInfo> buildClassArray() {
    return kestrel::guarded(u"zqbaseclient", u"BuildClassArray", [] {
        kestrel::Array<kestrel::CKcmClassInfo> classes;
        classes.add(kestrel::CKcmClassInfo("Veltrane.class.JsonReader", "CJsonReader",
                                           kestrel::CKcmClassInfo::ProxyRegistration));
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

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace zqb

extern "C" std::int32_t DllRegisterServer() { return zqb::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqb::registration().run(false); }
