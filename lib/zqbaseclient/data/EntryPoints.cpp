// zqbaseclient's list of its classes, bound to their tags when the library loads, and the
// registration entry points that register the one made by tag elsewhere, the JSON reader.
#include "zqbaseclient/EntryPoints.h"

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/LibraryClasses.h"
#include "zqbaseclient/AuthRoles.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/Credentials.h"
#include "zqbaseclient/InProcMonitor.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclient/MetaData.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"

namespace zqb {

namespace {

using kestrel::libraryClass;

// Bound at load, so that data naming one of these classes finds it without loading anything. The
// JSON reader's registration file marks the library as its proxy.
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<CAuthRoles>(),
    libraryClass<CAuthRolesCache>(),
    libraryClass<CBaseNode>(),
    libraryClass<CCredentials>(),
    libraryClass<ClientSession>(),
    libraryClass<CJsonReader>("CJsonReader"),
    libraryClass<CMetaData>(),
    libraryClass<CObjectTransportNode>(),
    libraryClass<CProperty>(),
    libraryClass<CPropertyCollection>(),
    libraryClass<CPropertyCollectionData>(),
    libraryClass<InProcMonitor>(),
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

}  // namespace zqb

extern "C" std::int32_t DllRegisterServer() { return zqb::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqb::registration().run(false); }
