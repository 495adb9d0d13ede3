// zqSavedLogOn: saved passwords in the secret store, and the old form they move from.
#include "zqbaseclient/SavedLogOn.h"

#include <cstdint>

#include "kestrelCore/Unicode.h"
#include "zqbaseclient/SecretStore.h"
#include "zqcore/BlowFish.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace zqSavedLogOn {

namespace {

// Keeps one saved password per server in the secret store, and a flag under the caller's registry
// key that tells whether there is one. SavePassword clears the server's item, stores the new one
// and sets the flag last; ReadPassword asks the store only when the flag is 1. A password still in
// the old encrypted registry form is decrypted, handed to SavePassword and deleted from the
// registry. Text passes to the store as UTF-8.
std::string utf8(const kestrel::WideString& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes);
    return bytes.c_str() != nullptr ? std::string(bytes.c_str(), bytes.getLength()) : std::string();
}

// False for bytes that are not UTF-8: a store item that another program changed is no password.
bool wide(const std::string& bytes, kestrel::WideString& text) {
    // Converted into a local first, so the caller's text stays as it was when the bytes are
    // refused.
    kestrel::WideString read;
    if (!bytes.empty() &&
        !kestrel::util::ConvertUTF8toString(read, bytes.c_str(), static_cast<int>(bytes.size()), false, false)) {
        return false;
    }
    text = read;
    return true;
}

bool openKey(zqRegistry& registry, const char16_t* key, bool create) {
    if (!registry.Connect(zqRegistry::keyCurrentUser)) {
        return false;
    }
    // Saving creates the key if needed; reading only opens it, so a missing key simply means
    // nothing is saved.
    return create ? registry.Create(key, 0, zqRegistry::AccessAll) : registry.Open(key, zqRegistry::AccessAll);
}

}  // namespace

const char16_t* const PassPhraseKey = u"Software\\Veltrane\\Quillon_20_1_0";
const char16_t* const PassPhraseSetting = u"LoginPassPhrase";
const char* const DefaultPassPhrase = "! Ow C4t Ru7 B#rk2%  Q)+=^^^";
const char16_t* const BadPasswordMarker = u"\r\r\r\r";
const char16_t* const OldPasswordSetting = u"Password";
const char16_t* const PasswordSavedSetting = u"PasswordSaved";

std::string PassPhrase() {
    zqSettingValue value;
    // A setting of another type than text is ignored in favour of the default.
    if (zqSettings::GetValue(PassPhraseKey, PassPhraseSetting, value) && value.type == zqSettingValue::Type::Text) {
        kestrel::NarrowString phrase;
        kestrel::util::ConvertStringtoUTF8(value.text.c_str(), phrase, static_cast<int>(value.text.size()), false);
        return phrase.c_str() != nullptr ? std::string(phrase.c_str(), phrase.getLength()) : std::string();
    }
    return DefaultPassPhrase;
}

bool DecryptPassword(const std::vector<unsigned char>& bytes, kestrel::WideString& password) {
    kestrel::Array<unsigned char> secret;
    secret.append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    kestrel::NarrowString text;
    if (!zqBlowFish::Decrypt(PassPhrase().c_str(), secret, text)) {
        return false;
    }
    // The output is assigned only after both decryption and conversion succeeded. A decrypted text
    // without a buffer counts as an empty password, which ReadPassword turns down.
    kestrel::WideString read;
    if (text.c_str() != nullptr &&
        !kestrel::util::ConvertUTF8toString(read, text.c_str(), static_cast<int>(text.getLength()), false, false)) {
        return false;
    }
    password = read;
    return true;
}

Saving SavePassword(zqSecretStore& store, const char16_t* key, const kestrel::WideString& server,
                    const kestrel::WideString& user, const kestrel::WideString& password) {
    zqRegistry registry;
    if (!openKey(registry, key, true)) {
        return password.isEmpty() ? Saving::removed : Saving::notSaved;
    }
    // The old form goes at every save; if it stayed, the next ReadPassword would prefer it to the
    // newer password.
    registry.DeleteValue(OldPasswordSetting);
    // One log-on is saved per server: the password of the user saved before goes with it.
    const zqSecretStore::Answer cleared = store.Clear(utf8(server));
    if (password.isEmpty()) {
        registry.DeleteValue(PasswordSavedSetting);
        return Saving::removed;
    }
    // When the clearing failed, nothing is stored, because the item of an earlier user could
    // remain beside the new one. The flag goes too, so that it does not promise a password.
    if (cleared != zqSecretStore::Answer::done ||
        store.Store(utf8(server), utf8(user), utf8(password)) != zqSecretStore::Answer::done) {
        registry.DeleteValue(PasswordSavedSetting);
        return Saving::notSaved;
    }
    // Set only after the store has confirmed the item.
    registry.SetValue(PasswordSavedSetting, std::int32_t{1});
    return Saving::saved;
}

bool ReadPassword(zqSecretStore& store, const char16_t* key, const kestrel::WideString& server,
                  const kestrel::WideString& user, kestrel::WideString& password) {
    zqRegistry registry;
    if (!openKey(registry, key, false)) {
        return false;
    }
    std::vector<unsigned char> old;
    if (registry.GetValue(OldPasswordSetting, old)) {
        kestrel::WideString moved;
        const bool readable = DecryptPassword(old, moved) && !moved.isEmpty();
        // Deleted whether readable or not, so an old value that cannot be decrypted is tried only
        // once.
        registry.DeleteValue(OldPasswordSetting);
        if (!readable) {
            return false;
        }
        SavePassword(store, key, server, user, moved);
        password = moved;
        return true;
    }
    std::int32_t saved = 0;
    if (!registry.GetValue(PasswordSavedSetting, saved) || saved != 1) {
        return false;
    }
    std::string found;
    const zqSecretStore::Answer answer = store.Lookup(utf8(server), utf8(user), found);
    // Only a definite "absent" drops the flag. A store that did not answer keeps it, and a later
    // read can still find the password.
    if (answer == zqSecretStore::Answer::absent) {
        registry.DeleteValue(PasswordSavedSetting);
    }
    kestrel::WideString text;
    if (answer != zqSecretStore::Answer::done || !wide(found, text) || text.isEmpty()) {
        return false;
    }
    password = text;
    return true;
}

}  // namespace zqSavedLogOn
