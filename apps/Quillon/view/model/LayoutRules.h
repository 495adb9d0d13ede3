// CLayoutRules: the layout algorithm a "LayoutAlgorithm" text chooses, the grid that follows the
// automatic-layout flag, and the process-wide "Clear offsets? " question held for the next layout.
#pragma once

#include "kestrel/BaseString.h"

struct LayoutChoice {
    // The diagram kit's layered layout instead of the protocol layout engine.
    bool legacy = false;
    // Whether the text sets the engine's layering rule and alternate flag at all.
    bool setsRule = false;
    int layeringRule = 0;
    bool alternate = false;
};

class CLayoutRules {
public:
    static constexpr const char16_t* kDefaultAlgorithm = u"New Layout";

    // The choice of a "LayoutAlgorithm" text (exact names); a protocol whose components carry a
    // true "UseOldLayout" always takes the kit's layout.
    static LayoutChoice ChooseAlgorithm(const kestrel::WideString& algorithm, bool useOldLayout);
    // Grid width and height: 1 x 1 under automatic layout, 24 x 25 without.
    static void GridForLayout(bool automaticLayout, int& width, int& height);
    // Lines of pipe label text the engine reserves.
    static int LinesOfLinkText(int displayAllLinkText, int displayNumLines);

    // Set by a layout while automatic layout is off; taken (and cleared) by the next protocol
    // layout, which then asks the question once.
    static void MarkClearOffsetsPending();
    static bool TakeClearOffsetsPending();
    static bool IsClearOffsetsPending();
};
