// zqExpressionFix: bringing expressions stored in the first component format up to the current
// expression syntax.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class zqExpressionFix {
public:
    // Rewrites each text in place into the current syntax. The first format's expressions are read
    // the same way as today's on this platform, so every text is kept as it is; the component
    // reader still passes them through here, the one place where a rewrite would belong.
    static void UpgradeVersion1Expressions(kestrel::Array<kestrel::WideString>& texts);
};
