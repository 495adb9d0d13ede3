// kestrel::NullArrayValue, the array value of null values.
#include "kestrel/NullArrayValue.h"

namespace kestrel {

const ClassTagDecl& NullArrayValue::Tag() {
    static const ClassTagDecl* const tag = new ClassTagDecl("Veltrane.value.NullArrayValue");
    return *tag;
}

}  // namespace kestrel
