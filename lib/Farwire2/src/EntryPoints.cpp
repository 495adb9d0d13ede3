// The registration entry points of Farwire2 and its load-time library identifier.
#include "Farwire2/EntryPoints.h"

#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace Farwire2 {

namespace {

kestrel::NarrowString& identifier() {
    static kestrel::NarrowString path;
    return path;
}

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

const kestrel::NarrowString& libraryIdentifier() { return identifier(); }

}  // namespace Farwire2

extern "C" std::int32_t DllRegisterServer() { return Farwire2::runRegistration(true); }

extern "C" std::int32_t DllUnregisterServer() { return Farwire2::runRegistration(false); }
