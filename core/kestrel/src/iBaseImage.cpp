// The scaffolding of the image interface.
#include "kestrel/iBaseImage.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iBaseImage, "Veltrane.interface.iBaseImage", CountedObject)

}  // namespace kestrel
