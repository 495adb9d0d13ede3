// SubprotocolBadge: the badge table of subprotocol nodes.
#include "nodes/model/SubprotocolBadge.h"

SubprotocolBadge SubprotocolBadge::For(bool internalShortcut, bool shortcutLike, bool modified, bool highlighted) {
    SubprotocolBadge badge;
    if (internalShortcut) {
        badge.name = highlighted ? u"InternalScHlBadge.bmp" : u"InternalScBadge.bmp";
        badge.resourceId = highlighted ? 112 : 110;
        return badge;
    }
    // The name is put together as the bitmap files are named: "saveprotocol", "hl", "byref".
    const bool byRefRow = shortcutLike && !modified;
    badge.name = modified ? u"saveprotocol" : u"";
    if (highlighted) {
        badge.name += u"hl";
    }
    badge.name += byRefRow ? u"byref.bmp" : u".bmp";
    if (modified) {
        badge.resourceId = highlighted ? 728 : 727;
    } else if (byRefRow) {
        badge.resourceId = highlighted ? 657 : 598;
    } else {
        badge.resourceId = highlighted ? 658 : 654;
    }
    return badge;
}
