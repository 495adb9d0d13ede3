// PositionSetting: the same-value rule and the order in which modified settings are written.
#include "lists/model/PositionSetting.h"

#include <algorithm>

#include "kestrelCore/NumberText.h"

namespace {

// Decides whether two value and unit pairs stand for the same position, and flattens settings into
// the text triples that are stored. SameValue passes text to the number parser after LooksNumeric
// has accepted both sides. Both skip the same leading white space and read a null text as empty.
bool isPositionSpace(char16_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           c == 0x180E || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

const char16_t* afterSpace(const char16_t* text) {
    while (*text != 0 && isPositionSpace(*text)) {
        ++text;
    }
    return text;
}

const char16_t* settingUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace

bool PositionSetting::LooksNumeric(const kestrel::WideString& text) {
    const char16_t* at = afterSpace(settingUnits(text));
    if (*at == u'+' || *at == u'-') {
        ++at;
    }
    if (*at == u'.') {
        ++at;
    }
    return *at >= u'0' && *at <= u'9';
}

bool PositionSetting::SameValue(const kestrel::WideString& otherValue, const kestrel::WideString& otherUnit) const {
    // Text that is not a number never matches, so "auto" against "auto" still counts as modified.
    if (!LooksNumeric(otherValue) || !LooksNumeric(value)) {
        return false;
    }
    const double given = kestrel::util::stringToDouble(afterSpace(settingUnits(otherValue)));
    const double own = kestrel::util::stringToDouble(afterSpace(settingUnits(value)));
    if (given == own && unit.equalsNoCase(settingUnits(otherUnit))) {
        return true;
    }
    // Zero needs no matching unit: "0.0" in Pixels and "0" in Percent are the same position.
    return given == 0.0 && own == 0.0;
}

std::vector<kestrel::WideString> PositionSetting::WrittenTexts(std::vector<PositionSetting> settings) {
    // The settings arrive by value, so sorting leaves the caller's vector in its own order.
    std::sort(settings.begin(), settings.end(),
              [](const PositionSetting& a, const PositionSetting& b) { return a.order < b.order; });
    std::vector<kestrel::WideString> texts;
    for (const PositionSetting& setting : settings) {
        texts.push_back(setting.name);
        texts.push_back(setting.value);
        texts.push_back(setting.unit);
    }
    return texts;
}
