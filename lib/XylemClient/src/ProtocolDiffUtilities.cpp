// ProtocolDiffUtilities: component identity, the promotion and implementation tests, and branch
// orders.
#include "XylemClient/ProtocolDiffUtilities.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Xylem/ComponentIdentity.h"
#include "XylemClient/ProtocolDiffItem.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"

namespace ProtocolDiffUtilities {

namespace {

using kestrel::Array;
using kestrel::guarded;
using kestrel::WideString;

// The values of a parameter's own implementation setting that decide.
constexpr std::int32_t kUserImplYes = 1;
// With this setting isBaseImpl is asked first, and a no from it still falls through to
// isImplementation. A setting that is neither 1 nor -1, such as 0, goes straight to
// isImplementation.
constexpr std::int32_t kUserImplAskBase = -1;

// The length of the start token of a reference, counted once when the library is loaded.
const std::uint32_t startTokenLength = kestrel::textLength(VLT_GlobalStartToken);

// One component's place in a branch order.
struct Placed {
    // The local ID, the only part of the record that reaches the finished order.
    int id;
    // First number of the component's point; between equal y the smaller x comes first.
    int x;
    // Second number of the point and the main sort key; the larger y comes first.
    int y;
};

}  // namespace

WideString GetComponentGuid(const kestrel::iComponentInfo* component) {
    return guarded(u"ProtocolDiffUtilities::GetComponentGuid", [&] {
        return kestrel::GetComponentGuidProperty(kestrel::GetPropertyCollection(component));
    });
}

namespace {

// Whether a value text is a reference to a parameter the protocol's collection holds.
bool refersToParameter(const kestrel::iPropertyCollection& protocolParameters, const WideString& text) {
    // May be null for a text without units, so it is tested before the first unit is read. An
    // empty but present text fails the comparison with the first unit of the start token.
    const char16_t* units = text.c_str();
    // Nearly every value fails on its first unit.
    if (units == nullptr || kestrel::foldAscii(units[0]) != kestrel::foldAscii(VLT_GlobalStartToken[0])) {
        return false;
    }
    const std::uint32_t length = text.getLength();
    // The shortest text that passes is the start token plus one unit, which must be the end token.
    // The start token is compared without regard to case here, while the test that cuts out the
    // name below compares its first two units exactly.
    if (length < startTokenLength + 1 || !kestrel::compareNoCase(units, VLT_GlobalStartToken, startTokenLength) ||
        units[length - 1] != VLT_GlobalEndToken[0]) {
        return false;
    }
    WideString name;
    // The name is cut out only when at least one unit stands between the tokens. A text of just
    // the two tokens, or one whose start token differs in case, is looked up whole instead.
    if (length > startTokenLength + 1 && units[0] == VLT_GlobalStartToken[0] && units[1] == VLT_GlobalStartToken[1] &&
        units[length - 1] == VLT_GlobalEndToken[0]) {
        // The count leaves out the start token and the one closing unit. With a start token of 2
        // units and a text of 10, it takes 10 - 2 - 1 = 7 units from index 2.
        text.mid(startTokenLength, length - startTokenLength - 1, name);
    } else {
        name = text;
    }
    // The form of a reference is not enough: a well-formed one whose name the protocol's
    // collection does not hold counts as not promoted.
    return protocolParameters.find(name.c_str()) != nullptr;
}

}  // namespace

bool CheckParameterIsPromoted(const kestrel::iPropertyCollection& protocolParameters,
                              const kestrel::iProperty& parameter) {
    return guarded(u"ProtocolDiffUtilities::CheckParameterIsPromoted", [&] {
        // A single text, the usual value, is tested where it is held; nearly every value fails on
        // its first units, so copying it would be most of the work.
        const kestrel::Value& value = parameter.getValue();
        // The static_cast below relies on this exact tag match. A value of another class takes the
        // slower way through a text of its own.
        if (value.getClassTag() == kestrel::StringValue::Tag()) {
            return refersToParameter(protocolParameters, static_cast<const kestrel::StringValue&>(value).getString());
        }
        WideString text;
        value.getString(text);
        return refersToParameter(protocolParameters, text);
    });
}

// Same test as the overload above, but the caller also gets the value's text, whatever the answer.
// Use it where the text is needed afterwards, since it makes the copy that the other overload
// avoids.
bool CheckParameterIsPromoted(const kestrel::iPropertyCollection& protocolParameters,
                              const kestrel::iProperty& parameter, WideString& text) {
    return guarded(u"ProtocolDiffUtilities::CheckParameterIsPromoted", [&] {
        // Emptied first: a value that leaves the text unset reads as empty, as a fresh text would.
        text.reserve(0);
        parameter.getValue().getString(text);
        return refersToParameter(protocolParameters, text);
    });
}

// The parameter's own setting is asked before the component's identity. For setting 1 the GUID
// plays no part; for -1 either isBaseImpl or isImplementation can say yes; for other settings
// isImplementation alone decides.
bool CheckImplementationParameter(const kestrel::iParameter& parameter, const WideString& componentGuid) {
    return guarded(u"ProtocolDiffUtilities::CheckImplementationParameter", [&] {
        // The setting is only read; iParameter's getUserImpl is not const.
        const std::int32_t setting = const_cast<kestrel::iParameter&>(parameter).getUserImpl();
        if (setting == kUserImplYes) {
            return true;
        }
        if (setting == kUserImplAskBase && parameter.isBaseImpl(componentGuid.c_str())) {
            return true;
        }
        return parameter.isImplementation(componentGuid.c_str());
    });
}

// Orders the components by position: larger y first, then smaller x. Points (10,20), (5,20) and
// (7,30) give the third component, then the second, then the first. Components without a usable
// point are left out, so the order can be shorter than the component list.
void CalculateComponentOrder(const kestrel::Ptr<kestrel::iProtocolInfo>& protocol, Array<int>& order) {
    guarded(u"ProtocolDiffUtilities::CalculateComponentOrder", [&] {
        const kestrel::iComponentList* list = protocol->getComponentList();
        // A protocol without a component list gives an empty order, not an error.
        const std::uint32_t count = list == nullptr ? 0 : list->getComponentCount();
        std::vector<Placed> placed;
        WideString point;
        Array<int> coordinates;
        for (std::uint32_t i = 0; i < count; ++i) {
            const kestrel::iComponentInfo* component = list->getComponentByIndex(i);
            const kestrel::iPropertyCollection* parameters = kestrel::GetPropertyCollection(component);
            const kestrel::iProperty* property =
                parameters == nullptr ? nullptr : parameters->find(VLT_ComponentPoint);
            if (property == nullptr) {
                continue;
            }
            property->getValue().getString(point);
            kestrel::util::stringToIntegerArray(point.c_str(), coordinates, false);
            // Two numbers are needed for a position; further numbers in the text are ignored.
            if (coordinates.getSize() >= 2) {
                placed.push_back(Placed{component->getLocalID(false), coordinates[0], coordinates[1]});
            }
        }
        // The sort is stable so that components on the same point keep their order in the
        // component list. An unstable sort could report a branch order change between two equal
        // protocols.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.y != b.y ? a.y > b.y : a.x < b.x;
        });
        Array<int> sorted;
        sorted.reserve(static_cast<std::uint32_t>(placed.size()));
        for (const Placed& each : placed) {
            sorted.add(each.id);
        }
        // The result is built aside and moved in last, so an exception on the way leaves the
        // caller's order as it was.
        order = std::move(sorted);
    });
}

