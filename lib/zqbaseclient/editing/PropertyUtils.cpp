// CPropertyUtils: series parameter names and the promoted-from stack.
#include "zqbaseclient/PropertyUtils.h"
#include "EditingCommon.h"

#include <climits>
#include <cstdint>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::guarded;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::StringArrayValue;
using kestrel::WideString;

namespace {

// Builds and takes apart series names, made of a root, an index and an optional label, and keeps
// the names a property was promoted from as a stack in its metadata, newest last. The stack's
// entry may hold a text array or a single text: the reading methods accept both, and a push turns
// a single text into an array. updatePromotionFromMetadata joins the two halves by parsing the top
// name, changing its index and putting it back with a pop and a push.
constexpr const char16_t* kClass = u"CPropertyUtils";
// The flags word of the stack's metadata entry.
constexpr std::uint32_t kPromotedFromFlags = 128;
// Marks a position not found yet; 0 cannot serve, since it is a valid position in a name.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The value of the digits, or -1 when they do not fit an int.
int digitValue(const char16_t* digits, std::uint32_t count) {
    // Wider than an int, so the step that passes INT_MAX can be seen before it wraps: 2147483647
    // is returned, 2147483648 gives -1. Testing after each digit keeps long runs from overflowing
    // this type too.
    std::int64_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        value = value * 10 + (digits[i] - u'0');
        if (value > INT_MAX) {
            return -1;
        }
    }
    return static_cast<int>(value);
}

// The stack's entry, or null.
const iProperty* findStack(const iProperty* property) {
    return property != nullptr ? kestrel::util::findMetadata(property, VLT_PromotedFromNew) : nullptr;
}

using editing_common::asTextArray;

}  // namespace

CPropertyUtils::~CPropertyUtils() = default;

// ---- Series names

void CPropertyUtils::createSeriesParameterName(const char16_t* root, int index, const char16_t* label,
                                               WideString& name) {
    guarded(kClass, u"createSeriesParameterName", [&] {
        // A null root is written as an empty one. Root "Gain", index 3 and label "left" give "Gain
        // 3 left"; without a label the result is "Gain 3", with no space at the end.
        const char16_t* givenRoot = root != nullptr ? root : u"";
        if (label != nullptr && label[0] != 0) {
            name.format(u"%ls %d %ls", givenRoot, index, label);
        } else {
            name.format(u"%ls %d", givenRoot, index);
        }
    });
}

bool CPropertyUtils::parseSeriesParameterName(const char16_t* name, WideString& root, int& index,
                                              WideString& label) {
    return guarded(kClass, u"parseSeriesParameterName", [&] {
        // A null or empty name returns before the outputs are reset, so they keep the caller's
        // values. Every later failure leaves both texts empty and the index at -1.
        if (name == nullptr || name[0] == 0) {
            return false;
        }
        root = u"";
        label = u"";
        index = -1;

        // From the last character to the first: the digit run being read and the white space seen
        // to its right; white space to the left of a run ends the scan there.
        const std::uint32_t length = kestrel::textLength(name);
        std::uint32_t runLength = 0;
        std::uint32_t runStart = kNone;
        std::uint32_t spaceToTheRight = kNone;
        std::uint32_t split = kNone;
        std::uint32_t i = length;
        // In "Gain 12 left" the scan passes "left", notes the space at 7, reads the run from 6
        // down to 5 and stops at the space at 4. That gives root "Gain", index 12 and label
        // "left". In "A 3 4" the rightmost run wins: root "A 3", index 4.
        while (i > 0) {
            --i;
            const char16_t unit = name[i];
            if (isDigit(unit)) {
                ++runLength;
                runStart = i;
            } else if (kestrel::isWhiteSpace(unit)) {
                if (runLength > 0) {
                    split = i;
                    break;
                }
                spaceToTheRight = i;
            } else {
                // A character touching the run on its left makes the digits part of a word, so "x2
                // left" has no index. One touching it on the right does not: "Gain 2b" gives index
                // 2 and label "b".
                runLength = 0;
                runStart = kNone;
                spaceToTheRight = kNone;
            }
        }
        // A name that opens with its digit run splits at the white space after the run.
        if (split == kNone) {
            split = spaceToTheRight;
        }
        // Either no white space borders a run, as in "3" alone, or there is white space but no
        // digits.
        if (split == kNone || runLength == 0) {
            return false;
        }
        const int value = digitValue(name + runStart, runLength);
        if (value < 0) {
            return false;
        }
        // With a split at 0, as in " 3", nothing is copied; the test below turns a null string
        // into an empty one.
        root.assign(name, split);
        if (root.isNull()) {
            root = u"";
        }
        index = value;
        const char16_t* rest = name + runStart + runLength;
        while (*rest != 0 && kestrel::isWhiteSpace(*rest)) {
            ++rest;
        }
        label = rest;
        return true;
    });
}

