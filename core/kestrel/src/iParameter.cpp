// The scaffolding of the parameter interfaces.
#include "kestrel/iParameter.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iParameter, "Veltrane.interface.iParameter", CountedObject)
KESTREL_DEFINE_CLASS(iGroupParameter, "Veltrane.interface.iGroupParameter", CountedObject)
KESTREL_DEFINE_CLASS(iParameterCollection, "Veltrane.interface.iParameterCollection", CountedObject)

}  // namespace kestrel
