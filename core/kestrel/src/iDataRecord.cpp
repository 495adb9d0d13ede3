// The scaffolding of the data record and the declared-only data interfaces.
#include "kestrel/iDataRecord.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iDataRecord, CountedObject)
VLT_INTERFACE_STATICS(iIndexData, CountedObject)
VLT_INTERFACE_STATICS(iIndexDataIterator, CountedObject)
VLT_INTERFACE_STATICS(iAggregatable, CountedObject)

}  // namespace kestrel
