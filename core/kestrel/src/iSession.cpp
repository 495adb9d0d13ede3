// The scaffolding of the session interfaces.
#include "kestrel/iSession.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iSession, CountedObject)
VLT_INTERFACE_STATICS(iClientSession, CountedObject)

}  // namespace kestrel
