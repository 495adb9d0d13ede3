// CPrimaryServerData: the way of the shell's process-wide services (metadata, data-object defaults)
// to the primary server's protocol database, installed by the application from its server list.
#pragma once

#include <functional>

#include "core/model/ServerDataSource.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

class iShellUI;

class CPrimaryServerData {
public:
    // The primary connection (entry 0 of the server list), held so that it is the same object for
    // as long as someone compares with it, and the reads on it.
    struct Primary {
        kestrel::Ptr<kestrel::CountedObject> connection;
        ServerDataSource source;
    };
    // Fails with the server list's kestrel::InvalidIndexException (0, -1) when the list is empty.
    using Lookup = std::function<Primary()>;

    // The application installs them at start and removes them (nulls) at shut-down; UI thread.
    static void Install(Lookup lookup, iShellUI* ui);
    // The primary server; kestrel::InvalidIndexException (0, -1) while nothing is installed.
    static Primary Get();
    // The user interface, or null.
    static iShellUI* UI();
};
