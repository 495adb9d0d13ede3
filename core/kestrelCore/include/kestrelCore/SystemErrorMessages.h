// Readable texts of operating-system error codes, for messages and exceptions.
//
// The codes are errno values: the thread's errno stands in for its last system error, and
// the C library's English texts for the system's message table. Codes the
// system has no text for (HRESULT values among them) give a null text.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel::util {

// Code 0 gives "No Error"; any other code the system's text for it, without white space around it,
// or, when the system has none, a null string and a null result. Returns out's text.
const char16_t* FormatErrorMsg(int code, WideString& out);
// False, leaving out as it is, when errno is 0; otherwise FormatErrorMsg of errno and true.
bool GetLastErrorMsg(WideString& out);

}  // namespace kestrel::util
