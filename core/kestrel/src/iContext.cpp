// The scaffolding of the execution context's interface.
#include "kestrel/iContext.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iContext, CountedObject)

}  // namespace kestrel
