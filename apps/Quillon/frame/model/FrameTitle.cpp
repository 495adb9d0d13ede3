// FrameTitle: the main window's title.
#include "frame/model/FrameTitle.h"

namespace FrameTitle {

// Builds the title from left to right, adding separators and brackets only around text that is
// present. Working mode "Edit" and a maximised window "Doc1" give "Quillon [Edit] - [Doc1]"; not
// maximised, with document title "Doc1", "Quillon [Edit] - Doc1".
const char16_t* const kProgramTitle = u"Quillon";

kestrel::WideString Compose(const Parts& parts) {
    kestrel::WideString title(kProgramTitle);
    if (!parts.workingModeText.isEmpty()) {
        title += u" [";
        title += parts.workingModeText;
        title += u"]";
    }
    if (!parts.hasChild) {
        return title;
    }
    if (!parts.childMaximised && !parts.documentTitle.isEmpty()) {
        title += u" - ";
        title += parts.documentTitle;
    } else if (parts.childMaximised && !parts.childText.isEmpty()) {
        title += u" - [";
        title += parts.childText;
        title += u"]";
    }
    return title;
}

}  // namespace FrameTitle
