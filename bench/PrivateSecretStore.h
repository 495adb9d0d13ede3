// The start of a benchmark that saves log-ons: on a session bus of its own with a throw-away
// keyring, as the tests that save them run (scripts/with-secret-store.sh), so that it runs as it
// is from build/release/bin, with or without a desktop session, and never reaches the user's own
// keyring.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// First in main. Returns when the program already runs on the private store; otherwise the
// program starts again under the script, with the same arguments, in this process's place. Exits
// with 2 when the script cannot be run.
inline void runOnPrivateSecretStore(int argc, char** argv) {
    if (std::getenv("VLT_PRIVATE_SECRET_STORE") != nullptr) {
        return;
    }
    static char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("the benchmark cannot find its own program");
        std::exit(2);
    }
    self[length] = '\0';
    std::vector<char*> arguments{const_cast<char*>("bash"), const_cast<char*>(VLT_SECRET_STORE_SCRIPT), self};
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    ::execv("/bin/bash", arguments.data());
    std::perror("the benchmark cannot start " VLT_SECRET_STORE_SCRIPT);
    std::exit(2);
}

}  // namespace bench
