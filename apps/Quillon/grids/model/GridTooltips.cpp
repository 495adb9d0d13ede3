// The choice of a grid row's tooltip text and where it is placed, and HasInvalidChildren.
#include "grids/model/GridTooltips.h"

#include <string>

#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "kestrel/CText.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Picks the tooltip of a grid row's caption and looks for invalid parameters below a row.
// ForCaption tries its sources in a fixed order and stops at the first that applies: parameter
// type, validation details, disabled details, then the caption shortened by MemberShortName.
// HasInvalidChildren checks its arguments and hands the walk over the rows to tipAnyInvalidBelow,
// which finds each row's parameter by caption. Both count a parameter as invalid only if the node
// allows its validation script and there are details to show.
std::u16string tipTrimmed(const char16_t* text) {
    std::u16string value = text != nullptr ? text : u"";
    std::size_t begin = 0;
    std::size_t end = value.size();
    while (begin < end && kestrel::isWhiteSpace(value[begin])) {
        ++begin;
    }
    while (end > begin && kestrel::isWhiteSpace(value[end - 1])) {
        --end;
    }
    return value.substr(begin, end - begin);
}

// Gives null when the collection has no property of that name; callers must test the result before
// use.
const kestrel::iParameter* tipParameterNamed(const kestrel::iPropertyCollection* collection, const char16_t* name) {
    const kestrel::iProperty* property = collection->find(name);
    return property == nullptr ? nullptr
                               : static_cast<const kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

// Searches depth first and stops at the first hit. The starting row itself is not tested, only the
// rows below it.
bool tipAnyInvalidBelow(const iGridRowView& row, iGridNode& node, const kestrel::iPropertyCollection& collection) {
    for (std::int32_t i = 0; i < row.ChildCount(); ++i) {
        const iGridRowView* child = row.Child(i);
        if (child == nullptr) {
            continue;
        }
        const kestrel::WideString caption = child->Caption();
        const kestrel::iParameter* parameter = tipParameterNamed(&collection, caption.c_str() != nullptr ? caption.c_str() : u"");
        if (parameter != nullptr) {
            // The node's permission comes first, so IsParameterValid is not called where the
            // validation script is not allowed.
            if (node.AllowDynamicParameterScript(parameter, iGridNode::ValidationScript) &&
                !GridParameterServices().IsParameterValid(parameter) && parameter->getInvalidDetails() != nullptr) {
                return true;
            }
        }
        if (tipAnyInvalidBelow(*child, node, collection)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// With the parent " Proxy " the prefix is "Proxy ", so "Proxy Host" becomes "Host". "ProxyHost"
// stays whole because the blank is part of the prefix, and so does "Proxy" alone, which is shorter
// than the prefix. The comparison is case-sensitive.
kestrel::WideString CGridTooltips::MemberShortName(const char16_t* caption, const char16_t* parentCaption) {
    const std::u16string text = caption != nullptr ? caption : u"";
    if (parentCaption == nullptr) {
        return kestrel::WideString(text.c_str());
    }
    const std::u16string prefix = tipTrimmed(parentCaption) + u" ";
    if (text.size() < prefix.size() || text.compare(0, prefix.size(), prefix) != 0) {
        return kestrel::WideString(text.c_str());
    }
    return kestrel::WideString(tipTrimmed(text.substr(prefix.size()).c_str()).c_str());
}

GridTooltipChoice CGridTooltips::ForCaption(const kestrel::iParameter* parameter, iGridNode* node,
                                            const char16_t* caption, const char16_t* parentCaption,
                                            bool interfaceGrid) {
    GridTooltipChoice choice;
    // Without a parameter even an interface grid's row falls through to the caption text.
    if (parameter != nullptr && interfaceGrid) {
        choice.text = parameter->getType();
        choice.placement = GridTooltipChoice::MessagePlacement;
        return choice;
    }
    if (parameter != nullptr && node != nullptr) {
        iGridParameterServices& services = GridParameterServices();
        // An invalid parameter without details is not reported here; it can still get the disabled
        // text below.
        if (node->AllowDynamicParameterScript(parameter, iGridNode::ValidationScript) &&
            !services.IsParameterValid(parameter) && parameter->getInvalidDetails() != nullptr) {
            choice.text = parameter->getInvalidDetails();
            choice.placement = GridTooltipChoice::MessagePlacement;
            choice.validationMessage = true;
            return choice;
        }
        if (node->AllowDynamicParameterScript(parameter, iGridNode::EnablingScript) &&
            !services.IsParameterEnabled(parameter) && parameter->getDisabledDetails() != nullptr) {
            choice.text = parameter->getDisabledDetails();
            choice.placement = GridTooltipChoice::MessagePlacement;
            return choice;
        }
    }
    // Placement and validationMessage keep their defaults here: over the caption, and no
    // validation message.
    choice.text = MemberShortName(caption, parentCaption);
    return choice;
}

bool CGridTooltips::ShowsValueTooltip(const char16_t* type) {
    return type != nullptr && (kestrel::compareNoCase(type, u"ClientURLType") == 0 ||
                               kestrel::compareNoCase(type, u"URLType") == 0 ||
                               kestrel::compareNoCase(type, u"DirectoryType") == 0);
}

bool CGridTooltips::HasInvalidChildren(const iGridRowView* row, iGridNode* node,
                                       const kestrel::iPropertyCollection* collection) {
    // The lambda below dereferences all three pointers, so this test has to stay ahead of it.
    if (row == nullptr || node == nullptr || collection == nullptr) {
        return false;
    }
    return kestrel::guarded(u"HasInvalidChildren", [&] { return tipAnyInvalidBelow(*row, *node, *collection); });
}
