// zqSecretStore: where saved passwords are kept, outside every file of the settings.
#pragma once

#include <string>

// One password per server and user, found again by the two. Texts are UTF-8. A store that does not
// answer (no session bus, no service on it, a keyring that stays locked) says so instead of
// failing; nothing here throws, and no password is ever logged.
class zqSecretStore {
public:
    enum class Answer {
        done,         // stored, found or cleared
        absent,       // nothing is stored for the server and user
        unavailable,  // no store answered
    };

    virtual ~zqSecretStore() = default;

    // Keeps the password for the server and user, replacing the one kept before.
    virtual Answer Store(const std::string& server, const std::string& user, const std::string& password) = 0;
    // The password kept for the server and user.
    virtual Answer Lookup(const std::string& server, const std::string& user, std::string& password) = 0;
    // Forgets every password kept for the server, whatever its user; done when none was kept either.
    virtual Answer Clear(const std::string& server) = 0;

    // The desktop's store (the Secret Service of the session bus), for the whole process.
    static zqSecretStore& Desktop();
};
