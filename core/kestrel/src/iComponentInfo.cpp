// The scaffolding of the protocol model's interfaces.
#include "kestrel/iComponentInfo.h"

#include "kestrel/Class.h"

namespace kestrel {

// Hands the protocol model's six interface classes to KESTREL_DEFINE_CLASS, each with its dotted
// name and its base. CountedObject is the base of all six, so the editable reference set is not
// declared here as derived from iComponentReferenceSet.
KESTREL_DEFINE_CLASS(iComponentInfo, "Veltrane.interface.iComponentInfo", CountedObject)
KESTREL_DEFINE_CLASS(iProtocolInfo, "Veltrane.interface.iProtocolInfo", CountedObject)
KESTREL_DEFINE_CLASS(iComponentList, "Veltrane.interface.iComponentList", CountedObject)
KESTREL_DEFINE_CLASS(iConnectionList, "Veltrane.interface.iConnectionList", CountedObject)
KESTREL_DEFINE_CLASS(iComponentReferenceSet, "Veltrane.interface.iComponentReferenceSet", CountedObject)
KESTREL_DEFINE_CLASS(iEditableComponentReferenceSet, "Veltrane.interface.iEditableComponentReferenceSet", CountedObject)

}  // namespace kestrel
