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

    // The marker every value written now starts with.
    static constexpr const char16_t* kCurrentMarker = u"700";
    // Appends the one-line text of a format value: "name=value if condition; " per row, link
    // options and number formats by their display texts, a condition of blanks left out.
    static void GetDisplayValue(const Texts& value, kestrel::WideString& out);
    // The value as the page edits it: a "400" value without the 20 position texts after its marker.
    static Texts WithoutPositionBlock(const Texts& value);
    // The rows a list shows: the value without its marker and without its first "Style" row.
    static Texts ShownRows(const Texts& value);
    // The style of the value's first "Style" row; out is left as it is when there is none.
    static void GetCurrentStyle(const Texts& value, kestrel::WideString& out);
};
