// CFormatGridDlg's services on stored format and filter values: the lists of older releases, whose
// conditions were held in property, operator and operand columns, in the current form, where a
// condition is KestrelScript text.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CFormatGridDlg {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // out is cleared; a list of the markers "300", "400" or "500" becomes the current form ("700",
    // then name, value and condition text per row) and answers true; any other list answers false.
    static bool FormatToKestrelScript(const Texts& in, Texts& out);
    // The filter's conditions joined by " AND ", an excluded row as "NOT (...)"; empty for an empty
    // list, another marker or no usable row.
    static kestrel::WideString FilterToKestrelScript(const Texts& filter);
    // The condition of the older row starting at r: "property op operand" with "IS DEFINED" guards.
    static kestrel::WideString BuildConditionText(const Texts& texts, std::uint32_t r);
    // Whether an operand names a data property (not quoted, no number, no calculable property).
    static bool NeedsDefinedGuard(const kestrel::WideString& text);
};
