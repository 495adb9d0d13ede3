// The one operation of the script variable interface with a body of its own.
#include "zqParser/ExpressionVariableInterface.h"

void zqExpressionVariableInterface::SetOtherPropertyList(kestrel::iPropertyCollection*, const char16_t*,
                                                         const char16_t*, const char16_t*) {}
