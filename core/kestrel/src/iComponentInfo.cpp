// The scaffolding of the protocol model's interfaces.
#include "kestrel/iComponentInfo.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iComponentInfo, CountedObject)
VLT_INTERFACE_STATICS(iProtocolInfo, CountedObject)
VLT_INTERFACE_STATICS(iComponentList, CountedObject)
VLT_INTERFACE_STATICS(iConnectionList, CountedObject)
VLT_INTERFACE_STATICS(iComponentReferenceSet, CountedObject)
VLT_INTERFACE_STATICS(iEditableComponentReferenceSet, CountedObject)

}  // namespace kestrel
