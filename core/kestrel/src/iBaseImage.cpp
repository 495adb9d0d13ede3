// The scaffolding of the image interface.
#include "kestrel/iBaseImage.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iBaseImage, CountedObject)

}  // namespace kestrel
