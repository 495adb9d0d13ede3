// zqSavedLogOn: how the designer and the runner keep a saved log-on's password, so that both read
// what either writes.
#pragma once

#include <string>
#include <vector>

#include "kestrel/BaseString.h"

class zqSecretStore;

// A saved log-on lives in "Software\Veltrane\Quillon_20_1_0\UserInfo\<host:port>" as the texts
// "UserName" and "Domain"; its password lives in the secret store under the host and port and the
// user name, and the key holds only the number "PasswordSaved" (1) to say that one is kept there.
// Earlier versions kept the password in the key itself, as the bytes "Password": its UTF-8 form
// encrypted with zqBlowFish under the pass phrase, the text "LoginPassPhrase" of the product's key
// (its UTF-8 form), else a built-in default. Anyone with the file and the program could read that
// form, so it is only ever read, once, to move the password to the store. Neither the phrase nor a
// password is ever logged.
namespace zqSavedLogOn {

extern const char16_t* const PassPhraseKey;      // "Software\Veltrane\Quillon_20_1_0"
extern const char16_t* const PassPhraseSetting;  // "LoginPassPhrase"
extern const char* const DefaultPassPhrase;
// What a saved password holds once the server has refused it: never sent again.
extern const char16_t* const BadPasswordMarker;  // four carriage returns

extern const char16_t* const OldPasswordSetting;    // "Password"
extern const char16_t* const PasswordSavedSetting;  // "PasswordSaved"

// The pass phrase of the old form.
std::string PassPhrase();
// A password of the old form back; false when the bytes do not decrypt under the pass phrase or are
// not UTF-8.
bool DecryptPassword(const std::vector<unsigned char>& bytes, kestrel::WideString& password);

enum class Saving {
    saved,     // the store keeps it
    removed,   // an empty password: none is saved any more
    notSaved,  // no store answered: the password is kept nowhere
};

// Keeps the password of the user at the server (host and port) in the store, replacing any other
// user's of that server, and records in the server's key (a settings path, created when missing)
// that one is saved; an empty password forgets the server's. A password of the old form leaves the
// key whatever happens.
Saving SavePassword(zqSecretStore& store, const char16_t* key, const kestrel::WideString& server,
                    const kestrel::WideString& user, const kestrel::WideString& password);

// The password saved for the user at the server; false when none is, or the store does not answer.
// A password of the old form in the key is read this once: it moves to the store and leaves the
// file, and comes back for this log-on even when no store answers (it is then kept nowhere). A key
// that says a password is saved which the store no longer has stops saying so.
bool ReadPassword(zqSecretStore& store, const char16_t* key, const kestrel::WideString& server,
                  const kestrel::WideString& user, kestrel::WideString& password);

}  // namespace zqSavedLogOn
