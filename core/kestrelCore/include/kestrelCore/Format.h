// The one printf-style formatter of the system, type-safe, for char and char16_t formats.
//
// Message texts of the system are written in the Windows C run-time dialect: "%ls" is wide text,
// "%hs" narrow text, "%s" text of the format's own width and "%S" of the other width, "%c" a
// character of the format's width, "l" on an integer means 32 bits and "%I64d"/"%lld" 64 bits.
// Arguments travel as an array of FormatArg, each of which knows its own type, so a conversion
// that does not match its argument prints a marker ("%!d(mismatch)", "%!d(missing)") instead of
// reading memory it was never given. Numbers never consult the locale. Narrow text is UTF-8.
#pragma once

#include <cstddef>

#include "kestrel/FormatArgs.h"

namespace kestrel {

// Bounded formatting with the semantics of the C run-time's count-limited printf: writes at most
// `count` units into `buffer`. Returns the length when it is at most `count` (a terminator follows
// only when the length is below `count`); returns -1 when the text is longer than `count` (the first
// `count` units are written) or when the format cannot be applied.
int formatBounded(char* buffer, std::size_t count, const char* format, FormatArgs args);
int formatBounded(char16_t* buffer, std::size_t count, const char16_t* format, FormatArgs args);

// The number of units the format produces with these arguments, terminator excluded; negative
// when the format cannot be applied (an unknown conversion, a text that cannot be converted, a
// text longer than INT_MAX), in which case errno says why (EINVAL, EILSEQ or EOVERFLOW).
int formatLength(const char* format, FormatArgs args);
int formatLength(const char16_t* format, FormatArgs args);

}  // namespace kestrel
