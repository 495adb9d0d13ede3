// The scaffolding of the HTTP cookie interfaces.
#include "kestrel/iHttpCookie.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iHttpCookie, CountedObject)
VLT_INTERFACE_STATICS(iHttpCookieStore, CountedObject)
VLT_INTERFACE_STATICS(iHttpCookieStoreConnection, CountedObject)

}  // namespace kestrel
