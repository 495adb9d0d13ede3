// CProtocolDiffPreferences: the comparison settings in the settings store.
#include "compare/model/ProtocolDiffPreferences.h"

#include <algorithm>

#include "core/model/RegistryKeys.h"
#include "zqcore/Settings.h"

namespace {

// Reads and writes the comparison settings directly in the settings store, with no cached copy.
// The getters lay down a default first and let readNumber or readText overwrite it, so a value
// that is absent or of another type leaves the default standing. SetDiffSettings reads the stored
// state back through GetDiffSettings and writes just the values that differ from it.
bool readNumber(const char16_t* name, std::int64_t& number) {
    zqSettingValue value;
    if (zqSettings::GetValue(CProtocolDiffPreferences::GetKey().c_str(), name, value) &&
        value.type == zqSettingValue::Type::Int32) {
        number = value.number;
        return true;
    }
    return false;
}

bool readText(const char16_t* name, kestrel::WideString& text) {
    zqSettingValue value;
    if (zqSettings::GetValue(CProtocolDiffPreferences::GetKey().c_str(), name, value) &&
        value.type == zqSettingValue::Type::Text) {
        text = value.text.c_str();
        return true;
    }
    return false;
}

}  // namespace

CProtocolDiffPreferences& CProtocolDiffPreferences::GetInstance() {
    static CProtocolDiffPreferences preferences;
    return preferences;
}

kestrel::WideString CProtocolDiffPreferences::GetKey() {
    kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options");
    key += u"\\ProtocolDiff";
    return key;
}

void CProtocolDiffPreferences::GetDiffSettings(DiffToolSettings& settings) const {
    settings = DiffToolSettings();
    settings.toolArgs = DefaultToolArgs;
    std::int64_t number = 1;
    if (readNumber(u"UseDefaultTextDiff", number)) {
        settings.useDefaultTool = number != 0;
    }
    // The result is not needed: without a stored text the path keeps the value of a fresh
    // DiffToolSettings.
    readText(u"TextDiffTool", settings.toolPath);
    kestrel::WideString args;
    // An empty stored text counts like a missing one, so the default arguments stay in place.
    if (readText(u"TextDiffToolArgs", args) && !args.isEmpty()) {
        settings.toolArgs = args;
    }
}

void CProtocolDiffPreferences::SetDiffSettings(int, const DiffToolSettings& settings) {
    // The stored state includes the defaults, so a choice equal to its default is not written
    // while the store holds none.
    DiffToolSettings stored;
    GetDiffSettings(stored);
    const kestrel::WideString key = GetKey();
    if (settings.useDefaultTool != stored.useDefaultTool) {
        zqSettings::SetValue(key.c_str(), u"UseDefaultTextDiff", zqSettingValue::ofInt32(settings.useDefaultTool ? 1 : 0));
    }
    if (!settings.toolPath.isEmpty() && settings.toolPath != stored.toolPath) {
        zqSettings::SetValue(key.c_str(), u"TextDiffTool", zqSettingValue::ofText(settings.toolPath.c_str()));
    }
    if (!settings.toolArgs.isEmpty() && settings.toolArgs != stored.toolArgs) {
        zqSettings::SetValue(key.c_str(), u"TextDiffToolArgs", zqSettingValue::ofText(settings.toolArgs.c_str()));
    }
}

int CProtocolDiffPreferences::GetDefaultDiffScale() const {
    std::int64_t number = DefaultDiffScale;
    readNumber(u"DefaultDiffScale", number);
    // Clamped as a 64-bit number before it is narrowed to int: 900 gives 200, and 5 gives 10.
    return static_cast<int>(std::clamp<std::int64_t>(number, 10, 200));
}

bool CProtocolDiffPreferences::GetDiffSettingsOnShift() const {
    std::int64_t number = 0;
    readNumber(u"DiffSettingsOnShift", number);
    return number != 0;
}
