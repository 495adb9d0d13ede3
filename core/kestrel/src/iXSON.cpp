// The scaffolding of the XSON interfaces.
#include "kestrel/iXSON.h"

#include "kestrel/Class.h"

namespace kestrel {

// Gives the four XSON interfaces their class definitions, each under its own dotted name and each
// directly on CountedObject, with no inheritance among them.
KESTREL_DEFINE_CLASS(iXSONSerializable, "Veltrane.interface.iXSONSerializable", CountedObject)
KESTREL_DEFINE_CLASS(iXSONGenerator, "Veltrane.interface.iXSONGenerator", CountedObject)
KESTREL_DEFINE_CLASS(iXSONElement, "Veltrane.interface.iXSONElement", CountedObject)
KESTREL_DEFINE_CLASS(iXSONParser, "Veltrane.interface.iXSONParser", CountedObject)

}  // namespace kestrel
