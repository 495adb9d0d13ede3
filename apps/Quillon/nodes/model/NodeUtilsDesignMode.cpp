// CNodeUtils::DesignMode: the "RunInDesignMode" parameter of a protocol, read and written.
#include "nodes/model/NodeUtilsDesignMode.h"

#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"

namespace {

// Keeps three integers as decimal texts in one string-array parameter of a protocol. Writing goes
// through GetDMParam with create set, so the parameter comes into being at the first write;
// reading looks the property up itself and never adds one, which lets it work on a const protocol.
// This constant bounds the index in both directions and fixes the length of each array written.
constexpr std::uint32_t kDesignModeElements = 3;

kestrel::StringArrayValue defaultDesignModeValue() {
    kestrel::Array<kestrel::WideString> elements;
    for (std::uint32_t i = 0; i < kDesignModeElements; ++i) {
        elements.add(kestrel::WideString(u"0"));
    }
    return kestrel::StringArrayValue(elements);
}

}  // namespace

kestrel::iProperty* CNodeUtils::DesignMode::GetDMParam(kestrel::iComponentInfo* protocol, bool create) {
    return kestrel::guarded(u"CNodeUtils", u"GetDMParam", [&]() -> kestrel::iProperty* {
        kestrel::iPropertyCollection* values = protocol != nullptr ? protocol->getParameterValues() : nullptr;
        if (values == nullptr) {
            return nullptr;
        }
        kestrel::iProperty* found = values->find(VLT_DesignMode);
        if (found != nullptr || !create) {
            return found;
        }
        protocol->setParameter(VLT_DesignMode, u"StringType", 0, VLT_DesignMode, nullptr);
        // The property has to be looked up again after it is declared, since the defaults are set
        // on the property itself. If it is still not there, null goes back, and SetDesignModeParam
        // turns that into an exception.
        found = values->find(VLT_DesignMode);
        if (found != nullptr) {
            found->setValue(defaultDesignModeValue());
        }
        return found;
    });
}

std::int32_t CNodeUtils::DesignMode::GetDesignModeParam(const kestrel::iComponentInfo* protocol, std::uint32_t index) {
    return kestrel::guarded(u"CNodeUtils", u"GetDesignModeParam", [&]() -> std::int32_t {
        const kestrel::iPropertyCollection* values = protocol != nullptr ? protocol->getParameterValues() : nullptr;
        const kestrel::iProperty* found = values != nullptr ? values->find(VLT_DesignMode) : nullptr;
        if (index >= kDesignModeElements || found == nullptr || found->hasNullValue()) {
            return 0;
        }
        const auto* array = dynamic_cast<const kestrel::StringArrayValue*>(&found->getValue());
        // The stored array may be shorter than three, so its own size is checked besides the fixed
        // limit: index 2 of a one-element array reads as 0. A value of another type makes the cast
        // null and reads as 0 too.
        if (array == nullptr || index >= array->getSize()) {
            return 0;
        }
        kestrel::WideString text;
        array->getIthString(index, text);
        return kestrel::util::stringToInt(text.c_str());
    });
}

void CNodeUtils::DesignMode::SetDesignModeParam(kestrel::iComponentInfo* protocol, std::uint32_t index,
                                                std::int32_t value) {
    kestrel::guarded(u"CNodeUtils", u"DesignMode::SetDesignModeParam", [&] {
        if (protocol == nullptr || index >= kDesignModeElements) {
            return;
        }
        kestrel::iProperty* found = GetDMParam(protocol, true);
        if (found == nullptr) {
            throw kestrel::Exception(u"Failed to find or create Design Mode parameter");
        }
        kestrel::Array<kestrel::WideString> elements;
        const auto* array = dynamic_cast<const kestrel::StringArrayValue*>(&found->getValue());
        // Starting from the stored elements keeps the other two settings. A null value or one that
        // is no string array contributes nothing and is replaced by zeros.
        if (array != nullptr && !found->hasNullValue()) {
            array->getArray(elements);
        }
        // A stored {"1"} with index 2 and value 50 is first padded to {"1", "0", "0"} and then
        // becomes {"1", "0", "50"}. The resize afterwards matters only for arrays longer than
        // three, whose surplus is dropped.
        while (elements.getSize() < kDesignModeElements) {
            elements.add(kestrel::WideString(u"0"));
        }
        elements.resize(kDesignModeElements);
        kestrel::WideString text;
        text += static_cast<int>(value);
        elements[index] = text;
        found->setValue(kestrel::StringArrayValue(elements));
    });
}
