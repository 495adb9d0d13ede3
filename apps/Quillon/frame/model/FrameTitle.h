// FrameTitle: the main window's title from the program's name, the active protocol's working
// mode and the active document's title.
#pragma once

#include "kestrel/BaseString.h"

namespace FrameTitle {

// The program's fixed title.
extern const char16_t* const kProgramTitle;  // "Quillon"

// What the title is made of; a maximised window or none shows no document part of ours.
struct Parts {
    kestrel::WideString workingModeText;  // of a protocol document that is no comparison
    bool hasChild = false;
    bool childMaximised = false;
    kestrel::WideString documentTitle;  // the document's title, else the window's own text
};

// The fixed title, " [" working mode "]" when there is one, and " - " and the document's title
// for a child window that is not maximised.
kestrel::WideString Compose(const Parts& parts);

}  // namespace FrameTitle
