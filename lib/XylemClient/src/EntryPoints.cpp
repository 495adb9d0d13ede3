// The registration entry points of XylemClient and its load-time library identifier.
#include "XylemClient/EntryPoints.h"

#include "kestrel/Array.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrelCore/CatchProtocol.h"

namespace XylemClient {

namespace {

// No class is made by tag from this library: the list of creatable classes is empty.
kestrel::Array<kestrel::CKcmClassInfo> buildClassArray() {
    return kestrel::guarded(u"BuildClassArray", [] { return kestrel::Array<kestrel::CKcmClassInfo>(); });
}

kestrel::CKcmLibraryRegistration& registration() {
    static kestrel::CKcmLibraryRegistration made(buildClassArray);
    return made;
}

// Stands in for the module entry point: the library's path is recorded when it is loaded.
[[maybe_unused]] const bool attached = (registration(), true);

}  // namespace

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace XylemClient

extern "C" std::int32_t DllRegisterServer() { return XylemClient::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return XylemClient::registration().run(false); }
