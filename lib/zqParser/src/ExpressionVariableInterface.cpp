// The operations of the script variable interface with a body of their own.
#include "zqParser/ExpressionVariableInterface.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

void zqExpressionVariableInterface::JoinText(ExpressionContext& context, WideString& text, bool first) {
    const WideString& piece = GetString(context);
    if (first) {
        text = piece;
    } else {
        text += piece;
    }
}

void zqExpressionVariableInterface::SetOtherPropertyList(kestrel::iPropertyCollection*, const char16_t*,
                                                         const char16_t*, const char16_t*) {}
