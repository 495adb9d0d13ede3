// The scaffolding of the data record and the declared-only data interfaces.
#include "kestrel/iDataRecord.h"

#include "kestrel/Class.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iDataRecord, "Veltrane.interface.iDataRecord", CountedObject)
KESTREL_DEFINE_CLASS(iIndexData, "Veltrane.interface.iIndexData", CountedObject)
KESTREL_DEFINE_CLASS(iIndexDataIterator, "Veltrane.interface.iIndexDataIterator", CountedObject)
KESTREL_DEFINE_CLASS(iAggregatable, "Veltrane.interface.iAggregatable", CountedObject)

void iDataRecord::setOutputPort(std::uint32_t) { throw NotImplementedException(u"iDataRecord::setOutputPort"); }

}  // namespace kestrel
