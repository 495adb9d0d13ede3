// The scaffolding of the service client interfaces.
#include "kestrel/iSoap.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iLocatorSoap, CountedObject)
VLT_INTERFACE_STATICS(iRunnerSoap, CountedObject)

}  // namespace kestrel
