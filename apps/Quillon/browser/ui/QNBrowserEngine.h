// CQNBrowserEngine: what quillon does for its browser engine before the application object exists.
#pragma once

#include <string>
#include <vector>

class CQNBrowserEngine {
public:
    // Whether the command line names a process the designer refuses to be: one of the engine's
    // renderers (the reason goes to standard error).
    static bool RefusesProcess(const std::vector<std::string>& arguments);

    // Reads the user's engine settings (their defaults when the store cannot be read), gives every
    // engine process the switches of CQNCefApp through QTWEBENGINE_CHROMIUM_FLAGS, turns on remote
    // debugging on 127.0.0.1 only when a port is set, and registers the "res" scheme.
    static void Start();
};
