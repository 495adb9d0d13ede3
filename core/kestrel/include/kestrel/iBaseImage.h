// kestrel::iBaseImage: the interface of an image. No deliverable implements it or calls its
// operations; it exists so that an object can answer its tag.
#pragma once

#include "kestrel/Interface.h"

namespace kestrel {

struct iBaseImage : public virtual CountedObject {
    VLT_INTERFACE(iBaseImage)
};

}  // namespace kestrel
