// kestrel::ValueArrayValue, the array value that holds value objects of any class.
//
// Only its class tag so far: values without a typed array class name it as the array that holds them.
#pragma once

#include "kestrel/ClassTag.h"

namespace kestrel {

class ValueArrayValue {
public:
    // "Veltrane.value.ValueArrayValue".
    static const ClassTagDecl& Tag();
};

}  // namespace kestrel
