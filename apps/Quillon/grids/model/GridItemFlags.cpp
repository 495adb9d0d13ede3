// The row flags of the designer's property grids and the rules that choose them.
#include "grids/model/GridItemFlags.h"

#include "kestrel/CText.h"
#include "kestrel/iParameter.h"
#include "zqbaseclient/ParameterUtils.h"

unsigned AdjustGridItemFlags(bool allowEdit, unsigned flags) {
    return allowEdit ? flags : flags & ~(gridflags::Edit | gridflags::Expand | gridflags::DropDown);
}

unsigned AddEditFlagForSingleLineValues(const char16_t* text, unsigned flags) {
    if (text == nullptr) {
        return flags | gridflags::Edit;
    }
    std::uint32_t begin = 0;
    std::uint32_t end = kestrel::textLength(text);
    while (begin < end && kestrel::isWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && kestrel::isWhiteSpace(text[end - 1])) {
        --end;
    }
    for (std::uint32_t i = begin; i < end; ++i) {
        if (text[i] == u'\n') {
            return flags;
        }
    }
    return flags | gridflags::Edit;
}

unsigned GetParameterItemFlags(const kestrel::iParameter* parameter) {
    if (parameter == nullptr) {
        return 0;
    }
    const char16_t* type = parameter->getType();
    if (CParameterUtils::isLinkType(type)) {
        return gridflags::Link;
    }
    if (type != nullptr &&
        (kestrel::compareNoCase(type, u"ExpressionType") == 0 || kestrel::compareNoCase(type, u"TextExpressionType") == 0)) {
        return gridflags::Expression;
    }
    return 0;
}
