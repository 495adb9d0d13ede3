// zqbaseclient's classes, bound to their tags in one fixed order when the library loads.
#include "LibraryLoad.h"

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

// A class's tag, class object and leak detector.
template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// The library's one ordered initialiser, in the order of the library's units. Every class's statics
// are reached through functions, so the order below is the order of their tags and bindings,
// whatever order the library's files are initialised in.
bool registerLibraryClasses() {
    bindClass<CAuthRoles>();
    bindClass<CAuthRolesCache>();
    bindClass<CBaseNode>();
    bindClass<CCredentials>();
    bindClass<ClientSession>();
    bindClass<CJsonReader>();
    bindClass<CMetaData>();
    bindClass<CObjectTransportNode>();
    bindClass<CProperty>();
    bindClass<CPropertyCollection>();
    bindClass<CPropertyCollectionData>();
    bindClass<InProcMonitor>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace

bool isLibraryRegistered() { return registered; }

}  // namespace zqb
