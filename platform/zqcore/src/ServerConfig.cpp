// zqServerConfig: server configuration parameters read from their key of the settings store.
#include "zqcore/ServerConfig.h"

#include <limits>
#include <string>

#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Settings.h"

namespace {

const char16_t* const kClass = u"zqServerConfig";

// A whole decimal integer within 32 bits: an optional "-" and one to ten digits.
bool readInt32(const std::u16string& text, std::int32_t& value) {
    const std::size_t start = !text.empty() && text[0] == u'-' ? 1 : 0;
    if (text.size() == start || text.size() - start > 10) {
        return false;
    }
    std::int64_t number = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return false;
        }
        number = number * 10 + (text[i] - u'0');
    }
    number = start == 1 ? -number : number;
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

// The value as text: a number in decimal; false for a binary value.
bool textOf(const zqSettingValue& stored, kestrel::WideString& value) {
    switch (stored.type) {
        case zqSettingValue::Type::Text:
            value.assign(stored.text.c_str(), static_cast<std::uint32_t>(stored.text.size()));
            return true;
        case zqSettingValue::Type::Int32:
        case zqSettingValue::Type::Int64: {
            const std::string digits = std::to_string(stored.number);
            value.assign(digits.c_str(), static_cast<std::uint32_t>(digits.size()));
            return true;
        }
        case zqSettingValue::Type::Binary:
        case zqSettingValue::Type::TextArray:
            break;
    }
    return false;
}

}  // namespace

const char16_t* const zqServerConfig::KeyPath = u"Software\\Veltrane\\ServerConfig";

bool zqServerConfig::GetParameter(const char16_t* name, std::int32_t& value, int /*objectFileType*/,
                                  bool /*flag*/) {
    return kestrel::guarded(kClass, u"GetParameter", [&] {
        zqSettingValue stored;
        if (!zqSettings::GetValue(KeyPath, name, stored)) {
            return false;
        }
        switch (stored.type) {
            case zqSettingValue::Type::Text:
                return readInt32(stored.text, value);
            case zqSettingValue::Type::Int32:
            case zqSettingValue::Type::Int64:
                if (stored.number < std::numeric_limits<std::int32_t>::min() ||
                    stored.number > std::numeric_limits<std::int32_t>::max()) {
                    return false;
                }
                value = static_cast<std::int32_t>(stored.number);
                return true;
            case zqSettingValue::Type::Binary:
            case zqSettingValue::Type::TextArray:
                break;
        }
        return false;
    });
}

bool zqServerConfig::GetParameter(const char16_t* name, kestrel::WideString& value, int /*objectFileType*/,
                                  bool /*flag*/) {
    return kestrel::guarded(kClass, u"GetParameter", [&] {
        zqSettingValue stored;
        return zqSettings::GetValue(KeyPath, name, stored) && textOf(stored, value);
    });
}

void zqServerConfig::GetAllProperties(int /*objectFileType*/, kestrel::iPropertyCollection* collection,
                                      bool /*flag*/, bool /*other*/) {
    kestrel::guarded(kClass, u"GetAllProperties", [&] {
        if (collection == nullptr) {
            kestrel::throwNullDereference();
        }
        const zqSettingsData data = zqSettings::Load();
        for (const std::u16string& name : data.valueNames(KeyPath)) {
            kestrel::WideString text(u"");
            textOf(*data.find(KeyPath, name), text);
            collection->define(name.c_str(), text.c_str(), 0u);
        }
    });
}
