// Utf8Of: a UTF-16 text as the UTF-8 bytes a page or an address reads.
#pragma once

#include <string>

// The text up to its first 0 unit (a null text is empty); a lone surrogate becomes U+FFFD, as a
// browser reads it.
std::string Utf8Of(const char16_t* text);
