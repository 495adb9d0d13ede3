// The name and text rules that the parameter sources share: A-Z fold onto a-z, and a null text is
// an empty one.
#pragma once

#include <cstdint>

#include "FoldedNames.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace parameter_text {

// The definition flag of a parameter whose value is an expression.
inline constexpr std::uint32_t kExpressionFlag = 0x10;

inline bool isEmptyText(const char16_t* text) { return text == nullptr || *text == 0; }

// Names equal with A-Z folded; a null name equals a null or empty one.
inline bool sameNameNoCase(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return isEmptyText(a) && isEmptyText(b);
    }
    for (; *a != 0 && folded::foldAZ(*a) == folded::foldAZ(*b); ++a, ++b) {
    }
    return folded::foldAZ(*a) == folded::foldAZ(*b);
}

// The property's parameter interface (the property must be a parameter).
inline kestrel::iParameter* parameterOf(const kestrel::iProperty* property) {
    return static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

}  // namespace parameter_text
