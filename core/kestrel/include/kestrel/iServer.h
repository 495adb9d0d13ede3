// The interfaces of the protocol server's side that the client code meets: the server's
// configuration with its component database (iServerConfigAndDB), multi-database access
// (iMultiDB2), data sources (iDataSource) and the web server module (iApacheModule) with its
// request record (iApacheRequest).
//
// The server implements them; the system fixes only what its own code uses of them.
#pragma once

#include <atomic>
#include <cstdint>

#include "kestrel/Interface.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iXML.h"

namespace kestrel {

// A context hands it out. Its store of XML objects and its component database are separate,
// shared parts.
struct iServerConfigAndDB : public virtual iXMLObjects, public virtual iComponentDB {
    VLT_INTERFACE(iServerConfigAndDB)

    // A new component made from the database's entry for the component GUID, counted for the
    // caller; null when the database has no such entry. The flags say how references are resolved.
    virtual void createComponentByGUID(const char16_t* componentGUID, Ptr<iComponentInfo>& component,
                                       int flags) = 0;
};

struct iMultiDB2 : public virtual CountedObject {
    VLT_INTERFACE(iMultiDB2)

    // Whether the service clients have set up TLS for their calls: false at load; the first client
    // that needs TLS sets it and creates the TLS initializer (VLT_OpenSSLInitializer), later ones
    // see it and skip this. Atomic, because service clients run on several threads.
    static std::atomic<bool> gsoap_ssl_initialized;
};

struct iDataSource : public virtual Object {
    VLT_INTERFACE(iDataSource)
};

struct iApacheModule : public virtual CountedObject {
    VLT_INTERFACE(iApacheModule)
};

// A plain record of the web server module.
struct iApacheRequest {
    // The length of a request body that is not given in advance.
    static constexpr std::uint64_t BodySizeChunked = 0xFFFFFFFFFFFFFFFFull;
};

}  // namespace kestrel