// A parsed index is never negative, so -1 can only mean that the name has none.
int CPropertyUtils::getSeriesParameterIndex(const char16_t* name) {
    return guarded(kClass, u"getSeriesParameterIndex", [&] {
        WideString root;
        WideString label;
        int index = -1;
        return parseSeriesParameterName(name, root, index, label) ? index : -1;
    });
}

// ---- The promoted-from stack

void CPropertyUtils::pushPromotedFrom(iProperty* property, const char16_t* name) {
    guarded(kClass, u"pushPromotedFrom", [&] {
        iPropertyCollection* metadata = property->getInfo()->getMetaData();
        iProperty* entry = metadata->find(VLT_PromotedFromNew);
        if (entry != nullptr) {
            // The editable value is asked for so that the name is added to the stored array in
            // place.
            auto* stack = static_cast<StringArrayValue*>(entry->getEditableRawValue().findAs(StringArrayValue::Tag()));
            if (stack != nullptr) {
                stack->add(name != nullptr ? name : u"");
                return;
            }
            // A single text is replaced by the new stack; removed first so that no conversion of
            // the old value's class applies.
            metadata->remove(VLT_PromotedFromNew);
        }
        // Reached when there was no entry or it held no text array; the new stack starts with this
        // name alone.
        StringArrayValue stack;
        stack.add(name != nullptr ? name : u"");
        metadata->define(VLT_PromotedFromNew, stack, kPromotedFromFlags);
    });
}

bool CPropertyUtils::popPromotedFrom(iProperty* property) {
    return guarded(kClass, u"popPromotedFrom", [&] {
        if (findStack(property) == nullptr) {
            return false;
        }
        iPropertyCollection* metadata = property->getInfo()->getMetaData();
        iProperty* entry = metadata->get(VLT_PromotedFromNew);
        auto* stack = static_cast<StringArrayValue*>(entry->getEditableRawValue().findAs(StringArrayValue::Tag()));
        // A stack of two or more loses its last name. With fewer, or with a single text, the whole
        // entry goes, so that popping the last name leaves no empty stack behind.
        if (stack != nullptr && stack->getArray().getSize() >= 2) {
            stack->getArray().resize(stack->getArray().getSize() - 1);
        } else {
            metadata->remove(VLT_PromotedFromNew);
        }
        return true;
    });
}

bool CPropertyUtils::hasPromotedFrom(const iProperty* property) {
    return guarded(kClass, u"hasPromotedFrom", [&] {
        const iProperty* entry = findStack(property);
        if (entry == nullptr) {
            return false;
        }
        const StringArrayValue* stack = asTextArray(entry->getRawValue());
        // An entry that is not an array holds a single text and counts as one name; an empty array
        // counts as none, in step with topPromotedFrom.
        return stack == nullptr || stack->getArray().getSize() > 0;
    });
}

bool CPropertyUtils::topPromotedFrom(const iProperty* property, WideString& name) {
    return guarded(kClass, u"topPromotedFrom", [&] {
        // Cleared first, so the name is empty whenever the result is false.
        name = u"";
        const iProperty* entry = findStack(property);
        if (entry == nullptr) {
            return false;
        }
        const StringArrayValue* stack = asTextArray(entry->getRawValue());
        if (stack == nullptr) {
            entry->getRawValue().getString(name);
            return true;
        }
        const std::uint32_t size = stack->getArray().getSize();
        if (size == 0) {
            return false;
        }
        name = stack->getArray()[size - 1];
        return true;
    });
}

void CPropertyUtils::updatePromotionFromMetadata(iProperty* property, int oldIndex, int newIndex) {
    guarded(kClass, u"updatePromotionMetadata", [&] {
        WideString top;
        if (!topPromotedFrom(property, top)) {
            return;
        }
        WideString root;
        WideString label;
        int index = -1;
        // Only a top name that carries the old index is rewritten. With indexes 2 and 5, "Gain 2
        // left" becomes "Gain 5 left", while "Gain 3" stays.
        if (!parseSeriesParameterName(top.c_str(), root, index, label) || index != oldIndex) {
            return;
        }
        WideString renamed;
        createSeriesParameterName(root.c_str(), newIndex, label.c_str(), renamed);
        // The new text is complete before the pop, and only the top is exchanged: names further
        // down keep their indexes.
        popPromotedFrom(property);
        pushPromotedFrom(property, renamed.c_str());
    });
}
