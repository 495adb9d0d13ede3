// XylemClient's classes, bound to their tags in one fixed order when the library loads.
#include "ComponentDiffItem.h"
#include "ParameterDiffItem.h"
#include "XylemClient/DiffItemInterfaces.h"
#include "XylemClient/ProtocolDiffItem.h"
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
// order the files are initialised in. The items are made directly, never by tag; their class
// objects still exist from the moment the library is loaded.
bool registerLibraryClasses() {
    bindClass<kestrel::iProtocolDiffItem>();
    bindClass<kestrel::iEditableProtocolDiffItem>();
    bindClass<kestrel::iComponentDiffItem>();
    bindClass<kestrel::iEditableComponentDiffItem>();
    bindClass<kestrel::iParameterDiffItem>();
    bindClass<kestrel::CProtocolDiffItem>();
    bindClass<CComponentDiffItem>();
    bindClass<CParameterDiffItem>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace
