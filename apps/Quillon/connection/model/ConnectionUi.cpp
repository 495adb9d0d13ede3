// iConnectionUi: the process-wide user interface of the server connections.
#include "connection/model/ConnectionUi.h"

#include <atomic>

namespace {
std::atomic<iConnectionUi*> g_connectionUi{nullptr};
}

iConnectionUi* iConnectionUi::Get() { return g_connectionUi.load(); }

void iConnectionUi::Set(iConnectionUi* ui) { g_connectionUi.store(ui); }
