// CQNServerLoginMonitor: saved log-ons in the settings store, refused pairs in memory.
#include "core/model/ServerLoginMonitor.h"

#include <map>
#include <mutex>
#include <string>

#include "core/model/RegistryKeys.h"
#include "core/model/ShellText.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/SavedLogOn.h"
#include "zqbaseclient/SecretStore.h"
#include "zqcore/Registry.h"

namespace {

// Keeps one saved log-on per server under the current user's settings and remembers, for the life
// of the process, which passwords were refused for which user. A refusal goes into the memory map
// and also replaces the server's saved password with a marker. Reading a saved log-on checks it
// against the map and hands out the marker in place of a refused password. Both the marker and
// real passwords are saved through writePassword, and the map is reached only under its lock.
const char16_t* const kClass = u"CQNServerLoginMonitor";

bool isEmpty(const char16_t* text) { return text == nullptr || *text == 0; }

// The process's refused pairs by folded user name. The log-on runs on the interface thread and on
// the worker that reaches further servers, so the map has a lock of its own.
struct BadLogins {
    // Guards users, including the password lists inside its entries; hold it for as long as an
    // entry is being used.
    std::mutex lock;
    std::map<std::u16string, CQNServerLoginMonitor::BadLogin> users;
};

// The local static is constructed once, at the first call, even if two threads arrive together.
// Callers must take the lock themselves.
BadLogins& badLogins() {
    static BadLogins logins;
    return logins;
}

// Saves under the same key, server and user that GetRegisteredUserInfo passes to ReadPassword; the
// two must stay in step for a saved password to be found again.
zqSavedLogOn::Saving writePassword(const char16_t* server, const kestrel::WideString& user,
                                   const kestrel::WideString& password) {
    kestrel::WideString key;
    CQNServerLoginMonitor::GetLoginInfoKey(server, key);
    return zqSavedLogOn::SavePassword(zqSecretStore::Desktop(), key.c_str(), kestrel::WideString(server), user,
                                      password);
}

}  // namespace

void CQNServerLoginMonitor::CacheBadLoginInfo(const char16_t* server, const char16_t* user, const char16_t* password) {
    kestrel::guarded(kClass, u"CacheBadLoginInfo", [&] {
        // A missing user or a null password ends the call before the saved log-on is touched. An
        // empty password is not null and is recorded like any other.
        if (isEmpty(user) || password == nullptr) {
            return;
        }
        {
            // This block ends before InvalidatePasswordRegistry is called, so the lock is not held
            // during the work on the settings store.
            BadLogins& logins = badLogins();
            const std::lock_guard<std::mutex> guard(logins.lock);
            // try_emplace leaves an existing entry alone, so names that differ only in ASCII case
            // share one password list, and the entry keeps the spelling that came first.
            auto [entry, added] = logins.users.try_emplace(foldedAscii(user));
            if (added) {
                entry->second.user = user;
            }
            std::vector<kestrel::WideString>& passwords = entry->second.passwords;
            bool known = false;
            for (const kestrel::WideString& refused : passwords) {
                known = known || refused.equalsNoCase(password);
            }
            if (!known) {
                passwords.emplace_back(password);
            }
        }
        InvalidatePasswordRegistry(server, user);
    });
}

// The server plays no part: a password refused for a user on one server counts as refused for that
// user name on every other. The user is looked up by folded name.
bool CQNServerLoginMonitor::IsBadLoginInfo(const char16_t* user, const char16_t* password) {
    if (isEmpty(user) || password == nullptr) {
        return false;
    }
    BadLogins& logins = badLogins();
    const std::lock_guard<std::mutex> guard(logins.lock);
    const auto entry = logins.users.find(foldedAscii(user));
    if (entry == logins.users.end()) {
        return false;
    }
    for (const kestrel::WideString& refused : entry->second.passwords) {
        if (refused == password) {
            return true;
        }
    }
    return false;
}

bool CQNServerLoginMonitor::IsInvalidPassword(const char16_t* password) {
    // Making a string of the argument compares the text itself, not the pointers.
    return password != nullptr && std::u16string(password) == zqSavedLogOn::BadPasswordMarker;
}

// For version 20.1.0.2208 and a server named LAB1 the key is
// "Software\Veltrane\Quillon_20_1_0\UserInfo\LAB1". A null server leaves the key ending in the
// backslash.
void CQNServerLoginMonitor::GetLoginInfoKey(const char16_t* server, kestrel::WideString& key) {
    key = CQNRegistryKeys::GetInstance().GetUserInfoKey();
    key += u"\\";
    key += server != nullptr ? server : u"";
}

