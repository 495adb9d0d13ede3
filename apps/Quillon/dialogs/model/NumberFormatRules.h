// The number format of a report element: "%." + digits + "g" (significant figures) or "f"
// (decimal places), its parts and its display text.
#pragma once

#include "kestrel/BaseString.h"

namespace numberformat {

inline constexpr const char16_t* kSignificantFigures = u"significant figures";
inline constexpr const char16_t* kDecimalPlaces = u"decimal places";

// The text after the last "." read as the C library reads an integer, written in decimal; "5"
// for an empty format or one without ".".
kestrel::WideString GetDigits(const kestrel::WideString& format);
// "decimal places" when the last character is "f", else "significant figures".
const char16_t* GetPrecisionKind(const kestrel::WideString& format);
// Digits, a space and the kind: "5 significant figures".
kestrel::WideString GetDisplayValue(const kestrel::WideString& format);
// The format the dialog writes: "f" only for exactly "decimal places", "g" for anything else.
kestrel::WideString Build(const kestrel::WideString& digits, const kestrel::WideString& kind);

}  // namespace numberformat
