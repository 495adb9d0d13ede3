// FrameTitle: the main window's title.
#include "FrameTitle.h"

namespace FrameTitle {

const char16_t* const kProgramTitle = u"Quillon";

kestrel::WideString Compose(const Parts& parts) {
    kestrel::WideString title(kProgramTitle);
    if (!parts.workingModeText.isEmpty()) {
        title += u" [";
        title += parts.workingModeText;
        title += u"]";
    }
    if (parts.hasChild && !parts.childMaximised && !parts.documentTitle.isEmpty()) {
        title += u" - ";
        title += parts.documentTitle;
    }
    return title;
}

}  // namespace FrameTitle
