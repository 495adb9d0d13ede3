// The scaffolding of the server's interfaces and iMultiDB2's flag.
#include "kestrel/iServer.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iServerConfigAndDB, CountedObject, iXMLObjects, iComponentDB, iComponentInfoProvider)
VLT_INTERFACE_STATICS(iMultiDB2, CountedObject)
VLT_INTERFACE_STATICS(iDataSource, Object)
VLT_INTERFACE_STATICS(iApacheModule, CountedObject)

std::atomic<bool> iMultiDB2::gsoap_ssl_initialized{false};

}  // namespace kestrel
