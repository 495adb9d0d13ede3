// The scaffolding of the XSON interfaces.
#include "kestrel/iXSON.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iXSONSerializable, CountedObject)
VLT_INTERFACE_STATICS(iXSONGenerator, CountedObject)
VLT_INTERFACE_STATICS(iXSONElement, CountedObject)
VLT_INTERFACE_STATICS(iXSONParser, CountedObject)

}  // namespace kestrel
