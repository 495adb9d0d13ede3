// iWyvNetDocServices: the process-wide services of the protocol documents.
#include "core/model/WyvNetDocServices.h"

#include "kestrelCore/Exception.h"

namespace {

// Keeps one pointer it does not own; Set replaces it, null included, and Get tests it first, so
// callers receive a reference or an exception.
iWyvNetDocServices* g_services = nullptr;

}  // namespace

void iWyvNetDocServices::Set(iWyvNetDocServices* services) { g_services = services; }

bool iWyvNetDocServices::IsSet() { return g_services != nullptr; }

iWyvNetDocServices& iWyvNetDocServices::Get() {
    if (g_services == nullptr) {
        throw kestrel::Exception(u"The protocol documents have no application");
    }
    return *g_services;
}
