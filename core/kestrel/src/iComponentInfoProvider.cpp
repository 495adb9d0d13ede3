// The scaffolding of the component-definition providers.
#include "kestrel/iComponentInfoProvider.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iComponentInfoProvider, "Veltrane.interface.iComponentInfoProvider", CountedObject)
KESTREL_DEFINE_CLASS(iComponentDB, "Veltrane.interface.iComponentDB", iComponentInfoProvider)

}  // namespace kestrel
