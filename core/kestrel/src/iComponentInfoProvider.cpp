// The scaffolding of the component-definition providers.
#include "kestrel/iComponentInfoProvider.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iComponentInfoProvider, CountedObject)
VLT_INTERFACE_STATICS(iComponentDB, CountedObject, iComponentInfoProvider)

}  // namespace kestrel
