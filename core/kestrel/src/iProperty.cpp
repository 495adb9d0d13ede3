// The scaffolding of the property interfaces.
#include "kestrel/iProperty.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iProperty, "Veltrane.interface.iProperty", CountedObject)
KESTREL_DEFINE_CLASS(iPropertyCollection, "Veltrane.interface.iPropertyCollection", CountedObject)
KESTREL_DEFINE_CLASS(iMetaData, "Veltrane.interface.iMetaData", CountedObject)

}  // namespace kestrel
