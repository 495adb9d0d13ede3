// The text tests behind CComponentInfo's global-token checks, kept apart so that tests reach them.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel::globaltoken {

// Whether the text, after leading units 1-32, is "$(" up to the first ")" followed by nothing but
// units 1-32. "$()" is a token; a null text is not.
bool isWholeToken(const char16_t* text);

// The position of the first "<EXPR>" in the text (A-Z in any case) with kind 0, or -1 with kind -1.
int findScriptTagStart(const WideString& text, int& kind);

}  // namespace kestrel::globaltoken
