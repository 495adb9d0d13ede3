// kestrel::ValueArrayValue, the array value that holds value objects of any class.
#include "kestrel/ValueArrayValue.h"

namespace kestrel {

const ClassTagDecl& ValueArrayValue::Tag() {
    static const ClassTagDecl* const tag = new ClassTagDecl("Veltrane.value.ValueArrayValue");
    return *tag;
}

}  // namespace kestrel
