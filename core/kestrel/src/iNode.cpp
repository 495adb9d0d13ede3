// The scaffolding of the node interfaces.
#include "kestrel/iNode.h"

#include "kestrel/Class.h"

namespace kestrel {

// Declares the node interfaces as a chain and three separate classes. iDataTree names iNode as its
// base, iNode names iHaveProperties, and that one names CountedObject; the scoped and location
// interfaces name CountedObject directly.
KESTREL_DEFINE_CLASS(iHaveProperties, "Veltrane.interface.iHaveProperties", CountedObject)
KESTREL_DEFINE_CLASS(iNode, "Veltrane.interface.iNode", iHaveProperties)
KESTREL_DEFINE_CLASS(iDataTree, "Veltrane.interface.iDataTree", iNode)
KESTREL_DEFINE_CLASS(iScopedDataTree, "Veltrane.interface.iScopedDataTree", CountedObject)
KESTREL_DEFINE_CLASS(iScopedPropertiesNode, "Veltrane.interface.iScopedPropertiesNode", CountedObject)
KESTREL_DEFINE_CLASS(iNodeLocation, "Veltrane.interface.iNodeLocation", CountedObject)

}  // namespace kestrel
