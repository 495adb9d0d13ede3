// The scaffolding of the parameter interfaces.
#include "kestrel/iParameter.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iParameter, CountedObject)
VLT_INTERFACE_STATICS(iGroupParameter, CountedObject)
VLT_INTERFACE_STATICS(iParameterCollection, CountedObject)

}  // namespace kestrel
