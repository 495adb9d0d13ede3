// The desktop's secret store through libsecret: the Secret Service of the session bus.
#include <libsecret/secret.h>

#include <cstring>

#include "zqbaseclient/SecretStore.h"

namespace {

// The items of saved log-ons, found by the server (host and port) and the user name.
const SecretSchema& logOnSchema() {
    static const SecretSchema schema = {
        "com.veltrane.Quillon.SavedLogOn",
        SECRET_SCHEMA_NONE,
        {
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return schema;
}

// Any error means the store did not answer: its message may name the bus, never the password.
zqSecretStore::Answer storeDidNotAnswer(GError* error) {
    g_error_free(error);
    return zqSecretStore::Answer::unavailable;
}

class DesktopSecretStore : public zqSecretStore {
public:
    Answer Store(const std::string& server, const std::string& user, const std::string& password) override {
        const std::string label = "Quillon log-on " + user + " at " + server;
        GError* error = nullptr;
        const gboolean stored =
            secret_password_store_sync(&logOnSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                       nullptr, &error, "server", server.c_str(), "user", user.c_str(), nullptr);
        if (error != nullptr) {
            return storeDidNotAnswer(error);
        }
        return stored ? Answer::done : Answer::unavailable;
    }

    Answer Lookup(const std::string& server, const std::string& user, std::string& password) override {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(&logOnSchema(), nullptr, &error, "server", server.c_str(), "user",
                                                   user.c_str(), nullptr);
        if (error != nullptr) {
            return storeDidNotAnswer(error);
        }
        if (found == nullptr) {
            return Answer::absent;
        }
        password.assign(found, std::strlen(found));
        secret_password_free(found);  // wipes the copy libsecret held
        return Answer::done;
    }

    Answer Clear(const std::string& server) override {
        GError* error = nullptr;
        secret_password_clear_sync(&logOnSchema(), nullptr, &error, "server", server.c_str(), nullptr);
        return error != nullptr ? storeDidNotAnswer(error) : Answer::done;
    }
};

}  // namespace

zqSecretStore& zqSecretStore::Desktop() {
    static DesktopSecretStore store;
    return store;
}
