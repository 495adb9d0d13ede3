// The rules that turn a parameter into a grid row: the tab's filter, the row kind with its flags,
// the style-sheet entry a row selects and the queue-name rows.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class iGridNode;
namespace kestrel {
struct iParameter;
struct iProperty;
}  // namespace kestrel

namespace paramrows {

using Texts = kestrel::Array<kestrel::WideString>;

// The filter bits of ParameterUtil::FilterParameter for a tab: 0 ordinary (1), 1 user-interface
// implementation (2), 2 run time (28); any other tab filters as the ordinary one.
unsigned TabModeFilterFlags(int tabMode);
// The command of the tab's edit-definition entry: 33734 implementation, 33735 run time, else 33733.
int InterfaceBuilderCommandOfTab(int tabMode);

// The row classes of the parameter grids.
enum class RowClass : std::int32_t {
    Item = 0,          // CPropertyGridItem
    F4Item = 1,        // CPropertyGridF4Item: the value can also be browsed with F4
    DateItem = 2,      // CPropertyGridDateItem
    ItemWithData = 3,  // CPropertyGridItemWithData: style sheets, names shown, values kept
};

// What the row rules read of a parameter, gathered once (CollectRowFacts) so that the rules
// themselves are a plain table.
struct RowFacts {
    // The parameter's own name and type (the type empty when it has none), read where they lie:
    // valid while the parameter lives and keeps them.
    const char16_t* name = nullptr;
    const char16_t* type = u"";
    bool multiValued = false;
    std::uint32_t valueCount = 0;
    // The value text, trimmed, is empty or holds no line feed.
    bool singleLineValue = true;
    bool linkType = false;
    bool customType = false;  // a custom type of the primary server
    bool seriesType = false;
    bool hasLegalValues = false;
    // A node is set, its enabling script may run and the parameter is not enabled.
    bool disabledByScript = false;
};

struct RowChoice {
    RowClass rowClass = RowClass::Item;
    unsigned flags = 0;
    bool passwordMask = false;
    // Whether the flags pass through AdjustGridItemFlags (only group rows do not).
    bool adjust = true;
    // The value shown in the one-line, bar-separated form.
    bool barSeparated = false;
    bool stylesheet = false;
};

// The row for the facts (first rule that fits, then the disabled rule).
RowChoice ChooseParameterRow(const RowFacts& facts);

// "Queue Name" or the parallel-processing grid queue name (A-Z folded): rows whose legal values are
// the active server's queue names, read again on every refresh.
bool IsQueueNameParameter(const char16_t* name);

// Reads the facts of a parameter. node: the grid's node or null (it decides which legal values
// count and whether the enabling script may disable the row). Queue-name parameters are expected
// to carry the server's queue names already.
RowFacts CollectRowFacts(kestrel::iParameter& parameter, iGridNode* node);

// The style-sheet entry of a row: the first index whose value equals the text, or, where the
// value differs, whose name does (an absent text equals an empty one); -1 when none.
std::int32_t StylesheetSelection(const Texts& names, const Texts& values, const char16_t* text);

}  // namespace paramrows
