// The help text of a parameter that a server prepared from a third-party WSDL, reduced to the
// markup the help pane may show.
#pragma once

#include "kestrel/BaseString.h"

namespace helphtml {

// Keeps p, ul, ol, li, b, i, em, strong and br, and a with an http or https target; every other
// element is dropped (script, style and similar elements with their content, the rest leaving
// their text), every attribute but an anchor's href is dropped, and comments go. Text stays as
// written; a "<" that opens no tag is written as "&lt;".
kestrel::WideString SafeHelpHtml(const kestrel::WideString& html);

}  // namespace helphtml
