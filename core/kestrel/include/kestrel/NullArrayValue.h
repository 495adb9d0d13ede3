// kestrel::NullArrayValue, the array value of null values.
//
// Only its class tag so far: the null value names it as the array class that holds null values.
#pragma once

#include "kestrel/ClassTag.h"

namespace kestrel {

class NullArrayValue {
public:
    // "Veltrane.value.NullArrayValue".
    static const ClassTagDecl& Tag();
};

}  // namespace kestrel
