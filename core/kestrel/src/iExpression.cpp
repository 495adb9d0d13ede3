// The scaffolding of the script interfaces.
#include "kestrel/iExpression.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iExpression, CountedObject)
VLT_INTERFACE_STATICS(iExpressionParser, CountedObject)
VLT_INTERFACE_STATICS(iRandom, Object)
VLT_INTERFACE_STATICS(iCalculateProperties, CountedObject)

}  // namespace kestrel
