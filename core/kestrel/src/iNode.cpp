// The scaffolding of the node interfaces.
#include "kestrel/iNode.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iHaveProperties, CountedObject)
VLT_INTERFACE_STATICS(iNode, CountedObject, iHaveProperties)
VLT_INTERFACE_STATICS(iDataTree, CountedObject, iNode, iHaveProperties)
VLT_INTERFACE_STATICS(iScopedDataTree, CountedObject)
VLT_INTERFACE_STATICS(iScopedPropertiesNode, CountedObject)
VLT_INTERFACE_STATICS(iNodeLocation, CountedObject)

}  // namespace kestrel
