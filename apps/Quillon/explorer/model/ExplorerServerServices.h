// ExplorerServerServices: the application's server operations that the explorer's server commands
// call (the shell installs them at start and clears them at the end; a missing one does nothing).
#pragma once

#include <functional>

class CQNServerConnection;
struct LoginUserInfo;

struct ExplorerServerServices {
    // The dialog that chooses another active server.
    std::function<void()> changeServer;
    // Protocols run in open windows: the active server stays.
    std::function<bool()> isRunningJobs;
    // The server at the list's index becomes the primary one.
    std::function<void(int index)> changeServerToPrimary;
    // Asks for and performs a new log-on of the server (the request's mode says whether it asks).
    std::function<void(CQNServerConnection* server, LoginUserInfo& request)> changeServerLoginUser;
    std::function<void(CQNServerConnection* server, bool enable, bool refresh)> changeAdminPrivileges;
    // Asks for a protocol database and adds it.
    std::function<void()> addServer;
    // Takes the server out of the list and stores the remaining additional servers.
    std::function<void(CQNServerConnection* server)> removeServer;

    static ExplorerServerServices& Get() {
        static ExplorerServerServices services;
        return services;
    }
};
