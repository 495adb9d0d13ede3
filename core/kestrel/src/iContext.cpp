// The scaffolding of the execution context's interface.
#include "kestrel/iContext.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iContext, "Veltrane.interface.iContext", CountedObject)

}  // namespace kestrel
