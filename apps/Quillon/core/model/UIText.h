// The display form of texts: line ends and typographic characters as the editing controls take them.
#pragma once

#include "kestrel/BaseString.h"

// The application's StandardizeForUI rule, kept apart from the application object so that the
// rules of every area can apply it without a window.
namespace UIText {

// Every line end (CR LF, lone LF, lone CR; CRs in a row count as one) becomes CR LF and a CR at the
// very end is dropped; en and em dashes become "-", the quotes U+2018 to U+201A "'" and U+201C to
// U+201E a plain double quote.
void StandardizeForUI(kestrel::WideString& text);
// The stored form: CR LF and lone CR become LF, with the typographic replacements; an empty text
// stays as it is.
void StandardizeForSystem(kestrel::WideString& text);
// The typographic replacement of one unit.
char16_t StandardizeCharacter(char16_t unit);

}  // namespace UIText
