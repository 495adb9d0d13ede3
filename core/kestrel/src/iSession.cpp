// The scaffolding of the session interfaces.
#include "kestrel/iSession.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iSession, "Veltrane.interface.iSession", CountedObject)
KESTREL_DEFINE_CLASS(iClientSession, "Veltrane.interface.iClientSession", CountedObject)

}  // namespace kestrel
