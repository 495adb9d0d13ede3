// zqExpressionFix: the upgrade of first-format expressions.
#include "zqcore/ExpressionFix.h"

void zqExpressionFix::UpgradeVersion1Expressions(kestrel::Array<kestrel::WideString>&) {}
