// The scaffolding of the JSON reader interface.
#include "kestrel/iJSON.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iJsonReader, "Veltrane.interface.iJsonReader", CountedObject)

}  // namespace kestrel
