// StandardizeForSystem: typed text turned into the form the system stores.
#pragma once

#include "kestrel/BaseString.h"

// Carriage return and carriage return plus line feed become one line feed; the dashes U+2013 and
// U+2014 become "-"; the quotes U+2018 to U+201A become an apostrophe and U+201C to U+201E a double
// quote; everything else is kept. Word processors put those marks into texts pasted from them,
// where scripts and the server expect the plain ones.
void StandardizeForSystem(kestrel::WideString& text);
