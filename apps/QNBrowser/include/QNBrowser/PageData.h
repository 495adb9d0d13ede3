// qnbrowser::PageDataScript: the page data of a browser window as the script that puts it into
// every document of the window.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace qnbrowser {

// A script that sets each property of the collection, in its order, as a script value: a property
// whose name begins with "CEF_Dialog_" becomes a member of the window under the rest of its name,
// every other one a member of window.CEF (made only when some property goes there; it replaces
// whatever window.CEF was). Values: integers, doubles (NaN and the infinities as script knows
// them), booleans, dates (seconds since 1970, fractions kept), null, arrays (typed arrays by their
// element type, value arrays element by element), anything else as its text.
//
// Names and values enter the script only as literals written here (texts escaped for a script
// string), never as source of their own. A value array nested deeper than kMaxPageValueDepth is
// refused ("Page data nests too deep: %ls"). Failures pass on with the catch protocol under
// "QNCefRenderAppDelegate", "ConvertPropertyToCefV8Value".
kestrel::WideString PageDataScript(const kestrel::iPropertyCollection& data);

}  // namespace qnbrowser
