// The scaffolding of the service client interfaces.
#include "kestrel/iSoap.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iLocatorSoap, "Veltrane.interface.iLocatorSoap", CountedObject)
KESTREL_DEFINE_CLASS(iRunnerSoap, "Veltrane.interface.iRunnerSoap", CountedObject)

}  // namespace kestrel
