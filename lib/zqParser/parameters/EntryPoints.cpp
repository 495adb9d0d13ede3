// The registration entry points of zqParser and its load-time library identifier.
#include "zqParser/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace zqParser {

namespace {

kestrel::NarrowString& identifier() {
    static kestrel::NarrowString path;
    return path;
}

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

// The factory map learns the library's classes once per process. A failure is swallowed: the
// registration that follows reports its own.
void initialiseOnce() {
    static const bool initialised = [] {
        try {
            kestrel::CKcmLibraryUtils::InitFactoryComponentMap();
            const kestrel::Array<kestrel::CKcmClassInfo> classes = buildClassArray();
            for (std::uint32_t i = 0; i < classes.getSize(); ++i) {
                kestrel::CKcmLibraryUtils::PopulateFactoryComponentMap(classes[i]);
            }
        } catch (kestrel::Exception&) {
        }
        return true;
    }();
    (void)initialised;
}

std::int32_t runRegistration(bool registering) {
    initialiseOnce();
    try {
        const kestrel::Array<kestrel::CKcmClassInfo> classes = buildClassArray();
        if (registering) {
            kestrel::CKcmLibraryUtils::RegisterLibraryClasses(classes, identifier().c_str());
        } else {
            kestrel::CKcmLibraryUtils::UnregisterLibraryClasses(classes, identifier().c_str());
        }
        return kestrel::RegistrationSucceeded;
    } catch (...) {
        return kestrel::RegistrationFailed;
    }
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

}  // namespace zqParser

extern "C" std::int32_t DllRegisterServer() { return zqParser::runRegistration(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqParser::runRegistration(false); }
