// The registration entry points of Xylem and its load-time library identifier.
#include "Xylem/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace Xylem {

namespace {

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

kestrel::CKcmLibraryRegistration& registration() {
    static kestrel::CKcmLibraryRegistration made(buildClassArray);
    return made;
}

// Stands in for the module entry point: the library's path is recorded when it is loaded.
[[maybe_unused]] const bool attached = (registration(), true);

}  // namespace

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace Xylem

extern "C" std::int32_t DllRegisterServer() { return Xylem::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return Xylem::registration().run(false); }
