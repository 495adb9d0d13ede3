// The registration entry points of zqParser and its load-time library identifier.
#include "zqParser/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace zqParser {

namespace {

// The classes made by tag, in registration order. Their registration files mark the library as
// their proxy: loading it binds them, and no instance is made while registering.
kestrel::Array<kestrel::CKcmClassInfo> buildClassArray() {
    return kestrel::guarded(u"zqParser", u"BuildClassArray", [] {
        constexpr int proxy = kestrel::CKcmClassInfo::ProxyRegistration;
        kestrel::Array<kestrel::CKcmClassInfo> classes;
        classes.add(kestrel::CKcmClassInfo("Veltrane.data.ExpressionParser", "Expression Parser", proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.data.Parameter", "Component Parameter", proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.data.ParameterCollection", "Component Parameter Collection",
                                           proxy));
        classes.add(kestrel::CKcmClassInfo("Veltrane.data.ValidationContext", "Validation Context", proxy));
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

}  // namespace zqParser

extern "C" std::int32_t DllRegisterServer() { return zqParser::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqParser::registration().run(false); }
