// PositionSetting: one setting of a report element's position dialog, a value with a unit.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

// A setting is modified, and written back, when its value differs from the one the current style
// gives; order is the place of its value in the dialog's list of value and unit texts.
struct PositionSetting {
    kestrel::WideString name;
    kestrel::WideString value{u"0.0"};
    kestrel::WideString unit{u""};
    int order = -1;

    // Asked of the inherited setting with the dialog's value and unit: equal numbers in units equal
    // with A-Z folded (an absent unit is empty), or both numbers 0 whatever the units. A value that
    // does not look like a number ("auto") is never the same.
    bool SameValue(const kestrel::WideString& value, const kestrel::WideString& unit) const;

    // White space first (the Unicode spaces included), one sign, one ".", then a digit 0-9.
    static bool LooksNumeric(const kestrel::WideString& text);
    // Name, value and unit of each setting, in ascending order.
    static std::vector<kestrel::WideString> WrittenTexts(std::vector<PositionSetting> settings);
    // The position dialog's help topic.
    static kestrel::WideString HelpTopic() { return kestrel::WideString(u"user\\report\\position_dialog.htm"); }
};
