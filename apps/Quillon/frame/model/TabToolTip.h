// TabToolTip: the tooltip of a window tab: the protocol's path once it has one of its own, with the
// comparison windows named as such.
#pragma once

#include "kestrel/BaseString.h"

namespace TabToolTip {

extern const char16_t* const kComparisonPrefix;  // "Protocol Comparison - "

// What the tooltip is made from, as the tab's window shows it.
struct Facts {
    kestrel::WideString title;     // the window's document title
    bool protocolDocument = false;  // a protocol document (a comparison is one too)
    bool comparison = false;
    bool hasRoot = false;           // the document has a root protocol node
    bool savedSinceOpened = false;
    kestrel::WideString path;       // the root node's component path
    kestrel::WideString guid;       // the root node's component GUID
};

// The title, unless the protocol has a path of its own (an empty path is none): saved since it was opened, or with a known
// path and a GUID other than the new protocol's (A-Z folded); a comparison's text is prefixed, with a root or without.
kestrel::WideString Compose(const Facts& facts);

}  // namespace TabToolTip