// The registry object belongs to the caller and is left open on the server's key when this
// succeeds. With create false a missing key is not made, so looking up a server leaves no trace in
// the settings.
bool CQNServerLoginMonitor::GetUserInfoRegistry(const char16_t* server, zqRegistry& registry, bool create) {
    return kestrel::guarded(kClass, u"GetUserInfoRegistry", [&] {
        kestrel::WideString key;
        GetLoginInfoKey(server, key);
        // The connection to the current user's root comes first, since the key path is relative to
        // it.
        if (!registry.Connect(zqRegistry::keyCurrentUser)) {
            return false;
        }
        return create ? registry.Create(key.c_str(), 0, zqRegistry::AccessAll)
                      : registry.Open(key.c_str(), zqRegistry::AccessAll);
    });
}

bool CQNServerLoginMonitor::GetRegisteredUserInfo(const char16_t* server, kestrel::WideString& user,
                                                  kestrel::WideString& password, kestrel::WideString& domain,
                                                  bool& found) {
    return kestrel::guarded(kClass, u"GetRegisteredUserInfo", [&] {
        // found and the result tell two cases apart: false means that there was no server name or
        // no key to open, while true with found still false means that the key holds no user name.
        // In both cases user, password and domain keep what the caller put in them.
        found = false;
        zqRegistry registry;
        if (isEmpty(server) || !GetUserInfoRegistry(server, registry, false)) {
            return false;
        }
        kestrel::WideString savedUser;
        if (registry.GetValue(u"UserName", savedUser) && !savedUser.isEmpty()) {
            found = true;
            user = savedUser;
            // Password and domain are cleared first, so a missing value comes back empty and not
            // as the caller's old text.
            password = u"";
            domain = u"";
            registry.GetValue(u"Domain", domain);
            kestrel::WideString key;
            GetLoginInfoKey(server, key);
            kestrel::WideString saved;
            if (zqSavedLogOn::ReadPassword(zqSecretStore::Desktop(), key.c_str(), kestrel::WideString(server), user,
                                           saved)) {
                password = saved;
            }
            // The check runs on what was just read. On a match the marker goes both to the caller
            // and into the store, so a later process, whose map starts empty, reads the marker
            // too.
            if (IsBadLoginInfo(user.c_str(), password.c_str())) {
                password = zqSavedLogOn::BadPasswordMarker;
                writePassword(server, user, password);
            }
        }
        return true;
    });
}

// Only makes sure that the key exists; no value is written to it.
void CQNServerLoginMonitor::CreateUserInfoRegistry(const char16_t* server) {
    kestrel::guarded(kClass, u"CreateUserInfoRegistry", [&] {
        zqRegistry registry;
        GetUserInfoRegistry(server, registry, true);
    });
}

bool CQNServerLoginMonitor::SaveUserInfoRegistry(const char16_t* server, const char16_t* user,
                                                 const char16_t* password, const char16_t* domain) {
    return kestrel::guarded(kClass, u"SaveUserInfoRegistry", [&] {
        zqRegistry registry;
        if (isEmpty(server) || !GetUserInfoRegistry(server, registry, true)) {
            return true;
        }
        const kestrel::WideString name(user != nullptr ? user : u"");
        // The password's outcome is kept until the end because it alone decides the result here;
        // what SetValue returns for the user name and domain is not looked at.
        const zqSavedLogOn::Saving saving =
            writePassword(server, name, kestrel::WideString(password != nullptr ? password : u""));
        registry.SetValue(u"UserName", name.c_str());
        registry.SetValue(u"Domain", domain != nullptr ? domain : u"");
        return saving != zqSavedLogOn::Saving::notSaved;
    });
}

void CQNServerLoginMonitor::DeleteUserInfoRegistry(const char16_t* server) {
    kestrel::guarded(kClass, u"DeleteUserInfoRegistry", [&] {
        zqRegistry registry;
        if (isEmpty(server) || !GetUserInfoRegistry(server, registry, false)) {
            return;
        }
        // An empty user and password are written over the saved ones before the two values are
        // deleted. The server's key itself remains.
        writePassword(server, kestrel::WideString(), kestrel::WideString());
        registry.DeleteValue(u"UserName");
        registry.DeleteValue(u"Domain");
    });
}

void CQNServerLoginMonitor::InvalidatePasswordRegistry(const char16_t* server, const char16_t* /*user*/) {
    kestrel::guarded(kClass, u"InvalidatePasswordRegistry", [&] {
        zqRegistry registry;
        // The key is opened and not created, so refusing a log-on to a server with nothing saved
        // does not add an entry for it.
        if (isEmpty(server) || !GetUserInfoRegistry(server, registry, false)) {
            return;
        }
        // The marker is saved for the user the key names, whose password it replaces.
        kestrel::WideString savedUser;
        registry.GetValue(u"UserName", savedUser);
        writePassword(server, savedUser, kestrel::WideString(zqSavedLogOn::BadPasswordMarker));
    });
}
