// TabToolTip: the tooltip of a window tab.
#include "frame/model/TabToolTip.h"

#include "kestrel/Constants.h"

namespace TabToolTip {

const char16_t* const kComparisonPrefix = u"Protocol Comparison - ";

kestrel::WideString Compose(const Facts& facts) {
    kestrel::WideString text = facts.title;
    if (!facts.protocolDocument) {
        return text;
    }
    if (facts.hasRoot) {
        const bool ownPath = !facts.path.equalsNoCase(VLT_ComponentPath_Unknown) && !facts.guid.equalsNoCase(VLT_ProtocolGUID);
        // A root without a path (a protocol made here that names none) keeps the title.
        if (!facts.path.isEmpty() && (facts.savedSinceOpened || ownPath)) {
            text = facts.path;
        }
    }
    if (facts.comparison) {
        kestrel::WideString prefixed(kComparisonPrefix);
        prefixed += text;
        text = prefixed;
    }
    return text;
}

}  // namespace TabToolTip
