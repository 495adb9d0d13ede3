// The registration entry points of Xylem and its load-time library identifier.
#include "Xylem/EntryPoints.h"

#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace Xylem {

namespace {

kestrel::NarrowString& identifier() {
    static kestrel::NarrowString path;
    return path;
}

// The classes made by tag, in registration order. Their registration files mark the library as
// their proxy: loading it binds them, and no instance is made while registering.
kestrel::Array<kestrel::CKcmClassInfo> buildClassArray() {
    return kestrel::guarded(u"Xylem", u"BuildClassArray", [] {
        constexpr int proxy = kestrel::CKcmClassInfo::ProxyRegistration;
        kestrel::Array<kestrel::CKcmClassInfo> classes;
        classes.add(kestrel::CKcmClassInfo("Veltrane.CXPathParser", "XPathParser", proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.XMLReaderFunctions.1", "XMLReaderFunctions", proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.XMLWriterFunctions.1", "XMLWriterFunctions", proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.XMLTinyParser.1", "XMLTinyParser", proxy));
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

}  // namespace Xylem

extern "C" std::int32_t DllRegisterServer() { return Xylem::runRegistration(true); }

extern "C" std::int32_t DllUnregisterServer() { return Xylem::runRegistration(false); }
