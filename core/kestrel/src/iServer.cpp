// The scaffolding of the server's interfaces and iMultiDB2's flag.
#include "kestrel/iServer.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iServerConfigAndDB, "Veltrane.interface.iServerConfigAndDB", iXMLObjects, iComponentDB)
KESTREL_DEFINE_CLASS(iMultiDB2, "Veltrane.interface.iMultiDB2", CountedObject)
KESTREL_DEFINE_CLASS(iDataSource, "Veltrane.interface.iDataSource", Object)
KESTREL_DEFINE_CLASS(iApacheModule, "Veltrane.interface.iApacheModule", CountedObject)

std::atomic<bool> iMultiDB2::gsoap_ssl_initialized{false};

}  // namespace kestrel
