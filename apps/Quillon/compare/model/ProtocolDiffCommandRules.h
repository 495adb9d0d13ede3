// The enabling rules and texts of a protocol window's comparison commands: compare, switch between
// a protocol window and its comparison, and step through the differences.
#pragma once

#include <cstdint>

#include "document/model/DocumentCommandRules.h"

namespace diffcmd {

// What the compare commands (33980, 33984) read of the active protocol window.
// With the governing document's comparison open they recompare, so that does not disable them.
struct CompareFacts {
    bool isComparison = false;
    bool emptyTopLevel = false;
};
bool CompareEnabled(const CompareFacts& facts);
// The compare item (33980) or button (33984): enabled as CompareEnabled, a grey one saying why.
doccmd::CommandUpdate UpdateCompare(const CompareFacts& facts, std::int32_t commandId);

// What the switch command reads: a comparison window in front, or a protocol window.
struct SwitchFacts {
    bool comparisonWindowActive = false;
    std::int32_t sideState = 0;  // of the comparison window's comparer
    bool hasProtocolWindow = false;
    bool empty = false;
    bool subprotocol = false;
    bool governingHasComparison = false;
};
// The command shown (33999 back to the protocol from a comparison window, else 33998), enabled or
// not, with its menu text, tooltip title and tooltip text.
doccmd::CommandUpdate UpdateSwitchView(const SwitchFacts& facts, std::int32_t& shownId);

}  // namespace diffcmd
