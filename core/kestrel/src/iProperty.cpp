// The scaffolding of the property interfaces.
#include "kestrel/iProperty.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iProperty, CountedObject)
VLT_INTERFACE_STATICS(iPropertyCollection, CountedObject)
VLT_INTERFACE_STATICS(iMetaData, CountedObject)

}  // namespace kestrel
