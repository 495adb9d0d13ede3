// The texts of the multiple values and multiple selection dialogs: values to lines and back.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace multivalue {

using Texts = kestrel::Array<kestrel::WideString>;

// The edit box's text: each value followed by a line end; one empty value gives an empty text.
kestrel::WideString EditTextOf(const Texts& values);

// The values of the edit box's text: split at "\r\n" when the text holds that pair, else at "\n"
// (two line ends in a row give an empty value, one at the very end none); blanks at the end of a
// line dropped. A line ending with a backslash continues on the next one: the two become one value
// with backslash and "n" between them; a last line so ended keeps the "\n" and stays a value.
Texts ValuesOf(const kestrel::WideString& text);

// The values the multiple selection dialog starts with ticked: an open list whose value is one text
// holds them separated by ",", anything else holds them one a value.
Texts PresentValues(bool closedList, const Texts& value);

}  // namespace multivalue