// Compares only the positions both orders have. {3, 5} and {3, 5, 7} count as equal, as does an
// empty order with any other, so components added at the end are no order change.
bool CompareComponentOrder(const Array<int>& a, const Array<int>& b) {
    const std::uint32_t n = std::min(a.getSize(), b.getSize());
    for (std::uint32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Appends both orders to the given texts in aligned columns. Old {3, 12, 5} and new {3, 5, 12, 7}
// give "3 12*  5*" and "3  5* 12* 7".
void DescribeComponentOrder(const Array<int>& oldOrder, const Array<int>& newOrder, WideString& oldText,
                            WideString& newText) {
    guarded(u"ProtocolDiffUtilities::DescribeComponentOrder", [&] {
        const std::uint32_t n = std::min(oldOrder.getSize(), newOrder.getSize());
        WideString oldId;
        WideString newId;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i > 0) {
                oldText += u" ";
                newText += u" ";
            }
            oldId.format(u"%d", oldOrder[i]);
            newId.format(u"%d", newOrder[i]);
            // The shorter number is padded on the left to the width of the other. For 12 against 5
            // the new text gets one extra space, and the loop for the old text does not run.
            for (std::uint32_t pad = oldId.getLength(); pad < newId.getLength(); ++pad) {
                oldText += u" ";
            }
            for (std::uint32_t pad = newId.getLength(); pad < oldId.getLength(); ++pad) {
                newText += u" ";
            }
            oldText += oldId;
            newText += newId;
            // The star marks a position whose ids differ. It goes to both texts, which keeps the
            // columns below each other.
            if (oldOrder[i] != newOrder[i]) {
                oldText += u"*";
                newText += u"*";
            }
        }
        // For orders of equal length this picks the new one, and the loop below then has nothing
        // to add.
        const bool oldIsLonger = oldOrder.getSize() > n;
        const Array<int>& longer = oldIsLonger ? oldOrder : newOrder;
        WideString& longerText = oldIsLonger ? oldText : newText;
        for (std::uint32_t i = n; i < longer.getSize(); ++i) {
            // The test is on the position in the whole order, so no separator leads the text when
            // the other order is empty.
            if (i > 0) {
                longerText += u" ";
            }
            longerText += longer[i];
        }
    });
}

// Returns null when the orders agree over their common length, otherwise a newly allocated item
// that holds both orders.
kestrel::iProtocolDiffItem* GenerateBranchOrderChangeItem(const kestrel::Ptr<kestrel::iProtocolInfo>& left,
                                                          const kestrel::Ptr<kestrel::iProtocolInfo>& right) {
    return guarded(u"ProtocolDiffUtilities::GenerateBranchOrderChangeItem", [&]() -> kestrel::iProtocolDiffItem* {
        Array<int> oldOrder;
        Array<int> newOrder;
        CalculateComponentOrder(left, oldOrder);
        CalculateComponentOrder(right, newOrder);
        if (CompareComponentOrder(oldOrder, newOrder)) {
            return nullptr;
        }
        kestrel::CProtocolDiffItem* item = kestrel::CProtocolDiffItem::allocate();
        // Covers the time between allocation and return: without it the item would leak if storing
        // the orders threw.
        kestrel::OnFailure dropItem([&] { kestrel::CProtocolDiffItem::deallocate(item); });
        item->SetBranchOrderChange(0xFFFFFFFFu, 0xFFFFFFFFu, oldOrder, newOrder);
        return item;
    });
}

}  // namespace ProtocolDiffUtilities
