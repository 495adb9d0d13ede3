// FrameTitle: the main window's title from the program's name, the active protocol's working
// mode and the title of the window in front.
#pragma once

#include "kestrel/BaseString.h"

namespace FrameTitle {

// The program's fixed title.
extern const char16_t* const kProgramTitle;  // "Quillon"

// What the title is made of.
struct Parts {
    kestrel::WideString workingModeText;  // of a protocol document that is no comparison
    bool hasChild = false;                // a window in front in the multi-document area
    bool childMaximised = false;
    kestrel::WideString documentTitle;  // the document's title, else the window's own text
    kestrel::WideString childText;      // the window's own text
};

// The fixed title and " [" working mode "]" when there is one; then for a window not maximised
// " - " and its document's title, for a maximised one " - [" and its own text "]", as the
// multi-document platform shows a maximised window's name in its frame's title.
kestrel::WideString Compose(const Parts& parts);

}  // namespace FrameTitle
