// The name and text rules that the parameter sources share: A-Z fold onto a-z, and a null text is
// an empty one.
#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace parameter_text {

// The definition flag of a parameter whose value is an expression.
inline constexpr std::uint32_t kExpressionFlag = 0x10;

inline char16_t foldAZ(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

inline bool isEmptyText(const char16_t* text) { return text == nullptr || *text == 0; }

// Names equal with A-Z folded; a null name equals a null or empty one.
inline bool sameNameNoCase(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return isEmptyText(a) && isEmptyText(b);
    }
    for (; *a != 0 && foldAZ(*a) == foldAZ(*b); ++a, ++b) {
    }
    return foldAZ(*a) == foldAZ(*b);
}

inline std::u16string_view viewOf(const char16_t* text) { return text != nullptr ? std::u16string_view(text) : u""; }

// Equal with A-Z folded; null and empty are equal.
inline bool sameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAZ(a[i]) != foldAZ(b[i])) {
            return false;
        }
    }
    return true;
}

// The property's parameter interface (the property must be a parameter).
inline kestrel::iParameter* parameterOf(const kestrel::iProperty* property) {
    return static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

}  // namespace parameter_text
