// The system's text for an error number, for the messages of the lock and named-object code.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel::detail {

// "No Error" for 0; otherwise the C library's English text for the number (util::FormatErrorMsg),
// or "Unknown error %d" for a number it has no text for. Defined beside FormatErrorMsg.
WideString systemErrorText(int code);

}  // namespace kestrel::detail
