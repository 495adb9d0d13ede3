// For harnesses whose objects make their parameter collections by tag, through the class registry:
// nothing else names zqParser's classes, so the linker would leave the library, and its
// registrations, out of the harness.
#pragma once

#include "zqParser/ParameterCollection.h"

namespace vltfuzz {

// Names the collection's class once, which keeps zqParser in the harness.
inline void keepParameterCollectionsLinked() {
    static const bool linked = CParameterCollection::Tag().getName() != nullptr;
    (void)linked;
}

}  // namespace vltfuzz
