// The scaffolding of the digest interfaces.
#include "kestrel/iHash.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iByteHash, "Veltrane.interface.iByteHash", CountedObject)
KESTREL_DEFINE_CLASS(iHash, "Veltrane.interface.iHash", iByteHash)
KESTREL_DEFINE_CLASS(iHMAC, "Veltrane.interface.iHMAC", iByteHash)

}  // namespace kestrel
