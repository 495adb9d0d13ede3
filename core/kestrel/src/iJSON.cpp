// The scaffolding of the JSON reader interface.
#include "kestrel/iJSON.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iJsonReader, CountedObject)

}  // namespace kestrel
