// DialogUtils: the text forms of colours and of lists of legal values that dialogs show.
#pragma once

#include "lists/model/NamedColors.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The widgets' half (dialog sizes, tool button icons) is in DialogWidgetUtils.h of shell/ui.
namespace DialogUtils {

// Appends each value and a line feed to the text, in order. Failures pass on with "DialogUtils".
void GetLegalValuesAsString(const kestrel::Array<kestrel::WideString>& values, kestrel::WideString& text);

// "#RRGGBB" with upper-case digits. A failure is logged and answers the text made so far.
kestrel::WideString HexStringFromCOLORREF(COLORREF color);
// The hexadecimal form of a named colour (A-Z folded); any other text unchanged. A failure is logged
// and answers the text.
kestrel::WideString HexStringFromString(const char16_t* text);
// For a text that starts with "#": red, green and blue from characters 1-2, 3-4 and 5-6, each read
// as far as it is hexadecimal (a missing pair is 0). Any other text is 0 (black); a failure is
// logged and answers 0.
COLORREF COLORREFFromHexString(const char16_t* text);

}  // namespace DialogUtils
