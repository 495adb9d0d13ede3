// The scaffolding of the script interfaces.
#include "kestrel/iExpression.h"

#include "kestrel/Class.h"

namespace kestrel {

// Three of the four script interfaces are declared with the base CountedObject; iRandom alone
// names plain Object, so no counted base is stated for it here.
KESTREL_DEFINE_CLASS(iExpression, "Veltrane.interface.iExpression", CountedObject)
KESTREL_DEFINE_CLASS(iExpressionParser, "Veltrane.interface.iExpressionParser", CountedObject)
KESTREL_DEFINE_CLASS(iRandom, "Veltrane.interface.iRandom", Object)
KESTREL_DEFINE_CLASS(iCalculateProperties, "Veltrane.interface.iCalculateProperties", CountedObject)

}  // namespace kestrel
