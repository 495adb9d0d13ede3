// The registration entry points of Farwire2 and its load-time library identifier.
#include "Farwire2/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace Farwire2 {

namespace {

// The classes other deliverables make by tag without linking this library, in registration order.
// Their registration files mark the library as their proxy: loading it binds them, and no instance
// is made while registering.
kestrel::Array<kestrel::CKcmClassInfo> buildClassArray() {
    return kestrel::guarded(u"BuildClassArray", [] {
        constexpr int proxy = kestrel::CKcmClassInfo::ProxyRegistration;
        kestrel::Array<kestrel::CKcmClassInfo> classes;
        classes.add(kestrel::CKcmClassInfo("Veltrane.CRunnerSoap.1", "Runner Soap", proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.iLocatorSoapImpl.1", "iLocatorSoapImpl", proxy));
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

}  // namespace Farwire2

extern "C" std::int32_t DllRegisterServer() { return Farwire2::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return Farwire2::registration().run(false); }
