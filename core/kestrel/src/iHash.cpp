// The scaffolding of the digest interfaces.
#include "kestrel/iHash.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iByteHash, CountedObject)
VLT_INTERFACE_STATICS(iHash, CountedObject, iByteHash)
VLT_INTERFACE_STATICS(iHMAC, CountedObject, iByteHash)

}  // namespace kestrel
