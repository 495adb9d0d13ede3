// zqSavedLogOn: how the designer and the runner keep a saved log-on's password, so that both read
// what either writes.
#pragma once

#include <string>
#include <vector>

#include "kestrel/BaseString.h"

// A saved log-on lives in "Software\Veltrane\Quillon_20_1_0\UserInfo\<host:port>" as the texts
// "UserName" and "Domain" and the bytes "Password": the password's UTF-8 form encrypted with
// zqBlowFish under the pass phrase. The pass phrase is the text "LoginPassPhrase" of the product's
// key (its UTF-8 form), else the built-in default; neither the phrase nor a password is ever logged.
namespace zqSavedLogOn {

extern const char16_t* const PassPhraseKey;      // "Software\Veltrane\Quillon_20_1_0"
extern const char16_t* const PassPhraseSetting;  // "LoginPassPhrase"
extern const char* const DefaultPassPhrase;
// What a saved password holds once the server has refused it: never sent again.
extern const char16_t* const BadPasswordMarker;  // four carriage returns

// The pass phrase in force.
std::string PassPhrase();
// The stored form of a password.
std::vector<unsigned char> EncryptPassword(const kestrel::WideString& password);
// The password back; false when the bytes do not decrypt under the pass phrase or are not UTF-8.
bool DecryptPassword(const std::vector<unsigned char>& bytes, kestrel::WideString& password);

}  // namespace zqSavedLogOn
