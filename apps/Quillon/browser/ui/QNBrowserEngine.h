// CQNBrowserEngine: what quillon does for its browser engine before the application object exists.
#pragma once

#include <string>
#include <vector>

class CQNBrowserEngine {
public:
    // Refuses a process started as one of the engine's renderers (false, with the reason on
    // standard error). Otherwise reads the user's engine settings (their defaults when the store
    // cannot be read), gives every engine process the switches of CQNCefApp through
    // QTWEBENGINE_CHROMIUM_FLAGS, turns on remote debugging on 127.0.0.1 only when a port is set,
    // and registers the "res" scheme; true.
    static bool Start(const std::vector<std::string>& arguments);
};
