// zqRegistry: registry keys and values as views of the settings store.
#include "zqcore/Registry.h"

#include <utility>

#include "kestrelCore/CatchProtocol.h"
#include "StdText.h"
#include "zqcore/Settings.h"

namespace {

const char16_t* const kClass = u"zqRegistry";

using zqcore::detail::textOf;

}  // namespace

bool zqRegistry::Connect(Hive hive) {
    Close();
    m_connected = hive == keyCurrentUser;
    return m_connected;
}

bool zqRegistry::Open(const char16_t* path, std::uint32_t access) {
    return kestrel::guarded(kClass, u"Open", [&] {
        m_open = m_connected && zqSettings::KeyExists(path);
        if (m_open) {
            m_path = textOf(path);
            m_access = access;
        }
        return m_open;
    });
}

bool zqRegistry::Create(const char16_t* path, std::uint32_t /*options*/, std::uint32_t access) {
    return kestrel::guarded(kClass, u"Create", [&] {
        m_open = false;
        if (!m_connected) {
            return false;
        }
        zqSettings::CreateKey(path);
        m_path = textOf(path);
        m_access = access;
        m_open = true;
        return true;
    });
}

void zqRegistry::Close() {
    m_open = false;
    m_path.clear();
    m_access = 0;
}

bool zqRegistry::read(const char16_t* name, zqSettingValue::Type type, zqSettingValue& value) const {
    return m_open && zqSettings::GetValue(m_path.c_str(), name, value) && value.type == type;
}

bool zqRegistry::GetValue(const char16_t* name, kestrel::WideString& text) const {
    return kestrel::guarded(kClass, u"GetValue", [&] {
        zqSettingValue value;
        if (!read(name, zqSettingValue::Type::Text, value)) {
            return false;
        }
        text.assign(value.text.c_str(), static_cast<std::uint32_t>(value.text.size()));
        return true;
    });
}

bool zqRegistry::GetValue(const char16_t* name, std::int32_t& number) const {
    return kestrel::guarded(kClass, u"GetValue", [&] {
        zqSettingValue value;
        if (!read(name, zqSettingValue::Type::Int32, value)) {
            return false;
        }
        number = static_cast<std::int32_t>(value.number);
        return true;
    });
}

bool zqRegistry::GetValue(const char16_t* name, std::int64_t& number) const {
    return kestrel::guarded(kClass, u"GetValue", [&] {
        zqSettingValue value;
        if (!read(name, zqSettingValue::Type::Int64, value)) {
            return false;
        }
        number = value.number;
        return true;
    });
}

bool zqRegistry::GetValue(const char16_t* name, std::vector<unsigned char>& bytes) const {
    return kestrel::guarded(kClass, u"GetValue", [&] {
        zqSettingValue value;
        if (!read(name, zqSettingValue::Type::Binary, value)) {
            return false;
        }
        bytes = std::move(value.bytes);
        return true;
    });
}

bool zqRegistry::write(const char16_t* name, const zqSettingValue& value) {
    if (!m_open || (m_access & AccessSetValue) == 0) {
        return false;
    }
    zqSettings::SetValue(m_path.c_str(), name, value);
    return true;
}

bool zqRegistry::SetValue(const char16_t* name, const char16_t* text) {
    return kestrel::guarded(kClass, u"SetValue", [&] { return write(name, zqSettingValue::ofText(textOf(text))); });
}

bool zqRegistry::SetValue(const char16_t* name, std::int32_t number) {
    return kestrel::guarded(kClass, u"SetValue", [&] { return write(name, zqSettingValue::ofInt32(number)); });
}

bool zqRegistry::SetValue(const char16_t* name, std::int64_t number) {
    return kestrel::guarded(kClass, u"SetValue", [&] { return write(name, zqSettingValue::ofInt64(number)); });
}

bool zqRegistry::SetValue(const char16_t* name, const std::vector<unsigned char>& bytes) {
    return kestrel::guarded(kClass, u"SetValue", [&] { return write(name, zqSettingValue::ofBinary(bytes)); });
}
