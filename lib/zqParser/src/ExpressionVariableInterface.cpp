// The operations of the script variable interface with a body of their own.
#include "zqParser/ExpressionVariableInterface.h"

#include "zqParser/ValueExpr.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

void zqExpressionVariableInterface::JoinText(ExpressionContext& context, WideString& text, bool first) {
    zqJoinPiece(text, GetString(context), first);
}

void zqExpressionVariableInterface::SetOtherPropertyList(kestrel::iPropertyCollection*, const char16_t*,
                                                         const char16_t*, const char16_t*) {}
