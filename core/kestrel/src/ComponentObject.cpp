// kestrel::ComponentObject's class declaration.
#include "kestrel/ComponentObject.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(ComponentObject, "Veltrane.obj.ComponentObject", iComponent, DynamicObject)

ComponentObject::~ComponentObject() = default;

}  // namespace kestrel
