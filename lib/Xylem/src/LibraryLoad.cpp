// Xylem's classes, bound to their tags in one fixed order when the library loads.
#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentList.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/ConnectionList.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/ClassTag.h"

namespace {

// A class's tag, class object and leak detector.
template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// The statics are reached through functions, so this is the order of the tags and bindings whatever
// order the files are initialised in; binding at load lets creation by tag find these classes in any
// process that has the library loaded.
bool registerLibraryClasses() {
    bindClass<kestrel::CComponentInfo>();
    bindClass<kestrel::CComponentList>();
    bindClass<kestrel::CConnectionList>();
    bindClass<kestrel::CComponentSetArrayRef>();
    bindClass<kestrel::CComponentSetHash>();
    bindClass<kestrel::CComponentSetOrdered>();
    bindClass<kestrel::CProtocolInfo>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace
