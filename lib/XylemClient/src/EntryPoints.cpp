// XylemClient's list of its classes, bound to their tags when the library loads, and its
// registration entry points, which register none of them.
#include "XylemClient/EntryPoints.h"

#include "ComponentDiffItem.h"
#include "ParameterDiffItem.h"
#include "XylemClient/DiffItemInterfaces.h"
#include "XylemClient/ProtocolDiffItem.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/LibraryClasses.h"

namespace XylemClient {

namespace {

using kestrel::libraryClass;

// The items are made directly, never by tag, so none is registered; their class objects still
// exist from the moment the library is loaded.
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<kestrel::iProtocolDiffItem>(),
    libraryClass<kestrel::iEditableProtocolDiffItem>(),
    libraryClass<kestrel::iComponentDiffItem>(),
    libraryClass<kestrel::iEditableComponentDiffItem>(),
    libraryClass<kestrel::iParameterDiffItem>(),
    libraryClass<kestrel::CProtocolDiffItem>(),
    libraryClass<CComponentDiffItem>(),
    libraryClass<CParameterDiffItem>(),
};

[[maybe_unused]] const bool bound = (kestrel::bindLibraryClasses(kClasses), true);

kestrel::CKcmLibraryRegistration& registration() {
    static kestrel::CKcmLibraryRegistration made(kClasses);
    return made;
}

// Stands in for the module entry point: the library's path is recorded when it is loaded.
[[maybe_unused]] const bool attached = (registration(), true);

}  // namespace

kestrel::LibraryClasses libraryClasses() { return kClasses; }

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace XylemClient

extern "C" std::int32_t DllRegisterServer() { return XylemClient::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return XylemClient::registration().run(false); }
