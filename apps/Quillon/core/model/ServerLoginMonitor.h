// CQNServerLoginMonitor: the log-ons saved per server, and the user/password pairs servers refused.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class zqRegistry;

// A saved log-on lives in the UserInfo key, "\", the server key (the host and port of the server's
// locator endpoint), with its password in the desktop's secret store, as zqSavedLogOn describes,
// which the runner reads too; a password of the old form moves to the store when it is read. Pairs
// a server refused are remembered for the life of the process (user A-Z folded, password exact),
// and each refusal also overwrites the saved password with the marker, so that the next process
// does not send it either. A missing key, a value that does not read, a password that does not
// decrypt or a store that does not answer is no failure: the output stays empty. Other failures
// pass on with "CQNServerLoginMonitor" and the operation added. Nothing here logs a password.
class CQNServerLoginMonitor {
public:
    // One user's refused passwords.
    struct BadLogin {
        kestrel::WideString user;
        std::vector<kestrel::WideString> passwords;
    };

    // Records a refused pair (an empty user or a null password does nothing) and marks the
    // server's saved password as refused.
    static void CacheBadLoginInfo(const char16_t* server, const char16_t* user, const char16_t* password);
    // True when the pair was refused before in this process.
    static bool IsBadLoginInfo(const char16_t* user, const char16_t* password);
    // True when the password is the refused marker (four carriage returns); false for null.
    static bool IsInvalidPassword(const char16_t* password);

    // True when the server's key exists; found when it holds a non-empty "UserName". A saved
    // password refused in this process comes back as the marker, which is then stored too.
    static bool GetRegisteredUserInfo(const char16_t* server, kestrel::WideString& user,
                                      kestrel::WideString& password, kestrel::WideString& domain, bool& found);
    static void CreateUserInfoRegistry(const char16_t* server);
    // Writes "UserName" and "Domain", and keeps the password in the secret store; an empty password
    // forgets the saved one. False only when a password was to be saved and no store answered: it
    // is then kept nowhere. An empty server does nothing.
    static bool SaveUserInfoRegistry(const char16_t* server, const char16_t* user, const char16_t* password,
                                     const char16_t* domain);
    // Deletes the user, the domain and the saved password; the key stays.
    static void DeleteUserInfoRegistry(const char16_t* server);
    // Opens the server's key in the registry object, creating it when asked; true when open.
    static bool GetUserInfoRegistry(const char16_t* server, zqRegistry& registry, bool create);
    static void GetLoginInfoKey(const char16_t* server, kestrel::WideString& key);
    // Saves the marker as the password of the key's user when the server's key exists; the user
    // given is not used.
    static void InvalidatePasswordRegistry(const char16_t* server, const char16_t* user);
};
