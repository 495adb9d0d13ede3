// zqExpressionFix: bringing expressions stored in the first component format up to the current
// expression syntax.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class zqExpressionFix {
public:
    // Rewrites each text in place into the current syntax. The first format wrote the keywords
    // "elsif" and "end if" as the words ELSEIF and ENDIF, which today's syntax reads as plain
    // identifiers: each such word (any case, whole) becomes ELSIF or END IF, keeping its letters'
    // case. Words inside strings, comments, macros and variable names, and everything else, stay
    // as they are, so a text already in today's syntax comes back unchanged; so does everything
    // from the first character that the language refuses.
    static void UpgradeVersion1Expressions(kestrel::Array<kestrel::WideString>& texts);
};
