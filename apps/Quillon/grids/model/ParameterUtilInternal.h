// Small helpers that the ParameterUtil sources share: interface look-ups, name comparison and the
// texts of a value.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace ParameterUtil::detail {

inline constexpr const char16_t* kUtilClass = u"ParameterUtil";

// The part of the object's tag, or null (findAs); null for a null object.
template <class I, class O>
I* findPart(O* object) {
    return object != nullptr ? static_cast<I*>(object->findAs(I::Tag())) : nullptr;
}

// The part of the object's tag: NotImplementedException when it lacks it, the null-pointer
// failure for a null object (getAs).
template <class I, class O>
I* needPart(O* object) {
    if (object == nullptr) {
        kestrel::throwNullDereference();
    }
    return static_cast<I*>(object->getAs(I::Tag()));
}

// A-Z folded; a null text equals only a null text.
inline bool sameText(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

// Whether text begins with prefix, unit for unit.
inline bool beginsWith(const char16_t* text, const char16_t* prefix) {
    if (text == nullptr || prefix == nullptr) {
        return false;
    }
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

// The raw value as its texts.
inline kestrel::Array<kestrel::WideString> rawTexts(const kestrel::iProperty& property) {
    kestrel::Array<kestrel::WideString> texts;
    property.getRawValue().getArray(texts);
    return texts;
}

// How many texts rawTexts gives: one for a text value, counted without building it.
inline std::uint32_t rawTextCount(const kestrel::iProperty& property) {
    const kestrel::Value& raw = property.getRawValue();
    if (raw.getClassTag() == kestrel::StringValue::Tag()) {
        return 1;
    }
    return rawTexts(property).getSize();
}

// The text a text value holds, where it lies; null for a value of another class, whose text
// findString makes.
inline const kestrel::WideString* heldText(const kestrel::Value& value) {
    return value.getClassTag() == kestrel::StringValue::Tag() ? &static_cast<const kestrel::StringValue&>(value).getString()
                                                              : nullptr;
}

// The raw value's text form, false when it has none.
inline bool rawText(const kestrel::iProperty& property, kestrel::WideString& text) {
    return property.getRawValue().findString(text);
}

}  // namespace ParameterUtil::detail
