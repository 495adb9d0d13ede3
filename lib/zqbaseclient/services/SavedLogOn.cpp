// zqSavedLogOn: the pass phrase and the stored form of saved passwords.
#include "zqbaseclient/SavedLogOn.h"

#include "kestrelCore/Unicode.h"
#include "zqcore/BlowFish.h"
#include "zqcore/Settings.h"

namespace zqSavedLogOn {

const char16_t* const PassPhraseKey = u"Software\\Veltrane\\Quillon_20_1_0";
const char16_t* const PassPhraseSetting = u"LoginPassPhrase";
const char* const DefaultPassPhrase = "! Ow C4t Ru7 B#rk2%  Q)+=^^^";
const char16_t* const BadPasswordMarker = u"\r\r\r\r";

std::string PassPhrase() {
    zqSettingValue value;
    if (zqSettings::GetValue(PassPhraseKey, PassPhraseSetting, value) && value.type == zqSettingValue::Type::Text) {
        kestrel::NarrowString phrase;
        kestrel::util::ConvertStringtoUTF8(value.text.c_str(), phrase, static_cast<int>(value.text.size()), false);
        return phrase.c_str() != nullptr ? std::string(phrase.c_str(), phrase.getLength()) : std::string();
    }
    return DefaultPassPhrase;
}

std::vector<unsigned char> EncryptPassword(const kestrel::WideString& password) {
    kestrel::NarrowString text;
    kestrel::util::ConvertStringtoUTF8(password, text);
    kestrel::Array<unsigned char> secret;
    zqBlowFish::Encrypt(PassPhrase().c_str(), text.c_str() != nullptr ? text.c_str() : "", secret);
    return secret.getSize() == 0 ? std::vector<unsigned char>()
                                 : std::vector<unsigned char>(&secret[0], &secret[0] + secret.getSize());
}

bool DecryptPassword(const std::vector<unsigned char>& bytes, kestrel::WideString& password) {
    kestrel::Array<unsigned char> secret;
    secret.append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    kestrel::NarrowString text;
    if (!zqBlowFish::Decrypt(PassPhrase().c_str(), secret, text)) {
        return false;
    }
    kestrel::WideString read;
    if (text.c_str() != nullptr &&
        !kestrel::util::ConvertUTF8toString(read, text.c_str(), static_cast<int>(text.getLength()), false, false)) {
        return false;
    }
    password = read;
    return true;
}

}  // namespace zqSavedLogOn
