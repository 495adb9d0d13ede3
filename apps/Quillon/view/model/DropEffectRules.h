// CDropEffectRules: the drop effect a drag gets when it enters a diagram view (the formats it
// offers are named by dragformats).
#pragma once

#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "kestrel/BaseString.h"

// Drop effects: none, copy, move, link.
inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectCopy = 1;
inline constexpr int kDropEffectMove = 2;
inline constexpr int kDropEffectLink = 4;

// What the entering drag offers.
struct DragOffer {
    bool serverFileList = false;
    // Local files (text/uri-list).
    bool files = false;
    bool fileGroupWithContents = false;
    bool treeElement = false;
};

class CDropEffectRules {
public:
    // The effect of a drag entering the view. records: the tree element's records, null when they
    // could not be had (unknown token, damaged payload).
    static int EffectOnDragEnter(bool activeView, bool comparisonPane, const DragOffer& offer,
                                 const std::vector<ComponentDefStruct>* records);
};
