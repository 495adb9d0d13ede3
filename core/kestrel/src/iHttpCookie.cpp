// The scaffolding of the HTTP cookie interfaces.
#include "kestrel/iHttpCookie.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iHttpCookie, "Veltrane.interface.iHttpCookie", CountedObject)
KESTREL_DEFINE_CLASS(iHttpCookieStore, "Veltrane.interface.iHttpCookieStore", CountedObject)
KESTREL_DEFINE_CLASS(iHttpCookieStoreConnection, "Veltrane.interface.iHttpCookieStoreConnection", CountedObject)

}  // namespace kestrel
