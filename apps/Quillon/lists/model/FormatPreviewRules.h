// The format preview's rules: the formats it puts back to their defaults, and which page function
// shows a format with which text.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace formatpreview {

struct DefaultFormat {
    int formatType;
    const char16_t* text;
};
// The formats reset before a list's rows are shown, in order, with the defaults used when the
// style sheet gives none.
const std::vector<DefaultFormat>& BuiltInDefaults();

// "set" and the format type's name without blanks ("Font Size" gives "setFontSize"); a code
// without a name gives "set".
kestrel::WideString FunctionName(int formatType);

// The text the page gets: a named colour of a colour type in its "#RRGGBB" form; anything else
// unchanged.
kestrel::WideString PageArgument(int formatType, const kestrel::WideString& text);

// "True" or "False", as the page's switches take them.
kestrel::WideString Switch(bool on);

}  // namespace formatpreview
