// ComparisonDisplaySwitches and the look of difference labels.
#include "compare/model/ComparisonDisplaySwitches.h"

#include "kestrelCore/Exception.h"

// One set of display switches serves the whole process, and small mappings turn a difference into
// the look of its label. StyleOf reduces the kind to a style number, LabelColours turns that
// number into colours, and LabelPlace turns the corner setting into edges of the node's box. The
// set is built at the first call and handed out by reference, so a change shows at the next read.
ComparisonDisplaySwitches& ComparisonDisplaySwitches::Get() {
    static ComparisonDisplaySwitches switches;
    return switches;
}

namespace ComparisonLabels {

int StyleOf(kestrel::iProtocolDiffItem::ProtocolDiffItemType kind) {
    using Item = kestrel::iProtocolDiffItem;
    switch (kind) {
        case Item::NewComponent:
            return 0;
        case Item::DeletedComponent:
            return 1;
        case Item::ModifiedComponent:
        case Item::ModifiedComponentType:
        case Item::ReplacedComponent:
            return 2;
        case Item::ModifiedSubprotocol:
        case Item::ModifiedComponentAndSubprotocol:
        case Item::ModifiedComponentTypeNested:
            return 3;
        case Item::BranchOrderChange:
            throw kestrel::Exception(u"Display of Protocol Diff type - BranchOrderChange is not implemented in Client!");
        default:
            // LabelColours has no case for -1 and would give it the blue of a modified node, so
            // test for it before asking for colours.
            return -1;
    }
}

Place LabelPlace(int corner) {
    switch (corner) {
        case 1: return {-1, -1};
        case 3: return {1, 1};
        case 4: return {-1, 1};
        case 5: return {0, -1};
        case 6: return {0, 1};
        default: return {1, -1};
    }
}

Colours LabelColours(int style, bool singleColour) {
    if (singleColour) {
        return {0xFFF3A0, 0x000000};
    }
    switch (style) {
        case 0: return {0x2E8B57, 0xFFFFFF};  // new: green
        case 1: return {0xC0392B, 0xFFFFFF};  // deleted: red
        case 3: return {0x7D3C98, 0xFFFFFF};  // differences inside: purple
        default: return {0x1F5FBF, 0xFFFFFF};  // modified: blue
    }
}

}  // namespace ComparisonLabels
