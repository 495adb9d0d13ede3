// MessageNotice: the one centred notice that a message view shows in place of its content, and
// the look every such notice shares.
#pragma once

#include "kestrel/BaseString.h"

namespace MessageNotice {

// The kinds of notice; each has its background colour.
enum Kind { Plain = 0, Error = 1, Warning = 2 };

// "Segoe UI,Tahoma,Microsoft Sans Serif,Arial": the fonts of every notice and console line.
const kestrel::WideString& BaseCSSFont();
// The notice's style up to its background colour, which follows directly.
const kestrel::WideString& BaseCSSStyle();
// The background colour of a kind; a kind outside 0 to 2 has none (empty).
const char16_t* KindColour(int kind);

// The notice's markup, without white space between its parts: with a CSS class, a div of that
// class around it; then the paragraph "msgPara" with the style and the kind's colour, holding the
// text unchanged (it may hold markup such as line breaks). A null or empty class adds no div.
kestrel::WideString Build(int kind, const char16_t* text, const char16_t* cssClass);

}  // namespace MessageNotice
