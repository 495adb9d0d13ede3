// The registration entry points of zqbaseclient and its load-time library identifier.
#include "zqbaseclient/EntryPoints.h"

#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace zqb {

namespace {

kestrel::NarrowString& identifier() {
    static kestrel::NarrowString path;
    return path;
}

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

std::int32_t runRegistration(bool registering) {
    static std::once_flag mapFilled;
    return kestrel::CKcmLibraryUtils::RunLibraryRegistration(buildClassArray, identifier().c_str(), registering,
                                                             mapFilled);
}

// Stands in for the module entry point: when the library is loaded it records its own path. The
// address asked about is one of this file's own: the exported entry points of another loaded
// component library of the same names could stand in for them. A failure leaves the identifier
// empty and never fails the load.
bool attach() {
    try {
        kestrel::CKcmLibraryUtils::SetLibraryIdentifier(reinterpret_cast<const void*>(&identifier), identifier());
    } catch (kestrel::Exception&) {
    }
    return true;
}

[[maybe_unused]] const bool attached = attach();

}  // namespace

const kestrel::NarrowString& libraryIdentifier() { return identifier(); }

}  // namespace zqb

extern "C" std::int32_t DllRegisterServer() { return zqb::runRegistration(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqb::runRegistration(false); }
