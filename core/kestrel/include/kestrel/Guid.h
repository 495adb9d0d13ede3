// New random GUIDs and the kernel's cryptographic random bytes they are made of.
#pragma once

#include <cstddef>

#include "kestrel/BaseString.h"

namespace kestrel::util {

// Fills the buffer from the kernel's cryptographic source (getrandom), waiting for it to be ready;
// throws "Unable to obtain random bytes (%ls)" when the kernel refuses.
void fillRandomBytes(void* buffer, std::size_t count);

// A new random GUID (version 4, variant 10) in the registry text form: "{", 8, 4, 4, 4 and 12
// upper-case hexadecimal digits joined by "-", "}", 38 characters in all.
void newGuidText(WideString& text);

}  // namespace kestrel::util
