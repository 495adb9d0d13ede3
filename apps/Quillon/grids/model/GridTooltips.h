// The choice of a grid row's tooltip text and where it is placed, and HasInvalidChildren.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class iGridNode;
namespace kestrel {
struct iParameter;
struct iPropertyCollection;
}  // namespace kestrel

// A row of a grid as these rules see it: a caption and children.
class iGridRowView {
public:
    virtual ~iGridRowView() = default;
    virtual kestrel::WideString Caption() const = 0;
    virtual std::int32_t ChildCount() const = 0;
    // Valid while the row is; null outside 0 .. ChildCount() - 1.
    virtual const iGridRowView* Child(std::int32_t index) const = 0;
};

struct GridTooltipChoice {
    enum Placement : std::int32_t {
        CaptionPlacement = 0,  // over the caption, where a cut-off caption is shown whole
        MessagePlacement = 1,  // beside the caption text
    };
    kestrel::WideString text;
    Placement placement = CaptionPlacement;
    bool validationMessage = false;
};

class CGridTooltips {
public:
    // The tooltip over a row's caption. In an interface builder grid the parameter's type; else,
    // with a node, the validation details of an invalid parameter or the disabled details of a
    // disabled one beside the caption; otherwise the caption itself, a group member's by its own
    // name (parentCaption: the caption of the row above when that is not a category, else null).
    static GridTooltipChoice ForCaption(const kestrel::iParameter* parameter, iGridNode* node,
                                        const char16_t* caption, const char16_t* parentCaption, bool interfaceGrid);
    // The caption without the parent's caption (trimmed) and one blank before it, trimmed; the
    // caption as it is when it does not begin so.
    static kestrel::WideString MemberShortName(const char16_t* caption, const char16_t* parentCaption);
    // Whether the value of a parameter of this type gets a tooltip ("ClientURLType", "URLType",
    // "DirectoryType", A-Z folded).
    static bool ShowsValueTooltip(const char16_t* type);
    // Whether some descendant row's caption names a parameter of the collection that is invalid,
    // has invalid details, and whose validation script the node allows; rows naming nothing are
    // searched through as well. False for any null argument.
    static bool HasInvalidChildren(const iGridRowView* row, iGridNode* node, const kestrel::iPropertyCollection* collection);
};
