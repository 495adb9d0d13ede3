// zqRegistry: registry keys and values as views of the settings store.
#include "zqcore/Registry.h"

#include <utility>

#include "kestrelCore/CatchProtocol.h"
#include "StdText.h"
#include "zqcore/Settings.h"

namespace {

// Presents keys and values of the settings store through a remembered path, an access value and an
// open flag; no handle to the store is held. Connect must accept the hive before Open or Create
// can succeed, and one of these must succeed before values can be read. Reads go through read(),
// and the SetValue overloads through write(), which asks mayChange() first. Refusals and missing
// values are answered with false, and each call goes to zqSettings afresh.
const char16_t* const kClass = u"zqRegistry";

using zqcore::detail::textOf;

}  // namespace

// keyCurrentUser is the one hive accepted; after any other, Open and Create answer false. Close
// leaves m_connected alone, so another key can be opened without connecting again.
bool zqRegistry::Connect(Hive hive) {
    Close();
    m_connected = hive == keyCurrentUser;
    return m_connected;
}

bool zqRegistry::Open(const char16_t* path, std::uint32_t access) {
    return kestrel::guarded(kClass, u"Open", [&] {
        // The flag is set from this attempt, so a failed Open also closes the key that was open
        // before. The old path then remains, but read() tests m_open first.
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
        // Closed until the end, so that if CreateKey throws, the object does not appear open on
        // the earlier path.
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

// The stored type must match exactly: a number stored as Int32 is not found by the std::int64_t
// overload. The value may be filled even when the answer is false, so callers pass a local one and
// leave their own output untouched.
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
        // One number field serves both widths; the type test in read() comes before this
        // narrowing.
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

bool zqRegistry::GetValue(const char16_t* name, std::vector<kestrel::WideString>& texts) const {
    return kestrel::guarded(kClass, u"GetValue", [&] {
        zqSettingValue value;
        if (!read(name, zqSettingValue::Type::TextArray, value)) {
            return false;
        }
        // Cleared only after a successful read: the caller's list is replaced on success and kept
        // on failure.
        texts.clear();
        for (const std::u16string& text : value.texts) {
            texts.emplace_back().assign(text.c_str(), static_cast<std::uint32_t>(text.size()));
        }
        return true;
    });
}

// When mayChange() refuses, the store is not touched and the caller gets false, not an exception.
bool zqRegistry::write(const char16_t* name, const zqSettingValue& value) {
    if (!mayChange()) {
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

bool zqRegistry::SetValue(const char16_t* name, const std::vector<kestrel::WideString>& texts) {
    return kestrel::guarded(kClass, u"SetValue", [&] {
        // Each text is copied with its explicit length into the string type that the store's
        // values use.
        std::vector<std::u16string> items;
        for (const kestrel::WideString& text : texts) {
            items.emplace_back(text.c_str(), text.getLength());
        }
        return write(name, zqSettingValue::ofTextArray(std::move(items)));
    });
}

// The subkey is relative to the open key: "Recent" under "Software\App" gives
// "Software\App\Recent". An empty one would leave a trailing backslash, so DeleteKey and
// CopyRegTree refuse it beforehand.
std::u16string zqRegistry::below(const char16_t* subkey) const { return m_path + u'\\' + textOf(subkey); }

// Callers count up from 0 until the answer is false. The names are loaded anew at each call, so
// adding or deleting subkeys in between can change which key an index means.
bool zqRegistry::EnumerateKeys(std::uint32_t index, kestrel::WideString& name) const {
    return kestrel::guarded(kClass, u"EnumerateKeys", [&] {
        if (!m_open) {
            return false;
        }
        const std::vector<std::u16string> names = zqSettings::Load().subkeyNames(m_path);
        if (index >= names.size()) {
            return false;
        }
        name.assign(names[index].c_str(), static_cast<std::uint32_t>(names[index].size()));
        return true;
    });
}

bool zqRegistry::DeleteValue(const char16_t* name) {
    return kestrel::guarded(kClass, u"DeleteValue", [&] {
        bool removed = false;
        if (mayChange()) {
            // The lambda hands the same answer to Update and to the caller; removed stays false
            // when the change is not allowed.
            zqSettings::Update([&](zqSettingsData& data) { return removed = data.removeValue(m_path, textOf(name)); });
        }
        return removed;
    });
}

bool zqRegistry::DeleteKey(const char16_t* subkey) {
    return kestrel::guarded(kClass, u"DeleteKey", [&] {
        bool removed = false;
        // Without a subkey name nothing is deleted, so the open key cannot be removed through
        // itself.
        if (mayChange() && !textOf(subkey).empty()) {
            zqSettings::Update([&](zqSettingsData& data) { return removed = data.removeKey(below(subkey)); });
        }
        return removed;
    });
}

bool zqRegistry::CopyRegTree(const char16_t* subkey, zqRegistry& destination) {
    return kestrel::guarded(kClass, u"CopyRegTree", [&] {
        bool copied = false;
        // The source need only be open; the right to change is asked of the destination.
        if (m_open && destination.mayChange() && !textOf(subkey).empty()) {
            // Reading the source and writing the copy happen on the same data within one Update.
            // The target passed is the destination's own path, without the subkey's name added.
            zqSettings::Update(
                [&](zqSettingsData& data) { return copied = data.copyTree(below(subkey), destination.m_path); });
        }
        return copied;
    });
}
