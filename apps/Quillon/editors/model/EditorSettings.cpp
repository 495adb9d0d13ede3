// editorsettings: the switches read from and written to the settings store.
#include "editors/model/EditorSettings.h"

#include <cstdint>

#include "core/model/RegistryKeys.h"
#include "zqcore/Registry.h"

namespace editorsettings {

namespace {

// Reads and writes the editor switches as numbers in the current user's registry. Load asks for
// each switch through isOne and ReadNumber, so a failed read and a stored 2 both come out as off.
// Store turns the flag into 1 or 0 and hands it to WriteNumber. The overloads without a key take
// the one from CQNRegistryKeys.
bool isOne(const kestrel::WideString& key, const char16_t* name) {
    int value = 0;
    return ReadNumber(key, name, value) && value == 1;
}

}  // namespace

bool ReadNumber(const kestrel::WideString& key, const char16_t* name, int& value) {
    zqRegistry registry;
    if (!registry.Connect(zqRegistry::keyCurrentUser) || !registry.Open(key.c_str(), zqRegistry::AccessRead)) {
        return false;
    }
    std::int32_t number = 0;
    if (!registry.GetValue(name, number)) {
        return false;
    }
    // Assigned only after the read succeeded, so on failure the caller's variable keeps what it
    // held.
    value = number;
    return true;
}

void WriteNumber(const kestrel::WideString& key, const char16_t* name, int value) {
    zqRegistry registry;
    // When connecting or creating the key fails, nothing is stored and the caller is not told.
    if (registry.Connect(zqRegistry::keyCurrentUser) && registry.Create(key.c_str(), 0, zqRegistry::AccessAll)) {
        registry.SetValue(name, static_cast<std::int32_t>(value));
    }
}

Switches Load() { return Load(CQNRegistryKeys::GetInstance().GetEditorSettingsKey()); }

Switches Load(const kestrel::WideString& key) {
    Switches switches;
    switches.lineNumbers = isOne(key, kLineNumbers);
    switches.folding = isOne(key, kFolding);
    switches.lineWrapping = isOne(key, kLineWrapping);
    return switches;
}

void Store(const char16_t* name, bool on) { Store(CQNRegistryKeys::GetInstance().GetEditorSettingsKey(), name, on); }

void Store(const kestrel::WideString& key, const char16_t* name, bool on) { WriteNumber(key, name, on ? 1 : 0); }

}  // namespace editorsettings
