// SubprotocolBadge: which 13 x 13 badge a subprotocol node shows on its icon, by state and highlight.
#pragma once

#include "kestrel/BaseString.h"

struct SubprotocolBadge {
    kestrel::WideString name;
    int resourceId = 0;

    // Internal shortcuts have badges of their own; a shortcut, and a link made into a copy while it
    // is unchanged, show the shortcut badge; a changed copy shows the save badge.
    static SubprotocolBadge For(bool internalShortcut, bool shortcutLike, bool modified, bool highlighted);
};
