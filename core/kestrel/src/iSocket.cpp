// The scaffolding of the socket interface.
#include "kestrel/iSocket.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iSimpleSocket, "Veltrane.interface.iSimpleSocket", CountedObject)

}  // namespace kestrel
