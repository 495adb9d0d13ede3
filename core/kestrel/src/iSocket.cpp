// The scaffolding of the socket interface.
#include "kestrel/iSocket.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iSimpleSocket, CountedObject)

}  // namespace kestrel
