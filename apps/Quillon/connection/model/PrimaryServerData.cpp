// CPrimaryServerData: the installed way to the primary server.
#include "connection/model/PrimaryServerData.h"

#include "kestrelCore/ExceptionKinds.h"

namespace {

// Keeps one process-wide lookup and user interface pointer in a function-local static: Install
// replaces both together, Get runs the lookup anew on each call and throws while none is set, and
// UI returns the pointer.
struct Installed {
    CPrimaryServerData::Lookup lookup;
    iShellUI* ui = nullptr;
};

Installed& installed() {
    static Installed value;
    return value;
}

}  // namespace

void CPrimaryServerData::Install(Lookup lookup, iShellUI* ui) {
    installed().lookup = std::move(lookup);
    installed().ui = ui;
}

CPrimaryServerData::Primary CPrimaryServerData::Get() {
    if (!installed().lookup) {
        throw kestrel::InvalidIndexException(0, -1);
    }
    return installed().lookup();
}

iShellUI* CPrimaryServerData::UI() { return installed().ui; }
